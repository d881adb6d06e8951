// The material side of an OBJ export: which material and texture a mesh uses, its usemtl
// lines, and one MTL entry per distinct name.
#include "OBJExportContext.h"

#include "plugins/meshformats/TextFormat.h"

#include "data/RuntimeRecords.h"
#include "data/SCSceneRT.h"
#include "data/Materials.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/Texture.h"
#include "framework/FilePath.h"

namespace bvxobj {

namespace {

// The entry of key in an int column, or -1 when the column has none.
int entry(const bvxsg::Container<int, int>& column, int key)
{
    // A key outside the column and a stored -1 both come back as -1, so callers need one test for
    // "nothing set here".
    return key >= 0 && key < column.size() ? column.getValue(key) : -1;
}

// Unlike entry, this tells a row that holds -1 from no row at all: for a stored -1 it is true,
// while entry gives -1 in both cases.
bool has(const bvxsg::Container<int, int>& column, int key)
{
    return key >= 0 && key < column.size();
}

// Strip names hold the material key alone, list names both keys: material 2 with texture 4 gives
// Mat_2 or Mat_2_4, and a list mesh without a texture gives Mat_2_-1. The second underscore keeps
// the two kinds apart in one MTL file.
std::string materialName(bool list, int material, int texture)
{
    std::string s = "Mat_";
    bvxmesh::appendInt(s, material);
    if (list) {
        s += '_';
        bvxmesh::appendInt(s, texture);
    }
    return s;
}

// Replaces what s held, so one buffer serves line after line. The fourth component is left out
// here; the diffuse one goes into the d line.
void appendColour(std::string& s, const char* keyword, const bvxmath::Tuple<float, 4>& c)
{
    s = keyword;
    for (unsigned char i = 0; i < 3; ++i) {
        s += ' ';
        bvxmesh::appendFixed(s, c[i], 4);
    }
}

} // namespace

std::vector<int> OBJExportContext::facesOf(int node, int mesh) const
{
    std::vector<int> out;
    if (mesh < 0 || mesh >= m_meshFaces.size())
        return out;
    const bvxsg::SCSceneTopo& topo = *m_tables.topo;
    // The set of the node's faces is built once and serves the node's other meshes. The node is
    // noted before its range is tested, so a node without a row keeps an empty set.
    if (m_facesNode != node) {
        m_facesNode = node;
        m_nodeFaces.clear();
        if (node >= 0 && node < topo.nodeFaces.size())
            m_nodeFaces.insert(topo.nodeFaces.getValue(node).begin(), topo.nodeFaces.getValue(node).end());
    }
    // The result follows the mesh's own face list, which decides the face that front() gives the
    // callers and the order of the usemtl lines of a list mesh.
    for (int f : m_meshFaces.getValue(mesh))
        if (m_nodeFaces.count(f))
            out.push_back(f);
    return out;
}

// A false return may come after texture has been set (a row whose appearance has material -1), so
// a caller that falls back must set both values anew.
bool OBJExportContext::shownMaterial(int node, int mesh, int& material, int& texture) const
{
    // The view's row of the mesh at the node (not a PMI row) names the appearance drawn.
    const auto& runtime = m_tables.runtime;
    if (!runtime || node < 0 || node >= runtime->mesh.nodeRows.size())
        return false;
    const bvxsg::MeshRT& rt = runtime->mesh;
    if (m_rowsNode != node) {
        // The rows of the node by mesh, once per node.
        m_rowsNode = node;
        m_rowOfMesh.clear();
        // A row beyond the end of rowKeys2 counts as a view row. If several rows name the same
        // mesh, emplace keeps the first.
        for (int row : rt.nodeRows.getValue(node))
            if (row >= 0 && row < rt.rows.size() && (row >= rt.rowKeys2.size() || rt.rowKeys2.getValue(row) == -1))
                m_rowOfMesh.emplace(rt.rows.getValue(row).second, row);
    }
    const auto found = m_rowOfMesh.find(mesh);
    if (found != m_rowOfMesh.end()) {
        const int row = found->second;
        const int a = row < rt.rowKeys5.size() ? rt.rowKeys5.getValue(row) : -1;
        const bvxsg::AppearanceRT& appearance = runtime->appearance;
        if (a < 0 || a >= appearance.materials.size())
            return false;
        material = appearance.materials.getValue(a);
        texture = a < appearance.textures.size() ? appearance.textures.getValue(a) : -1;
        return material != -1;
    }
    return false;
}

void OBJExportContext::stripMaterialStep(int node, int mesh)
{
    const bvxsg::SCSceneTopo& topo = *m_tables.topo;
    const bvxsg::SCScene& scene = *m_tables.scene;
    const std::vector<int> faces = facesOf(node, mesh);
    int material = -1, texture = -1;
    // Material and texture fall back to the node separately: a face with material 3 and no
    // texture, on a node with texture 7, gives 3 and 7. The mesh's own material is not asked for
    // once a face is found.
    if (!faces.empty()) {
        // The node's own face, else the node, as the view draws it.
        const int f0 = faces.front();
        material = entry(topo.faceMaterial, f0) != -1 ? topo.faceMaterial.getValue(f0)
                                                      : entry(topo.nodeMaterial, node);
        texture =
            entry(topo.faceTexture, f0) != -1 ? topo.faceTexture.getValue(f0) : entry(topo.nodeTexture, node);
    } else if (shownMaterial(node, mesh, material, texture)) {
        // What the view draws for the mesh at this node (an instance's own colour).
    } else if (entry(scene.meshMaterial, mesh) != -1) {
        // The texture comes from the mesh too, even when that is -1; the node's texture is not
        // mixed with a mesh's material.
        material = scene.meshMaterial.getValue(mesh);
        texture = entry(scene.meshTexture, mesh);
    } else {
        material = entry(topo.nodeMaterial, node);
        texture = entry(topo.nodeTexture, node);
    }
    if (material != -1 && writeMaterial(DataKind::Strip, material, texture))
        useMaterial(materialName(false, material, texture));
}

void OBJExportContext::listMaterialStep(int node, int mesh)
{
    const bvxsg::SCSceneTopo& topo = *m_tables.topo;
    const bvxsg::SCSceneRes& res = *m_tables.res;
    const std::vector<int> faces = facesOf(node, mesh);
    auto use = [&](int material, int texture) {
        if (material != -1 && writeMaterial(DataKind::List, material, texture))
            useMaterial(materialName(true, material, texture));
    };
    if (faces.empty()) {
        // What the view draws for the mesh at this node (an instance's own colour), else the
        // mesh's material, else the node's.
        int material = -1, texture = -1;
        if (shownMaterial(node, mesh, material, texture))
            use(material, texture);
        else if (entry(res.meshMaterial, mesh) != -1)
            use(res.meshMaterial.getValue(mesh), entry(res.meshTexture, mesh));
        else
            use(entry(topo.nodeMaterial, node), entry(topo.nodeTexture, node));
        return;
    }
    // One material serves all faces of the mesh: the first face's, else the mesh's, else the
    // node's. Only the texture is looked up face by face.
    int material = entry(topo.faceMaterial, faces.front());
    if (material == -1)
        material = entry(res.meshMaterial, mesh);
    if (material == -1)
        material = entry(topo.nodeMaterial, node);
    // Declared outside the loop, so a face with no texture on a node without a texture row goes on
    // with that of the face before. A node row holding -1 sets it back to none.
    int texture = -1;
    for (int f : faces) {
        if (entry(topo.faceTexture, f) != -1)
            texture = topo.faceTexture.getValue(f);
        else if (has(topo.nodeTexture, node))
            texture = topo.nodeTexture.getValue(node);
        use(material, texture);
    }
}

void OBJExportContext::useMaterial(const std::string& name)
{
    std::string text = "usemtl " + name;
    if (text == m_materialInUse)
        return;
    // The text is copied before line() takes it by move; in the other order the next comparison
    // would read a moved-from string.
    m_materialInUse = text;
    line(std::move(text));
}

bool OBJExportContext::writeMaterial(DataKind kind, int material, int texture)
{
    const bool list = kind == DataKind::List;
    const std::string nameLine = "newmtl " + materialName(list, material, texture);
    // Names already dealt with are answered from the two sets, so an entry is written at its first
    // use only and a bad key is looked up once.
    if (m_materialLines.count(nameLine))
        return true;
    if (m_badMaterials.count(nameLine))
        return false;
    const auto& materials = list ? m_tables.res->meshMaterials : m_tables.scene->meshMaterials;
    // Only the material key can refuse a name. A texture key that names nothing still gives an
    // entry, just without map_Kd.
    if (material < 0 || material >= materials.size()) {
        m_badMaterials.insert(nameLine);
        return false;
    }
    m_materialLines.insert(nameLine);
    const bvxsg::MMaterial& mat = materials.getValue(material);
    std::string s;
    m_mtl.writeLine(nameLine);
    appendColour(s, "Ka", mat.ambient);
    m_mtl.writeLine(s);
    appendColour(s, "Kd", mat.diffuse);
    m_mtl.writeLine(s);
    appendColour(s, "Ks", mat.specular);
    m_mtl.writeLine(s);
    appendColour(s, "Ke", mat.emission);
    m_mtl.writeLine(s);
    s = "d ";
    bvxmesh::appendFixed(s, mat.diffuse[3], 4);
    s += ' ';
    m_mtl.writeLine(s);
    const auto& textures = list ? m_tables.res->textures : m_tables.scene->textures;
    // A slot may exist and hold a null pointer, so the pointer is tested before its path is read.
    if (texture >= 0 && texture < textures.size() && textures.getValue(texture)) {
        // Only a texture that is now beside the export is named.
        const std::wstring copied = m_textures.provide(textures.getValue(texture)->path);
        if (!copied.empty())
            m_mtl.writeLine("map_Kd " + bvxmesh::narrow(copied) + "\n");
    }
    s = "Ns ";
    bvxmesh::appendFixed(s, mat.shininess, 4);
    // The line breaks inside the text and the one writeLine adds close the entry with a # line and
    // an empty line.
    s += "\n#\n";
    m_mtl.writeLine(s);
    return true;
}

} // namespace bvxobj
