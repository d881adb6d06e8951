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

#include "math/MatrixUtils.h"

#include <algorithm>
#include <cmath>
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
        if (node.kind == StreamNode::Model && node.mesh < meshes.size())
            n += meshes[node.mesh].triangleCount();
    return n;
}

namespace {

using Matrix = bvxmath::Tuple<float, 16>;

bool isIdentity(const Matrix& m)
{
    for (unsigned char i = 0; i < 16; ++i)
        if (m[i] != (i % 5 == 0 ? 1.0f : 0.0f))
            return false;
    return true;
}

// One shading of a part's mesh: a prepared mesh (one colour of one node), placed in the part's
// frame by the matrix from the node that holds it.
struct Slot {
    int meshKey = -1;
    Matrix toPart;
};

// The slots' meshes as one, each slot's triangles with its shading.
StreamMesh joined(bvxpkg::ExportDocumentBuilder& builder, const std::vector<Slot>& slots)
{
    StreamMesh out;
    out.shadings = slots.size();
    for (std::uint32_t s = 0; s < slots.size(); ++s) {
        const std::shared_ptr<bvxsg::Mesh> source = builder.mesh(slots[s].meshKey);
        const StreamMesh mesh = source ? fromMesh(*source) : StreamMesh();
        const auto base = static_cast<std::uint32_t>(out.vertexCount());
        const Matrix& m = slots[s].toPart;
        const bool moved = !isIdentity(m);
        for (std::size_t v = 0; v + 2 < mesh.positions.size(); v += 3) {
            bvxmath::Tuple<float, 3> p(mesh.positions[v], mesh.positions[v + 1], mesh.positions[v + 2]);
            bvxmath::Tuple<float, 3> n(mesh.normals[v], mesh.normals[v + 1], mesh.normals[v + 2]);
            if (moved) {
                p = bvxmath::MatrixUtils::transformPoint(m, p);
                n = bvxmath::MatrixUtils::transformVector(m, n);
                const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                if (length > 0)
                    for (unsigned char k = 0; k < 3; ++k)
                        n[k] /= length;
            }
            for (unsigned char k = 0; k < 3; ++k) {
                out.positions.push_back(p[k]);
                out.normals.push_back(n[k]);
            }
        }
        for (const std::uint32_t i : mesh.triangles)
            out.triangles.push_back(base + i);
        out.triangleShadings.insert(out.triangleShadings.end(), mesh.triangleCount(), s);
    }
    return out;
}

} // namespace

CollectedScene collectScene(const std::shared_ptr<bvx::IDocument>& document, MeshArrays arrays)
{
    CollectedScene out;
    if (!document)
        return out;
    const auto info = bvx::schema<bvxsg::SCInfo>(document);
    const float toUnit = info ? bvxsgutils::InfoUtils::getMeterToUnitFactor(info->units) : 1.0f;
    out.scene.metresPerUnit = toUnit > 0 ? 1.0 / static_cast<double>(toUnit) : 0.0;
    const auto sourceTopo = bvx::schema<bvxsg::SCSceneTopo>(document);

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

    // The tree in pre-order from the root (each node once), with each node's parent.
    const int count = topo->nodes.size();
    const auto index = [](int key) { return static_cast<std::size_t>(key); };
    std::vector<int> order, parent(index(count), -1);
    {
        std::vector<char> seen(index(count), 0);
        std::vector<int> stack{0};
        while (!stack.empty()) {
            const int node = stack.back();
            stack.pop_back();
            if (node < 0 || node >= count || seen[index(node)])
                continue;
            seen[index(node)] = 1;
            order.push_back(node);
            if (node >= topo->nodeTree.size())
                continue;
            const std::vector<int>& children = topo->nodeTree.getValue(node);
            for (auto c = children.rbegin(); c != children.rend(); ++c)
                if (*c >= 0 && *c < count && !seen[index(*c)]) {
                    parent[index(*c)] = node;
                    stack.push_back(*c);
                }
        }
    }
    const auto localMatrix = [&](int node) {
        const int key = node < topo->nodeTransform.size() ? topo->nodeTransform.getValue(node) : -1;
        if (key < 0 || key >= scene->transforms.size() || !scene->transforms.getValue(key).isSet)
            return bvxmath::MatrixUtils::createIdentity();
        return scene->transforms.getValue(key).matrix;
    };
    // A node that places a part is one model node with all the bodies below it (the nodes that
    // place no part of their own); any other node stands for itself.
    const auto placesPart = [&](int node) {
        const int source = builder->nodeMap().sourceKey(node);
        return sourceTopo && sourceTopo->nodeParts.count(source) != 0;
    };
    std::vector<int> owner(index(count), -1);
    std::vector<Matrix> toOwner(index(count), bvxmath::MatrixUtils::createIdentity());
    for (const int node : order) {
        const int up = parent[index(node)];
        if (up >= 0 && !placesPart(node) && placesPart(owner[index(up)])) {
            owner[index(node)] = owner[index(up)];
            toOwner[index(node)] = bvxmath::MatrixUtils::multiply(toOwner[index(up)], localMatrix(node));
        } else {
            owner[index(node)] = node;
        }
    }

    // Each owner's shadings, from the mesh rows of its nodes in row order.
    struct Counted {
        std::size_t vertices = 0, faces = 0;
        bvxsg::BBox box;
    };
    std::map<int, Counted> counted; // prepared mesh key -> its triangles (none: no entry)
    std::vector<std::vector<Slot>> slots(index(count));
    std::vector<std::vector<int>> appearances(index(count));
    const bvxsg::MeshRT& rows = rt->mesh;
    for (int row = 0; row < rows.rows.size(); ++row) {
        const bvxsg::RuntimeRow& pair = rows.rows.getValue(row);
        const int meshKey = pair.second;
        const int node = row < rows.rowKeys1.size() ? rows.rowKeys1.getValue(row) : -1;
        if (node < 0 || node >= count || owner[index(node)] < 0 || meshKey < 0 ||
            meshKey >= scene->meshes.size() || !scene->meshes.getValue(meshKey))
            continue;
        auto found = counted.find(meshKey);
        if (found == counted.end()) {
            const std::shared_ptr<bvxsg::Mesh> source = builder->mesh(meshKey);
            const StreamMesh mesh = source ? fromMesh(*source) : StreamMesh();
            Counted c;
            c.vertices = mesh.vertexCount();
            c.faces = mesh.triangleCount();
            c.box = boxOf(mesh);
            found = counted.emplace(meshKey, c).first;
        }
        if (found->second.faces == 0)
            continue;
        const int own = owner[index(node)];
        slots[index(own)].push_back({meshKey, toOwner[index(node)]});
        appearances[index(own)].push_back(row < rows.rowKeys5.size() ? rows.rowKeys5.getValue(row) : -1);
        bvxmath::Tuple<float, 16> world = pair.first;
        for (unsigned char c = 0; c < 4; ++c)
            for (unsigned char r = 0; r < 3; ++r)
                world[static_cast<unsigned char>(4 * c + r)] *= toUnit;
        const bvxsg::BBox& local = found->second.box;
        const bvxsg::BBox placed = bvxsgutils::BBoxUtils::transform(world, local);
        out.box = out.box.valid ? bvxsgutils::BBoxUtils::expand(out.box, placed) : placed;
    }

    // Whether a node's subtree shows anything: children come after their parents in the order.
    std::vector<char> shows(index(count), 0);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const int node = *it;
        if (!slots[index(node)].empty())
            shows[index(node)] = 1;
        if (shows[index(node)] && parent[index(node)] >= 0)
            shows[index(parent[index(node)])] = 1;
    }

    std::map<std::vector<std::pair<int, std::vector<float>>>, std::size_t> meshIndex; // shared by instances
    std::map<int, std::size_t> materialIndex; // appearance key -> stream material
    std::set<std::wstring> usedNames;
    std::vector<std::size_t> placedAs(index(count), StreamNode::kWorld); // node -> stream node
    // The matrix from the nearest placed node above or at each node to the node.
    std::vector<Matrix> toPlaced(index(count), bvxmath::MatrixUtils::createIdentity());
    for (const int node : order) {
        const int up = parent[index(node)];
        const std::size_t above = up >= 0 ? placedAs[index(up)] : StreamNode::kWorld;
        Matrix m = up >= 0 ? bvxmath::MatrixUtils::multiply(toPlaced[index(up)], localMatrix(node))
                           : localMatrix(node);
        // A body of a part, or a subtree of nothing shown: no node of its own.
        if (owner[index(node)] != node || !shows[index(node)]) {
            placedAs[index(node)] = above;
            toPlaced[index(node)] = m;
            continue;
        }
        StreamNode s;
        s.parent = above;
        if (above == StreamNode::kWorld)
            for (unsigned char c = 0; c < 4; ++c)
                for (unsigned char r = 0; r < 3; ++r)
                    m[static_cast<unsigned char>(4 * c + r)] *= toUnit;
        for (unsigned char k = 0; k < 16; ++k)
            s.matrix[k] = m[k];
        const std::wstring name =
            topo->nodes.getValue(node).name()[0] ? topo->nodes.getValue(node).name() : L"Node";
        // Node names are the stream's keys: a repeated name gets a number.
        s.name = name;
        for (int n = 2; !usedNames.insert(s.name).second; ++n)
            s.name = name + L" (" + std::to_wstring(n) + L")";

        const std::vector<Slot>& own = slots[index(node)];
        if (own.empty()) {
            s.kind = StreamNode::Group;
        } else {
            std::vector<std::pair<int, std::vector<float>>> key;
            std::size_t vertices = 0, faces = 0;
            for (const Slot& slot : own) {
                key.emplace_back(slot.meshKey, std::vector<float>(&slot.toPart[0], &slot.toPart[0] + 16));
                vertices += counted[slot.meshKey].vertices;
                faces += counted[slot.meshKey].faces;
            }
            auto found = meshIndex.find(key);
            if (found == meshIndex.end()) {
                StreamMesh mesh;
                if (arrays == MeshArrays::Now) {
                    mesh = joined(*builder, own);
                } else {
                    mesh.vertices = vertices;
                    mesh.faces = faces;
                    mesh.shadings = own.size();
                    mesh.make = [builder, own] { return joined(*builder, own); };
                }
                out.scene.meshes.push_back(std::move(mesh));
                found = meshIndex.emplace(std::move(key), out.scene.meshes.size() - 1).first;
            }
            s.mesh = found->second;
            for (const int appearance : appearances[index(node)]) {
                auto material = materialIndex.find(appearance);
                if (material == materialIndex.end()) {
                    const int k = appearance >= 0 && appearance < rt->appearance.materials.size()
                        ? rt->appearance.materials.getValue(appearance)
                        : -1;
                    out.scene.materials.push_back(k >= 0 && k < scene->meshMaterials.size()
                                                      ? fromMaterial(scene->meshMaterials.getValue(k))
                                                      : defaultMaterial());
                    material = materialIndex.emplace(appearance, out.scene.materials.size() - 1).first;
                }
                s.materials.push_back(material->second);
            }
        }
        placedAs[index(node)] = out.scene.nodes.size();
        toPlaced[index(node)] = bvxmath::MatrixUtils::createIdentity();
        out.scene.nodes.push_back(std::move(s));
    }
    return out;
}

} // namespace bvxpdf3d
