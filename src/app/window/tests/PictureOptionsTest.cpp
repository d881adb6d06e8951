// What the picture question offers: the last choice, the view's size for a side never chosen,
// the height in the view's proportions when they are kept.
#include "app/window/PictureOptionsDialog.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureOptions, OfferFromTheLastChoiceAndTheView)
{
    struct Case {
        const char* name;
        bvxapp::PictureChoice last;
        int viewWidth, viewHeight;
        int width, height;
    };
    const Case cases[] = {
        {"nothing chosen: the view's size", {0, 0, true, false}, 1200, 700, 1200, 700},
        {"a width in the view's proportions", {1920, 333, true, false}, 1600, 900, 1920, 1080},
        {"a size of its own", {640, 640, false, false}, 1600, 900, 640, 640},
        {"a width only", {800, 0, false, false}, 1000, 500, 800, 400},
        {"no view", {0, 0, true, false}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bvxview::PictureRequest r = bvxview::pictureRequest(c.last, c.viewWidth, c.viewHeight, true);
        EXPECT_EQ(r.choice.width, c.width);
        EXPECT_EQ(r.choice.height, c.height);
    }
}

} // namespace
