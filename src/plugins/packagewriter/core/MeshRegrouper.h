// The mesh step of the export preparation: per exported node, the triangle primitives of its
// faces (or of the node itself) merged into one mesh per material and texture, each with a new
// face of its own. A node whose primitives and resolved appearance equal an earlier node's
// reuses that node's meshes, so instances of a part are stored once. With PMI export, the
// node's tessellated PMI become meshes of their own.
#pragma once

#include "plugins/packagewriter/core/DocumentTables.h"
#include "plugins/packagewriter/core/ExportOptions.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace bvx {
class IDocument;
} // namespace bvx

namespace bvxsg {
class Mesh;
} // namespace bvxsg

namespace bvxpkg {

class MeshRegrouper {
public:
    MeshRegrouper(std::shared_ptr<bvx::IDocument> source, std::shared_ptr<bvx::IDocument> target,
                  const ExportOptions& options);
    ~MeshRegrouper();

    void processNode(const int& sourceKey, const int& exportKey);

    // With ExportOptions::deferMeshes, the source primitives of every mesh stored empty (export
    // mesh key -> primitives in list order).
    const std::map<int, std::vector<int>>& deferred() const { return m_deferred; }
    // The mesh of a group: the strips of its source primitives joined in list order.
    std::shared_ptr<bvxsg::Mesh> join(const std::vector<int>& primitives);

private:
    typedef std::pair<int, int> Appearance; // material key, texture key
    struct Fetched {
        Appearance appearance;
        int primitive;
        int owner;
    };
    struct Instance {
        std::vector<int> meshes;
        std::vector<Appearance> appearances;
    };

    // Appends the usable primitives of one owner (a face, or a node without faces).
    void groupPrimitives(int owner, bool ownerIsFace);
    // The material and texture of a primitive; false (logged) when the primitive or one of its
    // keys lies outside its column.
    bool resolve(int owner, int primitive, int& material, int& texture);
    // The primitive's geometry as one strip mesh: the record itself in a mesh document.
    std::shared_ptr<bvxsg::Mesh> geometry(int primitive);
    int defaultMaterial();
    void addPmiMeshes(int sourceKey);

    std::shared_ptr<bvx::IDocument> m_sourceDocument;
    std::shared_ptr<bvx::IDocument> m_targetDocument;
    DocumentTables m_source;
    DocumentTables m_target;
    ExportOptions m_options;
    std::map<std::vector<int>, Instance> m_cache;
    int m_defaultMaterial = -1;
    std::vector<bool> m_pmiDone; // PMI whose meshes are stored
    std::map<int, std::vector<int>> m_deferred;
    // Per node, kept to reuse their storage.
    std::vector<int> m_keys;
    std::vector<Fetched> m_fetched;
};

} // namespace bvxpkg
