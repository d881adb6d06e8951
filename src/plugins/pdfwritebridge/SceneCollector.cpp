#include "SceneCollector.h"

#include "data/Materials.h"
#include "data/Mesh.h"
#include "data/Node.h"
#include "data/SCInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "datatools/BBoxUtils.h"
#include "datatools/InfoUtils.h"
#include "framework/IDocument.h"
#include "framework/SchemaOf.h"
#include "plugins/packagewriter/core/ExportDocument.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace bvxpdf3d {

namespace {

bool samePosition(const bvxmath::Tuple<float, 3>& a, const bvxmath::Tuple<float, 3>& b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// The strip's triangles without the degenerate ones that join its pieces, over the vertices
// they use (each once, in strip order).
template <typename Vertex>
StreamMesh fromStrip(const std::vector<Vertex>& strip)
{
    StreamMesh mesh;
    const std::size_t n = strip.size();
    std::vector<std::uint32_t> index(n, UINT32_MAX);
    auto use = [&](std::size_t i) {
        if (index[i] == UINT32_MAX) {
            index[i] = static_cast<std::uint32_t>(mesh.vertexCount());
            for (unsigned char k = 0; k < 3; ++k) {
                mesh.positions.push_back(strip[i].position[k]);
                mesh.normals.push_back(strip[i].normal[k]);
            }
        }
        return index[i];
    };
    mesh.triangles.reserve(n >= 3 ? (n - 2) * 3 : 0);
    for (std::size_t i = 0; i + 2 < n; ++i) {
        // Odd triangles of a strip turn the other way: swap their first two corners.
        const std::size_t a = i % 2 == 0 ? i : i + 1, b = i % 2 == 0 ? i + 1 : i, c = i + 2;
        if (samePosition(strip[a].position, strip[b].position) || samePosition(strip[b].position, strip[c].position) ||
            samePosition(strip[a].position, strip[c].position))
            continue;
        const std::uint32_t ia = use(a), ib = use(b), ic = use(c);
        mesh.triangles.insert(mesh.triangles.end(), {ia, ib, ic});
    }
    return mesh;
}

StreamMesh fromMesh(const bvxsg::Mesh& mesh)
{
    if (!mesh.vertices.empty())
        return fromStrip(mesh.vertices);
    if (!mesh.colorVertices.empty())
        return fromStrip(mesh.colorVertices);
    return fromStrip(mesh.textureVertices);
}

bvxsg::BBox boxOf(const StreamMesh& mesh)
{
    bvxsg::BBox box;
    for (std::size_t v = 0; v < mesh.positions.size(); v += 3) {
        const bvxmath::Tuple<float, 3> p(mesh.positions[v], mesh.positions[v + 1], mesh.positions[v + 2]);
        if (box.valid) {
            bvxsgutils::BBoxUtils::updateWithPoint(box, p);
        } else {
            bvxsgutils::BBoxUtils::initWithPoints(box, p, p);
            box.valid = true;
        }
    }
    return box;
}

StreamMaterial fromMaterial(const bvxsg::MMaterial& m)
{
    StreamMaterial s;
    for (unsigned char k = 0; k < 3; ++k) {
        s.ambient[k] = m.ambient[k];
        s.diffuse[k] = m.diffuse[k];
        s.specular[k] = m.specular[k];
        s.emissive[k] = m.emission[k];
    }
    s.reflectivity = std::clamp(m.shininess / 128.0f, 0.0f, 1.0f);
    s.opacity = std::clamp(m.diffuse[3], 0.0f, 1.0f);
    return s;
}

StreamMaterial defaultMaterial()
{
    StreamMaterial s;
    s.ambient = {0.2f, 0.2f, 0.2f};
    s.diffuse = {0.7f, 0.7f, 0.7f};
    s.specular = {0.3f, 0.3f, 0.3f};
    s.reflectivity = 0.25f;
    return s;
}

} // namespace

std::size_t StreamScene::triangleCount() const
{
    std::size_t n = 0;
    for (const StreamNode& node : nodes)
        if (node.mesh < meshes.size())
            n += meshes[node.mesh].triangleCount();
    return n;
}

CollectedScene collectScene(const std::shared_ptr<bvx::IDocument>& document, MeshArrays arrays)
{
    CollectedScene out;
    if (!document)
        return out;
    const auto info = bvx::schema<bvxsg::SCInfo>(document);
    const float toUnit = info ? bvxsgutils::InfoUtils::getMeterToUnitFactor(info->units) : 1.0f;
    out.scene.metresPerUnit = toUnit > 0 ? 1.0 / static_cast<double>(toUnit) : 0.0;

    bvxpkg::ExportOptions options;
    options.exportHidden = false;
    options.exportPmi = false;
    options.exportModelViews = false;
    options.exportAttributes = false;
    // The prepared meshes are made one at a time, when counted and when written.
    options.deferMeshes = true;
    const auto builder = std::make_shared<bvxpkg::ExportDocumentBuilder>(document, options);
    const std::shared_ptr<bvx::IDocument> prepared = builder->build();
    if (builder->empty())
        return out;
    const auto scene = bvx::schema<bvxsg::SCScene>(prepared);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(prepared);
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(prepared);
    if (!scene || !topo || !rt)
        return out;

    std::map<int, std::size_t> meshIndex;   // prepared mesh key -> stream mesh (or SIZE_MAX: no triangle)
    std::vector<bvxsg::BBox> meshBoxes;
    std::map<int, std::size_t> materialIndex; // appearance key -> stream material
    std::set<std::wstring> usedNames;
    const bvxsg::MeshRT& rows = rt->mesh;
    for (int row = 0; row < rows.rows.size(); ++row) {
        const bvxsg::RuntimeRow& pair = rows.rows.getValue(row);
        const int meshKey = pair.second;
        if (meshKey < 0 || meshKey >= scene->meshes.size() || !scene->meshes.getValue(meshKey))
            continue;
        auto found = meshIndex.find(meshKey);
        if (found == meshIndex.end()) {
            const std::shared_ptr<bvxsg::Mesh> source = builder->mesh(meshKey);
            StreamMesh mesh = source ? fromMesh(*source) : StreamMesh();
            std::size_t index = SIZE_MAX;
            if (mesh.triangleCount() > 0) {
                index = out.scene.meshes.size();
                meshBoxes.push_back(boxOf(mesh));
                if (arrays == MeshArrays::WhenWritten) {
                    StreamMesh later;
                    later.vertices = mesh.vertexCount();
                    later.faces = mesh.triangleCount();
                    later.make = [builder, meshKey] {
                        const std::shared_ptr<bvxsg::Mesh> made = builder->mesh(meshKey);
                        return made ? fromMesh(*made) : StreamMesh();
                    };
                    mesh = std::move(later);
                }
                out.scene.meshes.push_back(std::move(mesh));
            }
            found = meshIndex.emplace(meshKey, index).first;
        }
        if (found->second == SIZE_MAX)
            continue;

        const int appearance = row < rows.rowKeys5.size() ? rows.rowKeys5.getValue(row) : -1;
        auto material = materialIndex.find(appearance);
        if (material == materialIndex.end()) {
            const int key = appearance >= 0 && appearance < rt->appearance.materials.size()
                ? rt->appearance.materials.getValue(appearance)
                : -1;
            out.scene.materials.push_back(key >= 0 && key < scene->meshMaterials.size()
                                              ? fromMaterial(scene->meshMaterials.getValue(key))
                                              : defaultMaterial());
            material = materialIndex.emplace(appearance, out.scene.materials.size() - 1).first;
        }

        StreamNode node;
        const int nodeKey = row < rows.rowKeys1.size() ? rows.rowKeys1.getValue(row) : -1;
        std::wstring name = nodeKey >= 0 && nodeKey < topo->nodes.size() ? topo->nodes.getValue(nodeKey).name() : L"";
        if (name.empty())
            name = L"Node";
        // Node names are the stream's keys: a repeated name gets a number.
        node.name = name;
        for (int n = 2; !usedNames.insert(node.name).second; ++n)
            node.name = name + L" (" + std::to_wstring(n) + L")";
        node.mesh = found->second;
        node.material = material->second;
        bvxmath::Tuple<float, 16> world = pair.first;
        for (unsigned char c = 0; c < 4; ++c)
            for (unsigned char r = 0; r < 3; ++r)
                world[static_cast<unsigned char>(4 * c + r)] *= toUnit;
        for (unsigned char k = 0; k < 16; ++k)
            node.matrix[k] = world[k];
        const bvxsg::BBox& local = meshBoxes[node.mesh];
        const bvxsg::BBox placed = bvxsgutils::BBoxUtils::transform(world, local);
        out.box = out.box.valid ? bvxsgutils::BBoxUtils::expand(out.box, placed) : placed;
        out.scene.nodes.push_back(std::move(node));
    }
    return out;
}

} // namespace bvxpdf3d
