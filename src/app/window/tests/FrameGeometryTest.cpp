// The main window's first size on screens of several sizes, with and without a size kept from
// an earlier run, and the outlook bar's width.
#include "app/window/FrameGeometry.h"

#include <gtest/gtest.h>

namespace {

using bvxview::FrameLayout;

TEST(FrameGeometry, TheFirstWindowFitsTheWorkAreaItOpensOn)
{
    struct Case
    {
        const char* what;
        wxRect work;
        FrameLayout kept;
        wxRect expected;
    };
    const Case cases[] = {
        {"large screen, default size", {0, 0, 1600, 1000}, {}, {160, 100, 1280, 800}},
        {"laptop screen, default size", {0, 0, 1366, 768}, {}, {43, 0, 1280, 768}},
        {"laptop with a panel", {0, 27, 1366, 741}, {}, {43, 27, 1280, 741}},
        {"kept size", {0, 0, 1600, 1000}, {1000, 700, 0}, {300, 150, 1000, 700}},
        {"kept size of a larger screen", {0, 0, 1366, 768}, {1920, 1160, 0}, {0, 0, 1366, 768}},
        {"second screen", {1600, 0, 1024, 768}, {}, {1600, 0, 1024, 768}},
        {"half a kept size", {0, 0, 1366, 768}, {900, 0, 0}, {43, 0, 1280, 768}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bvxview::fitFrame(c.work, c.kept), c.expected) << c.what;
}

TEST(FrameGeometry, TheOutlookBarTakesItsKeptOrWantedWidthWithinTheWindow)
{
    EXPECT_EQ(bvxview::fitOutlookWidth(0, 300, 120, 1280), 300);
    EXPECT_EQ(bvxview::fitOutlookWidth(420, 300, 120, 1280), 420);
    EXPECT_EQ(bvxview::fitOutlookWidth(900, 300, 120, 1280), 640);
    EXPECT_EQ(bvxview::fitOutlookWidth(50, 300, 120, 1280), 120);
    EXPECT_EQ(bvxview::fitOutlookWidth(0, 300, 120, 200), 120);
}

TEST(FrameGeometry, TheLayoutIsKeptBetweenRuns)
{
    bvxview::writeFrameLayout({1111, 666, 333});
    const FrameLayout kept = bvxview::readFrameLayout();
    EXPECT_EQ(kept.width, 1111);
    EXPECT_EQ(kept.height, 666);
    EXPECT_EQ(kept.outlookWidth, 333);
}

} // namespace
