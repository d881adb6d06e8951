// The outlook bar tabs of the view tools each show a picture of their own: the built picture
// files of the Analytics and the Attributes tab exist and are not the same picture.
#include "resguitools/Resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string pictureBytes(int id)
{
    std::ifstream in(std::string(BVX_BIN_DIR) + "/" + bvxguires::kPictureFolder + std::to_string(id) + ".png",
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ResGuiToolsPictures, AnalyticsAndAttributesTabsHaveDistinctPictures)
{
    const struct
    {
        int analytics;
        int attributes;
    } pairs[] = {{bvxguires::kAnalyticsTabPicture, bvxguires::kAttributesTabPicture},
                 {bvxguires::kAnalyticsToolbarPicture, bvxguires::kAttributesToolbarPicture}};
    for (const auto& pair : pairs) {
        EXPECT_NE(pair.analytics, pair.attributes);
        const std::string analytics = pictureBytes(pair.analytics);
        const std::string attributes = pictureBytes(pair.attributes);
        ASSERT_FALSE(analytics.empty()) << pair.analytics;
        ASSERT_FALSE(attributes.empty()) << pair.attributes;
        EXPECT_NE(analytics, attributes) << pair.analytics << " / " << pair.attributes;
    }
}

} // namespace
