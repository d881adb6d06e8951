// The entry points of a module answer a failure, never an exception, when their object cannot
// be made, in both forms of the reference the hosts hand in.
#include "platform/ModuleEntry.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct Made {
    virtual ~Made() = default;
    static int alive;
};
int Made::alive = 0;

struct Good : Made {
    Good() { ++alive; }
    ~Good() override { --alive; }
};

struct Throwing : Made {
    Throwing() { throw std::runtime_error("no room"); }
};

} // namespace

BVX_MODULE_ENTRY(createGoodTyped, destroyGoodTyped, Made, Made*, new Good())
BVX_MODULE_ENTRY(createThrowingTyped, destroyThrowingTyped, Made, Made*, new Throwing())
BVX_MODULE_ENTRY(createGoodUntyped, destroyGoodUntyped, Made, void*, new Good())
BVX_MODULE_ENTRY(createThrowingUntyped, destroyThrowingUntyped, Made, void*, new Throwing())

TEST(ModuleEntry, MadeObjectsAreHandedOverAndFailuresAnswerFailWithNull)
{
    Made* typed = reinterpret_cast<Made*>(0x1);
    EXPECT_EQ(createGoodTyped(typed), 0);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(Made::alive, 1);
    EXPECT_EQ(destroyGoodTyped(typed), 0);
    EXPECT_EQ(typed, nullptr);
    EXPECT_EQ(Made::alive, 0);
    EXPECT_EQ(destroyGoodTyped(typed), 0); // nothing for null

    void* untyped = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(createGoodUntyped(untyped), 0);
    ASSERT_NE(untyped, nullptr);
    EXPECT_EQ(destroyGoodUntyped(untyped), 0);
    EXPECT_EQ(untyped, nullptr);
    EXPECT_EQ(Made::alive, 0);

    // A constructor that throws: kEFail and null, in both forms.
    typed = reinterpret_cast<Made*>(0x1);
    EXPECT_EQ(createThrowingTyped(typed), bvxsys::kEFail);
    EXPECT_EQ(typed, nullptr);
    untyped = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(createThrowingUntyped(untyped), bvxsys::kEFail);
    EXPECT_EQ(untyped, nullptr);
}
