// Small models built in code for the 3D PDF back end's tests, and a PDF read back by qpdf.
#pragma once

#include "data/SCInfo.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "framework/IDocument.h"
#include "testsupport/DocumentBuilder.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace pdf3dtest {

using P3 = bvxmath::Tuple<float, 3>;

inline std::shared_ptr<bvx::IDocument> asDocument(const bvxtest::TestDocument& td)
{
    auto doc = std::make_shared<bvx::IDocument>();
    for (const auto& [id, schema] : td.schemas)
        doc->setSchema(id, schema);
    return doc;
}

// A box from lo to hi as six primitives (one normal each), outward winding; their keys.
inline std::vector<int> addBox(bvxtest::DocumentBuilder& b, int node, const P3& lo, const P3& hi, int material = -1)
{
    const P3 c[8] = {{lo[0], lo[1], lo[2]}, {hi[0], lo[1], lo[2]}, {hi[0], hi[1], lo[2]}, {lo[0], hi[1], lo[2]},
                     {lo[0], lo[1], hi[2]}, {hi[0], lo[1], hi[2]}, {hi[0], hi[1], hi[2]}, {lo[0], hi[1], hi[2]}};
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
    std::vector<int> keys;
    for (const auto& q : quads) {
        std::vector<P3> side;
        for (int i : {q[0], q[1], q[2], q[0], q[2], q[3]})
            side.push_back(c[i]);
        keys.push_back(b.addTriangles(node, side, -1, material));
    }
    return keys;
}

struct Model {
    bvxtest::TestDocument td;
    std::shared_ptr<bvx::IDocument> doc;
};

// A red unit cube, the node "Cube" under "Root".
inline Model cube()
{
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    const int part = b.addNode(L"Cube", root);
    addBox(b, part, {0, 0, 0}, {1, 1, 1}, b.addMaterial(1, 0, 0));
    Model m{b.build(), nullptr};
    m.doc = asDocument(m.td);
    return m;
}

// Two instances "Bolt" of one part, at x = 0 and x = 10.
inline Model twoInstances()
{
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    const int material = b.addMaterial(0.2f, 0.4f, 0.6f);
    const int first = b.addNode(L"Bolt", root);
    const std::vector<int> keys = addBox(b, first, {0, 0, 0}, {1, 1, 2}, material);
    const int second = b.addNode(L"Bolt", root);
    b.setTranslation(second, 10, 0, 0);
    for (int k : keys)
        b.doc().topo->nodeMeshes.addChild(second, k);
    Model m{b.build(), nullptr};
    m.doc = asDocument(m.td);
    return m;
}

// One part whose two faces have two materials (green, half-transparent blue), and a hidden part.
inline Model twoMaterials()
{
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    const int part = b.addNode(L"Plate", root);
    const int top = b.addFace(part), side = b.addFace(part);
    b.setFaceMaterial(top, b.addMaterial(0, 1, 0));
    b.setFaceMaterial(side, b.addMaterial(0, 0, 1, 0.5f));
    b.addTriangles(part, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}}, top);
    b.addTriangles(part, {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}}, side);
    const int hidden = b.addNode(L"Hidden", root);
    addBox(b, hidden, {5, 5, 5}, {6, 6, 6}, b.addMaterial(1, 1, 0));
    Model m{b.build(), nullptr};
    m.td.rt->visibility.nodeVisible = {true, true, false};
    m.doc = asDocument(m.td);
    return m;
}

// An assembly of two levels: "Root" holds "Frame" (at x = 10) with two placements "Bolt:1" and
// "Bolt:2" of the part "Bolt" (at y = 5 and y = -5), each of two bodies: a red head and a blue
// shank placed 3 above the part's origin; and "Plate", a green node of its own triangles. The
// part "Hidden" is not shown and "Empty" holds nothing.
inline Model assembly()
{
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Buffers);
    const int red = b.addMaterial(1, 0, 0), blue = b.addMaterial(0, 0, 1), green = b.addMaterial(0, 1, 0);
    const int root = b.addNode(L"Root");
    const int frame = b.addNode(L"Frame", root);
    b.setTranslation(frame, 10, 0, 0);
    std::vector<int> head, shank;
    for (const bool first : {true, false}) {
        const int bolt = b.addNode(first ? L"Bolt:1" : L"Bolt:2", frame);
        b.setTranslation(bolt, 0, first ? 5.0f : -5.0f, 0);
        b.doc().topo->nodeParts[bolt] = L"Bolt";
        const int h = b.addNode(L"Solid1", bolt);
        const int s = b.addNode(L"Solid2", bolt);
        b.setTranslation(s, 0, 0, 3);
        if (first) {
            head = addBox(b, h, {0, 0, 0}, {2, 2, 1}, red);
            shank = addBox(b, s, {0.5f, 0.5f, 0}, {1.5f, 1.5f, 4}, blue);
            continue;
        }
        for (const int k : head)
            b.doc().topo->nodeMeshes.addChild(h, k);
        for (const int k : shank)
            b.doc().topo->nodeMeshes.addChild(s, k);
    }
    const int plate = b.addNode(L"Plate", root);
    addBox(b, plate, {-5, -5, -1}, {5, 5, 0}, green);
    const int hidden = b.addNode(L"Hidden", root);
    b.doc().topo->nodeParts[hidden] = L"Cover";
    addBox(b, hidden, {0, 0, 5}, {1, 1, 6}, red);
    const int empty = b.addNode(L"Empty", root);
    Model m{b.build(), nullptr};
    m.td.rt->visibility.nodeVisible.assign(static_cast<std::size_t>(empty) + 1, true);
    m.td.rt->visibility.nodeVisible[static_cast<std::size_t>(hidden)] = false;
    m.doc = asDocument(m.td);
    return m;
}

// A model big enough for a stream of many compression blocks: parts in rows under "Root", each
// a wavy sheet of strips (per part about 2 * columns * rows triangles), the even parts red, the
// odd ones blue, every third part an instance of the first.
inline Model sheets(int parts, int rows, int columns)
{
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    const int red = b.addMaterial(1, 0, 0), blue = b.addMaterial(0, 0, 1);
    std::vector<int> firstKeys;
    for (int p = 0; p < parts; ++p) {
        const int part = b.addNode(L"Sheet " + std::to_wstring(p), root);
        b.setTranslation(part, static_cast<float>(p % 4) * 2.5f, static_cast<float>(p / 4) * 2.5f, 0);
        if (p > 0 && p % 3 == 0) {
            for (int k : firstKeys)
                b.doc().topo->nodeMeshes.addChild(part, k);
            continue;
        }
        for (int r = 0; r < rows; ++r) {
            std::vector<P3> strip;
            for (int c = 0; c <= columns; ++c) {
                const float x = 2.0f * static_cast<float>(c) / static_cast<float>(columns);
                for (const int dr : {0, 1}) {
                    const float y = 2.0f * static_cast<float>(r + dr) / static_cast<float>(rows);
                    strip.emplace_back(x, y, 0.1f * std::sin(3 * x + static_cast<float>(p)) * std::cos(2 * y));
                }
            }
            const int key = b.addTriangleStrip(part, strip, -1, p % 2 == 0 ? red : blue);
            if (p == 0)
                firstKeys.push_back(key);
        }
    }
    Model m{b.build(), nullptr};
    m.doc = asDocument(m.td);
    return m;
}

// Output of a command line, empty when it could not run.
std::string run(const std::string& command);
// qpdf's JSON (version 2, stream data inline and decoded) of a PDF; null when qpdf failed.
nlohmann::json qpdfJson(const std::string& pdf);
std::vector<std::uint8_t> base64(const std::string& text);
// The object a reference "n 0 R" names in qpdf's JSON, or the value itself.
const nlohmann::json& resolve(const nlohmann::json& objects, const nlohmann::json& value);

} // namespace pdf3dtest
