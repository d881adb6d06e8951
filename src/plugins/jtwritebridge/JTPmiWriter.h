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

private:
    void memberships(int nodeKey, int pmiKey, const bvxjt::JtkPMIEntity& entity);

    std::shared_ptr<bvxsg::SCPmi> m_pmi;
    std::shared_ptr<bvxsg::SCSceneRes> m_res;
    JTExportOptions m_options;
    float m_unitFactor;
    std::map<int, bvxjt::JtkPMIModelView*> m_viewMap;  // view key -> model view (held by its node)
};

} // namespace bvxjtwrite
