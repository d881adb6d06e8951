#include "SceneWriter.h"

#include "Chunks.h"
#include "plugins/meshformats/MeshSource.h"
#include "plugins/meshformats/TextFormat.h"
#include "plugins/meshformats/WeldGrid.h"

#include "data/Materials.h"
#include "data/Mesh.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/Texture.h"
#include "datatools/BDBinaryFile.h"
#include "framework/FilePath.h"
#include "framework/IStatusManager.h"
#include "math/MatrixUtils.h"
#include "twinedge/Ranges.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>

namespace bvx3ds {

namespace {

constexpr std::size_t kMaxIndices = 65535;
// A place's meshes are made on several threads from this many vertices in all.
constexpr std::size_t kParallelVertices = 100000;

int entry(const bvxsg::Container<int, int>& column, int key)
{
    return key >= 0 && key < column.size() ? column.getValue(key) : -1;
}

const std::vector<int>& listOf(const bvxsg::Hierarchy& h, int key)
{
    static const std::vector<int> none;
    return key >= 0 && key < h.size() ? h.getValue(key) : none;
}

std::uint16_t clampU16(double v)
{
    if (!(v > 0.0))
        return 0;
    return v >= 65535.0 ? 65535 : static_cast<std::uint16_t>(v);
}

// Keeps only the vertices the indices use, in ascending order, and renumbers the indices.
void compact(MeshRecord& r)
{
    std::vector<int> used(r.positions.size(), -1);
    for (int i : r.indices)
        used[static_cast<std::size_t>(i)] = 0;
    MeshRecord out;
    out.material = r.material;
    for (std::size_t v = 0; v < used.size(); ++v)
        if (used[v] == 0) {
            used[v] = static_cast<int>(out.positions.size());
            out.positions.push_back(r.positions[v]);
            if (!r.texCoords.empty())
                out.texCoords.push_back(r.texCoords[v]);
        }
    for (int i : r.indices)
        out.indices.push_back(used[static_cast<std::size_t>(i)]);
    r = std::move(out);
}

// The little-endian values of a chunk's body, written to the file in one piece.
class Bytes
{
public:
    explicit Bytes(std::size_t size) { m_bytes.reserve(size); }
    void putU16(std::uint16_t v)
    {
        m_bytes.push_back(static_cast<unsigned char>(v));
        m_bytes.push_back(static_cast<unsigned char>(v >> 8));
    }
    void putFloat(float f)
    {
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
    void writeTo(bvxsgutils::BDBinaryFile& file) const { file.writeBlock(m_bytes.data(), m_bytes.size()); }

private:
    std::vector<unsigned char> m_bytes;
};

} // namespace

SceneWriter::SceneWriter(const bvxmesh::SceneTables& tables, bvxsgutils::BDBinaryFile& file, bvxmesh::TextureCopier& textures,
                         std::wstring replacementName, bvx::IStatusManager* status)
    : m_tables(tables), m_file(file), m_status(status), m_names(std::move(replacementName)),
      m_textures(textures), m_places(bvxmesh::nodePlaces(tables))
{
    // Every node whose name is free in the file keeps it, in ascending key order; only then are
    // the repeats numbered, so that no number turns a name into another node's name. A node's
    // further places get names of their own.
    std::vector<std::wstring> byNode;
    std::vector<int> repeats;
    if (tables.topo) {
        const int count = tables.topo->nodes.size();
        byNode.resize(static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k)
            if (!m_names.claim(tables.topo->nodes.getValue(k).name(), byNode[static_cast<std::size_t>(k)]))
                repeats.push_back(k);
        for (int k : repeats)
            byNode[static_cast<std::size_t>(k)] =
                m_names.makeUniqueName(tables.topo->nodes.getValue(k).name());
    }
    std::set<int> named;
    for (const bvxmesh::NodePlace& p : m_places) {
        const std::wstring& name = byNode[static_cast<std::size_t>(p.node)];
        m_placeNames.push_back(named.insert(p.node).second ? name : m_names.makeUniqueName(name));
    }
}

bool SceneWriter::cancelled()
{
    return m_status && m_status->isCancelled();
}

std::uint32_t SceneWriter::write()
{
    ChunkHeader main(m_file, 0x4D4D);
    main.writeHeader();
    writeEditor();
    writeKeyframer();
    return main.finish();
}

std::uint32_t SceneWriter::writeEditor()
{
    ChunkHeader editor(m_file, 0x3D3D);
    editor.writeHeader();
    // The material entries come first, in the order the places need them; then each place's
    // records are made, written and let go, so that no more than one place's geometry is held.
    const std::size_t n = m_places.size();
    for (std::size_t i = 0; i < n && !cancelled(); ++i)
        collect(m_places[i], false);
    for (std::size_t i = 0; i < n; ++i) {
        if (m_status && i != 0)
            m_status->setProgress(static_cast<int>(static_cast<double>(i) / static_cast<double>(n) * 100.0), true);
        if (cancelled())
            break;
        const std::vector<MeshRecord> records = collect(m_places[i], true);
        std::size_t sum = 0;
        for (const MeshRecord& r : records)
            sum += r.indices.size();
        if (records.empty())
            continue;
        const std::wstring& name = m_placeNames[i];
        if (sum > kMaxIndices) {
            // Too many for one object: every record (or piece of one) becomes an object.
            std::vector<std::wstring>& pieces = m_pieces[static_cast<int>(i)];
            for (const MeshRecord& r : records)
                for (const MeshRecord& piece : split(r)) {
                    const std::wstring pieceName = m_names.makeUniqueName(name);
                    pieces.push_back(pieceName);
                    writeObject(pieceName, piece,
                                {{piece.material, {{0, static_cast<int>(piece.indices.size() / 3)}}}});
                }
        } else if (records.size() == 1) {
            writeObject(name, records[0],
                        {{records[0].material, {{0, static_cast<int>(records[0].indices.size() / 3)}}}});
        } else {
            FaceGroups groups;
            const MeshRecord merged = merge(records, groups);
            writeObject(name, merged, groups);
        }
    }
    if (m_status && !cancelled())
        m_status->setProgress(100, true);
    return editor.finish();
}

std::vector<MeshRecord> SceneWriter::collect(const bvxmesh::NodePlace& place, bool withGeometry)
{
    // The meshes to make, with their materials, in the order of the place's records.
    std::vector<std::pair<int, std::wstring>> jobs;
    auto queue = [&jobs](int m, const std::wstring& material) { jobs.emplace_back(m, material); };
    std::vector<MeshRecord> out;
    const bvxsg::SCSceneTopo& topo = *m_tables.topo;
    const int node = place.node;
    const int nodeMaterial = entry(topo.nodeMaterial, node);
    const int nodeTexture = entry(topo.nodeTexture, node);
    const bvxmesh::Placement placement(place.world, m_tables.unitFactor());
    auto keys = [&](int material, int texture) {
        return materialFor(material == -1 ? nodeMaterial : material, texture == -1 ? nodeTexture : texture);
    };
    if (m_tables.scene) {
        const bvxsg::SCScene& scene = *m_tables.scene;
        for (int m : listOf(topo.nodeMeshes, node))
        {
            const std::wstring material = keys(entry(scene.meshMaterial, m), entry(scene.meshTexture, m));
            if (withGeometry)
                queue(m, material);
        }
    } else if (!listOf(topo.nodeFaces, node).empty()) {
        std::set<int> done;
        for (int f : listOf(topo.nodeFaces, node)) {
            const std::wstring material = keys(entry(topo.faceMaterial, f), entry(topo.faceTexture, f));
            for (int m : listOf(topo.faceMeshes, f))
                if (done.insert(m).second && withGeometry)
                    queue(m, material);
        }
    } else {
        const bvxsg::SCSceneRes& res = *m_tables.res;
        for (int m : listOf(topo.nodeMeshes, node))
        {
            const std::wstring material = keys(entry(res.meshMaterial, m), entry(res.meshTexture, m));
            if (withGeometry)
                queue(m, material);
        }
    }
    std::vector<MeshRecord> made(jobs.size());
    std::vector<std::size_t> leftOut(jobs.size(), 0);
    std::vector<char> drawn(jobs.size(), 0);
    // The meshes are made on several threads only when there is enough of them to pay for the
    // threads: a place of a few small meshes is made on this one.
    std::size_t vertices = 0;
    for (const auto& job : jobs)
        vertices += static_cast<std::size_t>(std::max(0, meshOf(job.first).size()));
    const std::size_t grain = vertices >= kParallelVertices ? 1 : std::max<std::size_t>(1, jobs.size());
    bvxheutils::forRanges(jobs.size(), grain, [&](std::size_t first, std::size_t last) {
        for (std::size_t j = first; j < last; ++j) {
            drawn[j] = addPrimitive(jobs[j].first, placement, made[j], leftOut[j]) ? 1 : 0;
            made[j].material = jobs[j].second;
        }
    });
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        m_leftOut += leftOut[j];
        if (drawn[j])
            out.push_back(std::move(made[j]));
    }
    return out;
}

bvxmesh::MeshVertices SceneWriter::meshOf(int m) const
{
    if (!m_tables.scene)
        return bvxmesh::MeshVertices::ofPrimitive(*m_tables.res, m);
    const auto& meshes = m_tables.scene->meshes;
    if (m < 0 || m >= meshes.size() || !meshes.getValue(m))
        return bvxmesh::MeshVertices();
    return bvxmesh::MeshVertices::ofRecord(*meshes.getValue(m));
}

bool SceneWriter::addPrimitive(int m, const bvxmesh::Placement& placement, MeshRecord& r,
                               std::size_t& leftOut) const
{
    const bvxmesh::MeshVertices mesh = meshOf(m);
    const bool records = m_tables.scene != nullptr;
    if (!mesh.valid())
        return false;
    const bool textured = mesh.hasTexCoords();
    std::vector<int> number(static_cast<std::size_t>(mesh.size()), -1);
    if (records) {
        // Strip elements are vertices of their own.
        for (int i = 0; i < mesh.size(); ++i) {
            const bvxmesh::Point3 p = placement.point(mesh.position(mesh.vertexOf(i)));
            if (!bvxmesh::isFinite(p))
                continue;
            number[static_cast<std::size_t>(i)] = static_cast<int>(r.positions.size());
            r.positions.push_back(p);
            if (textured)
                r.texCoords.push_back(mesh.texCoord(mesh.vertexOf(i)));
        }
    } else {
        // Indices of one place and texture coordinate within 1e-6 share a vertex.
        bvxmesh::WeldGrid grid(1e-6);
        grid.reserve(static_cast<std::size_t>(mesh.size()));
        for (int i = 0; i < mesh.size(); ++i) {
            const int v = mesh.vertexOf(i);
            if (v < 0)
                continue;
            const bvxmesh::Point3 p = placement.point(mesh.position(v));
            if (!bvxmesh::isFinite(p))
                continue;
            const bvxmesh::Point2 t = mesh.texCoord(v);
            int hit = grid.find(p, [&](int k) {
                const bvxmesh::Point2 other = textured ? r.texCoords[static_cast<std::size_t>(k)] : bvxmesh::Point2();
                return other[0] == t[0] && other[1] == t[1];
            });
            if (hit < 0) {
                hit = static_cast<int>(r.positions.size());
                r.positions.push_back(p);
                if (textured)
                    r.texCoords.push_back(t);
                grid.insert(p, hit);
            }
            number[static_cast<std::size_t>(i)] = hit;
        }
    }
    for (const bvxmesh::Tri& t : mesh.triangles()) {
        const int a = number[static_cast<std::size_t>(t.a)], b = number[static_cast<std::size_t>(t.b)],
                  c = number[static_cast<std::size_t>(t.c)];
        if (a >= 0 && b >= 0 && c >= 0)
            r.indices.insert(r.indices.end(), {a, b, c});
        else if (mesh.vertexOf(t.a) >= 0 && mesh.vertexOf(t.b) >= 0 && mesh.vertexOf(t.c) >= 0)
            ++leftOut;   // a corner that is not finite
    }
    if (r.indices.empty())
        return false;   // nothing of it can be drawn
    compact(r);
    return true;
}

std::wstring SceneWriter::materialFor(int material, int texture)
{
    if (material == -1)
        return std::wstring();
    std::wstring name = L"MatM" + std::to_wstring(material);
    if (texture != -1)
        name += L"T" + std::to_wstring(texture);
    if (m_badMaterials.count(name))
        return std::wstring();
    if (!m_materials.count(name)) {
        const auto& materials = m_tables.scene ? m_tables.scene->meshMaterials : m_tables.res->meshMaterials;
        if (material < 0 || material >= materials.size()) {
            m_badMaterials.insert(name);
            return std::wstring();
        }
        m_materials.insert(name);
        writeMaterial(name, material, texture);
    }
    return name;
}

void SceneWriter::writeMaterial(const std::wstring& name, int material, int texture)
{
    const auto& materials = m_tables.scene ? m_tables.scene->meshMaterials : m_tables.res->meshMaterials;
    const auto& textures = m_tables.scene ? m_tables.scene->textures : m_tables.res->textures;
    const bvxsg::MMaterial& mat = materials.getValue(material);
    std::wstring image;
    if (texture >= 0 && texture < textures.size() && textures.getValue(texture))
        image = m_textures.provide(textures.getValue(texture)->path);
    writeChunk(m_file, 0xAFFF, [&] {
        writeStringChunk(m_file, 0xA000, name);
        writeColor(m_file, 0xA010, mat.ambient);
        writeColor(m_file, 0xA020, mat.diffuse);
        writeColor(m_file, 0xA030, mat.specular);
        writePercent(m_file, 0xA040, clampU16(mat.shininess));
        writePercent(m_file, 0xA050, clampU16((1.0 - mat.diffuse[3]) * 100.0));
        if (!image.empty())
            writeChunk(m_file, 0xA200, [&] {
                writeFloatChunk(m_file, 0x0031, 100.0f);
                writeStringChunk(m_file, 0xA300, image);
                writeFloatChunk(m_file, 0xA354, 1.0f);
                writeFloatChunk(m_file, 0xA356, 1.0f);
                writeFloatChunk(m_file, 0xA358, 0.0f);
                writeFloatChunk(m_file, 0xA35A, 0.0f);
            });
    });
}

std::vector<MeshRecord> SceneWriter::split(const MeshRecord& record)
{
    if (record.indices.size() <= kMaxIndices)
        return {record};
    std::vector<MeshRecord> pieces;
    for (std::size_t first = 0; first < record.indices.size(); first += kMaxIndices) {
        MeshRecord piece;
        piece.material = record.material;
        piece.positions = record.positions;
        piece.texCoords = record.texCoords;
        const std::size_t end = std::min(record.indices.size(), first + kMaxIndices);
        piece.indices.assign(record.indices.begin() + static_cast<std::ptrdiff_t>(first),
                             record.indices.begin() + static_cast<std::ptrdiff_t>(end));
        compact(piece);
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

MeshRecord SceneWriter::merge(const std::vector<MeshRecord>& records, FaceGroups& groups)
{
    MeshRecord out;
    bool textured = false;
    for (const MeshRecord& r : records)
        textured = textured || !r.texCoords.empty();
    for (const MeshRecord& r : records) {
        const int offset = static_cast<int>(out.positions.size());
        const int firstFace = static_cast<int>(out.indices.size() / 3);
        out.positions.insert(out.positions.end(), r.positions.begin(), r.positions.end());
        if (textured) {
            if (r.texCoords.empty())
                out.texCoords.insert(out.texCoords.end(), r.positions.size(), bvxmesh::Point2());
            else
                out.texCoords.insert(out.texCoords.end(), r.texCoords.begin(), r.texCoords.end());
        }
        for (int i : r.indices)
            out.indices.push_back(i + offset);
        groups[r.material].push_back({firstFace, firstFace + static_cast<int>(r.indices.size() / 3)});
    }
    return out;
}

void SceneWriter::writeObject(const std::wstring& name, const MeshRecord& r, const FaceGroups& groups)
{
    writeChunk(m_file, 0x4000, [&] {
        m_file.writeString(name.c_str());
        writeChunk(m_file, 0x4100, [&] {
            writeChunk(m_file, 0x4110, [&] {
                m_file.writeUShort(static_cast<unsigned short>(r.positions.size()));
                Bytes bytes(12 * r.positions.size());
                for (const bvxmesh::Point3& p : r.positions)
                    for (unsigned char i = 0; i < 3; ++i)
                        bytes.putFloat(p[i]);
                bytes.writeTo(m_file);
            });
            if (!r.texCoords.empty())
                writeChunk(m_file, 0x4140, [&] {
                    m_file.writeUShort(static_cast<unsigned short>(r.texCoords.size()));
                    for (const bvxmesh::Point2& t : r.texCoords) {
                        m_file.writeFloat(t[0]);
                        m_file.writeFloat(t[1]);
                    }
                });
            writeChunk(m_file, 0x4160, [&] {
                const float axes[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
                for (float v : axes)
                    m_file.writeFloat(v);
            });
            writeChunk(m_file, 0x4120, [&] {
                m_file.writeUShort(static_cast<unsigned short>(r.indices.size() / 3));
                Bytes bytes(8 * (r.indices.size() / 3));
                for (std::size_t t = 0; t + 2 < r.indices.size(); t += 3) {
                    for (std::size_t c = 0; c < 3; ++c)
                        bytes.putU16(static_cast<unsigned short>(r.indices[t + c]));
                    bytes.putU16(7);
                }
                bytes.writeTo(m_file);
                for (const auto& [material, ranges] : groups)
                    writeChunk(m_file, 0x4130, [&] {
                        m_file.writeString(material.c_str());
                        int count = 0;
                        for (const auto& range : ranges)
                            count += range.second - range.first;
                        m_file.writeUShort(static_cast<unsigned short>(count));
                        Bytes bytes(2 * static_cast<std::size_t>(std::max(count, 0)));
                        for (const auto& range : ranges)
                            for (int f = range.first; f < range.second; ++f)
                                bytes.putU16(static_cast<unsigned short>(f));
                        bytes.writeTo(m_file);
                    });
            });
        });
    });
}

bvxsg::BBox SceneWriter::storedBox(int node) const
{
    const int key = entry(m_tables.topo->nodeBox, node);
    const auto& boxes = m_tables.scene ? m_tables.scene->boxes : m_tables.res->boxes;
    bvxsg::BBox box;   // an empty box when the node has none
    if (key >= 0 && key < boxes.size()) {
        box = boxes.getValue(key);
        const float f = m_tables.unitFactor();
        for (unsigned char i = 0; i < 3; ++i) {
            box.min[i] *= f;
            box.max[i] *= f;
        }
    }
    return box;
}

std::uint32_t SceneWriter::writeTag(std::uint16_t id, const std::wstring& name, std::uint16_t parent, bool group,
                                    const bvxsg::BBox& box)
{
    return writeChunk(m_file, 0xB002, [&] {
        writeObjId(m_file, id);
        const std::wstring cut = name.substr(0, 10);
        if (group) {
            writeObjName(m_file, L"$$$DUMMY", parent);
            writeDummy(m_file, cut);
        } else {
            writeObjName(m_file, cut, parent);
        }
        const bvxmath::Tuple<float, 16> identity = bvxmath::MatrixUtils::createIdentity();
        writeTranslation(m_file, identity);
        writeScale(m_file, identity);
        writeRotation(m_file);
        if (!group)
            writeBbox(m_file, box);
    });
}

std::uint32_t SceneWriter::writeKeyframer()
{
    return writeChunk(m_file, 0xB000, [&] {
        writeChunk(m_file, 0xB008, [&] {
            m_file.writeUInt(0);
            m_file.writeUInt(0);
        });
        writeChunk(m_file, 0xB009, [&] { m_file.writeUInt(0); });
        // Tags in depth-first pre-order; a place's children take the id of its last tag.
        std::vector<int> lastId(m_places.size(), 0xFFFF);
        unsigned counter = 0;
        for (std::size_t i = 0; i < m_places.size() && counter < 0xFFFF; ++i) {
            const bvxmesh::NodePlace& place = m_places[i];
            const std::uint16_t parent =
                place.parent < 0 ? 0xFFFF : static_cast<std::uint16_t>(lastId[static_cast<std::size_t>(place.parent)]);
            const bool group = listOf(m_tables.topo->nodeMeshes, place.node).empty();
            const bvxsg::BBox box = storedBox(place.node);
            const auto pieces = m_pieces.find(static_cast<int>(i));
            if (pieces == m_pieces.end()) {
                writeTag(static_cast<std::uint16_t>(counter), m_placeNames[i], parent, group, box);
                lastId[i] = static_cast<int>(counter++);
                continue;
            }
            const std::uint16_t g = static_cast<std::uint16_t>(counter++);
            writeTag(g, m_placeNames[i], parent, true, box);
            lastId[i] = g;
            for (const std::wstring& piece : pieces->second) {
                if (counter >= 0xFFFF)
                    break;
                writeTag(static_cast<std::uint16_t>(counter), piece, g, false, box);
                lastId[i] = static_cast<int>(counter++);
            }
        }
    });
}

} // namespace bvx3ds
