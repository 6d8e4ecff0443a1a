/*
 * Exercises the tween manager against a hand-set clock: each test queues tweens, jumps to chosen
 * instants and reads the target's fields. Most use a plain map of named fields as target; the
 * later ones use display objects, where lifetime, stage membership and size matter. Between them
 * they pin down who owns a field when tweens overlap, when start values are read, and which
 * endings run the completion callback. Ticks happen only where a test asks for them, so a jump may
 * pass over a tween's start or end.
 */
#include "reel/display/Sprite.h"
#include "reel/display/Stage.h"
#include "reel/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

namespace reel {
namespace {

// Fields by name, nothing else: what a tween sees of any target.
struct Fields : Animatable {
    // The transparent comparison lets find take a string_view without building a string.
    std::map<std::string, double, std::less<>> values{{"x", 0}, {"y", 0}, {"alpha", 1}};
    bool getField(std::string_view name, double& out) const override {
        auto it = values.find(name);
        if (it == values.end()) return false;
        out = it->second;
        return true;
    }
    bool setField(std::string_view name, double v) override {
        auto it = values.find(name);
        if (it == values.end()) return false;
        it->second = v;
        return true;
    }
    // Throws for a name that is not in the map, so a misspelt field fails the test instead of
    // reading as zero.
    double operator[](const char* n) const { return values.at(n); }
};

constexpr double kHopPeriod = 2.3;

class TweenTest : public ::testing::Test {
  protected:
    // Moves the clock to `seconds` and ticks the tweens there.
    void at(double seconds) {
        clock.set(seconds * 1000.0);
        tweens.tick();
    }
    TweenOptions linear(double delay = 0) {
        TweenOptions o;
        o.ease = ease::linear;
        o.delay = delay;
        return o;
    }

    // Declared before the manager, which is built from it; members are constructed in this order
    // and destroyed in reverse.
    VirtualClock clock;
    TweenManager tweens{clock};
    std::shared_ptr<Fields> obj = std::make_shared<Fields>();
};

// The updates are those at 1.0 and 2.5. The second passes the end and lands exactly on 100 rather
// than beyond it, and the tick at 3.0 finds nothing left to run.
TEST_F(TweenTest, RunsOverItsDurationWithTheDefaultQuadOut) {
    int completes = 0, updates = 0;
    TweenOptions o;
    o.onComplete = [&] { ++completes; };
    o.onUpdate = [&] { ++updates; };
    tweens.to(obj, 2.0, {{"x", 100}}, o);
    EXPECT_TRUE(tweens.isTweening(obj.get()));
    at(1.0);
    EXPECT_NEAR((*obj)["x"], 75, 1e-9);  // quadOut(0.5)
    at(2.5);
    EXPECT_DOUBLE_EQ((*obj)["x"], 100);
    at(3.0);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(updates, 2);
    EXPECT_FALSE(tweens.isTweening(obj.get()));
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, DelayedTweenReadsItsStartWhenItStarts) {
    tweens.to(obj, 1.0, {{"x", 100}}, linear(1.0));
    at(0.5);
    EXPECT_DOUBLE_EQ((*obj)["x"], 0);
    obj->values["x"] = 50;  // moved by someone else while the tween waited
    // The tick comes half a second after the delay ran out, so the tween is half done at once:
    // from 50 to 100 that is 75. A start value read when the tween was made would give 50.
    at(1.5);
    EXPECT_NEAR((*obj)["x"], 75, 1e-9);
}

TEST_F(TweenTest, NewTweenOfTheSameFieldTakesItOver) {
    int firstDone = 0;
    TweenOptions first = linear();
    first.onComplete = [&] { ++firstDone; };
    tweens.to(obj, 1.0, {{"x", 100}, {"y", 100}}, first);
    at(0.5);
    // Taking over x leaves the first tween with y alone. It still completes at 1.0 and runs its
    // callback once.
    tweens.to(obj, 1.0, {{"x", 0}}, linear());
    at(1.0);
    EXPECT_NEAR((*obj)["x"], 25, 1e-9);   // the new one, from 50 back to 0
    EXPECT_NEAR((*obj)["y"], 100, 1e-9);  // the old one keeps its other field
    EXPECT_EQ(firstDone, 1);
    at(1.5);
    EXPECT_NEAR((*obj)["x"], 0, 1e-9);
}

// Losing its last field is not a completion: the first tween is dropped when the second takes x,
// so its callback must not run even after its planned end.
TEST_F(TweenTest, TweenLeftWithNoFieldEndsWithoutItsCallback) {
    int firstDone = 0;
    TweenOptions first = linear();
    first.onComplete = [&] { ++firstDone; };
    tweens.to(obj, 1.0, {{"x", 100}}, first);
    at(0.5);
    tweens.to(obj, 1.0, {{"x", 0}}, linear());
    at(2.0);
    EXPECT_EQ(firstDone, 0);
    EXPECT_DOUBLE_EQ((*obj)["x"], 0);
}

TEST_F(TweenTest, QueuedDelayedTweensOfOneFieldRunInTurn) {
    // A hop: up, then down, then up again, all set up at once.
    std::vector<int> done;
    for (int i = 0; i < 3; ++i) {
        // The delays are 0, 0.2 and 0.4, so each tween starts at the very instant the one before
        // it ends. The earlier one must reach its end value on that shared tick before the next
        // reads its start.
        TweenOptions o = linear(0.2 * i);
        o.onComplete = [&done, i] { done.push_back(i); };
        tweens.to(obj, 0.2, {{"y", i % 2 == 0 ? -20.0 : 0.0}}, o);
    }
    at(0.1);
    EXPECT_NEAR((*obj)["y"], -10, 1e-9);
    at(0.2);
    EXPECT_NEAR((*obj)["y"], -20, 1e-9);
    at(0.3);
    EXPECT_NEAR((*obj)["y"], -10, 1e-9);
    at(0.4);
    EXPECT_NEAR((*obj)["y"], 0, 1e-9);
    at(0.5);
    EXPECT_NEAR((*obj)["y"], -10, 1e-9);
    at(0.6);
    EXPECT_NEAR((*obj)["y"], -20, 1e-9);
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2}));
}

TEST_F(TweenTest, QueuedTweenDoesNotCutTheRunningOneUntilItStarts) {
    int firstDone = 0;
    TweenOptions first = linear();
    first.onComplete = [&] { ++firstDone; };
    tweens.to(obj, 1.0, {{"x", 100}}, first);
    // Waiting does not claim the field. The first tween moves x until 0.5, where the second reads
    // 50 and takes over, so x is 25 at 0.75 and the first never completes.
    tweens.to(obj, 0.5, {{"x", 0}}, linear(0.5));
    at(0.25);
    EXPECT_NEAR((*obj)["x"], 25, 1e-9);
    EXPECT_TRUE(tweens.isTweening(obj.get()));
    // At its start the queued tween reads the field the running one has just moved.
    at(0.5);
    EXPECT_NEAR((*obj)["x"], 50, 1e-9);
    at(0.75);
    EXPECT_NEAR((*obj)["x"], 25, 1e-9);
    at(1.0);
    EXPECT_NEAR((*obj)["x"], 0, 1e-9);
    EXPECT_EQ(firstDone, 0);
}

// Ten hops of y, each a rise and a bouncing fall queued up front with delays; ticks of
// a quarter second never land on a hop's turning points.
struct HopCase {
    const char* name;
    bool fallMadeFirst;
};

// Runs each hop test with the fall made before or after its rise, since the outcome must depend on
// the start times and not on the order of creation.
class HopTest : public TweenTest, public ::testing::WithParamInterface<HopCase> {};

TEST_P(HopTest, EachFallStartsWhereItsRiseEnded) {
    constexpr double kBase = 100, kRise = 50, kPeriod = 2.3;
    obj->values["y"] = kBase;
    for (int i = 0; i < 10; ++i) {
        TweenOptions rise;
        rise.delay = kPeriod * i;
        TweenOptions fall;
        fall.delay = kPeriod * i + 0.3;
        fall.ease = ease::bounceOut;
        if (GetParam().fallMadeFirst) tweens.to(obj, 0.5, {{"y", kBase}}, fall);
        tweens.to(obj, 0.3, {{"y", kBase - kRise}}, rise);
        if (!GetParam().fallMadeFirst) tweens.to(obj, 0.5, {{"y", kBase}}, fall);
    }
    // Waiting tweens count as well: ten rises and ten falls.
    EXPECT_EQ(tweens.count(), 20u);
    at(0.25);
    EXPECT_NEAR((*obj)["y"], kBase - kRise * ease::quadOut(0.25 / 0.3), 1e-9);
    // The tick before was at 0.25 and the rise ended at 0.3, between ticks. The fall must still
    // start from the rise's end value of 50, not from the last value drawn, and is 0.2 of its 0.5
    // seconds in.
    at(0.5);
    EXPECT_NEAR((*obj)["y"], kBase - kRise + kRise * ease::bounceOut(0.2 / 0.5), 1e-9);
    at(1.0);
    EXPECT_DOUBLE_EQ((*obj)["y"], kBase);
    // The last hop: its rise, and the rest after it.
    at(kPeriod * 9 + 0.3);
    EXPECT_NEAR((*obj)["y"], kBase - kRise, 1e-9);
    at(kPeriod * 9 + 0.8);
    EXPECT_DOUBLE_EQ((*obj)["y"], kBase);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_P(HopTest, KillingMidHopEndsTheWaitingHopsToo) {
    for (int i = 0; i < 3; ++i) {
        TweenOptions rise = linear(kHopPeriod * i);
        TweenOptions fall = linear(kHopPeriod * i + 0.3);
        if (GetParam().fallMadeFirst) tweens.to(obj, 0.5, {{"y", 0}}, fall);
        tweens.to(obj, 0.3, {{"y", -50}}, rise);
        if (!GetParam().fallMadeFirst) tweens.to(obj, 0.5, {{"y", 0}}, fall);
    }
    // The second hop began at 2.3, so its rise is 0.2 of 0.3 seconds along and y is near -33.3.
    // The third hop is still waiting at this point.
    at(2.5);
    const double mid = (*obj)["y"];
    EXPECT_LT(mid, 0);
    tweens.killTweensOf(obj.get());
    // Put back by hand, since the kill leaves y in mid-air. No later tween may move it again.
    obj->values["y"] = 0;
    at(10);
    EXPECT_DOUBLE_EQ((*obj)["y"], 0);
    EXPECT_FALSE(tweens.isTweening(obj.get()));
}

INSTANTIATE_TEST_SUITE_P(Orders, HopTest,
                         ::testing::Values(HopCase{"riseMadeFirst", false},
                                           HopCase{"fallMadeFirst", true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TweenTest, KillWhereItStandsOrAtTheEnd) {
    int done = 0;
    TweenOptions o = linear();
    o.onComplete = [&] { ++done; };
    tweens.to(obj, 1.0, {{"x", 100}}, o);
    at(0.5);
    // Without the second argument a kill leaves the field where it is and skips the completion
    // callback.
    tweens.killTweensOf(obj.get());
    at(1.0);
    EXPECT_NEAR((*obj)["x"], 50, 1e-9);
    EXPECT_EQ(done, 0);

    // Jumping to the end finishes waiting tweens too, in the order they were made.
    tweens.to(obj, 1.0, {{"x", 10}}, o);
    tweens.to(obj, 1.0, {{"x", 20}, {"alpha", 0}}, linear(5));
    // The tweens are finished in turn: x goes to 10, then the waiting one sets 20 and alpha 0. The
    // count becomes 1 because only the first of the two carries a callback.
    tweens.killTweensOf(obj.get(), true);
    EXPECT_DOUBLE_EQ((*obj)["x"], 20);
    EXPECT_DOUBLE_EQ((*obj)["alpha"], 0);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(tweens.isTweening(obj.get()));
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
    TweenOptions o = linear();
    // The new tween is made in the middle of the tick that completes the old one. It starts at 1.0
    // from 100, so it is half way at 1.5.
    o.onComplete = [&] { tweens.to(obj, 1.0, {{"x", 0}}, linear()); };
    tweens.to(obj, 1.0, {{"x", 100}}, o);
    at(1.0);
    EXPECT_TRUE(tweens.isTweening(obj.get()));
    at(1.5);
    EXPECT_NEAR((*obj)["x"], 50, 1e-9);
    TweenOptions k = linear();
    // The kill comes from inside the update of a tween on the same target, and also ends the x
    // tween that is still running.
    k.onUpdate = [&] { tweens.killTweensOf(obj.get()); };
    tweens.to(obj, 1.0, {{"y", 10}}, k);
    at(1.6);
    EXPECT_FALSE(tweens.isTweening(obj.get()));
}

TEST_F(TweenTest, FromSetsNowAndReturns) {
    obj->values["alpha"] = 0.8;
    // The current 0.8 becomes the end value and the given 0 is written at once, before any tick,
    // so the object is never seen at its old value first.
    tweens.from(obj, 1.0, {{"alpha", 0}}, linear());
    EXPECT_DOUBLE_EQ((*obj)["alpha"], 0);
    at(0.5);
    EXPECT_NEAR((*obj)["alpha"], 0.4, 1e-9);
    at(1.0);
    EXPECT_DOUBLE_EQ((*obj)["alpha"], 0.8);
}

TEST_F(TweenTest, BadRequestsAreRefusedClearly) {
    // An unknown field, a value that is not a number and an empty target each throw, and the count
    // afterwards shows that none left a tween behind.
    EXPECT_THROW(tweens.to(obj, 1.0, {{"xx", 1}}), std::invalid_argument);
    EXPECT_THROW(tweens.to(obj, 1.0, {{"x", std::nan("")}}), std::invalid_argument);
    EXPECT_THROW(tweens.to(std::weak_ptr<Animatable>(), 1.0, {{"x", 1}}), std::invalid_argument);
    EXPECT_EQ(tweens.count(), 0u);
    // A bad duration or delay counts as none.
    tweens.to(obj, -3, {{"x", 7}}, linear(std::nan("")));
    at(0);
    EXPECT_DOUBLE_EQ((*obj)["x"], 7);
}

TEST_F(TweenTest, TargetDyingMidTweenEndsItSilently) {
    auto parent = std::make_shared<Sprite>();
    auto child = std::make_shared<Sprite>();
    parent->addChild(child);
    int done = 0;
    TweenOptions o;
    o.onComplete = [&] { ++done; };
    tweens.to(child, 1.0, {{"x", 100}, {"alpha", 0}}, o);
    at(0.5);
    EXPECT_GT(child->x(), 0);
    // Kept only to ask about the address once the object is gone. The parent and the local pointer
    // are the owners here, so dropping both destroys the child: the tween itself must not keep its
    // target alive.
    const DisplayObject* raw = child.get();
    parent->removeChild(child.get());
    child.reset();
    // The dead target is already not reported before the next tick; the count is checked after
    // one.
    EXPECT_FALSE(tweens.isTweening(raw));
    at(2.0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, ObjectOffTheStageGoesOnTweening) {
    // Built and tweened before it joins the stage, then taken off mid-tween: the
    // tween follows the object either way and completes.
    auto stage = std::make_shared<Stage>(375, 512);
    auto panel = std::make_shared<Sprite>();
    int done = 0;
    TweenOptions o = linear();
    o.onComplete = [&] { ++done; };
    tweens.to(panel, 1.0, {{"alpha", 0}}, o);
    at(0.25);
    stage->addChild(panel);
    at(0.5);
    EXPECT_NEAR(panel->alpha(), 0.5, 1e-9);
    stage->removeChild(panel.get());
    at(0.75);
    EXPECT_NEAR(panel->alpha(), 0.25, 1e-9);
    at(1.0);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, SizedToNothingAndBack) {
    // Grow from nothing, shrink to nothing: width and height each reach their end even
    // when the other axis stands at zero.
    auto panel = std::make_shared<Sprite>();
    panel->addChild(std::make_shared<Sprite>());
    panel->addChild(std::make_shared<Sprite>());
    for (int i = 0; i < 2; ++i) {
        auto& g = static_cast<Sprite&>(*panel->getChildAt(i)).graphics();
        g.beginFill(0);
        // The two rectangles stand side by side, so the panel's unscaled size is 100 by 40, and
        // those targets mean a scale of 1.
        g.drawRect(i * 50.0, 0, 50, 40);
    }
    // At scale zero the current width is zero too, so the scale for a new width has to come from
    // the unscaled content, not from a ratio to the present size.
    panel->setWidth(0);
    panel->setHeight(0);
    EXPECT_DOUBLE_EQ(panel->scaleX(), 0);
    EXPECT_DOUBLE_EQ(panel->scaleY(), 0);
    tweens.to(panel, 1.0, {{"width", 100}, {"height", 40}}, linear());
    at(0.5);
    EXPECT_NEAR(panel->width(), 50, 1e-9);
    EXPECT_NEAR(panel->height(), 20, 1e-9);
    at(1.0);
    EXPECT_NEAR(panel->scaleX(), 1, 1e-9);
    EXPECT_NEAR(panel->scaleY(), 1, 1e-9);
    tweens.to(panel, 0.5, {{"width", 0}, {"height", 0}}, linear());
    at(1.5);
    EXPECT_DOUBLE_EQ(panel->scaleX(), 0);
    EXPECT_DOUBLE_EQ(panel->scaleY(), 0);
}

TEST_F(TweenTest, SeveralFieldsOfADisplayObject) {
    auto s = std::make_shared<Sprite>();
    s->graphics().beginFill(0);
    s->graphics().drawRect(0, 0, 10, 10);
    // The two tweens share the target but no field, so neither takes anything from the other.
    // Width 40 over a drawn width of 10 gives a scale of 4.
    tweens.to(s, 1.0, {{"width", 40}}, linear());
    tweens.to(s, 1.0, {{"rotation", 90}, {"alpha", 0.5}}, linear());
    at(1.0);
    EXPECT_DOUBLE_EQ(s->rotation(), 90);
    EXPECT_DOUBLE_EQ(s->alpha(), 0.5);
    EXPECT_NEAR(s->scaleX(), 4, 1e-9);
}

}  // namespace
}  // namespace reel
