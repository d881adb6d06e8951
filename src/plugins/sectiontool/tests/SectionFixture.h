// A small sectioning scene for the tests: a cube (planar faces, or a mesh without faces) of
// half size 10 about a centre, in a document with the tables the tool works on (renderer with
// camera and a selection manipulator, clipping, triad, measure, usage events, application).
#pragma once

#include "data/PMIRecords.h"
#include "data/SCAnalytics.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SchemaIds.h"
#include "datatools/DataTools.h"
#include "framework/IDocument.h"
#include "math/MatrixUtils.h"
#include "framework/SCApplication.h"
#include "renderer/manip/SelectManipulator.h"
#include "renderer/tests/ViewSetUp.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Settings.h"
#include "rendermodel/Triad.h"
#include "rendertools/PickFilters.h"
#include "rendertools/Selectors.h"
#include "testsupport/DocumentBuilder.h"
#include "testsupport/FakeApplication.h"

#include <memory>
#include <vector>

namespace sectiontest {

using bvxtest::P3;

// Tuples equal element by element.
template <typename T, int N>
bool same(const bvxmath::Tuple<T, N>& a, const bvxmath::Tuple<T, N>& b)
{
    // Elements are compared exactly, with no tolerance, so a float tuple that holds a NaN is not
    // even equal to itself.
    for (int i = 0; i < N; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}
// Overload for lists of tuples: order counts, and two empty lists are equal. The size check comes
// first because the loop runs over a and would otherwise index past the end of a shorter b.
template <typename T, int N>
bool same(const std::vector<bvxmath::Tuple<T, N>>& a, const std::vector<bvxmath::Tuple<T, N>>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i]))
            return false;
    return true;
}

struct CubeOptions
{
    P3 centre = P3(0, 0, 0);
    bool faces = true;            // planar faces; false: one mesh without faces
    bool referencePlane = false;  // a reference-plane PMI (type 15) drawn by a mesh at z = 5
    // Passed to the DocumentBuilder; makeScene then populates the runtime tables from whichever of
    // scene or res the build fills.
    bvxtest::GeometryForm form = bvxtest::GeometryForm::Records;
};

// Everything a test needs to reach, as makeScene leaves it. The tables are held by shared pointer
// and are the same objects the document has registered, so a test can change the selection or
// clipping here and the manipulator works on that change.
struct Scene
{
    bvxtest::TestDocument td;
    std::shared_ptr<bvx::DocumentImpl> doc = std::make_shared<bvx::DocumentImpl>();
    std::shared_ptr<bvxgl::SCRenderer> renderer;
    // Stays null after makeScene; the frame tests create it when they draw the Records form.
    std::shared_ptr<bvxgl::SCStripRenderer> strip;
    std::shared_ptr<bvxgl::SCClipping> clipping = std::make_shared<bvxgl::SCClipping>();
    std::shared_ptr<bvxgl::SCTriad> triad = std::make_shared<bvxgl::SCTriad>();
    std::shared_ptr<bvxgl::SCMeasure> measure = std::make_shared<bvxgl::SCMeasure>();
    std::shared_ptr<bvxsg::SCAnalytics> analytics = std::make_shared<bvxsg::SCAnalytics>();
    std::shared_ptr<bvx::SCApplication> application = std::make_shared<bvx::SCApplication>();
    std::shared_ptr<bvxtest::FakeApplication> app = std::make_shared<bvxtest::FakeApplication>();
    std::shared_ptr<bvxgl::SelectManipulator> select;
    int part = -1;
    // The tests add the offset in this order to get a face key, for example firstFace + 2 for +x.
    // It stays -1 for a cube without faces.
    int firstFace = -1;      // face +z, then -z, +x, -x, +y, -y
    int referencePmi = -1;   // PMI key of the reference plane
    int referenceRow = -1;   // its mesh row
    int firstRow = -1;       // the mesh row of face +z (or the faceless mesh)
};

// The six faces of the cube as strips wound outward.
inline void addCube(bvxtest::DocumentBuilder& b, int node, const P3& c, float h, bool faces, int& firstFace)
{
    const int grey = b.addMaterial(0.7f, 0.7f, 0.75f);
    // The normal n and two in-plane axes u and v, chosen so that u x v = n for each side. The
    // strip's winding depends on this: swapping u and v would turn the side inward.
    struct Side { P3 n, u, v; };
    const Side sides[] = {{P3(0, 0, 1), P3(1, 0, 0), P3(0, 1, 0)},  {P3(0, 0, -1), P3(0, 1, 0), P3(1, 0, 0)},
                          {P3(1, 0, 0), P3(0, 1, 0), P3(0, 0, 1)},  {P3(-1, 0, 0), P3(0, 0, 1), P3(0, 1, 0)},
                          {P3(0, 1, 0), P3(0, 0, 1), P3(1, 0, 0)},  {P3(0, -1, 0), P3(1, 0, 0), P3(0, 0, 1)}};
    // Maps face coordinates a and bb in -1..1 to a model point. With centre (0, 0, 0), h = 10 and
    // side +z, a = 1 and bb = -1 give (10, -10, 10).
    const auto at = [&](const P3& n, const P3& u, const P3& v, float a, float bb) {
        return P3(c[0] + h * (n[0] + a * u[0] + bb * v[0]), c[1] + h * (n[1] + a * u[1] + bb * v[1]),
                  c[2] + h * (n[2] + a * u[2] + bb * v[2]));
    };
    for (const Side& s : sides) {
        const P3 origin = at(s.n, s.u, s.v, 0, 0);
        const int face = faces ? b.addPlanarFace(node, origin, s.n) : -1;
        // Only the first key is kept, which is that of +z. In a cube without faces each pass just
        // stores -1 again.
        if (firstFace < 0)
            firstFace = face;
        // The first triangle runs along u and then v, so it is counterclockwise seen from outside;
        // the fourth corner completes the square. A face of -1 marks a strip that belongs to no
        // face.
        b.addTriangleStrip(node, {at(s.n, s.u, s.v, -1, -1), at(s.n, s.u, s.v, 1, -1), at(s.n, s.u, s.v, -1, 1),
                                  at(s.n, s.u, s.v, 1, 1)},
                           face, grey);
    }
}

inline Scene makeScene(const CubeOptions& o = CubeOptions())
{
    Scene s;
    bvxtest::DocumentBuilder b(o.form);
    const int root = b.addNode(L"Root");
    // Both nodes get exactly the cube's bounds, so the box centre is the cube's centre: centre
    // (40, -20, 7) gives x 30..50, y -30..-10 and z -3..17. The 10 must match the half size passed
    // to addCube.
    const P3 lo(o.centre[0] - 10, o.centre[1] - 10, o.centre[2] - 10), hi(o.centre[0] + 10, o.centre[1] + 10, o.centre[2] + 10);
    b.setBox(root, lo, hi);
    s.part = b.addNode(L"Cube", root);
    b.setBox(s.part, lo, hi);
    addCube(b, s.part, o.centre, 10.0f, o.faces, s.firstFace);
    int referenceMesh = -1;
    if (o.referencePlane) {
        // These coordinates are fixed and do not move with the centre option. The mesh reaches 2
        // units beyond a cube centred at the origin and is not counted in the node boxes.
        referenceMesh = b.addTriangleStrip(s.part, {{-12, -12, 5}, {12, -12, 5}, {-12, 12, 5}, {12, 12, 5}}, -1,
                                           b.addMaterial(0.2f, 0.6f, 0.9f));
    }
    s.td = b.build();
    // Set before the runtime tables are populated, since both calls below start from this root.
    s.td.info->rootNode = root;
    if (s.td.scene)
        bvxsgutils::DataTools::populateRuntime(s.td.scene, s.td.topo, s.td.pmi, s.td.rt, s.td.info->rootNode, -1);
    else
        bvxsgutils::DataTools::populateRuntime(s.td.res, s.td.topo, s.td.pmi, s.td.rt, s.td.info->rootNode, -1);
    for (const auto& e : s.td.schemas)
        s.doc->setSchema(e.first, e.second);
    // Row 0 is taken to be the first strip added, so the cube has to be added before any other
    // mesh. Tests count on from here in the order of the sides.
    s.firstRow = 0;
    if (o.referencePlane) {
        auto plane = std::make_shared<bvxsg::TessPMI>(bvxsg::PMI::PMIType(15));
        plane->setName(L"Plane A");
        // The key returned here ties the PMI to its mesh and its node in the three links that
        // follow; the node also gets a link back to the PMI.
        s.referencePmi = s.td.pmi->pmis.insert(plane);
        s.td.pmi->pmiMeshes.addChild(s.referencePmi, referenceMesh);
        s.td.pmi->pmiNode.insert(s.referencePmi, s.part, -1);
        s.td.pmi->nodePmis.addChild(s.part, s.referencePmi);
        // The reference plane's row, as the program's PMI population makes it.
        auto& rows = s.td.rt->mesh;
        // Populating may already have made a row for this mesh; that row is then reused, so the
        // mesh is not drawn by two rows.
        for (int r = 0; r < rows.rows.size(); ++r)
            if (rows.rows.getValue(r).second == referenceMesh)
                s.referenceRow = r;
        // Otherwise a row is added by hand with an identity placement, and its companion tables
        // get entries under the same row key, with -1 where there is nothing to refer to.
        if (s.referenceRow < 0) {
            s.referenceRow = rows.rows.insert(bvxsg::RuntimeRow(bvxmath::MatrixUtils::createIdentity(), referenceMesh));
            rows.rowKeys1.insert(s.referenceRow, s.part, -1);
            rows.rowKeys3.insert(s.referenceRow, -1, -1);
            rows.rowKeys4.insert(s.referenceRow, -1, -1);
            rows.rowFlags.insert(s.referenceRow, 0, 0);
        }
        // Needed for a found row as well as a new one: this entry is what ties the row to the PMI.
        rows.rowKeys2.insert(s.referenceRow, s.referencePmi, -1);
        // The list is indexed by PMI key, so it needs key + 1 entries. The added ones are false:
        // the reference plane starts hidden.
        s.td.rt->visibility.pmiVisible.resize(size_t(s.referencePmi) + 1, false);
    }
    s.renderer = std::make_shared<bvxgl::SCRenderer>();
    s.renderer->camera = std::make_shared<bvxgl::Camera>();
    s.renderer->settings = std::make_shared<bvxgl::Settings>();
    viewsetup::aim(*s.renderer, viewsetup::box(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]), 200, 200);
    s.doc->setSchema(bvxsg::SID_RENDERER, s.renderer);
    s.doc->setSchema(bvxsg::SID_CLIPPING, s.clipping);
    s.doc->setSchema(bvxsg::SID_TRIAD, s.triad);
    s.doc->setSchema(bvxsg::SID_MEASURE, s.measure);
    s.doc->setSchema(bvxsg::SID_ANALYTICS, s.analytics);
    // A raw pointer, so the Scene's own shared pointer has to keep the fake application alive as
    // long as the document is used.
    s.application->application = s.app.get();
    s.doc->setSchema(bvxsg::SID_APPLICATION, s.application);
    s.app->document = s.doc;
    // The selection tool with the filter and selector the view gives it.
    s.select = std::make_shared<bvxgl::SelectManipulator>(
        s.doc, s.app->updater, std::make_shared<bvxglutils::DefFilter>(bvxgl::PICKFLAGS(63)),
        std::make_shared<bvxglutils::GraphicsSelector>(s.td.pmi, s.td.rt, s.renderer));
    s.renderer->manipulators.insert(s.select);
    return s;
}

} // namespace sectiontest
