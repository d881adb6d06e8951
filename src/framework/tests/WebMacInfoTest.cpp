#include "framework/WebMacInfo.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <string>

TEST(WebMacInfoTest, AddressesHaveTheFixedFormatAndIndexIsChecked)
{
    bvx::MacInfo info;
    for (int i = 0; i < info.numMacIDs(); ++i) {
        const std::wstring id = info.getMacId(i);
        ASSERT_EQ(id.size(), 17u);
        for (std::size_t k = 0; k < id.size(); ++k) {
            if (k % 3 == 2)
                EXPECT_EQ(id[k], L'-');
            else
                EXPECT_TRUE(std::iswxdigit(id[k]) && !std::iswlower(id[k])) << id;
        }
    }
    EXPECT_EQ(info.getMacId(info.numMacIDs()), nullptr);
    EXPECT_EQ(info.getMacId(-1), nullptr);
}
