/*
 * Checks how LayoutUtils converts between screen pixels and stage units, and how it sizes objects
 * so that they look undistorted although the stage is stretched differently on each axis. The
 * sizing tests first fix the stretch through GameInfo::init with a made-up device, then build a
 * box of known proportions and let LayoutUtils change its scale. Proportions are judged in screen
 * pixels, size times stretch, because equal stage units across and down are not equal lengths on
 * the screen. The last test covers the records kept by name.
 */
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutFixture.h"
#include "kit/layout/LayoutUtils.h"
#include "reel/display/Shape.h"
#include "reel/display/Sprite.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <memory>

namespace kh {
namespace {

using Facts = GameInfo::DeviceFacts;
using test::LayoutFixture;

using test::kEps;
using test::kPortrait;

// A box of w x h whose own origin is at (left, top) of its art.
std::shared_ptr<reel::Shape> box(double left, double top, double w, double h) {
    auto shape = std::make_shared<reel::Shape>();
    shape->graphics().beginFill(0xff8800);
    shape->graphics().drawRect(left, top, w, h);
    shape->graphics().endFill();
    return shape;
}

// How wide and high the object shows on the screen, in pixels.
double screenWidthOf(const reel::DisplayObject& o) {
    return o.width() * GameInfo::stageScaleX();
}
double screenHeightOf(const reel::DisplayObject& o) {
    return o.height() * GameInfo::stageScaleY();
}

class LayoutTest : public LayoutFixture {
  protected:
    // A 1080 x 1920 phone: 2.88 px per unit across, 3.75 down (stretched more down).
    void portraitPhone() {
        GameInfo::init(nullptr, 375, 512, false,
                       Facts{"Android 13", 1080, 1920, 420, "en", kPortrait});
    }
    // The same phone laid out as landscape: 5.12 across, 2.109375 down.
    void landscapePhone() {
        GameInfo::init(nullptr, 375, 512, false,
                       Facts{"Android 13", 1080, 1920, 420, "en", "<id>a.b</id>"});
    }
};

TEST_F(LayoutTest, ConversionsArePureRatios) {
    portraitPhone();
    EXPECT_DOUBLE_EQ(LayoutUtils::screenXToStageX(1080), 375);
    EXPECT_DOUBLE_EQ(LayoutUtils::screenYToStageY(960), 256);
    EXPECT_DOUBLE_EQ(LayoutUtils::screenWidthToStageWidth(288), 100);
    EXPECT_DOUBLE_EQ(LayoutUtils::screenHeightToStageHeight(375), 100);
    EXPECT_DOUBLE_EQ(LayoutUtils::stageWidthToScreenWidth(100), 288);
    EXPECT_DOUBLE_EQ(LayoutUtils::stageHeightToScreenHeight(100), 375);
    EXPECT_DOUBLE_EQ(LayoutUtils::stageXToScreenX(375), 1080);
    EXPECT_DOUBLE_EQ(LayoutUtils::stageYToScreenY(0), 0);
    for (double v : {0.0, 1.0, 333.3, 1919.0}) {
        EXPECT_NEAR(LayoutUtils::stageXToScreenX(LayoutUtils::screenXToStageX(v)), v, kEps);
        EXPECT_NEAR(LayoutUtils::stageYToScreenY(LayoutUtils::screenYToStageY(v)), v, kEps);
    }
}

TEST_F(LayoutTest, PointSizesFollowTheDensityClass) {
    portraitPhone();
    // 60 points at 420 dpi (factor 3) is 180 px, 48 stage units down.
    EXPECT_DOUBLE_EQ(LayoutUtils::screenHeightToStageHeight(60 * GameInfo::dpiScaleFactor()), 48);
}

TEST_F(LayoutTest, AdjustSizeShowsTheObjectUndistorted) {
    for (bool portrait : {true, false}) {
        // Without the reset the landscape round would keep the portrait stretch, since a second
        // init changes nothing.
        GameInfo::reset();
        portrait ? portraitPhone() : landscapePhone();
        auto b = box(0, 0, 100, 50);
        // In portrait the 100 x 50 box keeps its width, 288 px, and its height drops to 38.4
        // units, 144 px. In landscape the height stays and the width drops to about 41.2 units.
        LayoutUtils::adjustSize(*b);
        EXPECT_NEAR(screenWidthOf(*b) / screenHeightOf(*b), 2.0, kEps) << portrait;
        // The object shrinks along the more stretched axis only.
        const double smaller = std::min(GameInfo::stageScaleX(), GameInfo::stageScaleY());
        EXPECT_NEAR(screenWidthOf(*b), 100 * smaller, kEps);
    }
}

TEST_F(LayoutTest, AdjustSizeWithEqualStretchChangesNothing) {
    GameInfo::init(nullptr, 375, 512, false, Facts{"Android", 750, 1024, 320, "en", kPortrait});
    auto b = box(0, 0, 100, 50);
    LayoutUtils::adjustSize(*b);
    EXPECT_DOUBLE_EQ(b->width(), 100);
    EXPECT_DOUBLE_EQ(b->height(), 50);
}

TEST_F(LayoutTest, AdjustWidthToAndHeightTo) {
    portraitPhone();
    auto w = box(0, 0, 80, 40);
    // The earlier scale must not matter, only the art and the width asked for. 200 units are 576
    // px, so the height has to become 288 px, which is 76.8 units.
    w->setScale(3);
    LayoutUtils::adjustWidthTo(*w, 200);
    EXPECT_NEAR(w->width(), 200, kEps);
    EXPECT_NEAR(screenWidthOf(*w) / screenHeightOf(*w), 2.0, kEps);

    auto h = box(0, 0, 80, 40);
    // Distorts the box beforehand, so the proportions have to come from the art itself and not
    // from its present size.
    h->setScaleX(0.1);
    LayoutUtils::adjustHeightTo(*h, 30);
    EXPECT_NEAR(h->height(), 30, kEps);
    EXPECT_NEAR(screenWidthOf(*h) / screenHeightOf(*h), 2.0, kEps);
}

struct RecCase {
    bool portrait;
    reel::Rectangle art;
    reel::Rectangle rect;
};

class AdjustSizeToRecTest : public LayoutTest, public ::testing::WithParamInterface<RecCase> {};

TEST_P(AdjustSizeToRecTest, FitsCentredWithProportionsKept) {
    const RecCase c = GetParam();
    c.portrait ? portraitPhone() : landscapePhone();
    auto parent = std::make_shared<reel::Sprite>();
    auto b = box(c.art.x, c.art.y, c.art.width, c.art.height);
    parent->addChild(b);
    // Too large on purpose: 40 x 20 at scale 7 would be 280 x 140 and overflow the first
    // rectangle, so the fit must replace the scale and not build on it.
    b->setScale(7);
    LayoutUtils::adjustSizeToRec(*b, c.rect);

    // The bounds are taken in the parent's coordinates, since the origin may lie in the middle of
    // the art or outside it, and then x and y do not tell where the art shows.
    const reel::Rectangle placed = b->getBounds(parent.get());
    EXPECT_NEAR(placed.x + placed.width / 2, c.rect.x + c.rect.width / 2, 1e-6);
    EXPECT_NEAR(placed.y + placed.height / 2, c.rect.y + c.rect.height / 2, 1e-6);
    EXPECT_LE(placed.width, c.rect.width + 1e-6);
    EXPECT_LE(placed.height, c.rect.height + 1e-6);
    EXPECT_NEAR(screenWidthOf(*b) / screenHeightOf(*b), c.art.width / c.art.height, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Shapes, AdjustSizeToRecTest,
                         ::testing::Values(RecCase{true, {0, 0, 40, 20}, {10, 20, 200, 100}},
                                           RecCase{true, {-20, -10, 40, 20}, {0, 0, 100, 300}},
                                           RecCase{false, {-20, -10, 40, 20}, {50, 60, 100, 300}},
                                           RecCase{false, {5, 7, 10, 30}, {0, 0, 300, 90}}),
                         [](const auto& c) {
                             // Test names must be unique within the suite and the orientation
                             // repeats, so the index is added.
                             return (c.param.portrait ? "Portrait_" : "Landscape_") +
                                    std::to_string(c.index);
                         });

TEST_F(LayoutTest, GameObjInfoRecords) {
    EXPECT_EQ(LayoutUtils::getGameObjInfo("never"), std::nullopt);
    LayoutUtils::setGameObjInfo("button");
    // A record set by name alone gets 1 as its third value, unlike a default-built GameObjInfo,
    // which has 0 there. Setting the same name again replaces the record.
    EXPECT_EQ(LayoutUtils::getGameObjInfo("button"), (GameObjInfo{0, 0, 1, 0}));
    LayoutUtils::setGameObjInfo("button", 4, -5, 2, 90);
    EXPECT_EQ(LayoutUtils::getGameObjInfo("button"), (GameObjInfo{4, -5, 2, 90}));
    EXPECT_EQ(GameObjInfo{}, (GameObjInfo{0, 0, 0, 0}));
}

}  // namespace
}  // namespace kh
