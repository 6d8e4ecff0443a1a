/*
 * Checks that facade state lives exactly as long as the game state that owns it. The slot tests
 * work on a private StateSlot with a StatePart as its owner, while the rest go through a
 * TestWorld, whose game state gives the real facades something to reach. Two worlds must not
 * overlap, so tests that compare worlds end the first one's scope before building the second. The
 * leak cases run twice: once across two worlds and once across a restart of the same world.
 */
#include "game/PlayAids.h"
#include "kit/api/ConfigData.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "property/inner/PropertyBase.h"
#include "property/inner/PropertyManager.h"
#include "property/utils/GlobalEventDispacher.h"
#include "reel/display/Sprite.h"
#include "reel/platform/ServiceSlot.h"
#include "runtime/Runtime.h"
#include "runtime/StateSlot.h"
#include "state/GameState.h"
#include "support/CaseName.h"
#include "support/TestWorld.h"
#include "utils/CallLater.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace kh {
namespace {

// A facade's state as a new service would keep it: reachable only while a part of the
// game state holds it.
struct NewServiceState {
    int uses = 0;
};
// Shared by both slot tests, so each must let go of its part before it ends; a part still held
// would make the other's find() or make() expectation fail.
StateSlot<NewServiceState> newService("NewService");

TEST(StateSlotTest, AFacadeNoGameStateHoldsFailsLoudly) {
    EXPECT_EQ(newService.find(), nullptr);
    // Written out instead of EXPECT_THROW because the message matters too: it has to name the
    // slot, so that a failure tells which facade was used without a state.
    try {
        newService.get();
        FAIL() << "a facade with no state to reach must throw";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("NewService"), std::string::npos) << e.what();
    }
}

TEST(StateSlotTest, ItsPartHoldsAFreshValueAndLetsGoOfIt) {
    {
        // The part has to stay in a named local: the slot is reachable only while it is held, and
        // the closing brace is what releases it.
        StatePart part = newService.make();
        ++newService.get().uses;
        EXPECT_EQ(newService.get().uses, 1);
        EXPECT_THROW(newService.make(), std::logic_error) << "two owners would share it";
    }
    EXPECT_EQ(newService.find(), nullptr);
    // The first owner left uses at 1, so reading 0 here shows that make() starts from a new value.
    StatePart again = newService.make();
    EXPECT_EQ(newService.get().uses, 0) << "nothing is carried from the last owner";
}

TEST(GameStateTest, OnlyOneStandsAtATime) {
    test::TestWorld world;
    // Built on the services of the world already standing, so the check below also proves that the
    // refused constructor did not disturb them.
    EXPECT_THROW(GameState{world.services()}, std::logic_error);
    EXPECT_NE(Runtime::get().loop, nullptr) << "the first state keeps its services";
}

TEST(GameStateTest, WithoutOneTheFacadesThrowAndTheLogIsQuiet) {
    { test::TestWorld world; }
    // The world above has already ended, so the facades have had a state and lost it. Logging is
    // the exception that must not throw, as it may be called after the game is gone.
    EXPECT_THROW(Runtime::get(), std::logic_error);
    EXPECT_THROW(PlayAids::settings(), std::logic_error);
    EXPECT_THROW(GameInfo::stage(), std::logic_error);
    EXPECT_THROW(PropertyManager::size(), std::logic_error);
    EXPECT_THROW(GlobalEventDispacher::instance(), std::logic_error);
    EXPECT_NO_THROW(Runtime::logLine("after the game"));
}

TEST(GameStateTest, TheWorldWiresTheLogAsTheSessionDoes) {
    test::TestWorld world;
    Runtime::logLine("a movie failed");
    ASSERT_EQ(world.logged.size(), 1u);
    EXPECT_EQ(world.logged[0], "a movie failed");
    EXPECT_EQ(Runtime::get().stage, &world.stage);
    EXPECT_EQ(Runtime::get().art, &world.art);
    EXPECT_EQ(Runtime::get().platform, world.platform.get());
}

// One facade's state left behind by a test, and how the next test would see it.
struct LeakCase {
    // The predicate gets no world, so it can look only through the facades; it must be true after
    // the first function runs and false in a fresh world.
    std::string name;
    std::function<void(test::TestWorld&)> leave;
    std::function<bool()> seen;
};

class GameStateLeakTest : public ::testing::TestWithParam<LeakCase> {};

TEST_P(GameStateLeakTest, NothingOfOneWorldReachesTheNext) {
    {
        test::TestWorld world;
        GetParam().leave(world);
        ASSERT_TRUE(GetParam().seen()) << "the case must leave something to see";
    }
    test::TestWorld next;
    EXPECT_FALSE(GetParam().seen());
}

TEST_P(GameStateLeakTest, NothingOfARunReachesTheRestartedApp) {
    test::TestWorld world;
    GetParam().leave(world);
    // Unlike the test above, the TestWorld object stays the same, so the restart itself has to
    // drop the state.
    world.restart();
    EXPECT_FALSE(GetParam().seen());
}

// A new facade needs one entry here to get both leak tests. For PlayAids, the classic settings
// turn doctorVoice off and a fresh state has it on, so the predicate goes from true to false.
const LeakCase kLeakCases[] = {
    {"PlayAids", [](test::TestWorld&) { PlayAids::set(PlayAidSettings::classic()); },
     [] { return !PlayAids::settings().doctorVoice; }},
    {"LayoutUtils", [](test::TestWorld&) { LayoutUtils::setGameObjInfo("cat", 4, 5); },
     [] { return LayoutUtils::getGameObjInfo("cat").has_value(); }},
    {"GameInfo", [](test::TestWorld& w) { w.measure(test::TestWorld::phone()); },
     [] { return GameInfo::stage() != nullptr; }},
    {"GlobalEventDispacher",
     [](test::TestWorld&) {
         GlobalEventDispacher::instance().addEventListener(
             GlobalEventDispacher::START_STAGE_SNAPSHOT, [](reel::Event&) {});
     },
     [] {
         return GlobalEventDispacher::instance().hasEventListener(
             GlobalEventDispacher::START_STAGE_SNAPSHOT);
     }},
    {"ConfigData",
     [](test::TestWorld&) {
         ConfigData::instance().addEventListener(ConfigData::COMPLETE, [](reel::Event&) {});
     },
     [] { return ConfigData::instance().hasEventListener(ConfigData::COMPLETE); }},
    {"PropertyManager",
     [](test::TestWorld&) {
         PropertyManager::addProperty(std::make_shared<reel::Sprite>(),
                                      std::make_shared<PropertyBase>(), "left");
     },
     [] { return PropertyManager::getProperty("left") != nullptr; }},
    {"ServiceSlot",
     [](test::TestWorld&) { reel::ServiceSlot::install("leftover", reel::Value(1)); },
     [] { return reel::ServiceSlot::has("leftover"); }},
};

INSTANTIATE_TEST_SUITE_P(Facades, GameStateLeakTest, ::testing::ValuesIn(kLeakCases),
                         test::caseNameBy(&LeakCase::name));

// A call queued for the next frame in one world must not run in the next one.
TEST(GameStateTest, ACallForTheNextFrameDiesWithItsWorld) {
    // Declared outside the first world's scope because the queued lambda holds a reference to it:
    // a call that did leak would still count into a live variable.
    int runs = 0;
    {
        test::TestWorld world;
        CallLater::instance().pushCallLater([&runs] { ++runs; });
    }
    test::TestWorld next;
    // Gives the second world time to tick; without it a leaked call would never get its chance to
    // run and the test would prove nothing.
    next.advance(100);
    EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace kh
