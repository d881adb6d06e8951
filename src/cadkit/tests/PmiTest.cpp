// GD&T and saved views of AP242 files through the kit: a dimension with its presentation and
// face links written by the engine's own writer and read back, a composed dimension text, a
// camera view with a clipping plane added to a written file by hand, and the physical
// properties of the same box.
#include "KitFixture.h"

#include <fstream>
#include <sstream>

#include <cmath>

namespace bvxcad::test {
namespace {

const Markup* firstOfKind(const std::vector<const Markup*>& ms, MarkupKind kind, bool withText)
{
    for (const Markup* m : ms) {
        if (m->kind != kind)
            continue;
        const bool hasText = std::any_of(m->prims.begin(), m->prims.end(),
                                         [](const MarkupPrim& p) { return p.kind == MarkupPrim::Text; });
        if (hasText == withText)
            return m;
    }
    return nullptr;
}

std::vector<const ModelView*> viewsOf(const ModelFile& m)
{
    std::vector<const ModelView*> out;
    for (const Occurrence* o : occurrences(m)) {
        out.insert(out.end(), o->views.begin(), o->views.end());
        if (o->part)
            out.insert(out.end(), o->part->views.begin(), o->part->views.end());
    }
    return out;
}

void expectNear(const Vec3& a, const Vec3& b, double tol = 1e-6)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[std::size_t(i)], b[std::size_t(i)], tol) << "component " << i;
}

TEST_F(CadkitTest, Ap242DimensionKeepsItsPresentationAndFaceLinks)
{
    ASSERT_EQ(engine::fixtures::writeDimensionedBox(file("dim.step"), {100, 50, 20}), "");
    auto m = mustLoad(file("dim.step"));
    ASSERT_TRUE(m);
    const auto breps = items(*m, ItemKind::Brep);
    ASSERT_EQ(breps.size(), 1u);
    const RepItem* body = breps[0];
    const auto markups = markupsOf(*m);

    const Markup* length = firstOfKind(markups, MarkupKind::Dimension, false);
    ASSERT_TRUE(length);
    ASSERT_EQ(length->prims.size(), 2u);
    for (const MarkupPrim& p : length->prims) {
        EXPECT_EQ(p.kind, MarkupPrim::Polyline);
        EXPECT_EQ(p.points.size(), 2u);
    }
    expectNear(length->prims[0].points[0], {0, -10, 0}, 1e-6);
    expectNear(length->prims[0].points[1], {100, -10, 0}, 1e-6);
    ASSERT_EQ(length->links.size(), 2u);
    std::vector<double> normals;
    for (const TopoLink& l : length->links) {
        EXPECT_EQ(l.body, body);
        ASSERT_TRUE(l.face);
        EXPECT_EQ(l.face->surface, Face::Plane);
        normals.push_back(l.face->plane.normal[0]);
        // The link is one of the body's own face records.
        EXPECT_TRUE(std::any_of(body->brep->faces.begin(), body->brep->faces.end(),
                                [&](const Face& f) { return &f == l.face; }));
    }
    std::sort(normals.begin(), normals.end());
    EXPECT_EQ(normals, (std::vector<double>{-1, 1}));
    // The markups sit on the part definition their faces belong to.
    const PartDefinition* part = m->roots.at(0)->part;
    ASSERT_TRUE(part);
    EXPECT_EQ(part->annotations.size(), 2u);

    const Markup* diameter = firstOfKind(markups, MarkupKind::Dimension, true);
    ASSERT_TRUE(diameter);
    ASSERT_EQ(diameter->prims.size(), 1u);
    const MarkupPrim& t = diameter->prims[0];
    EXPECT_EQ(t.text, "\u230020");
    // The writer keeps no text place for a dimension without presentation: the text sits at the
    // face it refers to.
    ASSERT_EQ(diameter->links.size(), 1u);
    ASSERT_TRUE(diameter->links[0].face);
    expectNear(t.anchor, diameter->links[0].face->plane.point);
    expectNear({t.matrix[12], t.matrix[13], t.matrix[14]}, t.anchor);
    EXPECT_GT(t.height, 0);
    EXPECT_GT(t.width, t.height);
    ASSERT_EQ(diameter->links.size(), 1u);
    ASSERT_TRUE(diameter->links[0].face);
    EXPECT_DOUBLE_EQ(diameter->links[0].face->plane.normal[2], 1);

    // Without GD&T asked for, the same file has none.
    LoadOptions opts;
    opts.pmi = false;
    std::shared_ptr<const ModelFile> bare;
    ASSERT_EQ(load(file("dim.step"), bare, nullptr, opts).status, Status::Ok);
    EXPECT_TRUE(markupsOf(*bare).empty());
}

TEST_F(CadkitTest, BoxPhysicalPropertiesAreExact)
{
    ASSERT_EQ(engine::fixtures::writeBox(file("props.step"), {100, 50, 20}), "");
    auto m = mustLoad(file("props.step"));
    ASSERT_TRUE(m);
    PhysicalProps p;
    ASSERT_EQ(kit->physicalProperties(*m, *items(*m, ItemKind::Brep).at(0), p).status, Status::Ok);
    EXPECT_NEAR(p.volume, 100000, 1e-6);
    EXPECT_NEAR(p.area, 16000, 1e-6); // 2 (100 x 50 + 100 x 20 + 50 x 20)
    expectNear(p.centre, {50, 25, 10}, 1e-9);
}

TEST_F(CadkitTest, CameraViewOpensWhereTheFileSaysWithItsClippingPlane)
{
    ASSERT_EQ(engine::fixtures::writeViewedBox(file("view.step")), "");
    auto m = mustLoad(file("view.step"));
    ASSERT_TRUE(m);
    const auto views = viewsOf(*m);
    ASSERT_EQ(views.size(), 1u);
    const ModelView& v = *views[0];
    EXPECT_EQ(v.name, "Front view");
    EXPECT_TRUE(v.hasDisplay);
    EXPECT_TRUE(v.hasCamera);
    EXPECT_FALSE(v.isDefault);
    // The eye is the view reference system's origin plus the projection point in it.
    expectNear(v.eye, {100, 0, 0});
    expectNear(v.target, {50, 0, 0});
    expectNear(v.up, {0, 0, 1});
    ASSERT_EQ(v.clips.size(), 1u);
    expectNear(v.clips[0].point, {5, 0, 0});
    expectNear(v.clips[0].normal, {1, 0, 0});
    // Without views asked for, none are read.
    LoadOptions opts;
    opts.views = false;
    std::shared_ptr<const ModelFile> bare;
    ASSERT_EQ(load(file("view.step"), bare, nullptr, opts).status, Status::Ok);
    EXPECT_TRUE(viewsOf(*bare).empty());
}

} // namespace
} // namespace bvxcad::test

namespace bvxcad::test {
namespace {

// A file whose camera model lacks its view volume, its view reference system or its view
// window loads without its views (the engine's view reader would crash on it), with a message.
TEST_F(CadkitTest, BrokenCameraModelsAreLeftOut)
{
    for (const char* what : {"volume", "window", "placement"}) {
        ASSERT_EQ(engine::fixtures::writeViewedBox(file("broken.step")), "");
        std::ifstream in(file("broken.step"), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string s = ss.str();
        const std::string w(what);
        if (w == "volume") {
            const std::size_t at = s.find("CAMERA_MODEL_D3_MULTI_CLIPPING('Front view',");
            ASSERT_NE(at, std::string::npos);
            const std::size_t second = s.find(',', s.find(',', at) + 1);
            const std::size_t third = s.find(',', second + 1);
            s.replace(second + 1, third - second - 1, "$");
        } else if (w == "window") {
            const std::size_t at = s.find("=VIEW_VOLUME(");
            const std::size_t close = s.find(");", at);
            const std::size_t last = s.rfind(',', close);
            s.replace(last + 1, close - last - 1, "$");
        } else {
            const std::size_t at = s.find("CAMERA_MODEL_D3_MULTI_CLIPPING('Front view',");
            const std::size_t first = s.find(',', at);
            const std::size_t second = s.find(',', first + 1);
            s.replace(first + 1, second - first - 1, "$");
        }
        std::ofstream(file("broken.step"), std::ios::binary | std::ios::trunc) << s;
        std::shared_ptr<const ModelFile> m;
        const Result r = load(file("broken.step"), m);
        ASSERT_EQ(r.status, Status::Partial) << what << ": " << r.message;
        EXPECT_NE(r.message.find("views"), std::string::npos) << r.message;
        ASSERT_TRUE(m);
        EXPECT_EQ(items(*m, ItemKind::Brep).size(), 1u) << what;
        EXPECT_TRUE(viewsOf(*m).empty()) << what;
        EXPECT_EQ(markupsOf(*m).size(), 2u) << what; // the GD&T still comes
    }
}

} // namespace
} // namespace bvxcad::test
