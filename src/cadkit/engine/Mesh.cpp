// OBJ with MTL, 3DS and COLLADA through assimp: nodes become occurrences, meshes PolyBrep
// items (one face record each), materials styles, and textures pictures copied into the
// import's own temporary folder.
#include "cadkit/engine/Loaders.h"
#include "cadkit/engine/Store.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/ProgressHandler.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>

namespace bvxcad::engine {
namespace {

class AssimpProgress : public Assimp::ProgressHandler {
public:
  explicit AssimpProgress(ProgressRelay& relay) : m_relay(relay) {}
  bool Update(float percentage) override {
    if (percentage >= 0) m_relay.reach(0.8 * std::min(percentage, 1.0f));
    return !m_relay.cancelled();
  }

private:
  ProgressRelay& m_relay;
};

Transform transformOf(const aiMatrix4x4& a) {
  Transform t;
  t.form = Transform::General;
  // assimp is row-major; ours column-major.
  const float* r = &a.a1;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) t.m[static_cast<std::size_t>(col * 4 + row)] = r[row * 4 + col];
  t.origin = {a.a4, a.b4, a.c4};
  t.x = {a.a1, a.b1, a.c1};
  t.y = {a.a2, a.b2, a.c2};
  return t;
}

// The file a model names, inside the model's folder only: '\\' read as '/', a path that leaves
// the folder (absolute, or up through "..") taken by its file name, and a name that differs
// only in letter case (files made on Windows) found as it is spelt on disk.
std::filesystem::path fileInFolder(const std::filesystem::path& folder, std::string ref) {
  namespace fs = std::filesystem;
  std::replace(ref.begin(), ref.end(), '\\', '/');
  fs::path p = fs::path(ref).lexically_normal();
  if (p.is_absolute() || (!p.empty() && *p.begin() == "..")) p = p.filename();
  const fs::path wanted = folder / p;
  std::error_code ec;
  if (p.empty() || fs::exists(wanted, ec)) return wanted;
  const auto lower = [](std::string t) {
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return t;
  };
  const std::string name = lower(wanted.filename().string());
  for (fs::directory_iterator it(wanted.parent_path(), ec), end; !ec && it != end; it.increment(ec))
    if (lower(it->path().filename().string()) == name) return it->path();
  return wanted;
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return {};
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class SceneConverter {
public:
  SceneConverter(const aiScene& scene, const std::filesystem::path& path, ModelStore& store, ModelFile& model)
      : m_scene(scene), m_folder(path.parent_path()), m_store(store), m_model(model), m_styles(model.graphics) {}

  void run() {
    for (unsigned i = 0; i < m_scene.mNumMaterials; ++i) m_materialStyle.push_back(material(*m_scene.mMaterials[i]));
    m_items.assign(m_scene.mNumMeshes, nullptr);
    if (m_scene.mRootNode) m_model.roots.push_back(node(*m_scene.mRootNode));
  }

private:
  Occurrence* node(const aiNode& n) {
    Occurrence& o = m_store.occurrence(n.mName.C_Str());
    if (!n.mTransformation.IsIdentity()) {
      o.hasLocation = true;
      o.location = transformOf(n.mTransformation);
    }
    if (n.mNumMeshes > 0) {
      PartDefinition& p = m_store.part(n.mName.C_Str());
      for (unsigned i = 0; i < n.mNumMeshes; ++i)
        if (n.mMeshes[i] < m_scene.mNumMeshes)
          if (const RepItem* item = meshItem(n.mMeshes[i])) p.items.push_back(item);
      o.part = &p;
    }
    for (unsigned i = 0; i < n.mNumChildren; ++i) o.sons.push_back(node(*n.mChildren[i]));
    return &o;
  }

  const RepItem* meshItem(unsigned index) {
    if (m_items[index]) return m_items[index];
    const aiMesh& m = *m_scene.mMeshes[index];
    const std::uint16_t style = m.mMaterialIndex < m_materialStyle.size() ? m_materialStyle[m.mMaterialIndex] : kNone;
    RepItem* item = nullptr;
    if (m.mPrimitiveTypes & (aiPrimitiveType_TRIANGLE | aiPrimitiveType_POLYGON)) item = triangles(m, style);
    else if (m.mPrimitiveTypes & aiPrimitiveType_LINE) item = lines(m);
    if (item) item->graphics.style = style;
    m_items[index] = item;
    return item;
  }

  RepItem* triangles(const aiMesh& m, std::uint16_t style) {
    RepItem& item = m_store.item(ItemKind::PolyBrep, m.mName.C_Str());
    auto tess = std::make_shared<Tess3D>();
    const bool uv = m.HasTextureCoords(0);
    const bool colours = m.HasVertexColors(0);
    tess->coords.reserve(3 * m.mNumVertices);
    for (unsigned v = 0; v < m.mNumVertices; ++v)
      tess->coords.insert(tess->coords.end(), {m.mVertices[v].x, m.mVertices[v].y, m.mVertices[v].z});
    if (m.HasNormals())
      for (unsigned v = 0; v < m.mNumVertices; ++v)
        tess->normals.insert(tess->normals.end(), {m.mNormals[v].x, m.mNormals[v].y, m.mNormals[v].z});
    else
      tess->recomputeNormals = true;
    if (uv)
      for (unsigned v = 0; v < m.mNumVertices; ++v)
        tess->uv.insert(tess->uv.end(), {m.mTextureCoords[0][v].x, m.mTextureCoords[0][v].y});
    TessFace face;
    face.kinds = uv ? 0x0200 : 0x0002;
    face.styles = {style};
    face.behaviour = style != kNone ? 0x100 : 0;
    std::uint32_t count = 0;
    auto byte = [](float c) { return static_cast<std::uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (unsigned f = 0; f < m.mNumFaces; ++f) {
      const aiFace& af = m.mFaces[f];
      if (af.mNumIndices != 3) continue;
      bool ok = true;
      for (unsigned k = 0; k < 3; ++k) ok = ok && af.mIndices[k] < m.mNumVertices;
      if (!ok) continue;
      for (unsigned k = 0; k < 3; ++k) {
        const std::uint32_t v = af.mIndices[k];
        tess->indices.push_back(v);          // normal
        if (uv) tess->indices.push_back(v);  // texture coordinate
        tess->indices.push_back(v);          // point
        if (colours) {
          const aiColor4D& c = m.mColors[0][v];
          face.rgb.insert(face.rgb.end(), {byte(c.r), byte(c.g), byte(c.b)});
        }
      }
      ++count;
    }
    face.sizes = {count};
    tess->faces.push_back(std::move(face));
    item.tess = std::move(tess);
    return &item;
  }

  RepItem* lines(const aiMesh& m) {
    RepItem& item = m_store.item(ItemKind::PolyWire, m.mName.C_Str());
    auto wire = std::make_shared<TessWire>();
    for (unsigned v = 0; v < m.mNumVertices; ++v)
      wire->coords.insert(wire->coords.end(), {m.mVertices[v].x, m.mVertices[v].y, m.mVertices[v].z});
    for (unsigned f = 0; f < m.mNumFaces; ++f) {
      const aiFace& af = m.mFaces[f];
      if (af.mNumIndices < 2) continue;
      wire->sizesAndIndices.push_back(af.mNumIndices);
      for (unsigned k = 0; k < af.mNumIndices; ++k) wire->sizesAndIndices.push_back(std::min(af.mIndices[k], m.mNumVertices - 1));
    }
    item.wire = std::move(wire);
    return &item;
  }

  std::int32_t colourOf(const aiMaterial& mat, const char* key, unsigned type, unsigned idx) {
    aiColor4D c;
    if (mat.Get(key, type, idx, c) != AI_SUCCESS) return -1;
    return m_styles.colour({c.r, c.g, c.b});
  }

  std::uint16_t material(const aiMaterial& mat) {
    Material km;
    km.ambient = colourOf(mat, AI_MATKEY_COLOR_AMBIENT);
    km.diffuse = colourOf(mat, AI_MATKEY_COLOR_DIFFUSE);
    km.specular = colourOf(mat, AI_MATKEY_COLOR_SPECULAR);
    km.emissive = colourOf(mat, AI_MATKEY_COLOR_EMISSIVE);
    float shininess = 0;
    // assimp gives the Phong exponent (0..128 and beyond); the kit's shininess is a 0..1 fraction
    // of the exponent 128.
    if (mat.Get(AI_MATKEY_SHININESS, shininess) == AI_SUCCESS) km.shininess = std::clamp(shininess / 128.0, 0.0, 1.0);
    GraphicsTables& g = m_model.graphics;
    g.materials.push_back(km);
    Style s;
    s.isMaterial = true;
    s.material = static_cast<std::int32_t>(g.materials.size() - 1);
    float opacity = 1;
    if (mat.Get(AI_MATKEY_OPACITY, opacity) == AI_SUCCESS && opacity < 1) {
      s.hasOpacity = true;
      s.opacity = static_cast<std::uint8_t>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    aiString texPath;
    if (mat.GetTexture(aiTextureType_DIFFUSE, 0, &texPath) == AI_SUCCESS) s.texture = texture(texPath.C_Str());
    g.styles.push_back(s);
    return static_cast<std::uint16_t>(g.styles.size() - 1);
  }

  // A texture application for a texture path: an embedded texture ("*n" or a name assimp keeps
  // inside the scene) or a file next to the model ('\' read as '/').
  std::int32_t texture(std::string ref) {
    auto known = m_textures.find(ref);
    if (known != m_textures.end()) return known->second;
    Picture pic;
    if (const aiTexture* t = m_scene.GetEmbeddedTexture(ref.c_str())) {
      if (t->mHeight == 0) {
        pic.format = t->achFormatHint;
        const auto* b = reinterpret_cast<const std::uint8_t*>(t->pcData);
        pic.bytes.assign(b, b + t->mWidth);
      } else {
        pic.format = "rgba";
        pic.width = t->mWidth;
        pic.height = t->mHeight;
        for (unsigned i = 0; i < t->mWidth * t->mHeight; ++i)
          pic.bytes.insert(pic.bytes.end(), {t->pcData[i].r, t->pcData[i].g, t->pcData[i].b, t->pcData[i].a});
      }
    } else {
      const std::filesystem::path p = fileInFolder(m_folder, ref);
      pic.bytes = readFile(p);
      std::string ext = p.extension().string();
      if (!ext.empty()) ext.erase(0, 1);
      std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
      pic.format = ext;
    }
    std::int32_t app = -1;
    if (!pic.bytes.empty()) {
      GraphicsTables& g = m_model.graphics;
      if (!m_store.temp) m_store.temp = TempFolder::make();
      if (m_store.temp) {
        // Numbered names: one folder per import, so textures of one load never overwrite each other.
        const std::filesystem::path file = m_store.temp->path() / ("texture-" + std::to_string(g.pictures.size()) + "." + (pic.format.empty() ? "bin" : pic.format));
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(pic.bytes.data()), static_cast<std::streamsize>(pic.bytes.size()));
        if (out) pic.file = file;
      }
      g.pictures.push_back(std::move(pic));
      g.texDefPicture.push_back(static_cast<std::int32_t>(g.pictures.size() - 1));
      g.texAppDef.push_back(static_cast<std::int32_t>(g.texDefPicture.size() - 1));
      g.texAppIsMaterial.push_back(false);
      app = static_cast<std::int32_t>(g.texAppDef.size() - 1);
    }
    m_textures[ref] = app;
    return app;
  }

  const aiScene& m_scene;
  std::filesystem::path m_folder;
  ModelStore& m_store;
  ModelFile& m_model;
  StyleTable m_styles;
  std::vector<std::uint16_t> m_materialStyle;
  std::vector<const RepItem*> m_items;
  std::map<std::string, std::int32_t> m_textures;
};

}  // namespace

Result loadMesh(const std::filesystem::path& path, const LoadOptions&, ProgressRelay& progress,
                std::shared_ptr<const ModelFile>& out) {
  Assimp::Importer importer;
  importer.SetProgressHandler(new AssimpProgress(progress));  // owned by the importer
  importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT);
  const aiScene* scene = importer.ReadFile(utf8(path), aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                                                           aiProcess_SortByPType | aiProcess_ValidateDataStructure);
  if (progress.cancelled()) return cancelledResult();
  if (!scene) {
    std::string why = importer.GetErrorString();
    if (why.empty()) why = "the reader gave no reason";
    return {Status::ReadFailed, "The file could not be read: " + why + "."};
  }
  if (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE || !scene->mRootNode)
    return {Status::ReadFailed, "The file could not be read: it holds no complete scene."};
  auto store = std::make_shared<ModelStore>();
  auto model = newModel(store, path);
  SceneConverter(*scene, path, *store, *model).run();
  out = model;
  return {};
}

}  // namespace bvxcad::engine
