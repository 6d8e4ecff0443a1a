#include "DisplayTestUtil.h"
#include "display/Bitmap.h"

#include <gtest/gtest.h>

namespace reel {
namespace {

using test::boxShape;
using test::boxSprite;

// stage > group > {art, other}; the renderer's view: draw, close the serial, then ask
// what changed since.
class ChangeTrackingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        group = boxSprite("group", 0, 0, 10, 10);
        art = boxShape("art", 0, 0, 5, 5);
        other = boxShape("other", 0, 0, 5, 5);
        stage->addChild(group);
        group->addChild(art);
        group->addChild(other);
        drawn = stage->closeSerial();
    }
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(375, 512);
    std::shared_ptr<Sprite> group;
    std::shared_ptr<Shape> art, other;
    std::uint64_t drawn = 0;
};

TEST_F(ChangeTrackingTest, NothingChangedMeansNothingToDraw) {
    EXPECT_FALSE(stage->changedSince(drawn));
    art->setX(art->x());  // the same value is no change
    art->setAlpha(3);     // clamped...
    drawn = stage->closeSerial();
    art->setAlpha(1);  // ...to the value it already has
    EXPECT_FALSE(stage->changedSince(drawn));
}

TEST_F(ChangeTrackingTest, ChangeMarksItsAncestorsButNotItsSiblings) {
    const auto content = art->contentVersion();
    art->setX(4);
    EXPECT_TRUE(art->changedSince(drawn));
    EXPECT_TRUE(group->changedSince(drawn));
    EXPECT_TRUE(stage->changedSince(drawn));
    EXPECT_FALSE(other->changedSince(drawn));
    // A move is not a change of the art itself.
    EXPECT_EQ(art->contentVersion(), content);
    art->graphics().drawCircle(0, 0, 3);
    EXPECT_GT(art->contentVersion(), content);
    drawn = stage->closeSerial();
    EXPECT_FALSE(stage->changedSince(drawn));
    other->graphics().clear();
    EXPECT_TRUE(other->changedSince(drawn));
    EXPECT_FALSE(art->changedSince(drawn));
}

TEST_F(ChangeTrackingTest, StructureMaskAndPixelChangesCount) {
    group->setChildIndex(art.get(), 1);
    EXPECT_TRUE(group->changedSince(drawn));
    drawn = stage->closeSerial();

    // A subtree built off the stage counts as changed when it joins.
    auto fresh = boxSprite("fresh", 0, 0, 1, 1);
    auto inner = boxShape("inner", 0, 0, 1, 1);
    fresh->addChild(inner);
    inner->setX(9);
    group->addChild(fresh);
    EXPECT_TRUE(inner->changedSince(drawn));
    drawn = stage->closeSerial();

    // A mask's change shows through what it masks.
    auto mask = boxShape("mask", 0, 0, 2, 2);
    other->setMask(mask);
    drawn = stage->closeSerial();
    mask->setX(1);
    EXPECT_TRUE(other->changedSince(drawn));
    drawn = stage->closeSerial();

    auto data = std::make_shared<BitmapData>(2, 2);
    auto bmp = std::make_shared<Bitmap>(data);
    group->addChild(bmp);
    drawn = stage->closeSerial();
    const auto v = bmp->contentVersion();
    data->setPixel32(0, 0, 0xFFFFFFFFu);
    EXPECT_GT(bmp->contentVersion(), v);
    EXPECT_TRUE(stage->changedSince(drawn));
}

}  // namespace
}  // namespace reel
