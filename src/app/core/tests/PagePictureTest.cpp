// Where the picture of a document goes on a printed page, what is printable, and the picture
// itself, drawn on a headless context without a window: white paper, black lines, the view's
// own look untouched. The picture of the first test is kept as app_core_page_picture.png.
#include "app/core/PagePicture.h"
#include "renderer/ImageRenderer.h"

#ifdef BVX_HAVE_RENDERER
#include "data/IPairFunctor.h"
#include "data/SchemaIds.h"
#include "platform/TextCodec.h"
#include "renderer/RenderContexts.h"
#include "renderer/SCRenderInfra.h"
#include "renderer/manip/BlackPlRenderer.h"
#include "renderer/tests/RendererDoubles.h"
#include "renderer/tests/ViewSetUp.h"
#include "rendertools/ImageWriter.h"
#include "rendertools/OverlayGeometry.h"
#include "testsupport/DocumentBuilder.h"
#endif

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace {

using bvxapp::PageRect;

struct FitCase
{
    const char* name;
    unsigned int imageWidth, imageHeight;
    int pageWidth, pageHeight;
    PageRect expected;
};

TEST(PagePictureTest, FitsThePictureIntoThePageKeepingItsShape)
{
    const FitCase cases[] = {
        // A wide view on a portrait page takes the page's width, centred vertically.
        {"wide on portrait", 1200, 600, 850, 1100, {0, 337, 850, 425}},
        // A wide view on a landscape page that is wider still takes the full height.
        {"wide on wider landscape", 1200, 600, 3300, 1275, {375, 0, 2550, 1275}},
        // A view wider than the landscape page takes the width, never more than the page.
        {"very wide on landscape", 2000, 500, 1100, 850, {0, 287, 1100, 275}},
        // A tall view on a landscape page takes the height, centred horizontally.
        {"tall on landscape", 300, 900, 1100, 850, {408, 0, 283, 850}},
        {"same shape", 400, 300, 800, 600, {0, 0, 800, 600}},
        // Odd sizes: a one-pixel-high picture keeps at least one row.
        {"one row", 5000, 1, 850, 1100, {0, 549, 850, 1}},
        {"odd page", 7, 3, 101, 99, {0, 28, 101, 43}},
    };
    for (const FitCase& c : cases) {
        const PageRect r = bvxapp::fitToPage(c.imageWidth, c.imageHeight, c.pageWidth, c.pageHeight);
        EXPECT_EQ(r.x, c.expected.x) << c.name;
        EXPECT_EQ(r.y, c.expected.y) << c.name;
        EXPECT_EQ(r.width, c.expected.width) << c.name;
        EXPECT_EQ(r.height, c.expected.height) << c.name;
        EXPECT_LE(r.x + r.width, c.pageWidth) << c.name;
        EXPECT_LE(r.y + r.height, c.pageHeight) << c.name;
    }
}

TEST(PagePictureTest, EmptySizesGiveAnEmptyPlace)
{
    EXPECT_TRUE(bvxapp::fitToPage(0, 600, 850, 1100).empty());
    EXPECT_TRUE(bvxapp::fitToPage(800, 0, 850, 1100).empty());
    EXPECT_TRUE(bvxapp::fitToPage(800, 600, 0, 1100).empty());
    EXPECT_TRUE(bvxapp::fitToPage(800, 600, 850, -5).empty());
    EXPECT_TRUE(bvxapp::fitToPage(0, 0, 0, 0).empty());
}

TEST(PagePictureTest, ReadBackRowsLoseTheirPaddingAndComeTopRowFirst)
{
    // Widths with 4 (a multiple of 4) and 1 to 3 padding pixels a row; padding marked 0xEE.
    for (unsigned int width : {4u, 5u, 7u, 8u}) {
        const unsigned int height = 3, stride = (width + 4) / 4 * 4;
        std::vector<unsigned char> rgba(static_cast<size_t>(stride) * height * 4, 0xEE);
        for (unsigned int r = 0; r < height; ++r)
            for (unsigned int x = 0; x < width; ++x) {
                unsigned char* p = &rgba[(static_cast<size_t>(r) * stride + x) * 4];
                p[0] = static_cast<unsigned char>(r);
                p[1] = static_cast<unsigned char>(x);
                p[2] = 7;
                p[3] = 255;
            }
        const bvxapp::RgbImage image = bvxapp::fromReadBack(rgba.data(), width, height);
        ASSERT_EQ(image.width, width);
        ASSERT_EQ(image.height, height);
        ASSERT_EQ(image.rgb.size(), static_cast<size_t>(width) * height * 3);
        for (unsigned int row = 0; row < height; ++row)
            for (unsigned int x = 0; x < width; ++x) {
                const unsigned char* p = &image.rgb[(static_cast<size_t>(row) * width + x) * 3];
                EXPECT_EQ(p[0], height - 1 - row) << width << ": bottom row last";
                EXPECT_EQ(p[1], x) << width << ": no padding pixel taken";
                EXPECT_EQ(p[2], 7) << width;
            }
    }
    EXPECT_TRUE(bvxapp::fromReadBack(nullptr, 4, 4).empty());
}

TEST(PagePictureTest, NoDocumentIsNotPrintable)
{
    const bvxapp::PagePicture picture(nullptr);
    EXPECT_FALSE(picture.canPrint());
    EXPECT_TRUE(picture.place(850, 1100).empty());
    EXPECT_TRUE(picture.render({0, 0, 850, 1100}).empty());
}

} // namespace

#ifdef BVX_HAVE_RENDERER
namespace {

using bvxtest::P3;
typedef std::array<int, 3> RGB;

// The view's size; its pictures are printed on a page of twice that size, 192 pixels wide: a
// multiple of 4, so the read-back rows carry 4 padding pixels.
const unsigned int kWidth = 96;
const unsigned int kHeight = 80;
const bvxmath::Tuple<float, 4> kViewBackground(0.2f, 0.3f, 0.8f, 1.0f);

class RefuseAll : public bvxsg::IPairFunctor
{
public:
    bool apply(const int&) const override { return false; }
};

bool black(const RGB& c) { return c[0] < 60 && c[1] < 60 && c[2] < 60; }
bool white(const RGB& c) { return c[0] == 255 && c[1] == 255 && c[2] == 255; }
bool green(const RGB& c) { return c[1] > c[0] + 60 && c[1] > c[2] + 60; }
bool red(const RGB& c) { return c[0] > c[1] + 60 && c[0] > c[2] + 60; }

// A red plate at x -2.5..0.5 and a green vertical wire at x 1.5, three pixels wide, in a view
// with a flat blue background, drawn once by its canvas on a headless context; the canvas
// factory lives in the render-infrastructure table, as after a display.
class PaperPicture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        viewContext = std::make_shared<bvxgl::RCBitmap>(kWidth, kHeight);
        ASSERT_TRUE(viewContext->create());
        screen = std::make_shared<bvxgl::RCBackBufferReader>(kWidth, kHeight, viewContext);

        bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Records);
        const int root = b.addNode(L"Root");
        b.setBox(root, P3(-3, -3, -1), P3(3, 3, 1));
        const int plate = b.addNode(L"Plate", root);
        b.setBox(plate, P3(-2.5f, -2, 0), P3(0.5f, 2, 0));
        b.addTriangleStrip(plate, {{-2.5f, -2, 0}, {0.5f, -2, 0}, {-2.5f, 2, 0}, {0.5f, 2, 0}}, -1,
                           b.addMaterial(0.9f, 0.1f, 0.1f));
        const int wire = b.addNode(L"Wire", root);
        b.setBox(wire, P3(1.5f, -2.5f, 0), P3(1.5f, 2.5f, 0));
        b.addPolyline(wire, {{1.5f, -2.5f, 0}, {1.5f, 2.5f, 0}}, -1, b.addLineMaterial(0.1f, 0.8f, 0.1f, 3.0f));
        model = b.build();
        view = viewsetup::makeView(model, screen, viewsetup::box(-3, -3, -1, 3, 3, 1), kWidth, kHeight);
        document = view.doc;
        renderer = view.renderer;
        auto renderers = bvxgl::createRendererFactory();
        renderer->backgroundRenderer = renderers->createBackgroundRenderer(renderers->createMeshRenderer(
            bvxglutils::BackgroundUtils::createMesh(kViewBackground, kViewBackground)));
        infra = std::make_shared<bvxgl::SCRenderInfra>();
        infra->canvasFactory = factory;
        document->setSchema(bvxsg::SID_RENDER_INFRA, infra);
        renderer->canvases.push_back(factory->createCanvas(screen, document));
        renderer->canvases.front()->OnSize(0, 0, kWidth, kHeight);
        drawView();

        background = renderer->backgroundRenderer;
        postRenderers = renderer->postRenderers.size();
        polylineFilters = model.rt->visibility.filter2.size();
        textFilters = model.rt->visibility.filter4.size();
    }
    void TearDown() override
    {
        renderer->canvases.clear();
        view = viewsetup::View();
        document.reset();
        renderer.reset();
        viewContext->destroy();
    }

    // The view's frame as the screen shows it, top row first.
    bvxapp::RgbImage drawView()
    {
        renderer->canvases.front()->Invalidate();
        renderer->canvases.front()->OnDraw();
        return bvxapp::fromReadBack(screen->getData().get(), kWidth, kHeight);
    }
    bvxapp::RgbImage print() const
    {
        const bvxapp::PagePicture picture(document);
        return picture.render(picture.place(static_cast<int>(2 * kWidth), static_cast<int>(2 * kHeight)));
    }

    // The view's tables are those it had before printing: its background, post-renderers and
    // pair filters, its runtime table, drawing enabled, and no context lent to the picture.
    void expectViewAsBefore() const
    {
        EXPECT_EQ(renderer->backgroundRenderer, background);
        EXPECT_EQ(renderer->postRenderers.size(), postRenderers);
        for (const auto& post : renderer->postRenderers)
            EXPECT_FALSE(std::dynamic_pointer_cast<bvxgl::BlackPlRenderer>(post));
        EXPECT_EQ(document->getSchema(bvxsg::SID_SCENE_RT), model.rt);
        EXPECT_EQ(model.rt->visibility.filter2.size(), polylineFilters);
        EXPECT_EQ(model.rt->visibility.filter4.size(), textFilters);
        EXPECT_TRUE(renderer->drawEnabled);
        EXPECT_FALSE(infra->renderContext);
    }

    static RGB at(const bvxapp::RgbImage& image, unsigned int x, unsigned int y)
    {
        const unsigned char* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
        return {p[0], p[1], p[2]};
    }
    static int count(const bvxapp::RgbImage& image, bool (*is)(const RGB&))
    {
        int n = 0;
        for (unsigned int y = 0; y < image.height; ++y)
            for (unsigned int x = 0; x < image.width; ++x)
                n += is(at(image, x, y)) ? 1 : 0;
        return n;
    }
    static void save(const bvxapp::RgbImage& image, const std::string& name)
    {
        const unsigned int stride = (image.width + 4) / 4 * 4;
        std::vector<unsigned char> rgba(static_cast<size_t>(stride) * image.height * 4, 0);
        for (unsigned int y = 0; y < image.height; ++y)
            for (unsigned int x = 0; x < image.width; ++x) {
                unsigned char* p = &rgba[(static_cast<size_t>(image.height - 1 - y) * stride + x) * 4];
                const RGB c = at(image, x, y);
                p[0] = static_cast<unsigned char>(c[0]);
                p[1] = static_cast<unsigned char>(c[1]);
                p[2] = static_cast<unsigned char>(c[2]);
                p[3] = 255;
            }
        bvxglutils::ImageWriter writer;
        EXPECT_TRUE(writer.write(image.width, image.height, rgba.data(),
                                 bvxsys::fromUtf8(std::string(BVX_TEST_BIN_DIR) + "/" + name + ".png")))
            << writer.lastError();
    }

    std::shared_ptr<bvxgl::RCBitmap> viewContext;
    std::shared_ptr<bvxgl::RCBackBufferReader> screen;
    bvxtest::TestDocument model;
    viewsetup::View view;
    std::shared_ptr<bvx::DocumentImpl> document;
    std::shared_ptr<bvxgl::SCRenderer> renderer;
    std::shared_ptr<bvxgl::SCRenderInfra> infra;
    std::shared_ptr<rdoubles::FakeCanvasFactory> factory = std::make_shared<rdoubles::FakeCanvasFactory>();
    std::shared_ptr<bvxgl::IRenderer> background;
    size_t postRenderers = 0;
    int polylineFilters = 0;
    int textFilters = 0;
};

} // namespace

TEST_F(PaperPicture, WhitePaperBlackLinesAndTheViewKeepsItsOwnLook)
{
    const bvxapp::RgbImage page = print();
    ASSERT_FALSE(page.empty());
    save(page, "app_core_page_picture");
    EXPECT_EQ(factory->printCanvasesAsked, 1);
    ASSERT_EQ(page.width, 2 * kWidth);
    ASSERT_EQ(page.height, 2 * kHeight);

    // White paper in the corners and down the last column (no padding pixel in the rows).
    for (unsigned int y = 0; y < page.height; ++y)
        EXPECT_TRUE(white(at(page, page.width - 1, y))) << y;
    EXPECT_TRUE(white(at(page, 0, 0)));
    EXPECT_TRUE(white(at(page, 0, page.height - 1)));
    // The plate in its colour, the wire in black and never in its own green.
    EXPECT_GT(count(page, red), 2000);
    EXPECT_EQ(count(page, green), 0);
    // The wire stands upright: every row that shows it shows it in the same columns, so the
    // rows were neither shifted nor sheared by the padding. It is drawn two pixels wide on a
    // picture twice the view's size, so that it keeps its weight on paper (one pixel would
    // show only in greys here).
    std::set<unsigned int> wireColumns;
    unsigned int wireRows = 0;
    for (unsigned int y = 0; y < page.height; ++y) {
        bool found = false;
        for (unsigned int x = page.width / 2; x < page.width; ++x)
            if (black(at(page, x, y))) {
                wireColumns.insert(x);
                found = true;
            }
        wireRows += found ? 1 : 0;
    }
    EXPECT_GT(wireRows, page.height / 2);
    ASSERT_FALSE(wireColumns.empty());
    EXPECT_LE(*wireColumns.rbegin() - *wireColumns.begin(), 3u);

    // The view afterwards: its own tables, its blue background and its green wire.
    expectViewAsBefore();
    const bvxapp::RgbImage onScreen = drawView();
    const RGB corner = at(onScreen, 0, 0);
    EXPECT_NEAR(corner[0], 51, 3);
    EXPECT_NEAR(corner[1], 77, 3);
    EXPECT_NEAR(corner[2], 204, 3);
    EXPECT_GT(count(onScreen, green), 40);
    EXPECT_EQ(count(onScreen, black), 0);
}

// The rows of the picture's runtime copy are hidden by filters that hold that copy: they are
// taken out when the picture goes, so that the copy goes too (a preview prints on every redraw).
TEST_F(PaperPicture, ThePicturesRuntimeCopyIsFreedWithThePicture)
{
    infra->renderContext = renderer->renderContext;
    std::weak_ptr<bvxsg::Schema> copy;
    {
        const bvxgl::ImageRenderer picture(document, 2 * kWidth, 2 * kHeight, false, bvxgl::ImageRenderer::PAPER);
        ASSERT_EQ(picture.state(), bvxgl::ImageRenderer::OWN_COPY);
        copy = picture.getSchema(bvxsg::SID_SCENE_RT);
        ASSERT_FALSE(copy.expired());
        ASSERT_NE(copy.lock(), model.rt);
    }
    infra->renderContext.reset();
    EXPECT_TRUE(copy.expired());
    expectViewAsBefore();
}

TEST_F(PaperPicture, ALineTheViewHidesStaysOffThePaper)
{
    model.rt->visibility.filter2.push_front(std::make_shared<RefuseAll>());
    polylineFilters = model.rt->visibility.filter2.size();
    const bvxapp::RgbImage page = print();
    ASSERT_FALSE(page.empty());
    EXPECT_GT(count(page, red), 2000);
    EXPECT_EQ(count(page, black), 0);
    expectViewAsBefore();
}

TEST_F(PaperPicture, APageThatCannotBeDrawnIsAbandonedAndTheViewPutBack)
{
    struct Case
    {
        const char* name;
        bool printCanvas;      // the factory makes a print canvas
        bool viewContext;      // the view's context still exists (a framebuffer can be made)
    };
    for (const Case c : {Case{"no print canvas", false, true}, Case{"no framebuffer", true, false}}) {
        factory->printCanvases = c.printCanvas;
        if (!c.viewContext)
            viewContext->destroy();
        EXPECT_TRUE(print().empty()) << c.name;
        expectViewAsBefore();
    }
    EXPECT_EQ(factory->printCanvasesAsked, 1);   // no canvas is asked for without a framebuffer
}
#endif
