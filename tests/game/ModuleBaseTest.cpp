/*
 * Checks the base modules without a main module around them: event copies, local reminders, and
 * the route a level takes to ask for a mini-game. A reminder request first writes a stored flag
 * under the module's id and reaches the host 5000 ms later, so those tests watch the stored data
 * and the recorded host calls at chosen times. Mini-game requests go to the level's direct parent,
 * which the tests vary between the stage, a recording host, a plain sprite and none.
 */
#include "GameFixture.h"
#include "data/IO.h"
#include "game/GameEvent.h"
#include "game/GameModuleBase.h"
#include "game/LevelBase.h"
#include "game/SmartGameBase.h"
#include "kit/api/HostCommand.h"

#include <optional>

namespace kh::test {
namespace {

TEST(GameEventTest, BubblesAndIsCancelableUnlessToldAndCopiesKeepThePayload) {
    GameEvent plain(GameEvent::LEVEL_QUIT);
    EXPECT_TRUE(plain.bubbles());
    EXPECT_TRUE(plain.cancelable());
    EXPECT_TRUE(plain.data.isNull());

    GameEvent told(GameEvent::SMART_GAME_FAIL, reel::Value::record({{"score", 3}}), false, false);
    // The copy comes back through a base pointer, so the cast shows that clone made a full
    // GameEvent. Both flags are passed as false, unlike the defaults, so a copy that fell back to
    // the defaults would be noticed.
    auto copy = told.clone();
    auto* typed = dynamic_cast<GameEvent*>(copy.get());
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->type(), "ge_smartGameFail");
    EXPECT_FALSE(typed->bubbles());
    EXPECT_FALSE(typed->cancelable());
    EXPECT_EQ(typed->data.get("score").toInt(), 3);
}

class Reminder : public GameFixture {
  protected:
    std::vector<reel::Value> added() const { return host.argsOf(HostCommand::BASE_ADD_LN); }
    std::vector<std::int64_t> cancelled() const {
        std::vector<std::int64_t> ids;
        for (const auto& a : host.argsOf(HostCommand::BASE_CANCEL_LN))
            ids.push_back(a.get("id").toInt());
        return ids;
    }
};

// Seconds in a day, 86400, the unit in which the host is told the delay.
constexpr double kDay = 24 * 60 * 60;

TEST_F(Reminder, TwoModulesAskingWithinTheWaitEachKeepTheirOwnReminder) {
    GameModuleBase first("QB207_heart_1");
    GameModuleBase second("QB207_heart_2");
    first.setLocalNotification("Come back", "The kitty misses you");
    advance(2000);
    second.setLocalNotification("Heart check", "Time for a check-up");
    // The flags are already set at 2000 ms, well before either reminder reaches the host. They
    // record the request and not the scheduling.
    EXPECT_EQ(IO::readData("_LevelBase_LN_set_QB207_heart_1"), reel::Value(true));
    EXPECT_EQ(IO::readData("_LevelBase_LN_set_QB207_heart_2"), reel::Value(true));

    // The requests are made at 0 and 2000 ms and each waits its own 5000 ms. The clock goes to
    // 4990, then 5010 where the first is due, then 7010 where the second, due at 7000, has
    // followed.
    advance(2990);
    EXPECT_TRUE(added().empty()) << "nothing is scheduled before the 5000 ms wait ends";
    advance(20);
    ASSERT_EQ(added().size(), 1u);
    advance(2000);
    auto reminders = added();
    ASSERT_EQ(reminders.size(), 2u);
    // Each id is also cancelled once at the host. The first module to ask gets id 101 and one day,
    // the second gets 102 and two days.
    EXPECT_EQ(cancelled(), (std::vector<std::int64_t>{101, 102}));
    EXPECT_EQ(reminders[0].get("id").toInt(), 101);
    EXPECT_DOUBLE_EQ(reminders[0].get("seconds").toReal(), 1 * kDay);
    EXPECT_EQ(reminders[0].get("title").toText(), "Come back");
    EXPECT_EQ(reminders[0].get("message").toText(), "The kitty misses you");
    EXPECT_TRUE(reminders[0].get("alertLabel").isNull());
    EXPECT_TRUE(reminders[0].get("extraData").isNull());
    EXPECT_EQ(reminders[1].get("id").toInt(), 102);
    EXPECT_DOUBLE_EQ(reminders[1].get("seconds").toReal(), 2 * kDay);
    EXPECT_EQ(reminders[1].get("message").toText(), "Time for a check-up");
}

TEST_F(Reminder, AModuleIdGetsOneReminderForTheLifeOfTheInstallation) {
    {
        GameModuleBase level("QB207_heart_1");
        level.setLocalNotification("t", "m");
        // The flag for this id is already set by the call above, so this request is dropped and
        // the count stays at 1.
        level.setLocalNotification("t", "again");
        advance(6000);
    }
    EXPECT_EQ(added().size(), 1u);
    EXPECT_EQ(GameModuleBase::notificationCount(), 1);

    // The stored flag survives the restart while the count of the run begins again at 0. The new
    // instance has the same id and is refused, so the host still has one reminder in total.
    restart();
    GameModuleBase later("QB207_heart_1");
    later.setLocalNotification("t", "next run");
    advance(6000);
    EXPECT_EQ(added().size(), 1u);
    EXPECT_EQ(GameModuleBase::notificationCount(), 0);
}

TEST_F(Reminder, AModuleWithoutIdIsKeyedAsNullAndItsReminderOutlivesIt) {
    {
        GameModuleBase anonymous(std::nullopt);
        // The module is destroyed at the end of this block, about 5 seconds before the reminder is
        // due. The waiting step must therefore not rely on the module object.
        anonymous.setLocalNotification("t", "m");
    }
    EXPECT_EQ(IO::readData("_LevelBase_LN_set_null"), reel::Value(true));
    advance(5010);
    ASSERT_EQ(added().size(), 1u);
    EXPECT_EQ(added()[0].get("id").toInt(), 101);
}

class DebugReminder : public Reminder {
  protected:
    bool debugBuild() const override { return true; }
};

TEST_F(DebugReminder, CountsMinutesInsteadOfDays) {
    GameModuleBase a("a"), b("b");
    a.setLocalNotification("t", "m");
    b.setLocalNotification("t", "m");
    // Both requests are made at time 0, so one step past 5000 ms releases both. The first counts 1
    // * 60 seconds and the second 2 * 60.
    advance(5010);
    auto reminders = added();
    ASSERT_EQ(reminders.size(), 2u);
    EXPECT_DOUBLE_EQ(reminders[0].get("seconds").toReal(), 60);
    EXPECT_DOUBLE_EQ(reminders[1].get("seconds").toReal(), 120);
}

// A parent that offers the mini-game hook and records its calls.
class HookHost : public reel::Sprite, public ISmartGameHost {
  public:
    void __enterSmartGame__(const std::string& id, SmartGameCallback callback,
                            std::optional<std::string> actionID) override {
        calls.push_back({id, actionID});
        // The callback is stored and not called, so the test decides when the mini-game ends and
        // with which result. A later request replaces the one held here.
        held = std::move(callback);
    }
    struct Call {
        std::string id;
        std::optional<std::string> action;
    };
    std::vector<Call> calls;
    SmartGameCallback held;
};

class LevelMiniGame : public GameFixture {
  protected:
    std::shared_ptr<LevelBase> level = std::make_shared<LevelBase>("QB207_heart_1");
    std::vector<bool> results;
    SmartGameCallback record() {
        return [this](bool ok) { results.push_back(ok); };
    }
};

TEST_F(LevelMiniGame, ALevelRunningByItselfOnTheStageWinsAtOnce) {
    // The level is a direct child of the stage, with no hook to ask, and the callback gets true
    // before enterSmartGame returns.
    stage.addChild(level);
    level->enterSmartGame("connect", record(), "tool3");
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(level->levelID(), "QB207_heart_1");
    EXPECT_EQ(level->moduleID(), std::optional<std::string>("QB207_heart_1"));
}

TEST_F(LevelMiniGame, OnlyTheDirectParentsHookIsAsked) {
    auto hook = std::make_shared<HookHost>();
    stage.addChild(hook);
    hook->addChild(level);
    level->enterSmartGame("connect", record(), "tool3");
    ASSERT_EQ(hook->calls.size(), 1u);
    EXPECT_EQ(hook->calls[0].id, "connect");
    EXPECT_EQ(hook->calls[0].action, std::optional<std::string>("tool3"));
    EXPECT_TRUE(results.empty());
    // Plays the part of the mini-game closing as lost. Until this call the level has only passed
    // its callback on, so results was still empty.
    hook->held(false);
    EXPECT_EQ(results, std::vector<bool>{false});

    auto plain = std::make_shared<reel::Sprite>();
    hook->addChild(plain);
    // Adding the level here takes it away from the hook. The hook is now two levels up, and its
    // call count must stay at 1.
    plain->addChild(level);
    level->enterSmartGame("connect", record());
    EXPECT_EQ(hook->calls.size(), 1u) << "a grandparent is never asked";

    plain->removeChild(level.get());
    level->enterSmartGame("connect", record());
    EXPECT_EQ(results.size(), 1u) << "without a parent the callback is never called";
}

TEST_F(LevelMiniGame, AMiniGameAnnouncesItselfTheFirstTimeItIsShownOnly) {
    auto game = std::make_shared<SmartGameBase>("spray");
    auto holder = std::make_shared<reel::Sprite>();
    holder->addChild(game);
    std::vector<std::string> heard;
    // The listener sits on the holder, so it hears the event only because the event bubbles up
    // from the mini-game, which remains its target.
    holder->addEventListener(GameEvent::SMART_GAME_START, [&](reel::Event& e) {
        heard.push_back(e.type());
        EXPECT_EQ(e.target(), game.get());
    });
    EXPECT_TRUE(heard.empty());
    stage.addChild(holder);
    EXPECT_EQ(heard.size(), 1u);
    // Taking the holder off and putting it back brings the mini-game onto the stage a second time.
    // The count stays at 1, so the instance remembers that it has announced itself.
    stage.removeChild(holder.get());
    stage.addChild(holder);
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(game->miniGameID(), "spray");
    EXPECT_TRUE(dynamic_cast<ISmartGame*>(game.get()));
}

}  // namespace
}  // namespace kh::test
