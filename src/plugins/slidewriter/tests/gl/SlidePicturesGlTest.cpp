// The slide exporter through its module, drawing its pictures off screen on the headless
// context: the slides of a model without and with model views, pictures that show the model,
// and the open document exactly as it was after every export.
#include "PlateFixture.h"

#include "testsupport/AnnotationLines.h"
#include "testsupport/RecordingStatus.h"

#include <set>

namespace {

namespace fs = std::filesystem;
using slidetest::DocumentState;
using slidetest::modelPixels;

class SlidePicturesGl : public slidetest::PlateFixture
{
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
    EXPECT_EQ(package.body(slides[0]).rfind(
                  "DIMENSIONS\nLength : 4.000 m\nWidth : 2.000 m\nDepth : 1.000 m\nATTRIBUTES", 0),
              0u)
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

TEST_F(SlidePicturesGl, TheAnnotationsOfAModelViewAreDrawnIntoItsSlide)
{
    // The GD&T annotations and sketches as the markup tool files them (PMI of kinds 2, 4, 5, 8,
    // the sketches 2), each a magenta line across the plate, shown by the root's view 7 only.
    ASSERT_NE(exporter.get(), nullptr);
    build(true, {}, [](bvxtest::DocumentBuilder& b, int root) {
        b.doc().pmi->viewPmis.addChild(7,
                                       bvxtest::addAnnotationLines(b, root, b.addLineMaterial(1, 0, 1, 3)));
    });
    const fs::path deck = target("annotations.pptx");
    ASSERT_EQ(exporter->save(deck.wstring().c_str(), view.doc, nullptr, nullptr), 0);
    const slidetest::Package package = slidetest::readPackage(deck.string());
    const std::vector<std::string> slides = package.slides();
    ASSERT_EQ(slides.size(), 4u);
    auto magentaPixels = [&](const std::string& slide) {
        const auto pictures = package.pictures(slide);
        if (pictures.size() != 1)
            return -1;
        const slidetest::Picture p = slidetest::readPicture(package.parts.at(pictures[0]));
        int n = 0;
        for (unsigned int y = 0; y < p.height; ++y)
            for (unsigned int x = 0; x < p.width; ++x) {
                const unsigned char* c = p.at(x, y);
                n += c[0] > 180 && c[1] < 90 && c[2] > 180;
            }
        return n;
    };
    ASSERT_EQ(package.title(slides[2]), "View 7");
    EXPECT_GT(magentaPixels(slides[2]), 200) << "the view's slide shows its annotations";
    EXPECT_EQ(magentaPixels(slides[1]), 0) << "another view's slide does not";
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
