/*
 * Checks the easing curves through their lookup by name. One parameterised suite compares chosen
 * points with known values, a second checks both ends of each listed curve, and a plain test
 * covers the lookup itself. A curve missing from the table stops its case before the null function
 * could be called.
 */
#include "reel/tween/Easing.h"

#include <gtest/gtest.h>

#include <string>

namespace reel {
namespace {

struct CurvePoint {
    const char* name;
    double t;
    double expected;
};

class EasingCurveTest : public ::testing::TestWithParam<CurvePoint> {};

TEST_P(EasingCurveTest, MatchesTheStandardCurve) {
    const auto& c = GetParam();
    const Easing f = ease::byName(c.name);
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_NEAR(f(c.t), c.expected, 1e-6) << c.name << " at " << c.t;
}

// The values follow from the formulas: quadOut at 0.5 is 1 - 0.5 * 0.5 = 0.75, and quadInOut at
// 0.25 is 2 * 0.0625 = 0.125. For bounceOut, 1 / 2.75 is the first touch of the end value, as
// 7.5625 * t * t is 1 there.
INSTANTIATE_TEST_SUITE_P(
    Points, EasingCurveTest,
    ::testing::Values(CurvePoint{"linear", 0.3, 0.3}, CurvePoint{"quadIn", 0.5, 0.25},
                      CurvePoint{"quadOut", 0.5, 0.75}, CurvePoint{"quadInOut", 0.25, 0.125},
                      CurvePoint{"quadInOut", 0.75, 0.875},
                      // The back curves dip below 0 (or past 1) by about 10%.
                      CurvePoint{"backIn", 0.5, -0.0876975}, CurvePoint{"backOut", 0.5, 1.0876975},
                      CurvePoint{"backInOut", 0.5, 0.5}, CurvePoint{"backInOut", 0.25, -0.0996818},
                      CurvePoint{"elasticOut", 0.5, 1.015625},
                      CurvePoint{"bounceOut", 0.5, 0.765625},
                      CurvePoint{"bounceOut", 1 / 2.75, 1.0},
                      CurvePoint{"bounceOut", 0.9, 0.988125}, CurvePoint{"cubicIn", 0.5, 0.125},
                      CurvePoint{"cubicOut", 0.5, 0.875}, CurvePoint{"cubicInOut", 0.25, 0.0625},
                      CurvePoint{"cubicInOut", 0.75, 0.9375},
                      CurvePoint{"sineIn", 0.5, 0.29289321881345254},
                      CurvePoint{"sineOut", 0.5, 0.7071067811865476},
                      CurvePoint{"sineInOut", 0.25, 0.14644660940672627}),
    [](const auto& point) {
        // Some curves appear at several points, and gtest needs unique case names, so the index is
        // added to the curve's name.
        return std::string(point.param.name) + "_" + std::to_string(point.index);
    });

class EasingEndsTest : public ::testing::TestWithParam<const char*> {};

TEST_P(EasingEndsTest, StartsAtZeroAndEndsAtOne) {
    const Easing f = ease::byName(GetParam());
    ASSERT_NE(f, nullptr);
    // A tween relies on these ends to begin at its start value and finish on its target. The
    // tolerance allows for rounding in the formulas.
    EXPECT_NEAR(f(0), 0, 1e-12);
    EXPECT_NEAR(f(1), 1, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(All, EasingEndsTest,
                         ::testing::Values("linear", "quadIn", "quadOut", "quadInOut", "backIn",
                                           "backOut", "backInOut", "elasticOut", "bounceOut",
                                           "cubicIn", "cubicOut", "cubicInOut", "sineIn", "sineOut",
                                           "sineInOut"));

// The lookup is case-sensitive and gives null for an unknown name; a known name gives the very
// function, so its address can be compared.
TEST(EasingTableTest, UnknownNamesGiveNothing) {
    EXPECT_EQ(ease::byName("QuadOut"), nullptr);
    EXPECT_EQ(ease::byName(""), nullptr);
    EXPECT_EQ(ease::byName("quadOut"), &ease::quadOut);
}

}  // namespace
}  // namespace reel
