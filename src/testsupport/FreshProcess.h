#pragma once
// Runs a test's checks in a new run of the test program that runs only this test, for what a
// process decides once (the interface language, say): the program stays correct run whole.
// The checks' failures are reported by the new run and fail the test here.
//
//   TEST(Labels, German) { BVX_IN_FRESH_PROCESS({ writeLanguage(L"de"); EXPECT_EQ(...); }); }
#include <gtest/gtest.h>

#include <cstdlib>

// The checks are the body of a lambda (so that their commas stay out of gtest's macros); an
// ASSERT ends them.
#define BVX_IN_FRESH_PROCESS(...)                                                               \
    do {                                                                                         \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                          \
        const auto bvxFreshChecks = [&]() __VA_ARGS__;                                           \
        EXPECT_EXIT(                                                                             \
            {                                                                                    \
                bvxFreshChecks();                                                                \
                std::exit(::testing::Test::HasFailure() ? 1 : 0);                                \
            },                                                                                   \
            ::testing::ExitedWithCode(0), "");                                                   \
    } while (0)
