/*
 * Drives the breathing and the sparkle property through PropertyManager on boxes, moving the
 * world's clock by chosen amounts and reading back scales, children and links. A breath is a cycle
 * of 1200 ms up and 1500 ms down, so the checks land on the turning points of that 2700 ms period.
 * A sparkle is a clip the property puts on the stage for a few ticks and takes off again. In both
 * cases a finished or removed property has to let go of its display object, while its entry in the
 * registry goes only by removal, sweep or reset.
 */
#include "property/effect/BreatheProperty.h"
#include "property/effect/FlashEffectProperty.h"
#include "property/inner/PropertyManager.h"
#include "property/utils/StagedPropertyFixture.h"
#include "reel/display/MovieClip.h"

#include <limits>
#include <stdexcept>

namespace kh::test {
namespace {

class BreathePropertyTest : public StagedPropertyFixture {};

TEST_F(BreathePropertyTest, SwellsOverOnePointTwoSecondsShrinksOverOnePointFiveAndRepeats) {
    auto button = box(100, 100, 50, 50);
    PropertyManager::addProperty(button, std::make_shared<BreatheProperty>());
    // Half way through the swell only the bounds are checked, so the shape of the easing stays
    // free to change.
    advance(600);
    EXPECT_GT(button->scaleX(), 1.0);
    EXPECT_LT(button->scaleX(), 1.1);
    advance(600);
    EXPECT_NEAR(button->scaleX(), 1.1, 1e-9);
    EXPECT_NEAR(button->scaleY(), 1.1, 1e-9);
    advance(1500);
    EXPECT_NEAR(button->scaleX(), 1.0, 1e-9);
    EXPECT_NEAR(button->scaleY(), 1.0, 1e-9);
    // The second cycle starts at 2700 ms, so it peaks at 3900 ms and is back at rest at 5400 ms.
    advance(1200);
    EXPECT_NEAR(button->scaleX(), 1.1, 1e-9);
    advance(1500);
    EXPECT_NEAR(button->scaleX(), 1.0, 1e-9);
}

TEST_F(BreathePropertyTest, BreathesAroundTheScaleItFinds) {
    auto button = box(100, 100, 50, 50);
    button->setScaleX(0.5);
    button->setScaleY(2.0);
    // The factor multiplies the scale each axis had at attachment: 0.5 * 1.2 = 0.6 across and 2.0
    // * 1.2 = 2.4 down. A breath towards a fixed 1.2 would fail on both axes.
    PropertyManager::addProperty(button, std::make_shared<BreatheProperty>(1.2));
    advance(1200);
    EXPECT_NEAR(button->scaleX(), 0.6, 1e-9);
    EXPECT_NEAR(button->scaleY(), 2.4, 1e-9);
    advance(1500);
    EXPECT_NEAR(button->scaleX(), 0.5, 1e-9);
    EXPECT_NEAR(button->scaleY(), 2.0, 1e-9);
}

TEST_F(BreathePropertyTest, DisposedMidBreathKeepsTheScaleReached) {
    auto button = box(100, 100, 50, 50);
    auto breathe = std::make_shared<BreatheProperty>();
    PropertyManager::addProperty(button, breathe);
    // 500 ms is inside the 1200 ms swell, so the scale read next is one on the way, not an end
    // value.
    advance(500);
    const double reached = button->scaleX();
    PropertyManager::removeProperty(breathe);
    EXPECT_EQ(breathe->ui(), nullptr);
    EXPECT_FALSE(world.tweens.isTweening(button.get()));
    advance(3000);
    EXPECT_DOUBLE_EQ(button->scaleX(), reached);
    // Harmless when repeated.
    PropertyManager::removeProperty(breathe);
}

TEST_F(BreathePropertyTest, TheBreathDoesNotKeepItsArtOrItselfAlive) {
    std::weak_ptr<reel::DisplayObject> buttonArt;
    std::weak_ptr<BreatheProperty> property;
    {
        // The box is made without putting it on the stage, which would otherwise own it and keep
        // it alive past this block.
        auto button = makeBox(0, 0, 50, 50);
        auto breathe = std::make_shared<BreatheProperty>();
        PropertyManager::addProperty(button, breathe);
        buttonArt = button;
        property = breathe;
    }
    // At 1300 ms the breath is 100 ms into its shrinking half, so the turn from one half to the
    // other is covered too.
    advance(1300);
    // A level that quits lets go of its entries: the breath in progress must not hold on.
    PropertyManager::reset();
    EXPECT_TRUE(property.expired());
    EXPECT_TRUE(buttonArt.expired());
    // Time runs on with both objects gone, so anything still scheduled for them would run here.
    advance(3000);
}

TEST_F(BreathePropertyTest, RefusesAFactorThatCannotBeDividedBy) {
    EXPECT_THROW(BreatheProperty(0), std::invalid_argument);
    EXPECT_THROW(BreatheProperty(-1.1), std::invalid_argument);
    // NaN compares false with every number, so a plain test for "zero or less" would let it
    // through.
    EXPECT_THROW(BreatheProperty(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
}

class FlashEffectPropertyTest : public StagedPropertyFixture {
  protected:
    void SetUp() override {
        StagedPropertyFixture::SetUp();
        // The art is loaded before the test body, where the flash properties are attached.
        art.load(sourceDir() / "tests/property/effect/art/effect_test.art.json");
    }
};

TEST_F(FlashEffectPropertyTest, SparkleCoversTheObjectCentredOnTopAndEndsAtItsLastFrame) {
    // The box spans 50 to 250 across and 60 to 160 down, which puts its centre at (150, 110).
    auto spot = box(50, 60, 200, 100);
    // Added after the target, so it lies above it: the sparkle must go on top of the whole stage,
    // not just over its own object.
    auto above = box(0, 0, 10, 10);
    auto flash = std::make_shared<FlashEffectProperty>();
    PropertyManager::addProperty(spot, flash);

    // Holding the clip here lets the test look at it after the property has dropped it.
    const auto sparkle = flash->effect();
    ASSERT_TRUE(sparkle);
    EXPECT_EQ(sparkle->parent(), &stage);
    EXPECT_EQ(stage.getChildAt(stage.numChildren() - 1), sparkle.get());
    EXPECT_DOUBLE_EQ(sparkle->x(), 150);
    EXPECT_DOUBLE_EQ(sparkle->y(), 110);
    // 1.2 times the smaller of 200 / 50 and 100 / 50.
    EXPECT_NEAR(sparkle->scaleX(), 2.4, 1e-9);
    EXPECT_NEAR(sparkle->scaleY(), 2.4, 1e-9);
    EXPECT_FALSE(sparkle->mouseEnabled());
    EXPECT_FALSE(sparkle->mouseChildren());
    EXPECT_EQ(stage.hitTarget(150, 110), spot.get()) << "the sparkle takes no presses";
    EXPECT_EQ(sparkle->currentFrame(), 1);

    // Six frames: frame 1 shows for the first tick, the last one comes at the sixth.
    advance(5 * kTickMs);
    EXPECT_EQ(sparkle->currentFrame(), 5);
    EXPECT_EQ(sparkle->parent(), &stage);
    EXPECT_EQ(flash->ui(), spot);
    // The sixth tick reaches the last frame, and in that same tick the clip leaves the stage,
    // stops, and the property clears both its effect and its link.
    advance(kTickMs);
    EXPECT_EQ(sparkle->parent(), nullptr);
    EXPECT_FALSE(sparkle->isPlaying());
    EXPECT_EQ(flash->effect(), nullptr);
    EXPECT_EQ(flash->ui(), nullptr);
    // The finished property leaves with the sweep.
    PropertyManager::gc();
    EXPECT_EQ(PropertyManager::size(), 0u);
}

TEST_F(FlashEffectPropertyTest, GivenScaleIsUsedAsIs) {
    auto spot = box(50, 60, 200, 100);
    // The size rule would give 2.4 for this box, so 0.5 shows that a given scale replaces it.
    auto flash = std::make_shared<FlashEffectProperty>(0.5);
    PropertyManager::addProperty(spot, flash);
    ASSERT_TRUE(flash->effect());
    EXPECT_DOUBLE_EQ(flash->effect()->scaleX(), 0.5);
    EXPECT_DOUBLE_EQ(flash->effect()->scaleY(), 0.5);
}

TEST_F(FlashEffectPropertyTest, StretchedStageCorrectsTheSparkleToLookRound) {
    // Stretched 2 across and 4 down: the sparkle is squashed back along y.
    measure(375, 512, 750, 2048);
    auto spot = box(50, 60, 200, 100);
    auto flash = std::make_shared<FlashEffectProperty>();
    PropertyManager::addProperty(spot, flash);
    ASSERT_TRUE(flash->effect());
    EXPECT_NEAR(flash->effect()->scaleX(), 2.4, 1e-9);
    // The stage stretches by 750 / 375 = 2 across and 2048 / 512 = 4 down, so y becomes 2.4 * 2 /
    // 4 = 1.2. On screen both axes then come to 4.8.
    EXPECT_NEAR(flash->effect()->scaleY(), 1.2, 1e-9);
}

TEST_F(FlashEffectPropertyTest, ObjectOffTheStageShowsNothingAndStaysAttached) {
    auto spot = makeBox(50, 60, 200, 100);
    auto flash = std::make_shared<FlashEffectProperty>();
    PropertyManager::addProperty(spot, flash);
    EXPECT_EQ(flash->effect(), nullptr);
    EXPECT_EQ(stage.numChildren(), 0);
    advance(1000);
    PropertyManager::gc();
    // The link to the object is still set, which is what the sweep goes by, so neither the wait
    // nor the sweep ends this property.
    EXPECT_EQ(PropertyManager::getProperties(spot).size(), 1u);
    PropertyManager::removeProperty(flash);
    EXPECT_EQ(flash->ui(), nullptr);
}

TEST_F(FlashEffectPropertyTest, RemovedWhileItPlaysTakesTheSparkleOff) {
    auto spot = box(50, 60, 200, 100);
    auto flash = std::make_shared<FlashEffectProperty>();
    PropertyManager::addProperty(spot, flash);
    const auto sparkle = flash->effect();
    // Two of the six ticks have passed, so the clip is still playing when its object is removed.
    advance(2 * kTickMs);
    PropertyManager::removeProperty(spot);
    EXPECT_EQ(sparkle->parent(), nullptr);
    EXPECT_EQ(flash->ui(), nullptr);
    advance(100);
}

TEST_F(FlashEffectPropertyTest, EachCleaningAddsAShortLivedSparkle) {
    auto spot = box(50, 60, 200, 100);
    PropertyManager::addProperty(spot, std::make_shared<FlashEffectProperty>());
    advance(2 * kTickMs);
    // The first flash is still running, and a second one on the same object neither replaces it
    // nor waits for it.
    PropertyManager::addProperty(spot, std::make_shared<FlashEffectProperty>());
    EXPECT_EQ(stage.numChildren(), 3);
    // Ten more ticks outlast both clips, as the first needs four more and the second six. Only the
    // box is left of the three children.
    advance(10 * kTickMs);
    EXPECT_EQ(stage.numChildren(), 1);
    PropertyManager::gc();
    EXPECT_EQ(PropertyManager::size(), 0u);
}

}  // namespace
}  // namespace kh::test
