// The scene road of the JT export: a new JT product structure built from the document's
// assembly tree, geometry and attributes, written by the JT library.
#pragma once

#include "JTExportOptions.h"
#include "JTPmiWriter.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bvx {
class IDocument;
class IStatusManager;
}
namespace bvxsg {
class SCAttributes;
class SCInfo;
class SCScene;
class SCSceneRes;
class SCSceneRT;
class SCSceneTopo;
}
namespace bvxjt {
class JtkHierarchy;
class JtkMaterial;
class JtkPart;
class JtkShape;
}

namespace bvxjtwrite {

// JT length unit and the factor from metres for a document unit (SCInfo::UNITS): nanometres
// are written as metres, units JT has no code for as metres too.
struct JtUnit {
    int code;
    float factor;
};
JtUnit jtUnitOf(int documentUnit);
// True when the document lists external files (a structure whose parts live in other files).
bool hasExternalFiles(const std::shared_ptr<bvx::IDocument>& document);

class JTSceneWriter {
public:
    enum class Result { Written, NothingToWrite, Cancelled, Failed };

    JTSceneWriter(std::shared_ptr<bvx::IDocument> document, const JTExportOptions& options);
    // Builds the model and has the library write it to path. The attributes-changed flag is
    // cleared only after a successful write.
    Result run(const std::wstring& path, bvx::IStatusManager* status);
    const std::string& error() const { return m_error; }
    // The errno value of a file that could not be written, 0 when the failure had none.
    int writeError() const { return m_writeError; }

private:
    bvxjt::JtkHierarchy* makeTree(int root, bvx::IStatusManager* status, bool& cancelled);
    bool walk(int parent, bvx::IStatusManager* status);
    // placed false: a kit node that instances show, without a transform of its own and with
    // no parent.
    bvxjt::JtkHierarchy* makeAssembly(int key, bool isRoot, bool placed = true);
    bvxjt::JtkPart* makePart(int key, bvxjt::JtkHierarchy* parent, bool placed = true);
    bool hasPeers(int key) const;
    bool placeInstance(int key, bool leaf, bvx::IStatusManager* status);
    void nodeProperties(int key, bvxjt::JtkHierarchy& node, bool placed = true);
    void attributes(int key, bvxjt::JtkHierarchy& node);
    void shapes(int key, bvxjt::JtkPart& part);
    void pmiOf(int key, bvxjt::JtkHierarchy& node);
    bvxjt::JtkShape* triStrips(const std::vector<int>& meshes, int material);
    bvxjt::JtkShape* lineStrips(const std::vector<int>& polylines, int lineMaterial);
    bvxjt::JtkMaterial* meshMaterial(int key) const;
    bool visible(int node) const;
    std::string nameOf(int key) const;

    std::shared_ptr<bvx::IDocument> m_document;
    JTExportOptions m_options;
    std::map<int, bvxjt::JtkHierarchy*> m_nodeMap;
    // The kit node each placement of a part or assembly shown several times instances.
    std::map<int, bvxjt::JtkHierarchy*> m_prototypes;
    std::shared_ptr<bvxsg::SCSceneTopo> m_topo;
    std::shared_ptr<bvxsg::SCAttributes> m_attributes;
    std::shared_ptr<bvxsg::SCSceneRes> m_res;
    std::shared_ptr<bvxsg::SCScene> m_scene;
    std::shared_ptr<bvxsg::SCSceneRT> m_runtime;
    float m_unitFactor = 1.0f;
    std::unique_ptr<JTPmiWriter> m_pmiWriter;
    bool m_ownGeometry = false;
    int m_jtUnit = 5;
    int m_treeSize = 1;
    std::string m_error;
    int m_writeError = 0;
};

} // namespace bvxjtwrite
