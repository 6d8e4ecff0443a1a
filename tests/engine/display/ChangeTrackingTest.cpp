#include "DisplayTestUtil.h"
#include "reel/display/Bitmap.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>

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

// A mask placed in a branch of its own: holder > frame > mask (a sprite with a child
// shape), masking `target` under another branch. The renderer skips every subtree that
// is not stamped, so whatever moves the mask's pixels must stamp the masked object.
class MaskTrackingTest : public ::testing::Test {
  public:
    void SetUp() override {
        target = boxSprite("target", 0, 0, 50, 50);
        stage->addChild(target);
        holder = boxSprite("holder", 0, 0, 1, 1);
        frame = boxSprite("frame", 0, 0, 1, 1);
        mask = boxSprite("mask", 0, 0, 20, 20);
        maskPart = boxShape("maskPart", 0, 0, 5, 5);
        mask->addChild(maskPart);
        frame->addChild(mask);
        holder->addChild(frame);
        bystander = boxSprite("bystander", 0, 0, 5, 5);
        holder->addChild(bystander);
        target->setMask(mask);
    }
    void close() { drawn = stage->closeSerial(); }

    std::shared_ptr<Stage> stage = std::make_shared<Stage>(375, 512);
    std::shared_ptr<Sprite> target, holder, frame, mask, bystander;
    std::shared_ptr<Shape> maskPart;
    std::uint64_t drawn = 0;
};

struct MaskChange {
    const char* name;
    bool holderOnStage;
    std::function<void(MaskTrackingTest&)> apply;
};

void PrintTo(const MaskChange& c, std::ostream* os) {
    *os << c.name;
}

class MaskChangeTest : public MaskTrackingTest, public ::testing::WithParamInterface<MaskChange> {};

TEST_P(MaskChangeTest, StampsTheMaskedObject) {
    if (GetParam().holderOnStage) stage->addChild(holder);
    close();
    GetParam().apply(*this);
    EXPECT_TRUE(target->changedSince(drawn)) << GetParam().name;
    EXPECT_TRUE(stage->changedSince(drawn)) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MaskChangeTest,
    ::testing::Values(
        MaskChange{"mask moves", false, [](auto& f) { f.mask->setX(7); }},
        MaskChange{"mask redrawn", false, [](auto& f) { f.mask->graphics().drawCircle(0, 0, 4); }},
        MaskChange{"part of the mask moves", false, [](auto& f) { f.maskPart->setY(3); }},
        MaskChange{"parent off the stage moves", false, [](auto& f) { f.frame->setX(30); }},
        MaskChange{"grandparent off the stage scales", false,
                   [](auto& f) { f.holder->setScale(2); }},
        MaskChange{"parent on the stage turns", true, [](auto& f) { f.frame->setRotation(45); }},
        MaskChange{"grandparent on the stage moves", true, [](auto& f) { f.holder->setY(9); }},
        MaskChange{"mask moves to another parent", true,
                   [](auto& f) { f.bystander->addChild(f.mask); }},
        MaskChange{"mask's branch taken off the stage", true,
                   [](auto& f) { f.stage->removeChild(f.holder.get()); }},
        MaskChange{"mask's branch joins another parent", false,
                   [](auto& f) { f.stage->addChild(f.frame); }},
        MaskChange{"mask of the mask moves", false,
                   [](auto& f) {
                       auto inner = boxShape("inner", 0, 0, 3, 3);
                       f.mask->setMask(inner);
                       f.close();
                       inner->setX(2);
                   }}),
    [](const ::testing::TestParamInfo<MaskChange>& p) {
        std::string n = p.param.name;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST_F(MaskTrackingTest, UnrelatedAndFormerMasksStampNothing) {
    stage->addChild(holder);
    close();
    bystander->setX(4);
    EXPECT_FALSE(target->changedSince(drawn));

    // Once unmasked, the old mask's branch no longer reaches the target, even through a
    // moved parent or a new owner that is later dropped.
    target->setMask(nullptr);
    close();
    holder->setX(11);
    mask->setX(3);
    EXPECT_FALSE(target->changedSince(drawn));
    {
        auto other = boxSprite("other", 0, 0, 1, 1);
        other->setMask(mask);
    }
    EXPECT_EQ(mask->maskOwner(), nullptr);
    close();
    holder->setX(12);
    EXPECT_FALSE(target->changedSince(drawn));

    // Taking a mask over from another owner moves its count along.
    auto second = boxSprite("second", 0, 0, 1, 1);
    stage->addChild(second);
    target->setMask(mask);
    second->setMask(mask);
    EXPECT_EQ(target->mask(), nullptr);
    close();
    frame->setX(5);
    EXPECT_TRUE(second->changedSince(drawn));
    EXPECT_FALSE(target->changedSince(drawn));
}

}  // namespace
}  // namespace reel
