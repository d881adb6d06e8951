// STEP, IGES and BREP through the kit: assembly structure, names, colours, layers, units,
// analytic B-rep data, the ordering contract, progress and cancel, physical properties.
#include "KitFixture.h"

#include "bvxcad/testing.h"
#include "cadkit/engine/Healing.h"
#include "cadkit/engine/ProgressRelay.h"
#include "cadkit/engine/Shapes.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <Geom_Line.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Interface_InterfaceModel.hxx>
#include <Precision.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDocStd_Document.hxx>
#include <TopoDS_Compound.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>

namespace bvxcad::test {
namespace {

const Style* styleOf(const ModelFile& m, const Entity& e)
{
    return e.graphics.style < m.graphics.styles.size() ? &m.graphics.styles[e.graphics.style] : nullptr;
}
Vec3 colourOf(const ModelFile& m, const Entity& e)
{
    const Style* s = styleOf(m, e);
    return s && s->colour >= 0 ? m.graphics.colours[std::size_t(s->colour)] : Vec3{-1, -1, -1};
}

TEST_F(CadkitTest, TwoInstanceAssemblySharesOnePartWithNamesColoursAndLayers)
{
    ASSERT_EQ(engine::fixtures::writeTwoInstanceAssembly(file("pair.step")), "");
    auto m = mustLoad(file("pair.step"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->modeller, Modeller::Step);
    ASSERT_EQ(m->roots.size(), 1u);
    EXPECT_EQ(m->roots[0]->name, "Pair");
    const Occurrence* left = named(*m, "Left");
    const Occurrence* right = named(*m, "Right");
    ASSERT_TRUE(left && right);
    ASSERT_TRUE(left->part);
    EXPECT_EQ(left->part, right->part);
    EXPECT_EQ(left->prototype, right->prototype);
    EXPECT_EQ(left->part->name, "Block");
    EXPECT_EQ(left->filePath, file("pair.step").u8string());
    ASSERT_TRUE(right->hasLocation);
    EXPECT_DOUBLE_EQ(right->location.m[12], 50);
    EXPECT_EQ(colourOf(*m, *left->part), (Vec3{1, 0, 0}));
    EXPECT_EQ(colourOf(*m, *right), (Vec3{0, 0, 1}));
    ASSERT_LT(left->part->graphics.layer, m->graphics.layers.size());
    EXPECT_EQ(m->graphics.layers[left->part->graphics.layer], "Blocks");
    // Both instances together cascade to the part's colour for Left and keep the instance's for
    // Right only where the item has none of its own.
    Cascade root;
    const Cascade c = cascade(cascade(root, *right, &m->graphics), *right->part, &m->graphics);
    EXPECT_TRUE(c.shown);
    EXPECT_EQ(c.styleIndex, right->part->graphics.style);
    // The same file under a name outside ASCII reads the same.
    const auto unicode = file(u8"Paar \u00fc \u540d\u524d.step");
    std::filesystem::copy_file(file("pair.step"), unicode);
    auto again = mustLoad(unicode);
    ASSERT_TRUE(again);
    EXPECT_EQ(occurrences(*again).size(), occurrences(*m).size());
}

TEST_F(CadkitTest, BoxGivesPlaneFacesAndLineEdgesInWalkOrder)
{
    ASSERT_EQ(engine::fixtures::writeBox(file("box.step"), {10, 20, 30}), "");
    auto m = mustLoad(file("box.step"));
    ASSERT_TRUE(m);
    auto breps = items(*m, ItemKind::Brep);
    ASSERT_EQ(breps.size(), 1u);
    const RepItem& item = *breps[0];
    EXPECT_TRUE(item.solid);
    ASSERT_TRUE(item.brep);
    EXPECT_EQ(item.brep->faces.size(), 6u);
    EXPECT_EQ(item.brep->edges.size(), 12u);
    for (const Face& f : item.brep->faces) {
        EXPECT_EQ(f.surface, Face::Plane);
        EXPECT_NEAR(std::abs(f.plane.normal[0]) + std::abs(f.plane.normal[1]) + std::abs(f.plane.normal[2]),
                    1, 1e-9);
        ASSERT_EQ(f.loops.size(), 1u);
        EXPECT_TRUE(f.loops[0].outer);
        EXPECT_EQ(f.loops[0].coedges.size(), 4u);
    }
    for (const Edge& e : item.brep->edges)
        EXPECT_EQ(e.curve.kind, CurveData::Line);
    ASSERT_TRUE(item.brep->hasBox);
    EXPECT_NEAR(item.brep->boxMax[2] - item.brep->boxMin[2], 30, 1e-3);
    expectOrderingContract(item);
    EXPECT_EQ(item.tess->faces[0].kinds, 0x0002u);
    EXPECT_EQ(item.tess->normals.size(), item.tess->coords.size());
    // Normals point out of the box.
    for (std::size_t f = 0; f < item.tess->faces.size(); ++f) {
        const std::uint32_t v = item.tess->indices[item.tess->faces[f].firstIndex];
        const Vec3 n{item.tess->normals[3 * v], item.tess->normals[3 * v + 1], item.tess->normals[3 * v + 2]};
        const Vec3& pn = item.brep->faces[f].plane.normal;
        EXPECT_NEAR(n[0] * pn[0] + n[1] * pn[1] + n[2] * pn[2], 1, 1e-6) << f;
    }
    PhysicalProps props;
    ASSERT_EQ(kit->physicalProperties(*m, item, props).status, Status::Ok);
    EXPECT_NEAR(props.volume, 6000, 1e-6);
    EXPECT_NEAR(props.area, 2 * (200 + 300 + 600), 1e-6);
    EXPECT_NEAR(props.centre[2], 15, 1e-9);
    double density = 0;
    EXPECT_EQ(kit->density(*m, item, density).status, Status::Ok);
    EXPECT_EQ(density, -1);
    auto plane = kit->recognisePlane(*m, item.brep->faces[0], 1e-6);
    ASSERT_TRUE(plane);
}

TEST_F(CadkitTest, DensityAndValidationPropertiesComeFromTheFile)
{
    ASSERT_EQ(engine::fixtures::writeMaterialBox(file("steel.step"), 7.85), "");
    auto m = mustLoad(file("steel.step"));
    ASSERT_TRUE(m);
    double density = 0;
    ASSERT_EQ(kit->density(*m, *items(*m, ItemKind::Brep).at(0), density).status, Status::Ok);
    EXPECT_NEAR(density, 7850, 1e-6);
    std::map<std::string, std::vector<double>> props;
    for (const Attribute& a : m->roots.at(0)->part->attributes)
        for (const AttrValue& v : a.values)
            props[a.title].push_back(v.r);
    EXPECT_EQ(props["Volume"], (std::vector<double>{1000}));
    EXPECT_EQ(props["Area"], (std::vector<double>{600}));
    EXPECT_EQ(props["Centroid"], (std::vector<double>{5, 5, 5}));
    // Without attributes asked for, none are read.
    LoadOptions opts;
    opts.attributes = false;
    std::shared_ptr<const ModelFile> bare;
    ASSERT_EQ(load(file("steel.step"), bare, nullptr, opts).status, Status::Ok);
    EXPECT_TRUE(bare->roots.at(0)->part->attributes.empty());
}

class CadkitUnits : public CadkitTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(CadkitUnits, InchPartKeepsFileUnits)
{
    const auto inch = file(std::string("inch") + GetParam());
    ASSERT_EQ(engine::fixtures::writeBox(inch, {10, 10, 10}, "INCH"), "");
    auto m = mustLoad(inch);
    ASSERT_TRUE(m);
    EXPECT_DOUBLE_EQ(m->unitMm, 25.4);
    EXPECT_TRUE(m->unitFromFile);
    auto breps = items(*m, ItemKind::Brep);
    ASSERT_EQ(breps.size(), 1u);
    EXPECT_NEAR(breps[0]->brep->boxMax[0] - breps[0]->brep->boxMin[0], 10, 1e-3);
    PhysicalProps props;
    ASSERT_EQ(kit->physicalProperties(*m, *breps[0], props).status, Status::Ok);
    EXPECT_NEAR(props.area, 600, 1e-3);
    // A millimetre file read afterwards is not affected by the inch read.
    ASSERT_EQ(engine::fixtures::writeBox(file("mm.step"), {5, 5, 5}), "");
    auto mm = mustLoad(file("mm.step"));
    ASSERT_TRUE(mm);
    EXPECT_DOUBLE_EQ(mm->unitMm, 1);
    EXPECT_NEAR(items(*mm, ItemKind::Brep)[0]->brep->boxMax[0] -
                    items(*mm, ItemKind::Brep)[0]->brep->boxMin[0],
                5, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Formats, CadkitUnits, ::testing::Values(".step", ".igs"));

class CadkitCylinder : public CadkitTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(CadkitCylinder, GivesCircleEdgesAndKeepsTheContract)
{
    const auto path = file(std::string("cylinder") + GetParam());
    ASSERT_EQ(engine::fixtures::writeCylinder(path, 5, 20), "");
    auto m = mustLoad(path);
    ASSERT_TRUE(m);
    auto breps = items(*m, ItemKind::Brep);
    ASSERT_FALSE(breps.empty());
    const RepItem& item = *breps[0];
    int circles = 0;
    for (const Edge& e : item.brep->edges)
        if (e.curve.kind == CurveData::Circle) {
            ++circles;
            EXPECT_NEAR(e.curve.radius, 5, 1e-6);
        }
    EXPECT_EQ(circles, 2); // the seam is a line, the caps two circles
    int planes = 0;
    for (const Face& f : item.brep->faces)
        planes += f.surface == Face::Plane;
    EXPECT_EQ(planes, 2);
    expectOrderingContract(item);
    // Every edge of a cylinder is a line or a circle, analytic or recognised from samples.
    for (const Edge& e : item.brep->edges) {
        auto c = kit->recogniseCurve(*m, CoEdge{&e, false}, 1e-4);
        ASSERT_TRUE(c) << "edge kind " << e.curve.kind;
        if (e.curve.kind != CurveData::Other) {
            EXPECT_EQ(c->kind, e.curve.kind);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, CadkitCylinder, ::testing::Values(".step", ".igs", ".brep"));

TEST_F(CadkitTest, SampleAssemblyHasNamedColouredLayeredParts)
{
    const std::filesystem::path sample =
        std::filesystem::path(BVX_BIN_DIR) / "share/samples/sample-assembly.step";
    ASSERT_TRUE(std::filesystem::exists(sample));
    auto m = mustLoad(sample);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->roots.at(0)->name, "Sample assembly");
    for (const char* n :
         {"Base plate", "Bracket", "Bolt 1", "Bolt 6", "Gear train", "Drive gear", "Driven gear"})
        EXPECT_TRUE(named(*m, n)) << n;
    EXPECT_EQ(named(*m, "Bolt 1")->part, named(*m, "Bolt 6")->part);
    EXPECT_NE(colourOf(*m, *named(*m, "Drive gear")), colourOf(*m, *named(*m, "Driven gear")));
    EXPECT_EQ(m->graphics.layers, (std::vector<std::string>{"Frame", "Fasteners", "Drive"}));
    std::size_t faces = 0;
    for (const Occurrence* o : occurrences(*m))
        if (o->part)
            for (const RepItem* r : o->part->items) {
                if (r->brep)
                    faces += r->brep->faces.size();
                expectOrderingContract(*r);
            }
    EXPECT_GT(faces, 200u);
    // The plate's top face has its own colour on its face record.
    const RepItem* plate = named(*m, "Base plate")->part->items.at(0);
    int own = 0;
    for (const TessFace& f : plate->tess->faces)
        own += (f.behaviour & 0x100) != 0 && f.styles.at(0) != plate->graphics.style;
    EXPECT_EQ(own, 1);
}

// The parts of a load are meshed and its items built on several threads (many small parts at
// once, a part of many faces face by face): records, their order, the meshes and the shapes
// behind the face records match a load on one thread, and a load straight after another works.
TEST_F(CadkitTest, ParallelLoadGivesTheRecordsOfASerialLoad)
{
    ASSERT_EQ(engine::fixtures::writeDrilledBlocks(file("parallel-parts.step"), 60, true), "");
    ASSERT_EQ(engine::fixtures::writeSocketBlock(file("parallel-socket.step")), "");
    for (const std::filesystem::path& path :
         {std::filesystem::path(BVX_BIN_DIR) / "share/samples/sample-assembly.step", file("parallel-parts.step"),
          file("parallel-socket.step")}) {
        SCOPED_TRACE(path.string());
        LoadOptions serialOpts, parallelOpts;
        serialOpts.threads = 1;
        std::shared_ptr<const ModelFile> serial, parallel;
        ASSERT_EQ(load(path, serial, nullptr, serialOpts).status, Status::Ok);
        ASSERT_EQ(load(path, parallel, nullptr, parallelOpts).status, Status::Ok);
        const auto a = items(*serial, ItemKind::Brep), b = items(*parallel, ItemKind::Brep);
        ASSERT_EQ(a.size(), b.size());
        ASSERT_FALSE(a.empty());
        std::size_t planes = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            ASSERT_TRUE(b[i]->brep);
            expectSameRecords(*a[i], *b[i]);
            // The kit finds the engine face behind each record of the parallel load.
            for (const Face& fb : b[i]->brep->faces)
                if (fb.surface == Face::Plane && planes < 200) {
                    ++planes;
                    const auto plane = kit->recognisePlane(*parallel, fb, 1e-6);
                    ASSERT_TRUE(plane);
                    for (int k = 0; k < 3; ++k)
                        EXPECT_NEAR(plane->normal[std::size_t(k)], fb.plane.normal[std::size_t(k)], 1e-9);
                }
        }
        EXPECT_GT(planes, 0u);
    }
}

namespace {

// The numbers the transfer reader itself finds for the shape labels of a STEP file (its own
// search, one label at a time), and the file's entity count.
std::set<std::uint32_t> readerEntityNumbers(const std::filesystem::path& path, std::uint32_t& entities)
{
    engine::startEngines();
    std::lock_guard<std::mutex> lock(engine::readerMutex());
    Handle(TDocStd_Document) doc = new TDocStd_Document("MDTV-XCAF");
    XCAFApp_Application::GetApplication()->InitDocument(doc);
    STEPCAFControl_Reader reader;
    reader.SetColorMode(true);
    reader.SetNameMode(true);
    reader.SetLayerMode(true);
    std::set<std::uint32_t> numbers;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone || !reader.Transfer(doc))
        return numbers;
    const Handle(XSControl_WorkSession)& ws = reader.ChangeReader().WS();
    entities = std::uint32_t(ws->Model()->NbEntities());
    TDF_LabelSequence labels;
    XCAFDoc_DocumentTool::ShapeTool(doc->Main())->GetShapes(labels);
    for (int i = 1; i <= labels.Length(); ++i) {
        const TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(labels.Value(i));
        const Handle(Standard_Transient) ent =
            shape.IsNull() ? nullptr : ws->TransferReader()->EntityFromShapeResult(shape, 1);
        if (!ent.IsNull() && ws->Model()->Number(ent) > 0)
            numbers.insert(std::uint32_t(ws->Model()->Number(ent)));
    }
    return numbers;
}

} // namespace

// The ids that definitions take from the file are the entity numbers the transfer reader finds
// for them, over assemblies of shared and distinct parts and a flat compound of many solids
// (whose numbering once searched every transferred entity for each part).
TEST_F(CadkitTest, StepIdsAreTheEntityNumbersOfTheTransfer)
{
    namespace fx = engine::fixtures;
    ASSERT_EQ(fx::writeTwoInstanceAssembly(file("ids-pair.step")), "");
    ASSERT_EQ(fx::writeDrilledBlocks(file("ids-parts.step"), 12, true), "");
    ASSERT_EQ(fx::writeDrilledBlocks(file("ids-compound.step"), 12, false), "");
    std::vector<std::filesystem::path> files = {
        std::filesystem::path(BVX_BIN_DIR) / "share/samples/sample-assembly.step", file("ids-pair.step"),
        file("ids-parts.step"), file("ids-compound.step")};
    for (const char* name : {"screw.step", "linkrods.step"})
        if (std::filesystem::exists(std::filesystem::path("/usr/share/opencascade/data/step") / name))
            files.push_back(std::filesystem::path("/usr/share/opencascade/data/step") / name);
    for (const auto& path : files) {
        SCOPED_TRACE(path.string());
        std::uint32_t entities = 0;
        const std::set<std::uint32_t> expected = readerEntityNumbers(path, entities);
        ASSERT_FALSE(expected.empty());
        const auto model = mustLoad(path);
        ASSERT_TRUE(model);
        std::set<std::uint32_t> fromFile;
        for (const Occurrence* o : occurrences(*model))
            for (const Occurrence* d : {o, o->prototype})
                if (d && d->id <= entities)
                    fromFile.insert(d->id);
        EXPECT_EQ(fromFile, expected);
        if (path.filename() == "ids-parts.step") {
            ASSERT_EQ(model->roots.size(), 1u);
            EXPECT_EQ(model->roots[0]->sons.size(), 12u);
        }
    }
}

// A flat compound of many solids in one part moves the bar all the way through its reading: no
// wait for a step (the parse included, which reports nothing itself) takes a large share of the
// load, so the reader's idle limit, which counts steps, sees a long reading as alive.
TEST_F(CadkitTest, AFlatCompoundMovesTheBarThroughoutItsReading)
{
    ASSERT_EQ(engine::fixtures::writeDrilledBlocks(file("flat-blocks.step"), 120), "");
    class Waits : public CountingProgress {
    public:
        void step() override
        {
            const auto now = std::chrono::steady_clock::now();
            std::lock_guard<std::mutex> lock(mutex);
            longest = std::max(longest, now - last);
            last = now;
            CountingProgress::step();
        }
        std::mutex mutex;
        std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
        std::chrono::steady_clock::duration longest{};
    } waits;
    std::shared_ptr<const ModelFile> m;
    const auto start = waits.last;
    ASSERT_EQ(load(file("flat-blocks.step"), m, &waits).status, Status::Ok);
    const auto whole = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(waits.steps, engine::ProgressRelay::kSteps);
    EXPECT_LT(waits.longest * 3, whole) << "longest wait "
                                        << std::chrono::duration<double>(waits.longest).count() << " s of "
                                        << std::chrono::duration<double>(whole).count() << " s";
    ASSERT_EQ(m->roots.size(), 1u);
    ASSERT_TRUE(m->roots[0]->part);
    EXPECT_EQ(m->roots[0]->part->items.size(), 120u);
}

// A shape meshed before keeps its triangles when meshed again, and that is no trouble: the
// light reading takes mesher trouble for a doubt on the solid.
// Each face carries its size from the exact surface, each edge its exact length, and the body's
// box is the exact one, which the triangulation's box of a 97 degree piece of a cylinder misses
// by half a percent. A flat face on an extruded line is a plane, as a plane-typed face is.
TEST(BrepRecords, FacesCarryTheirExactSizesAndFlatFacesArePlanes)
{
    const double r = 5, h = 10, piece = 97 * M_PI / 180;
    const TopoDS_Shape quadrant =
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp::DZ()), r, h, piece).Shape();
    ASSERT_TRUE(engine::meshShape(quadrant, 1, false));
    const auto brep = engine::makeBrep(quadrant, engine::FaceStyles{}, nullptr);
    ASSERT_TRUE(brep);
    double total = 0;
    bool curved = false;
    for (const Face& f : brep->faces) {
        ASSERT_TRUE(f.props.known);
        total += f.props.area;
        if (f.surface != Face::Plane) {
            curved = true;
            EXPECT_NEAR(f.props.area, piece * r * h, 1e-9);
            EXPECT_NEAR(f.props.boxMax[1], r, 1e-9);
            EXPECT_NEAR(f.props.centre[2], h / 2, 1e-9);
        }
    }
    EXPECT_TRUE(curved);
    EXPECT_NEAR(total, piece * r * h + 2 * piece * r * r / 2 + 2 * r * h, 1e-9);
    bool arc = false;
    for (const Edge& e : brep->edges) {
        EXPECT_GT(e.length, 0);
        if (e.curve.kind == CurveData::Circle) {
            arc = true;
            EXPECT_NEAR(e.length, piece * r, 1e-9);
        }
    }
    EXPECT_TRUE(arc);
    ASSERT_TRUE(brep->hasBox);
    EXPECT_NEAR(brep->boxMax[0] - brep->boxMin[0], r - r * std::cos(piece), 1e-6);
    EXPECT_NEAR(brep->boxMax[1] - brep->boxMin[1], r, 1e-6);

    // A wall of 10 x 5 swept from a line along z, on a surface of extrusion.
    Handle(Geom_Curve) line = new Geom_TrimmedCurve(new Geom_Line(gp_Pnt(0, 0, 0), gp::DX()), 0, 10);
    Handle(Geom_Surface) swept = new Geom_SurfaceOfLinearExtrusion(line, gp::DZ());
    const TopoDS_Face wall = BRepBuilderAPI_MakeFace(swept, 0, 10, 0, 5, Precision::Confusion()).Face();
    const auto flat = engine::makeBrep(wall, engine::FaceStyles{}, nullptr);
    ASSERT_EQ(flat->faces.size(), 1u);
    const Face& f = flat->faces.front();
    EXPECT_EQ(f.surface, Face::Plane);
    // The extrusion's normal, d/du x d/dv = x cross z = -y.
    EXPECT_NEAR(f.plane.normal[1], -1, 1e-9);
    EXPECT_NEAR(f.plane.point[1], 0, 1e-9);
    EXPECT_NEAR(f.props.area, 50, 1e-9);
}

// A torus face's box is its exact one, taken without the engine's numeric search: a tilted piece
// whose range holds the outer rim and the top, checked against dense points of the surface.
TEST(BrepRecords, ATorusPieceCarriesItsExactBox)
{
    const gp_Ax2 frame(gp_Pnt(1, 2, 3), gp_Dir(1, 1, 1));
    const TopoDS_Shape piece = BRepPrimAPI_MakeTorus(frame, 10, 3, -0.5, 2.5, 2.0).Shape();
    ASSERT_TRUE(engine::meshShape(piece, 1, false));
    engine::BrepShapes shapes;
    // The records the shapes point into live as long as the B-rep.
    const auto brep = engine::makeBrep(piece, engine::FaceStyles{}, &shapes);
    ASSERT_TRUE(brep);
    bool torus = false;
    for (const auto& [face, shape] : shapes.faces) {
        const BRepAdaptor_Surface s(shape);
        if (s.GetType() != GeomAbs_Torus)
            continue;
        torus = true;
        ASSERT_TRUE(face->props.known);
        double u0, u1, v0, v1;
        BRepTools::UVBounds(shape, u0, u1, v0, v1);
        Vec3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
        const int n = 800;
        for (int a = 0; a <= n; ++a)
            for (int b = 0; b <= n; ++b) {
                const gp_Pnt q = s.Value(u0 + (u1 - u0) * a / n, v0 + (v1 - v0) * b / n);
                for (int c = 0; c < 3; ++c)
                    lo[c] = std::min(lo[c], q.Coord(c + 1)), hi[c] = std::max(hi[c], q.Coord(c + 1));
            }
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(face->props.boxMin[c], lo[c], 1e-4) << c;
            EXPECT_NEAR(face->props.boxMax[c], hi[c], 1e-4) << c;
        }
    }
    EXPECT_TRUE(torus);
}

TEST(MeshShape, MeshingAgainReusesTheTrianglesWithoutTrouble)
{
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 20, 30).Shape();
    EXPECT_TRUE(engine::meshShape(box, 2, true));
    EXPECT_TRUE(engine::meshShape(box, 2, true));
    EXPECT_TRUE(engine::meshShape(box, 1, false)); // a finer mesh there already
}

// STEP files are read with a light shape healing: a shape whose solids show what the full
// healing repairs gets the full healing in the transfer, a solid whose mesh shows it (turned
// inside out) is repaired alone afterwards, and the rest of the light reading is kept. The
// records, meshes, colours of faces and bodies, layers, GD&T links, areas and volumes are those
// of the full healing's reading, and the file is never read again.
TEST_F(CadkitTest, LightShapeHealingRepairsWhatNeedsItAndKeepsTheFullHealingsReading)
{
    namespace fx = engine::fixtures;
    ASSERT_EQ(fx::writeManyFaces(file("heal-many.step"), 300), "");
    ASSERT_EQ(fx::writeTwoInstanceAssembly(file("heal-pair.step")), "");
    ASSERT_EQ(fx::writeCylinder(file("heal-cylinder.step"), 5, 12), "");
    ASSERT_EQ(fx::writeDimensionedBox(file("heal-dimensioned.step"), {100, 50, 20}), "");
    ASSERT_EQ(fx::writeSampleAssembly(file("heal-sample.step")), "");
    // One face of a solid turned over: its shell no longer uses each edge both ways. All of
    // them: the solid is inside out, which only its mesh shows.
    auto turnOne = [&](const std::string& from, const std::string& to) {
        ASSERT_EQ(fx::writeTurnedFaces(file(from), file(to), false), "");
    };
    auto turnAll = [&](const std::string& from, const std::string& to) {
        ASSERT_EQ(fx::writeTurnedFaces(file(from), file(to), true), "");
    };
    ASSERT_EQ(fx::writeBox(file("heal-box.step"), {10, 20, 30}), "");
    turnOne("heal-box.step", "heal-turned.step");
    turnOne("heal-pair.step", "heal-turned-pair.step");
    turnOne("heal-sample.step", "heal-turned-sample.step");
    turnAll("heal-box.step", "heal-inside-out.step");
    turnAll("heal-sample.step", "heal-inside-out-sample.step");
    turnAll("heal-dimensioned.step", "heal-inside-out-dimensioned.step");

    struct Case {
        std::filesystem::path path;
        bool repaired; // some shape given the full healing
    };
    std::vector<Case> cases = {{std::filesystem::path(BVX_BIN_DIR) / "share/samples/sample-assembly.step", false},
                               {file("heal-many.step"), false},
                               {file("heal-pair.step"), false},
                               {file("heal-cylinder.step"), false},
                               {file("heal-dimensioned.step"), false},
                               {file("heal-turned.step"), true},
                               {file("heal-turned-pair.step"), true},
                               {file("heal-turned-sample.step"), true},
                               {file("heal-inside-out.step"), true},
                               {file("heal-inside-out-sample.step"), true},
                               {file("heal-inside-out-dimensioned.step"), true}};
    for (const char* name : {"screw.step", "linkrods.step"}) {
        const std::filesystem::path p = std::filesystem::path("/usr/share/opencascade/data/step") / name;
        if (std::filesystem::exists(p))
            cases.push_back({p, true});
    }
    struct Reset {
        ~Reset() { engine::setFullStepHealing(false); }
    } reset;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        std::shared_ptr<const ModelFile> full, light;
        engine::setFullStepHealing(true);
        ASSERT_EQ(load(c.path, full).status, Status::Ok);
        EXPECT_FALSE(engine::lastStepReadKeptLightHealing());
        EXPECT_EQ(engine::lastStepReadRepairs(), 0);
        engine::setFullStepHealing(false);
        CountingProgress progress;
        ASSERT_EQ(load(c.path, light, &progress).status, Status::Ok);
        EXPECT_TRUE(engine::lastStepReadKeptLightHealing());
        EXPECT_EQ(engine::lastStepReadRepairs() > 0, c.repaired) << engine::lastStepReadRepairs();
        EXPECT_EQ(progress.steps, engine::ProgressRelay::kSteps);
        EXPECT_EQ(progress.ends, 1);
        const auto a = items(*full, ItemKind::Brep), b = items(*light, ItemKind::Brep);
        ASSERT_EQ(a.size(), b.size());
        ASSERT_FALSE(a.empty());
        for (std::size_t i = 0; i < a.size(); ++i) {
            expectSameRecords(*a[i], *b[i]);
            EXPECT_EQ(a[i]->graphics.style, b[i]->graphics.style);
            EXPECT_EQ(a[i]->graphics.layer, b[i]->graphics.layer);
            PhysicalProps pa, pb;
            ASSERT_EQ(kit->physicalProperties(*full, *a[i], pa).status, Status::Ok);
            ASSERT_EQ(kit->physicalProperties(*light, *b[i], pb).status, Status::Ok);
            EXPECT_NEAR(pb.area, pa.area, 1e-9 * std::abs(pa.area));
            EXPECT_NEAR(pb.volume, pa.volume, 1e-9 * std::abs(pa.volume));
            EXPECT_GT(pb.volume, 0); // the repair is kept
        }
        const auto oa = occurrences(*full), ob = occurrences(*light);
        ASSERT_EQ(oa.size(), ob.size());
        for (std::size_t i = 0; i < oa.size(); ++i) {
            EXPECT_EQ(oa[i]->name, ob[i]->name);
            EXPECT_EQ(oa[i]->id, ob[i]->id);
            EXPECT_EQ(colourOf(*full, *oa[i]), colourOf(*light, *ob[i]));
            EXPECT_EQ(oa[i]->graphics.layer, ob[i]->graphics.layer);
        }
        EXPECT_EQ(full->graphics.layers, light->graphics.layers);
        EXPECT_EQ(full->graphics.colours, light->graphics.colours);
        const std::string dumped = dumpOf(c.path, "--full-healing");
        EXPECT_NE(dumped.find("status: Ok"), std::string::npos) << dumped;
        EXPECT_EQ(dumpOf(c.path), dumped);
        // GD&T links to the same faces of the same bodies (by position in their records).
        auto faceIndex = [](const TopoLink& l) -> std::ptrdiff_t {
            if (!l.body || !l.body->brep || !l.face)
                return -1;
            const auto& faces = l.body->brep->faces;
            for (std::size_t k = 0; k < faces.size(); ++k)
                if (&faces[k] == l.face)
                    return std::ptrdiff_t(k);
            return -2;
        };
        auto links = [&](const ModelFile& m) {
            std::vector<std::pair<std::string, std::ptrdiff_t>> out;
            for (const Markup* mk : markupsOf(m))
                for (const TopoLink& l : mk->links)
                    out.emplace_back(l.body ? l.body->name : "-", faceIndex(l));
            return out;
        };
        EXPECT_EQ(links(*full), links(*light));
        EXPECT_EQ(markupsOf(*full).size(), markupsOf(*light).size());
        if (c.path.filename() == "heal-inside-out-dimensioned.step") {
            EXPECT_EQ(markupsOf(*light).size(), 2u);
            EXPECT_FALSE(links(*light).empty());
        }
    }
}

// A read done again reports its progress in what is left of the bar.
TEST(ProgressRelayTest, ARebasedRelayReportsTheRestOfTheBar)
{
    CountingProgress progress;
    {
        engine::ProgressRelay relay(&progress, "Reading");
        relay.reach(0.8);
        EXPECT_EQ(progress.steps, 800);
        relay.rebase();
        relay.reach(0.5);
        EXPECT_EQ(progress.steps, 900);
        relay.reach(0.2); // never back
        EXPECT_EQ(progress.steps, 900);
        relay.finish();
    }
    EXPECT_EQ(progress.steps, 1000);
    EXPECT_EQ(progress.ends, 1);
}

TEST_F(CadkitTest, CancelAfterSomeStepsGivesCancelledAndNoModel)
{
    ASSERT_EQ(engine::fixtures::writeManyFaces(file("many.step"), 300), "");
    ASSERT_EQ(engine::fixtures::writeTorusStl(file("torus.stl"), 300, 300, true), "");
    for (const char* name : {"many.step", "torus.stl"}) {
        CountingProgress full;
        auto m = std::shared_ptr<const ModelFile>();
        ASSERT_EQ(load(file(name), m, &full).status, Status::Ok) << name;
        EXPECT_EQ(full.sizes, (std::vector<std::int64_t>{1000})) << name;
        EXPECT_EQ(full.steps, 1000) << name;
        EXPECT_EQ(full.ends, 1) << name;
        ASSERT_EQ(full.titles.size(), 1u) << name;
        for (int after : {0, 350, 700}) {
            CountingProgress progress(after);
            const Result r = load(file(name), m, &progress);
            EXPECT_EQ(r.status, Status::Cancelled) << name << " after " << after;
            EXPECT_FALSE(m) << name;
            EXPECT_EQ(progress.ends, 1) << name;
        }
    }
}

TEST_F(CadkitTest, TessellateAtAnotherQualityKeepsFaceOrder)
{
    ASSERT_EQ(engine::fixtures::writeCylinder(file("c.step"), 5, 20), "");
    auto m = mustLoad(file("c.step"));
    ASSERT_TRUE(m);
    const RepItem& item = *items(*m, ItemKind::Brep).at(0);
    auto fine = kit->tessellate(*m, item, 3);
    ASSERT_TRUE(fine);
    ASSERT_EQ(fine->faces.size(), item.tess->faces.size());
    std::size_t coarse = 0, dense = 0;
    for (std::size_t i = 0; i < fine->faces.size(); ++i) {
        coarse += item.tess->faces[i].sizes[0];
        dense += fine->faces[i].sizes[0];
        EXPECT_EQ(fine->faces[i].wireSizes.size(), item.tess->faces[i].wireSizes.size());
    }
    EXPECT_GT(dense, coarse);
    // The model's own tessellation is untouched.
    auto again = kit->tessellate(*m, item, 2);
    EXPECT_EQ(again->indices.size(), item.tess->indices.size());
}

TEST_F(CadkitTest, OtherCallsAnswerWithoutCrashing)
{
    ASSERT_EQ(engine::fixtures::writeBox(file("b.step"), {1, 1, 1}), "");
    auto m = mustLoad(file("b.step"));
    ASSERT_TRUE(m);
    EXPECT_EQ(kit->version(), (std::pair<int, int>{1, 0}));
    std::shared_ptr<const ModelFile> out;
    EXPECT_EQ(kit->exportPrc(*m, file("x.prc")).status, Status::Unsupported);
    EXPECT_EQ(kit->loadPrc(nullptr, 0, {}, nullptr, out).status, Status::NoReader);
    // Records that did not come from this kit get record-only answers.
    testing::ModelBuilder b;
    Occurrence& root = b.root("r");
    RepItem& item = b.item(b.part(root), ItemKind::Brep);
    b.box(item, {0, 0, 0}, {1, 1, 1});
    auto foreign = b.build();
    PhysicalProps p;
    EXPECT_EQ(kit->physicalProperties(*foreign, item, p).status, Status::BadInput);
    EXPECT_EQ(kit->tessellate(*foreign, item, 3), item.tess);
    EXPECT_TRUE(kit->recognisePlane(*foreign, item.brep->faces[0], 1e-6));
}

// The COLOUR_RGB triples of a STEP text, in file order.
std::vector<Vec3> stepColours(const std::string& text)
{
    std::vector<Vec3> out;
    const std::regex rgb(
        R"(COLOUR_RGB\('[^']*',\s*([-0-9.eE+]+)\s*,\s*([-0-9.eE+]+)\s*,\s*([-0-9.eE+]+)\s*\))");
    for (std::sregex_iterator it(text.begin(), text.end(), rgb), end; it != end; ++it)
        out.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3])});
    return out;
}

std::string readText(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool near(const Vec3& a, const Vec3& b, double tolerance)
{
    for (std::size_t i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

// A file's colours are sRGB values: they come out of the kit as the file states them, and
// the fixtures' writer puts the values it is given into the file (the engine keeps linear
// values in between).
TEST_F(CadkitTest, ColoursComeBackExactlyAsTheFileStatesThem)
{
    ASSERT_EQ(engine::fixtures::writeTwoInstanceAssembly(file("pair.step")), "");
    const std::string written = readText(file("pair.step"));
    // The writer names pure red and blue by their predefined colours.
    ASSERT_NE(written.find("DRAUGHTING_PRE_DEFINED_COLOUR('red')"), std::string::npos);
    ASSERT_NE(written.find("DRAUGHTING_PRE_DEFINED_COLOUR('blue')"), std::string::npos);

    // The part colour and the instance colour edited by hand into the text: dark, mid and
    // light tones, where a linear/sRGB mix-up is widest.
    struct Case {
        Vec3 part, instance;
    };
    const Case cases[] = {
        {{0.148, 0.145, 0.145}, {0.5, 0.5, 0.5}},
        {{0.02, 0.35, 0.9}, {0.75, 0.25, 0.6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part[0]);
        std::string text = written;
        auto replace = [&text](const std::string& what, const Vec3& v) {
            std::ostringstream o;
            o.precision(6);
            o << "COLOUR_RGB(''," << v[0] << "," << v[1] << "," << v[2] << ")";
            text.replace(text.find(what), what.size(), o.str());
        };
        replace("DRAUGHTING_PRE_DEFINED_COLOUR('red')", c.part);
        replace("DRAUGHTING_PRE_DEFINED_COLOUR('blue')", c.instance);
        ASSERT_NE(text, written) << "no colour of the fixture found to edit";
        const auto edited = write("edited.step", text);
        auto m = mustLoad(edited);
        ASSERT_TRUE(m);
        const Occurrence* left = named(*m, "Left");
        const Occurrence* right = named(*m, "Right");
        ASSERT_TRUE(left && left->part && right);
        EXPECT_TRUE(near(colourOf(*m, *left->part), c.part, 1e-6));
        EXPECT_TRUE(near(colourOf(*m, *right), c.instance, 1e-6));
    }

    // The writer: the sample's bracket orange and gear red are in the file as given.
    ASSERT_EQ(engine::fixtures::writeSampleAssembly(file("sample.step")), "");
    const std::vector<Vec3> sample = stepColours(readText(file("sample.step")));
    for (const Vec3& given : {Vec3{0.95, 0.55, 0.1}, Vec3{0.8, 0.15, 0.15}, Vec3{0.45, 0.55, 0.65}}) {
        bool found = false;
        for (const Vec3& v : sample)
            found = found || near(v, given, 1e-6); // single precision in between
        EXPECT_TRUE(found) << given[0] << " " << given[1] << " " << given[2];
    }
}

// A record without a name of its own is named after the file or its shape kind, never after
// the engine's label entry ("=>[0:1:1:2]").
TEST_F(CadkitTest, UnnamedShapesAreNeverNamedByTheirEntry)
{
    gp_Trsf moved;
    moved.SetTranslation(gp_Vec(5, 0, 0));
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 20, 30).Shape();
    TopoDS_Compound two;
    BRep_Builder b;
    b.MakeCompound(two);
    b.Add(two, box);
    b.Add(two, box.Moved(TopLoc_Location(moved)));
    struct Case {
        const char* file;
        TopoDS_Shape shape;
    };
    const Case cases[] = {{"plain.brep", box},
                          {"located.brep", box.Moved(TopLoc_Location(moved))},
                          {"two.brep", two},
                          {"moved-two.brep", two.Moved(TopLoc_Location(moved))}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(BRepTools::Write(c.shape, file(c.file).string().c_str()));
        auto m = mustLoad(file(c.file));
        ASSERT_TRUE(m);
        ASSERT_FALSE(m->roots.empty());
        for (const Occurrence* o : occurrences(*m)) {
            EXPECT_FALSE(o->name.empty());
            EXPECT_EQ(o->name.find("=>"), std::string::npos) << o->name;
            if (o->part) {
                EXPECT_EQ(o->part->name.find("=>"), std::string::npos) << o->part->name;
            }
        }
    }
}

} // namespace
} // namespace bvxcad::test
