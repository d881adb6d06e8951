#include "ObjDocument.h"

#include "MeshBuilder.h"
#include "ObjReadState.h"
#include "ReaderNodes.h"
#include "plugins/meshformats/TextFormat.h"

#include "data/Mesh.h"
#include "data/SCScene.h"
#include "data/SCSceneTopo.h"
#include "data/Texture.h"
#include "framework/FilePath.h"

namespace bvxmesh {

namespace {

// The faces read since the last flush: three corners per triangle, and per corner its texture
// coordinate index (-1: none), so the two lists always stay aligned.
struct ObjFaceBatch
{
    std::vector<int> indices;
    std::vector<int> texIndices;
};

class ObjReader
{
public:
    ObjReader(ObjReadState& state, bvxsg::SCScene& scene, bvxsg::SCSceneTopo& topo)
        : m_state(state), m_scene(scene), m_topo(topo)
    {
    }

    int createNode(const std::wstring& name, int parent)
    {
        return createReaderNode(m_scene, m_topo, name, parent, findOrAddMaterial(m_scene, readerDefaultMaterial()));
    }

    void statement(const std::vector<std::string>& w)
    {
        const std::string& key = w[0];
        const std::size_t n = w.size();
        if (key == "v" && n >= 4) {
            m_state.positions.emplace_back(number(w[1]), number(w[2]), number(w[3]));
        } else if (key == "vt" && n >= 3) {
            m_state.texCoords.emplace_back(number(w[1]), -number(w[2]));
        } else if (key == "vn" && n >= 4) {
            m_state.normals.emplace_back(number(w[1]), number(w[2]), number(w[3]));
        } else if (key == "f" && n >= 2) {
            face(w);
        } else if (key == "g") {
            group(n >= 2 ? joinWithSpaces(w, 1) : std::string("Node"));
        } else if (key == "usemtl" && n >= 2) {
            useMaterial(joinWithSpaces(w, 1));
        } else if (key == "mtllib" && n >= 2) {
            readMaterialLibrary(w, m_state, m_scene);
        }
    }

    void flush();

private:
    static float number(const std::string& word) { return static_cast<float>(parseDouble(word)); }

    void face(const std::vector<std::string>& w);
    void group(const std::string& name);
    void useMaterial(const std::string& name);
    int materialKey(const std::string& name)
    {
        const auto it = m_state.materialKeys.find(name);
        return it != m_state.materialKeys.end() ? it->second : findOrAddMaterial(m_scene, readerDefaultMaterial());
    }

    ObjReadState& m_state;
    bvxsg::SCScene& m_scene;
    bvxsg::SCSceneTopo& m_topo;
    ObjFaceBatch m_batch;
};

void ObjReader::face(const std::vector<std::string>& w)
{
    const int positions = static_cast<int>(m_state.positions.size());
    const int texCount = static_cast<int>(m_state.texCoords.size());
    std::vector<int> vertex, texture;
    for (std::size_t i = 1; i < w.size(); ++i) {
        const std::string& word = w[i];
        const std::size_t first = word.find_first_not_of('/');
        if (first == std::string::npos)
            continue;   // only slashes
        const int v = parseInt(std::string_view(word).substr(first));
        int t = 0;
        bool hasTexture = false;
        const std::size_t slash = word.find('/');
        if (slash != std::string::npos && (slash + 1 >= word.size() || word[slash + 1] != '/')) {
            t = parseInt(std::string_view(word).substr(slash + 1));
            hasTexture = true;
        }
        // Relative numbers count back from the entries read so far; every index is checked.
        const long long vi = v > 0 ? static_cast<long long>(v) - 1 : static_cast<long long>(positions) + v;
        if (v == 0 || vi < 0 || vi >= positions)
            return;   // a corner that names no position: the face is left out
        long long ti = -1;
        if (hasTexture)
            ti = v < 0 ? static_cast<long long>(texCount) + t : static_cast<long long>(t) - 1;
        if (ti < 0 || ti >= texCount)
            ti = -1;
        vertex.push_back(static_cast<int>(vi));
        texture.push_back(static_cast<int>(ti));
    }
    for (std::size_t k = 1; k + 1 < vertex.size(); ++k) {
        m_batch.indices.insert(m_batch.indices.end(), {vertex[0], vertex[k], vertex[k + 1]});
        m_batch.texIndices.insert(m_batch.texIndices.end(), {texture[0], texture[k], texture[k + 1]});
    }
}

void ObjReader::group(const std::string& name)
{
    flush();
    const auto it = m_state.groupNodes.find(name);
    if (it != m_state.groupNodes.end()) {
        m_state.currentNode = it->second;
        return;
    }
    m_state.currentNode = createNode(widen(name), m_state.rootNode);
    m_state.groupNodes.emplace(name, m_state.currentNode);
}

void ObjReader::useMaterial(const std::string& name)
{
    m_topo.nodeMaterial.insert(m_state.currentNode, materialKey(name), -1);
    flush();
    m_state.currentMaterial = name;
}

void ObjReader::flush()
{
    if (m_batch.indices.empty())
        return;
    MeshInput input;
    input.positions = &m_state.positions;
    input.indices = &m_batch.indices;
    if (!m_state.texCoords.empty() && !m_state.texturePaths.empty()) {
        input.texCoords = &m_state.texCoords;
        input.texIndices = &m_batch.texIndices;
    }
    const int node = m_state.currentNode;
    const int material = materialKey(m_state.currentMaterial);
    const auto texture = m_state.texturePaths.find(m_state.currentMaterial);
    for (const auto& mesh : buildMeshes(input)) {
        const int meshKey = m_scene.meshes.insert(mesh);
        const int face = m_topo.faces.insert(bvxsg::Face());
        m_topo.nodeFaces.addChild(node, face);
        m_topo.faceNodes.addChild(face, node);
        m_topo.faceMaterial.insert(face, material, -1);
        m_topo.faceMeshes.addChild(face, meshKey);
        int textureKey = -1;
        if (texture != m_state.texturePaths.end()) {
            auto record = std::make_shared<bvxsg::Texture>();
            record->path = texture->second;
            textureKey = m_scene.textures.insert(record);
        }
        m_topo.faceTexture.insert(face, textureKey, 0);
    }
    // The node's box grows by the box of the batch's corners.
    growNodeBox(m_scene, m_topo, node, m_state.positions, &m_batch.indices);
    m_batch = ObjFaceBatch();
}

} // namespace

ObjDocument::~ObjDocument() = default;

void ObjDocument::read(bvxsg::SCScene& scene, bvxsg::SCSceneTopo& topo, int parentKey)
{
    ObjReadState state;
    state.path = path();
    ObjReader reader(state, scene, topo);
    state.rootNode = state.currentNode = reader.createNode(bvx::FilePath(path().c_str()).getFName(), parentKey);
    std::FILE* file = openRegularText(path());
    if (!file)
        return;
    std::vector<std::string> words;
    while (readWords(file, words))
        if (!words.empty())
            reader.statement(words);
    std::fclose(file);
    reader.flush();
}

} // namespace bvxmesh
