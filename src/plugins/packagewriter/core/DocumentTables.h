// Typed handles on the tables of a document that the export preparation reads and writes.
#pragma once

#include <memory>

namespace bvx {
class IDocument;
} // namespace bvx

namespace bvxsg {
class SCInfo;
class SCPmi;
class SCScene;
class SCSceneRT;
class SCSceneRes;
class SCSceneTopo;
} // namespace bvxsg

namespace bvxpkg {

struct DocumentTables {
    std::shared_ptr<bvxsg::SCScene> scene;  // a document of mesh records
    std::shared_ptr<bvxsg::SCSceneRes> res; // a document of shared vertex and index blocks
    std::shared_ptr<bvxsg::SCSceneTopo> topo;
    std::shared_ptr<bvxsg::SCInfo> info;
    std::shared_ptr<bvxsg::SCPmi> pmi;
    std::shared_ptr<bvxsg::SCSceneRT> rt;

    // Every missing table, or one of another type under the id, stays empty.
    static DocumentTables of(const bvx::IDocument& document);
};

} // namespace bvxpkg
