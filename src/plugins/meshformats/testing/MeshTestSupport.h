// Test helpers of the mesh format plug-ins: documents from the test builder, files, a status
// manager that records progress and cancels on request, record meshes in the joined-strip form.
#pragma once

#include "data/Mesh.h"
#include "data/Schema.h"
#include "framework/IDocument.h"
#include "framework/IStatusManager.h"
#include "testsupport/CommaLocale.h"
#include "testsupport/TestDocument.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace meshtest {

inline std::shared_ptr<bvx::IDocument> toDocument(const bvxtest::TestDocument& doc)
{
    auto out = std::make_shared<bvx::DocumentImpl>();
    for (const auto& [type, schema] : doc.schemas)
        if (schema)
            out->setSchema(type, schema);
    return out;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The test's private temporary folder (each test case runs with its own TMPDIR).
inline std::string tempDir()
{
    const char* t = std::getenv("TMPDIR");
    return t && *t ? t : "/tmp";
}

// Writes a file at a path relative to the temporary folder (folders made as needed); returns
// its full path.
inline std::string writeTemp(const std::string& name, const std::string& bytes)
{
    const std::string path = tempDir() + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    writeFile(path, bytes);
    return path;
}

inline std::vector<std::string> lines(const std::string& text, const std::string& end = "\r\n")
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t e = text.find(end, at);
        if (e == std::string::npos) {
            out.push_back(text.substr(at));
            break;
        }
        out.push_back(text.substr(at, e - at));
        at = e + end.size();
    }
    return out;
}

class RecordingStatus : public bvx::IStatusManager
{
public:
    // cancelAt: the isCancelled call (counted from 1) from which on the answer is true; 0 never.
    explicit RecordingStatus(int cancelAt = 0) : m_cancelAt(cancelAt) {}
    void setStatusText(const wchar_t* text, bool) override { texts.push_back(text ? text : L""); }
    void setProgress(int percent, bool) override { progress.push_back(percent); }
    bool isCancelled() override { return m_cancelAt > 0 && ++m_calls >= m_cancelAt; }
    void reset() override {}
    int getProgressCount() override { return static_cast<int>(progress.size()) - 1; }
    void showProgress(bool, bool) override {}

    std::vector<int> progress;
    std::vector<std::wstring> texts;

private:
    int m_cancelAt;
    int m_calls = 0;
};

// A record mesh of one strip over the points in the stored layout: the first vertex repeated
// so that the strip begins at element 2, the last repeated once.
inline std::shared_ptr<bvxsg::Mesh> recordStrip(const std::vector<bvxmath::Tuple<float, 3>>& points,
                                                const bvxmath::Tuple<float, 3>& normal = {0, 0, 1})
{
    auto mesh = std::make_shared<bvxsg::Mesh>();
    auto add = [&](const bvxmath::Tuple<float, 3>& p) {
        bvxsg::VN v;
        v.position = p;
        v.normal = normal;
        mesh->vertices.push_back(v);
    };
    if (points.empty())
        return mesh;
    add(points.front());
    add(points.front());
    for (const auto& p : points)
        add(p);
    add(points.back());
    return mesh;
}

// Triangles of a record mesh as the renderer reads it (elements 2 .. count - 2 as one strip),
// without the degenerate joins.
inline int stripTriangles(const bvxsg::Mesh& mesh)
{
    int n = 0;
    const auto& v = mesh.vertices;
    auto same = [](const bvxmath::Tuple<float, 3>& p, const bvxmath::Tuple<float, 3>& q) {
        return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
    };
    for (std::size_t i = 2; v.size() >= 4 && i + 2 <= v.size() - 2; ++i)
        n += !(same(v[i].position, v[i + 1].position) || same(v[i + 1].position, v[i + 2].position) ||
               same(v[i].position, v[i + 2].position));
    return n;
}

} // namespace meshtest

#include "testsupport/DocumentBuilder.h"
#include "data/SCScene.h"
#include "data/SCSceneTopo.h"

#include <limits>

namespace meshtest {

// One node with three triangles in the given form: the first whole, the second with a corner
// at x = NaN, the third with a corner at y = infinity. Writers keep the first alone.
inline bvxtest::TestDocument nonFiniteDoc(bvxtest::GeometryForm form)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<bvxtest::P3>> triangles = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {nan, 0, 1}, {0, 1, 1}}, {{0, 0, 2}, {1, 0, 2}, {0, inf, 2}}};
    bvxtest::DocumentBuilder b(form);
    const int root = b.addNode(L"Root");
    if (form == bvxtest::GeometryForm::Buffers)
        for (const auto& t : triangles)
            b.addTriangles(root, t);
    bvxtest::TestDocument doc = b.build();
    if (form == bvxtest::GeometryForm::Records)
        for (const auto& t : triangles)
            doc.topo->nodeMeshes.addChild(root, doc.scene->meshes.insert(recordStrip(t)));
    return doc;
}

// The text a writer shows for the two triangles of nonFiniteDoc that it left out.
inline const wchar_t* nonFiniteStatus()
{
    return L"2 triangles with a corner that is not a finite number were left out.";
}

} // namespace meshtest
