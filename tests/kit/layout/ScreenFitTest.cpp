#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutFixture.h"
#include "kit/layout/ScreenFit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace kh {
namespace {

using Facts = GameInfo::DeviceFacts;
using reel::Rectangle;
using test::LayoutFixture;

using test::kEps;
using test::kPortrait;

class ScreenFitTest : public LayoutFixture {};

// The palm band is one length on the screen, 4 % of its short side, whatever each axis's
// stretch: on a 1080 x 1920 phone 43.2 pixels, 15 units across and 11.52 down.
TEST_F(ScreenFitTest, ThePalmBandIsOneScreenLengthOnEveryEdge) {
    GameInfo::init(nullptr, 375, 512, false, Facts{"Android 13", 1080, 1920, 420, "en", kPortrait});
    EXPECT_NEAR(ScreenFit::marginX() * GameInfo::stageScaleX(), 43.2, kEps);
    EXPECT_NEAR(ScreenFit::marginY() * GameInfo::stageScaleY(), 43.2, kEps);
    const Rectangle safe = ScreenFit::safeArea();
    EXPECT_NEAR(safe.x, 15, kEps);
    EXPECT_NEAR(safe.y, 11.52, kEps);
    EXPECT_NEAR(safe.right(), 375 - 15, kEps);
    EXPECT_NEAR(safe.bottom(), 512 - 11.52, kEps);
}

TEST_F(ScreenFitTest, FitShareShrinksOnlyWhatIsTooLarge) {
    const Rectangle area{0, 0, 300, 400};
    EXPECT_DOUBLE_EQ(ScreenFit::fitShare(200, 100, area), 1);
    EXPECT_DOUBLE_EQ(ScreenFit::fitShare(600, 100, area), 0.5);
    EXPECT_DOUBLE_EQ(ScreenFit::fitShare(600, 1600, area), 0.25);
}

struct PlaceCase {
    const char* name;
    Rectangle box, avoid, area;
    Rectangle placed;
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.name;
}

class PlaceApart : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceApart, GoesWhereItIsClearOfTheAvoidedBoxAndInsideTheArea) {
    const PlaceCase& c = GetParam();
    const Rectangle placed = ScreenFit::placeApart(c.box, c.avoid, c.area, 10);
    EXPECT_NEAR(placed.x, c.placed.x, kEps);
    EXPECT_NEAR(placed.y, c.placed.y, kEps);
    EXPECT_DOUBLE_EQ(placed.width, c.box.width);
    EXPECT_DOUBLE_EQ(placed.height, c.box.height);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceApart,
    ::testing::Values(
        // Clear already: it stays.
        PlaceCase{
            "clear", {0, 300, 100, 50}, {100, 100, 80, 80}, {0, 0, 375, 512}, {0, 300, 100, 50}},
        // Clear but over the edge: pulled inside.
        PlaceCase{"over_the_edge",
                  {300, 300, 100, 50},
                  {100, 100, 80, 80},
                  {0, 0, 375, 512},
                  {275, 300, 100, 50}},
        // Over the face: below it, by the gap.
        PlaceCase{"below",
                  {100, 120, 200, 100},
                  {100, 100, 80, 80},
                  {0, 0, 375, 512},
                  {100, 190, 200, 100}},
        // No room below: above it.
        PlaceCase{"above",
                  {100, 380, 200, 100},
                  {100, 350, 80, 80},
                  {0, 0, 375, 512},
                  {100, 240, 200, 100}},
        // No room above or below: beside it.
        PlaceCase{"beside",
                  {50, 100, 100, 300},
                  {60, 50, 80, 400},
                  {0, 0, 375, 512},
                  {150, 100, 100, 300}},
        // Nowhere clear: where it covers least (here, where it was).
        PlaceCase{"least_covered",
                  {0, 0, 300, 300},
                  {50, 50, 250, 250},
                  {0, 0, 320, 320},
                  {0, 0, 300, 300}}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace kh
