// One export of a document to a Wavefront OBJ file and its MTL file: a walk over every place of
// every node of the assembly, writing one group per place with its meshes and curves in world
// coordinates and in the document's length unit, and the materials and textures they use.
#pragma once

#include "plugins/meshformats/MeshSource.h"
#include "plugins/meshformats/SceneAccess.h"
#include "plugins/meshformats/TextFile.h"
#include "plugins/meshformats/TextureCopy.h"

#include "data/Hierarchy.h"

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace bvx {
class IDocument;
class IStatusManager;
}

namespace bvxobj {

// The geometry of one mesh, or of all curves of one node place, until it is written.
struct OBJBlock
{
    // Face corners count from 1 within the block (the block's first vertex is 1); curve points
    // are numbered file-wide.
    struct Corner {
        int vertex;    // 1-based
        int texture;   // 1-based; 0 when the block has no texture coordinates
    };
    std::vector<std::array<Corner, 3>> faces;
    std::vector<std::vector<int>> curves;
    std::vector<bvxmesh::Point3> vertices;
    std::vector<bvxmesh::Point3> normals;
    std::vector<bvxmesh::Point2> texCoords;
    std::size_t leftOut = 0;   // triangles left out for a corner that is not a finite number
};

class OBJExportContext
{
public:
    // The MTL file's name (base name of path + ".mtl") and its full path beside the OBJ file.
    static void getMtlNames(const std::wstring& path, std::wstring& mtlFileName, std::wstring& mtlFullPath);

    OBJExportContext(std::shared_ptr<bvx::IDocument> document, const std::wstring& path);
    ~OBJExportContext();

    // True when both temporary output files were created.
    bool isOpen() const { return m_obj.isOpen() && m_mtl.isOpen(); }
    // Writes everything and, unless cancelled, puts both files in place: 0 written, 1 cancelled
    // (nothing replaced), -1 a file could not be created or written. Unless 0, the texture
    // copies made go again when the context does.
    int writeScene(bvx::IStatusManager* status);
    // The errno value of the write that failed, 0 when none (or none was known).
    int error() const { return m_obj.error() ? m_obj.error() : m_mtl.error(); }
    // Triangles left out for a corner that is not a finite number.
    std::size_t leftOut() const { return m_leftOut; }

private:
    enum class DataKind { Strip, List };

    void writeHeader();
    void writePlace(const bvxmesh::NodePlace& place);
    void writeMeshes(const bvxmesh::NodePlace& place, const bvxmesh::Placement& placement);
    void writePolylines(const bvxmesh::NodePlace& place, const bvxmesh::Placement& placement);
    static void collectMesh(const bvxmesh::MeshVertices& mesh, const bvxmesh::Placement& placement,
                            OBJBlock& block);
    // The text of a block whose first vertex and texture coordinate follow vertexBase and
    // textureBase file-wide.
    static void formatBlock(const OBJBlock& block, int vertexBase, int textureBase, std::string& out);
    // Room for the text of a block: enough for the usual lengths of its lines.
    static std::size_t textRoom(const OBJBlock& block);
    void writeBlock(const OBJBlock& block);
    // A line of the OBJ file after the meshes waiting to be written.
    void line(std::string text);
    // Welds and formats the waiting meshes on several threads and writes them in order.
    void flushMeshes();

    // A mesh waiting to be written, and the lines that follow it.
    struct PendingMesh {
        bvxmesh::MeshVertices mesh;
        bvxmesh::Placement placement;
        OBJBlock block;
        std::string text;
        std::vector<std::string> after;
    };
    std::vector<PendingMesh> m_pending;
    std::size_t m_pendingCorners = 0;

    // Materials (usemtl lines and MTL entries).
    // The faces of the node that refer to the mesh: a mesh shared by several placed parts has a
    // face of each, with that part's own material.
    std::vector<int> facesOf(int node, int mesh) const;
    void stripMaterialStep(int node, int mesh);
    void listMaterialStep(int node, int mesh);
    // The material and texture the view draws for the mesh at the node (its runtime row);
    // false when the document has no such row.
    bool shownMaterial(int node, int mesh, int& material, int& texture) const;
    // False when the material key names no material (then no usemtl line is written).
    bool writeMaterial(DataKind kind, int material, int texture);
    // A usemtl line, unless the same one is already in force within the group.
    void useMaterial(const std::string& name);

    std::shared_ptr<bvx::IDocument> m_document;
    bvxmesh::SceneTables m_tables;
    std::wstring m_mtlFileName;
    bvxmesh::TextFile m_obj;
    bvxmesh::TextFile m_mtl;
    bvxmesh::TextureCopier m_textures;
    int m_vertexOffset = 0;
    int m_textureOffset = 0;
    std::set<std::string> m_groupLines;
    std::map<std::string, int> m_groupNumbers;   // group line -> last number given to a repeat
    std::unordered_set<std::string> m_materialLines;
    std::set<std::string> m_badMaterials;   // name lines whose material key names no material
    bvxsg::Hierarchy m_meshFaces;
    std::size_t m_leftOut = 0;
    std::string m_materialInUse;                         // the group's last usemtl line
    mutable int m_facesNode = -1;                        // the node m_nodeFaces is of
    mutable std::unordered_set<int> m_nodeFaces;         // its faces
    mutable int m_rowsNode = -1;                         // the node m_rowOfMesh is of
    mutable std::unordered_map<int, int> m_rowOfMesh;    // its view rows by mesh
};

} // namespace bvxobj
