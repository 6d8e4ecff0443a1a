/*
 * Checks the geometry that places an upright picture in an output of any shape, and the limit on
 * how densely it is drawn. One function picks the rectangle for the picture, another maps pointer
 * positions through such a rectangle onto the stage, and the last lowers a pixel ratio when the
 * canvas would grow too large. They are pure calculations, so the cases can run in any order.
 */
#include "reel/app/Viewport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace reel {

// A failure shows the viewport, not its bytes.
[[maybe_unused]] static void PrintTo(const Viewport& v, std::ostream* os) {
    *os << "{" << v.x << ", " << v.y << ", " << v.width << " x " << v.height << "}";
}

namespace {

struct PortraitFitCase {
    const char* name;
    int width;
    int height;
    double aspect;
    Viewport expected;
};

class FitPortraitTest : public ::testing::TestWithParam<PortraitFitCase> {};

TEST_P(FitPortraitTest, PlacesTheUprightPicture) {
    const PortraitFitCase& c = GetParam();
    EXPECT_EQ(fitPortrait(c.width, c.height, c.aspect), c.expected);
}

// Widths round to the nearest pixel: 780 * 780 / 1688 = 360.4 gives 360, and 1640 * 1640 / 2360 =
// 1139.7 gives 1140. The left edge is half of the spare width, cut to a whole pixel: (1001 - 250)
// / 2 = 375.5 gives 375.
INSTANTIATE_TEST_SUITE_P(
    Outputs, FitPortraitTest,
    ::testing::Values(
        // Upright, the layout follows the output: the picture is all of it.
        PortraitFitCase{"upright_phone", 780, 1688, 0.5, {0, 0, 780, 1688}},
        PortraitFitCase{"square", 800, 800, 0.5, {0, 0, 800, 800}},
        // Sideways: full height, the aspect's width, in the middle.
        PortraitFitCase{"phone_sideways", 1688, 780, 780.0 / 1688.0, {664, 0, 360, 780}},
        PortraitFitCase{"tablet_sideways", 2360, 1640, 1640.0 / 2360.0, {610, 0, 1140, 1640}},
        PortraitFitCase{"odd_width_rounds_to_the_left", 1001, 500, 0.5, {375, 0, 250, 500}},
        // A wide aspect is no portrait: at most square.
        PortraitFitCase{"aspect_above_one", 1000, 500, 2.0, {250, 0, 500, 500}},
        PortraitFitCase{"no_aspect_fills", 1000, 500, 0.0, {0, 0, 1000, 500}}),
    [](const ::testing::TestParamInfo<PortraitFitCase>& p) { return std::string(p.param.name); });

TEST(ThroughViewportTest, MapsTheOutputOntoTheLetterboxedStage) {
    // A 1000 x 500 output with the picture at 375..625: a stage of 375 x 512.
    const Viewport v{375, 0, 250, 500};
    // Takes output pixels and turns them into the stretched stage units that the function expects.
    // Output x 500 goes in as 187.5 and comes back as (500 - 375) / 250 * 375 = 187.5.
    auto at = [&](double outX, double outY) {
        // As window events arrive: stretched over the whole output.
        return throughViewport({outX / 1000 * 375, outY / 500 * 512}, v, 1000, 500, 375, 512);
    };
    EXPECT_DOUBLE_EQ(at(375, 0).x, 0);
    EXPECT_DOUBLE_EQ(at(625, 500).x, 375);
    EXPECT_DOUBLE_EQ(at(625, 500).y, 512);
    EXPECT_DOUBLE_EQ(at(500, 250).x, 187.5);
    EXPECT_DOUBLE_EQ(at(500, 250).y, 256);
    // Positions on the sides are not clamped to the edge: x 100 maps to (100 - 375) / 250 * 375 =
    // -412.5, so a press there cannot land on the picture's border.
    EXPECT_LT(at(100, 250).x, 0) << "a side is off the stage";
    EXPECT_GT(at(900, 250).x, 375);
}

TEST(ThroughViewportTest, AWholeOutputViewportChangesNothing) {
    const Point p = throughViewport({120, 300}, {0, 0, 780, 1688}, 780, 1688, 375, 512);
    EXPECT_DOUBLE_EQ(p.x, 120);
    EXPECT_DOUBLE_EQ(p.y, 300);
}

struct DensityCase {
    const char* name;
    double ratio, cssWidth, cssHeight, expected;
};

class CappedDrawingRatioTest : public ::testing::TestWithParam<DensityCase> {};

TEST_P(CappedDrawingRatioTest, DrawsNoMorePixelsThanThePhoneAtTwo) {
    const DensityCase& c = GetParam();
    const double ratio = cappedDrawingRatio(c.ratio, c.cssWidth, c.cssHeight);
    EXPECT_NEAR(ratio, c.expected, 1e-3);
    // The ratio applies to both axes, so the pixels grow with its square. The extra pixel allows
    // for rounding in the square root.
    EXPECT_LE(c.cssWidth * ratio * c.cssHeight * ratio, kMaxCanvasPixels + 1);
}

// The limit matches the first phone, 390 * 844 * 4 = 1316640 pixels. The tablet has 967600 at a
// ratio of one, so it gets sqrt(1316640 / 967600) = 1.1665. The last case is over the limit even
// at one and drops below it, while screens under the limit keep the ratio they came with.
INSTANTIATE_TEST_SUITE_P(
    Screens, CappedDrawingRatioTest,
    ::testing::Values(DensityCase{"phone_at_two", 2, 390, 844, 2},
                      DensityCase{"small_phone_keeps_its_ratio", 2, 320, 568, 2},
                      DensityCase{"phone_sideways", 2, 844, 390, 2},
                      DensityCase{"tablet_at_two", 2, 820, 1180, 1.1665},
                      DensityCase{"desktop_at_one", 1, 1280, 900, 1},
                      DensityCase{"big_picture_at_one", 1, 1054, 1440, 0.9314}),
    [](const ::testing::TestParamInfo<DensityCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace reel
