// The PMI and model views of document nodes written as JT PMI entities under their kit nodes.
#pragma once

#include "JTExportOptions.h"

#include <map>
#include <memory>
#include <vector>

namespace bvx {
class IDocument;
}
namespace bvxsg {
class SCPmi;
class SCSceneRes;
}
namespace bvxjt {
class JtkHierarchy;
class JtkPMIEntity;
class JtkPMIModelView;
}

namespace bvxjtwrite {

class JTPmiWriter {
public:
    // unitFactor: metres to the model's length unit, as the scene writer uses it.
    JTPmiWriter(const std::shared_ptr<bvx::IDocument>& document, const JTExportOptions& options, float unitFactor);

    // The model views of node key under kit node (before its PMI, which they list).
    void writeModelViews(int key, bvxjt::JtkHierarchy& node);
    // The PMI of node key under kit node.
    void writePmi(int key, bvxjt::JtkHierarchy& node);

    // One model view record and one PMI record under a kit node (also for views and PMI the
    // update road adds); null when the PMI's type is not written.
    bvxjt::JtkPMIModelView* modelView(int viewKey, bvxjt::JtkHierarchy& node);
    bvxjt::JtkPMIEntity* pmiEntity(int pmiKey, bvxjt::JtkHierarchy& node);

    // Face key face was written as shape `shape` of part's level 0.
    void faceWritten(int face, bvxjt::JtkHierarchy& part, int shape);
    // Once every part is made: each PMI written by writePmi gets an association, on its node, to
    // each written face it refers to, the face named by its part and the shape's position there.
    void associateFaces();

private:
    void memberships(int nodeKey, int pmiKey, const bvxjt::JtkPMIEntity& entity);

    std::shared_ptr<bvxsg::SCPmi> m_pmi;
    std::shared_ptr<bvxsg::SCSceneRes> m_res;
    JTExportOptions m_options;
    float m_unitFactor;
    std::map<int, bvxjt::JtkPMIModelView*> m_viewMap;  // view key -> model view (held by its node)
    struct FaceShape {
        bvxjt::JtkHierarchy* part; // held by the tree being written
        int shape;
    };
    std::map<int, FaceShape> m_faceShapes; // face key -> where it was written
    struct Written {
        int pmiKey;
        bvxjt::JtkHierarchy* node;
        bvxjt::JtkPMIEntity* entity; // held by its node
    };
    std::vector<Written> m_written;
};

} // namespace bvxjtwrite
