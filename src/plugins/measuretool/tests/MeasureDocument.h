// A shown document for the measuring tool's tests: a unit cube of six planar faces (one node)
// with the renderer, measure, information and clipping tables the tool expects.
#pragma once

#include "data/SCInfo.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "datatools/DataTools.h"
#include "framework/IDocument.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/MeasureSettings.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "testsupport/DocumentBuilder.h"

#include <memory>
#include <vector>

namespace measuretest {

typedef bvxmath::Tuple<float, 3> V3;

// The two triangles of a square of side s in the plane z = z0 (x, y from x0, y0).
inline std::vector<V3> square(float x0, float y0, float z0, float s)
{
    // Both triangles run counterclockwise seen from +z and repeat the two corners of their shared
    // diagonal, giving six points without an index list. square(1, 0, 0, 0.25f) covers x from 1 to
    // 1.25 and y from 0 to 0.25.
    return {V3(x0, y0, z0), V3(x0 + s, y0, z0), V3(x0 + s, y0 + s, z0),
            V3(x0, y0, z0), V3(x0 + s, y0 + s, z0), V3(x0, y0 + s, z0)};
}

struct MeasureDocument
{
    // With withFaces false the cube keeps its triangles but has no face entries, like a pure mesh.
    explicit MeasureDocument(bool withFaces = true)
    {
        bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Buffers);
        root = b.addNode(L"Root");
        part = b.addNode(L"Cube", root);
        const int grey = b.addMaterial(0.7f, 0.7f, 0.7f);
        // A point and the outward normal for each side, in the order of the switch below; the two
        // must be changed together.
        const V3 corner[6][2] = {{V3(0, 0, 0), V3(0, 0, -1)}, {V3(0, 0, 1), V3(0, 0, 1)}, {V3(0, 0, 0), V3(-1, 0, 0)},
                                 {V3(1, 0, 0), V3(1, 0, 0)},  {V3(0, 0, 0), V3(0, -1, 0)}, {V3(0, 1, 0), V3(0, 1, 0)}};
        for (int f = 0; f < 6; ++f) {
            // Face -1 marks triangles that belong to no face.
            const int face = withFaces ? b.addPlanarFace(part, corner[f][0], corner[f][1]) : -1;
            std::vector<V3> t = square(0, 0, 0, 1);
            for (V3& p : t) {
                // Turn the square in z = 0 onto the cube's side f.
                const float u = p[0], v = p[1];
                // Sides 0 and 1 fix z, 2 and 3 fix x, 4 and 5 fix y, and u and v fill the other
                // two axes. For side 3 the corner (1, 0, 0) of the square becomes (1, 1, 0).
                switch (f) {
                case 0: p = V3(u, v, 0); break;
                case 1: p = V3(u, v, 1); break;
                case 2: p = V3(0, u, v); break;
                case 3: p = V3(1, u, v); break;
                case 4: p = V3(u, 0, v); break;
                default: p = V3(u, 1, v); break;
                }
            }
            b.addTriangles(part, t, face, grey);
        }
        b.setBox(root, V3(0, 0, 0), V3(1, 1, 1));
        td = b.build();
        bvxsgutils::DataTools::populateRuntime(td.res, td.topo, td.pmi, td.rt, td.info->rootNode, -1);
        doc = std::make_shared<bvx::DocumentImpl>();
        for (const auto& entry : td.schemas)
            doc->setSchema(entry.first, entry.second);
        measure = std::make_shared<bvxgl::SCMeasure>();
        renderer = std::make_shared<bvxgl::SCRenderer>();
        // The camera object must exist before CameraHelper can set it up; the view looks at the
        // middle of the cube.
        renderer->camera = std::make_shared<bvxgl::Camera>();
        bvxgl::CameraHelper::init(V3(0.5f, 0.5f, 0.5f), 1.0f, renderer->camera);
        bvxgl::CameraHelper::setViewport(400, 300, renderer->camera);
        clipping = std::make_shared<bvxgl::SCClipping>();
        // The document gets the same objects that the members hold, so a test can change them
        // directly.
        doc->setSchema(measure->type(), measure);
        doc->setSchema(renderer->type(), renderer);
        doc->setSchema(clipping->type(), clipping);
    }

    bvxtest::TestDocument td;
    // Node ids, which also index the nodeVisible column.
    int root = -1;
    int part = -1;
    std::shared_ptr<bvx::DocumentImpl> doc;
    std::shared_ptr<bvxgl::SCMeasure> measure;
    std::shared_ptr<bvxgl::SCRenderer> renderer;
    std::shared_ptr<bvxgl::SCClipping> clipping;
};

} // namespace measuretest
