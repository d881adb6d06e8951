// The slide exporter through its module, drawing its pictures off screen on the headless
// context: the slides of a model without and with model views, pictures that show the model,
// and the open document exactly as it was after every export.
#include "PackageChecker.h"

#include "renderer/RenderContexts.h"
#include "renderer/SCRenderInfra.h"
#include "renderer/manip/SectionActivator.h"
#include "renderer/tests/RendererDoubles.h"
#include "renderer/tests/ViewSetUp.h"

#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCView.h"
#include "data/SchemaIds.h"
#include "platform/TextCodec.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMarkup.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "testsupport/DocumentBuilder.h"
#include "testsupport/RecordingStatus.h"
#include "testsupport/ImporterModule.h"
#include "testsupport/gl/GLTest.h"

#include <png.h>

#include <filesystem>
#include <set>

namespace {

using bvxtest::P3;
namespace fs = std::filesystem;

struct Exporter : bvxtest::ExporterModule {
    Exporter() : ExporterModule(BVX_BIN_DIR, "slidewriter") {}
};

// How many pixels of a PNG picture differ from its corner pixel (the background).
int modelPixels(const std::string& png)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return -1;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return -1;
    int count = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        count += rgb[i] != rgb[0] || rgb[i + 1] != rgb[1] || rgb[i + 2] != rgb[2];
    return count;
}

// What of the open document a picture may not change.
struct DocumentState {
    bool ortho = false;
    bvxmath::Tuple<float, 16> rotation;
    float zoom = 0;
    bool clipping = false, measurements = false;
    std::vector<bool> nodes;
    std::vector<int> selectedNodes;
    int activeView = 0;
    const void* sectionAction = nullptr;

    bool operator==(const DocumentState& o) const
    {
        for (unsigned char i = 0; i < 16; ++i)
            if (rotation[i] != o.rotation[i])
                return false;
        return ortho == o.ortho && zoom == o.zoom && clipping == o.clipping && measurements == o.measurements &&
               nodes == o.nodes && selectedNodes == o.selectedNodes && activeView == o.activeView &&
               sectionAction == o.sectionAction;
    }
};

class SlidePicturesGl : public bvxtest::GLTest
{
protected:
    // A plate with two blocks on it, the second hidden; views: none, or owned by the root at
    // keys 3, 7 and 12 (the others by the plate).
    void build(bool views)
    {
        bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Records);
        const int root = b.addNode(L"Root");
        b.setBox(root, P3(-2, -1, 0), P3(2, 1, 1));
        b.setTranslation(root, 0, 0, 0); // model views are placed through the transforms
        const int plate = b.addNode(L"Plate", root);
        b.setBox(plate, P3(-2, -1, 0), P3(2, 1, 0));
        b.addTriangleStrip(plate, {{-2, -1, 0}, {2, -1, 0}, {-2, 1, 0}, {2, 1, 0}}, -1, b.addMaterial(0.2f, 0.4f, 0.9f));
        const int block = b.addNode(L"Block", root);
        b.setBox(block, P3(-1, -0.5f, 0), P3(0, 0.5f, 1));
        b.addTriangleStrip(block, {{-1, -0.5f, 1}, {0, -0.5f, 1}, {-1, 0.5f, 1}, {0, 0.5f, 1}}, -1,
                           b.addMaterial(0.9f, 0.2f, 0.1f));
        hidden = b.addNode(L"Hidden", root);
        b.setBox(hidden, P3(1, -0.5f, 0), P3(1.5f, 0.5f, 1));
        b.addTriangleStrip(hidden, {{1, -0.5f, 1}, {1.5f, -0.5f, 1}, {1, 0.5f, 1}, {1.5f, 0.5f, 1}}, -1,
                           b.addMaterial(0.1f, 0.8f, 0.1f));
        b.addAttribute(root, L"Density", L"7.85");
        if (views)
            for (int k = 0; k < 13; ++k)
                b.addView(k == 3 || k == 7 || k == 12 ? root : plate, L"View " + std::to_wstring(k), {}, {});
        b.doc().info->setFile(L"/models/plate.step");
        td = b.build();
        view = viewsetup::makeView(td, context, viewsetup::box(-2, -1, 0, 2, 1, 1), 320, 200);
        auto infra = std::make_shared<bvxgl::SCRenderInfra>();
        infra->canvasFactory = std::make_shared<rdoubles::FakeCanvasFactory>();
        infra->renderContext = context;
        view.doc->setSchema(bvxsg::SID_RENDER_INFRA, infra);
        clipping = std::make_shared<bvxgl::SCClipping>();
        measure = std::make_shared<bvxgl::SCMeasure>();
        view.doc->setSchema(bvxsg::SID_CLIPPING, clipping);
        view.doc->setSchema(bvxsg::SID_MEASURE, measure);
        view.doc->setSchema(bvxsg::SID_MARKUP, std::make_shared<bvxgl::SCMarkup>());
        // The user's view: perspective, turned and zoomed, clipping and measurements on, a
        // part hidden and one selected, a model view active.
        bvxgl::CameraHelper::setOrthographic(false, view.renderer->camera);
        bvxgl::CameraHelper::zoomBy(0.3f, view.renderer->camera);
        td.rt->visibility.nodeVisible[static_cast<std::size_t>(hidden)] = false;
        td.rt->selection.nodes.insert(block);
        td.view->viewValue2 = views ? 7 : -1;
        td.pmi->shared = std::make_shared<bvxgl::SectionActivator>(view.renderer, td.pmi);
    }

    DocumentState state() const
    {
        DocumentState s;
        s.ortho = view.renderer->camera->isOrtho();
        s.rotation = view.renderer->camera->modelRotation();
        s.zoom = view.renderer->camera->zoomFactor();
        s.clipping = clipping->clippingOn;
        s.measurements = measure->shown;
        s.nodes = td.rt->visibility.nodeVisible;
        s.selectedNodes.assign(td.rt->selection.nodes.begin(), td.rt->selection.nodes.end());
        s.activeView = td.view->viewValue2;
        s.sectionAction = td.pmi->shared.get();
        return s;
    }

    void SetUp() override
    {
        GLTest::SetUp();
        context = std::make_shared<bvxgl::RCBitmap>(16, 16);
        ASSERT_TRUE(context->create());
        context->activate();
    }
    void TearDown() override
    {
        view = viewsetup::View();
        context->destroy();
        GLTest::TearDown();
    }

    fs::path target(const std::string& name) const { return fs::path(::testing::TempDir()) / name; }

    std::shared_ptr<bvxgl::RCBitmap> context;
    bvxtest::TestDocument td;
    viewsetup::View view;
    std::shared_ptr<bvxgl::SCClipping> clipping;
    std::shared_ptr<bvxgl::SCMeasure> measure;
    int hidden = -1;
    Exporter exporter;
};

} // namespace

TEST_F(SlidePicturesGl, StandardViewSlidesShowTheModelAndLeaveTheViewAsItWas)
{
    ASSERT_NE(exporter.get(), nullptr);
    build(false);
    const DocumentState before = state();
    const fs::path deck = target("plate.pptx");
    ASSERT_EQ(exporter->save(deck.wstring().c_str(), view.doc, nullptr, nullptr), 0);
    EXPECT_TRUE(state() == before) << "the open document is as it was";

    const slidetest::Package package = slidetest::readPackage(deck.string());
    for (const std::string& problem : slidetest::checkPackage(package))
        ADD_FAILURE() << problem;
    const std::vector<std::string> slides = package.slides();
    const std::vector<std::string> titles = {"plate",     "Isometric View", "Front View", "Top View",
                                             "Right View", "Back View",     "Bottom View", "Left View"};
    ASSERT_EQ(slides.size(), titles.size());
    std::set<std::string> pictures;
    for (std::size_t i = 0; i < slides.size(); ++i) {
        EXPECT_EQ(package.title(slides[i]), titles[i]);
        ASSERT_EQ(package.pictures(slides[i]).size(), 1u) << titles[i];
        const std::string& png = package.parts.at(package.pictures(slides[i])[0]);
        EXPECT_GT(modelPixels(png), 1000) << titles[i] << ": the picture shows the model";
        pictures.insert(png);
    }
    EXPECT_GT(pictures.size(), 4u) << "the views differ";
    EXPECT_EQ(package.body(slides[0]).rfind("DIMENSIONS\nLength : 4.00 m\nWidth : 2.00 m\nDepth : 1.00 m\nATTRIBUTES", 0), 0u)
        << package.body(slides[0]);
    EXPECT_NE(package.body(slides[0]).find("Density : 7850.00Kg/m\xC2\xB3"), std::string::npos);
}

TEST_F(SlidePicturesGl, ModelViewSlidesComeInKeyOrderAndEachSaveKeepsItsOwnSwitches)
{
    ASSERT_NE(exporter.get(), nullptr);
    build(true);
    const DocumentState before = state();
    const fs::path deck = target("views.pptx");
    ASSERT_EQ(exporter->save(deck.wstring().c_str(), view.doc, nullptr, nullptr), 0);
    EXPECT_TRUE(state() == before) << "the open document is as it was";
    const slidetest::Package package = slidetest::readPackage(deck.string());
    const std::vector<std::string> slides = package.slides();
    ASSERT_EQ(slides.size(), 4u);
    EXPECT_EQ(package.title(slides[1]), "View 3");
    EXPECT_EQ(package.title(slides[2]), "View 7");
    EXPECT_EQ(package.title(slides[3]), "View 12");

    // Clipping switched off by the user before the next export stays off after it.
    clipping->clippingOn = false;
    const DocumentState off = state();
    ASSERT_EQ(exporter->save(target("again.pptx").wstring().c_str(), view.doc, nullptr, nullptr), 0);
    EXPECT_TRUE(state() == off);
}

TEST_F(SlidePicturesGl, ADocumentThatCannotBeDrawnGivesNoDeck)
{
    ASSERT_NE(exporter.get(), nullptr);
    build(false);
    view.doc->setSchema(bvxsg::SID_RENDER_INFRA, std::make_shared<bvxgl::SCRenderInfra>());
    bvxtest::RecordingStatus status;
    const fs::path deck = target("undrawn.pptx");
    EXPECT_EQ(exporter->save(deck.wstring().c_str(), view.doc, nullptr, &status), -1);
    EXPECT_FALSE(status.last.empty());
}
