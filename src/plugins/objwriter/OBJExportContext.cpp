#include "OBJExportContext.h"

#include "plugins/meshformats/MeshSource.h"
#include "plugins/meshformats/TextFormat.h"
#include "plugins/meshformats/WeldGrid.h"

#include "data/Mesh.h"
#include "data/Polyline.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "framework/FilePath.h"
#include "framework/IStatusManager.h"
#include "twinedge/Ranges.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>

namespace bvxobj {

std::wstring objString(unsigned int id);

namespace {

// Corners closer than this share a vertex, relative to the size of the mesh they belong to (a
// part a tenth of a unit across keeps its small triangles).
constexpr double kWeldShare = 1e-6;
// Meshes wait to be welded and formatted together (on several threads) until they hold this many
// corners, which bounds the memory their text takes.
constexpr std::size_t kPendingCorners = 1u << 16;

// Three coordinates, each the shortest text that reads back as the same float.
void appendTriple(std::string& s, const bvxmesh::Point3& p)
{
    char text[3 * 32];
    char* out = text;
    for (unsigned char i = 0; i < 3; ++i) {
        *out++ = ' ';
        out = std::to_chars(out, text + sizeof text, p[i] + 0.0f).ptr;
    }
    s.append(text, out);
}

void appendNumber(std::string& s, int v)
{
    char text[16];
    s.append(text, std::to_chars(text, text + sizeof text, v).ptr);
}

} // namespace

void OBJExportContext::getMtlNames(const std::wstring& path, std::wstring& mtlFileName, std::wstring& mtlFullPath)
{
    const bvx::FilePath split(path.c_str());
    mtlFileName = split.getFName() + L".mtl";
    mtlFullPath = split.getDrive() + split.getDir() + mtlFileName;
}

namespace {

std::wstring mtlPath(const std::wstring& path)
{
    std::wstring name, full;
    OBJExportContext::getMtlNames(path, name, full);
    return full;
}

std::wstring mtlName(const std::wstring& path)
{
    std::wstring name, full;
    OBJExportContext::getMtlNames(path, name, full);
    return name;
}

} // namespace

OBJExportContext::OBJExportContext(std::shared_ptr<bvx::IDocument> document, const std::wstring& path)
    : m_document(std::move(document)),
      m_tables(m_document.get()),
      m_mtlFileName(mtlName(path)),
      m_obj(bvxmesh::narrow(path)),
      m_mtl(bvxmesh::narrow(mtlPath(path))),
      m_textures(path, {bvxmesh::narrow(m_mtlFileName)})
{
}

OBJExportContext::~OBJExportContext() = default;

int OBJExportContext::writeScene(bvx::IStatusManager* status)
{
    if (!isOpen())
        return -1;
    if (m_tables.topo) {
        const bvxsg::Hierarchy& faceMeshes = m_tables.topo->faceMeshes;
        for (int f = 0; f < faceMeshes.size(); ++f)
            for (int m : faceMeshes.getValue(f))
                m_meshFaces.addChild(m, f);
    }
    writeHeader();
    m_obj.writeLine("mtllib " + bvxmesh::singleLine(bvxmesh::narrow(m_mtlFileName)));
    const std::vector<bvxmesh::NodePlace> places = bvxmesh::nodePlaces(m_tables);
    const std::size_t n = places.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (status) {
            if (i != 0)
                status->setProgress(static_cast<int>(static_cast<double>(i) / static_cast<double>(n) * 100.0), true);
            if (status->isCancelled())
                return 1;
        }
        writePlace(places[i]);
    }
    flushMeshes();
    if (status)
        status->setProgress(100, true);
    // Neither file replaces its target unless both are complete; the MTL file is placed
    // first, since the OBJ file names it.
    if (!m_mtl.complete() || !m_obj.complete() || !m_mtl.place() || !m_obj.place())
        return -1;
    m_textures.keep();
    return 0;
}

void OBJExportContext::writeHeader()
{
    std::string header;
    for (unsigned id = 103; id <= 106; ++id)
        header += bvxmesh::narrow(objString(id));
    // The texts carry their own line breaks; the line end of writeLine ends the last one.
    while (!header.empty() && header.back() == '\n')
        header.pop_back();
    m_obj.writeLine(header);
}

void OBJExportContext::writePlace(const bvxmesh::NodePlace& place)
{
    const bvxsg::SCSceneTopo& topo = *m_tables.topo;
    if (!m_tables.isVisible(place.node))
        return;   // hidden parts are left out, as by every other writer
    // The file itself stands for the root node (a document read from a file has its root named
    // after that file): the root gets a group of its own only for geometry of its own, so a file
    // written, read and written again does not gain a group named after the first file.
    const bool ownGeometry =
        (place.node < topo.nodeMeshes.size() && !topo.nodeMeshes.getValue(place.node).empty()) ||
        (place.node < topo.nodeCurves.size() && !topo.nodeCurves.getValue(place.node).empty());
    if (place.parent >= 0 || ownGeometry) {
        // Each group has a name of its own: a repeated name is numbered (_1, _2, ...).
        const std::string name =
            "g " + bvxmesh::singleLine(bvxmesh::narrow(topo.nodes.getValue(place.node).name()));
        std::string group = name;
        for (int& n = m_groupNumbers[name]; !m_groupLines.insert(group).second;)
            group = name + "_" + std::to_string(++n);
        line(group);
        m_materialInUse.clear(); // each group names its material again
    }
    const bvxmesh::Placement placement(place.world, m_tables.unitFactor());
    writeMeshes(place, placement);
    writePolylines(place, placement);
}

void OBJExportContext::writeMeshes(const bvxmesh::NodePlace& place, const bvxmesh::Placement& placement)
{
    const bvxsg::SCSceneTopo& topo = *m_tables.topo;
    if (place.node >= topo.nodeMeshes.size())
        return;
    const bvxsg::SCScene* scene = m_tables.scene.get();
    const bvxsg::SCSceneRes* res = m_tables.res.get();
    for (int m : topo.nodeMeshes.getValue(place.node)) {
        bvxmesh::MeshVertices mesh;
        if (scene && !scene->meshes.empty()) {
            if (m < 0 || m >= scene->meshes.size() || !scene->meshes.getValue(m))
                continue;
            stripMaterialStep(place.node, m);
            mesh = bvxmesh::MeshVertices::ofRecord(*scene->meshes.getValue(m));
        } else if (res && !res->meshPrimitives.empty()) {
            mesh = bvxmesh::MeshVertices::ofPrimitive(*res, m);
            if (!mesh.valid())
                continue;
            listMaterialStep(place.node, m);
        } else {
            continue;
        }
        m_pendingCorners += static_cast<std::size_t>(mesh.size());
        m_pending.push_back({mesh, placement, OBJBlock(), std::string(), {}});
        if (m_pendingCorners >= kPendingCorners)
            flushMeshes();
    }
}

void OBJExportContext::line(std::string text)
{
    if (m_pending.empty())
        m_obj.writeLine(text);
    else
        m_pending.back().after.push_back(std::move(text));
}

void OBJExportContext::flushMeshes()
{
    const std::size_t n = m_pending.size();
    // The blocks' and texts' room is taken on this thread, so that it returns to this thread's
    // heap when freed rather than staying in the worker threads' heaps after the save.
    for (PendingMesh& p : m_pending) {
        const auto corners = static_cast<std::size_t>(p.mesh.size());
        p.block.vertices.reserve(corners);
        if (p.mesh.hasNormals())
            p.block.normals.reserve(corners);
        if (p.mesh.hasTexCoords())
            p.block.texCoords.reserve(corners);
        p.block.faces.reserve(corners);
    }
    bvxheutils::forRanges(n, 1, [this](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i)
            collectMesh(m_pending[i].mesh, m_pending[i].placement, m_pending[i].block);
    });
    // Vertex and texture numbers run on over the file, block after block.
    std::vector<std::array<int, 2>> bases(n);
    for (std::size_t i = 0; i < n; ++i) {
        const OBJBlock& block = m_pending[i].block;
        bases[i] = {m_vertexOffset, m_textureOffset};
        m_vertexOffset += static_cast<int>(block.vertices.size());
        m_textureOffset += static_cast<int>(block.texCoords.size());
        m_leftOut += block.leftOut;
        m_pending[i].text.reserve(textRoom(block));
    }
    bvxheutils::forRanges(n, 1, [this, &bases](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            formatBlock(m_pending[i].block, bases[i][0], bases[i][1], m_pending[i].text);
            m_pending[i].block = OBJBlock();
        }
    });
    for (PendingMesh& p : m_pending) {
        m_obj.writeText(p.text);
        for (const std::string& text : p.after)
            m_obj.writeLine(text);
    }
    m_pending.clear();
    m_pendingCorners = 0;
}

void OBJExportContext::collectMesh(const bvxmesh::MeshVertices& mesh, const bvxmesh::Placement& placement,
                                   OBJBlock& block)
{
    // Corners that share a placed position (within the weld radius, a share of the mesh's size)
    // share one vertex.
    const int count = mesh.size();
    std::vector<bvxmesh::Point3> placed(static_cast<std::size_t>(count));
    std::vector<int> local(static_cast<std::size_t>(count), -1);
    std::vector<bool> notFinite(static_cast<std::size_t>(count), false);
    float low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (int i = 0; i < count; ++i) {
        const int v = mesh.vertexOf(i);
        if (v < 0)
            continue;
        const bvxmesh::Point3 p = placement.point(mesh.position(v));
        placed[static_cast<std::size_t>(i)] = p;
        if (!bvxmesh::isFinite(p)) {
            notFinite[static_cast<std::size_t>(i)] = true;
            continue;
        }
        for (unsigned char k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], p[k]);
            high[k] = std::max(high[k], p[k]);
        }
    }
    double diagonal = 0.0;
    for (int k = 0; k < 3; ++k)
        if (high[k] >= low[k])
            diagonal += (static_cast<double>(high[k]) - low[k]) * (static_cast<double>(high[k]) - low[k]);
    bvxmesh::WeldGrid grid(std::sqrt(diagonal) * kWeldShare);
    grid.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int v = mesh.vertexOf(i);
        if (v < 0 || notFinite[static_cast<std::size_t>(i)])
            continue;
        const bvxmesh::Point3& p = placed[static_cast<std::size_t>(i)];
        int id = grid.find(p);
        if (id < 0) {
            id = static_cast<int>(block.vertices.size());
            block.vertices.push_back(p);
            if (mesh.hasNormals())
                block.normals.push_back(placement.normal(mesh.normal(v)));
            grid.insert(p, id);
        }
        local[static_cast<std::size_t>(i)] = id;
    }
    // One texture coordinate per sequence position, so that a corner's number is its position.
    const bool textured = mesh.hasTexCoords();
    if (textured)
        for (int i = 0; i < count; ++i) {
            const int v = mesh.vertexOf(i);
            block.texCoords.push_back(v >= 0 ? mesh.texCoord(v) : bvxmesh::Point2());
        }
    for (const bvxmesh::Tri& t : mesh.triangles()) {
        const int corners[3] = {t.a, t.b, t.c};
        if (notFinite[static_cast<std::size_t>(t.a)] || notFinite[static_cast<std::size_t>(t.b)] ||
            notFinite[static_cast<std::size_t>(t.c)]) {
            ++block.leftOut;
            continue;
        }
        std::array<OBJBlock::Corner, 3> face{};
        bool whole = true;
        for (int k = 0; k < 3 && whole; ++k) {
            const int c = corners[k];
            const int id = local[static_cast<std::size_t>(c)];
            whole = id >= 0;
            face[static_cast<std::size_t>(k)] = {id + 1, textured ? c + 1 : 0};
        }
        // A face whose corners met in one vertex has no area left: it is not written.
        const bool collapsed = face[0].vertex == face[1].vertex || face[1].vertex == face[2].vertex ||
            face[0].vertex == face[2].vertex;
        if (whole && !collapsed)
            block.faces.push_back(face);
    }
}

void OBJExportContext::writePolylines(const bvxmesh::NodePlace& place, const bvxmesh::Placement& placement)
{
    const bvxsg::SCSceneTopo& topo = *m_tables.topo;
    if (place.node >= topo.nodeCurves.size() || topo.nodeCurves.getValue(place.node).empty())
        return;
    flushMeshes();   // curve points are numbered after the vertices of the meshes before them
    const bvxsg::SCScene* scene = m_tables.scene.get();
    const bvxsg::SCSceneRes* res = m_tables.res.get();
    OBJBlock block;
    // A point that is not finite ends a line; each run of two or more finite points is one.
    auto addLine = [&](const std::vector<bvxmesh::Point3>& points) {
        std::vector<int> line;
        auto end = [&]() {
            if (line.size() >= 2)
                block.curves.push_back(line);
            else if (!line.empty())
                block.vertices.pop_back();
            line.clear();
        };
        for (const bvxmesh::Point3& p : points) {
            const bvxmesh::Point3 placed = placement.point(p);
            if (!bvxmesh::isFinite(placed)) {
                end();
                continue;
            }
            block.vertices.push_back(placed);
            line.push_back(m_vertexOffset + static_cast<int>(block.vertices.size()));
        }
        end();
    };
    for (int c : topo.nodeCurves.getValue(place.node)) {
        if (c < 0 || c >= topo.curvePolylines.size())
            continue;
        for (int r : topo.curvePolylines.getValue(c)) {
            if (scene && !scene->polylines.empty()) {
                if (r < 0 || r >= scene->polylines.size() || !scene->polylines.getValue(r))
                    continue;
                // Strip i runs over points starts[i] .. starts[i + 1] - 1; each segment is a
                // line of its own.
                const bvxsg::Polyline& pl = *scene->polylines.getValue(r);
                const int total = static_cast<int>(pl.points.size());
                for (std::size_t s = 0; s + 1 < pl.starts.size(); ++s) {
                    const int begin = std::max(0, pl.starts[s]);
                    const int end = std::min(total, pl.starts[s + 1]);
                    for (int w = begin; w + 1 < end; ++w)
                        addLine({pl.points[static_cast<std::size_t>(w)], pl.points[static_cast<std::size_t>(w) + 1]});
                }
            } else if (res && !res->polylinePrimitives.empty()) {
                const bvxmesh::MeshVertices prim = bvxmesh::MeshVertices::ofPolyline(*res, r);
                if (!prim.valid())
                    continue;
                std::vector<bvxmesh::Point3> points;
                for (int i = 0; i < prim.size(); ++i) {
                    const int v = prim.vertexOf(i);
                    if (v >= 0)
                        points.push_back(prim.position(v));
                }
                if (prim.mode() == bvxsg::PrimitiveInfo::MODE_LINE_STRIP) {
                    if (points.size() >= 2)
                        addLine(points);
                } else if (prim.mode() == bvxsg::PrimitiveInfo::MODE_LINES) {
                    for (std::size_t j = 0; j + 1 < points.size(); j += 2)
                        addLine({points[j], points[j + 1]});
                }
            }
        }
    }
    writeBlock(block);
}

void OBJExportContext::writeBlock(const OBJBlock& block)
{
    std::string text;
    formatBlock(block, m_vertexOffset, m_textureOffset, text);
    m_obj.writeText(text);
    m_vertexOffset += static_cast<int>(block.vertices.size());
    m_textureOffset += static_cast<int>(block.texCoords.size());
}

std::size_t OBJExportContext::textRoom(const OBJBlock& block)
{
    // The longest lines: three shortest floats of up to 15 characters, two texture coordinates
    // of the usual size, a unit normal with four decimals, three corners of three numbers.
    std::size_t room = 4 * 24 + 51 * block.vertices.size() + 24 * block.texCoords.size() +
                       28 * block.normals.size() + 106 * block.faces.size();
    for (const auto& line : block.curves)
        room += 4 + 11 * line.size();
    return room;
}

void OBJExportContext::formatBlock(const OBJBlock& block, int vertexBase, int textureBase, std::string& s)
{
    s.reserve(s.size() + textRoom(block));
    auto end = [&s]() { s += "\r\n"; };
    if (!block.vertices.empty()) {
        s += "# Vertices ";
        appendNumber(s, static_cast<int>(block.vertices.size()));
        end();
        for (const bvxmesh::Point3& p : block.vertices) {
            s += 'v';
            appendTriple(s, p);
            end();
        }
    }
    if (!block.texCoords.empty()) {
        s += "# Textures ";
        appendNumber(s, static_cast<int>(block.texCoords.size()));
        end();
        for (const bvxmesh::Point2& t : block.texCoords) {
            s += "vt ";
            bvxmesh::appendFixed(s, t[0], 4);
            s += ' ';
            bvxmesh::appendFixed(s, t[1], 4);
            end();
        }
    }
    if (!block.normals.empty()) {
        s += "# Normals ";
        appendNumber(s, static_cast<int>(block.normals.size()));
        end();
        for (const bvxmesh::Point3& n : block.normals) {
            s += "vn";
            for (unsigned char i = 0; i < 3; ++i) {
                s += ' ';
                bvxmesh::appendFixed(s, n[i], 4);
            }
            end();
        }
    }
    if (!block.faces.empty()) {
        s += "# Faces";
        end();
        const bool normals = !block.normals.empty();
        for (const auto& face : block.faces) {
            s += "f ";
            for (const OBJBlock::Corner& c : face) {
                // vertex/texture/normal; normal numbers equal vertex numbers.
                const int vertex = vertexBase + c.vertex;
                appendNumber(s, vertex);
                if (c.texture > 0) {
                    s += '/';
                    appendNumber(s, textureBase + c.texture);
                    if (normals)
                        s += '/';
                } else if (normals) {
                    s += "//";
                }
                if (normals)
                    appendNumber(s, vertex);
                s += ' ';
            }
            end();
        }
    }
    if (!block.curves.empty()) {
        s += "# Curves";
        end();
        for (const auto& line : block.curves) {
            s += "l ";
            for (int v : line) {
                appendNumber(s, v);
                s += ' ';
            }
            end();
        }
    }
}

} // namespace bvxobj
