// The popups a level opens are the level's: however the level is left, none of them
// stays over the screen below it, nor waits out its exit there taking the taps.
#include "GameFixture.h"
#include "TestMain.h"
#include "game/GameEvent.h"
#include "game/LevelModule.h"
#include "game/MainBase.h"
#include "property/core/PopupProperty.h"
#include "property/inner/PropertyManager.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/Sprite.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kh::test {
namespace {

constexpr const char* kLevelPopup = "level_popup";

// Puts a playing level above two screens that count taps. Tests open popups inside the level's
// content, leave the level, then check the popup's parts, the shared registry and whether taps get
// through to the screen below.
class LevelPopupsTest : public GameFixture {
  protected:
    // The base set-up must come first, as it builds the world used here. Screens go on from the
    // bottom up with time for each to settle, and the level's content has to exist before a test
    // can put a popup in it.
    void SetUp() override {
        GameFixture::SetUp();
        stage.addChild(main);
        main->addLevel(level);
        // The start screen, then the level list below the level: each answers taps over
        // the whole stage.
        home = TestWorld::box(0, 0, 375, 512, 0x993366);
        home->addEventListener(reel::MouseEvent::CLICK, [this](reel::Event&) { ++taps; });
        main->push(home);
        advance(500);
        below = TestWorld::box(0, 0, 375, 512, 0x336699);
        below->addEventListener(reel::MouseEvent::CLICK, [this](reel::Event&) { ++taps; });
        main->push(below);
        advance(500);
        main->enterLevel("QB207_test");
        advance(1600);
        ASSERT_TRUE(level->content());
    }

    // A popup of the level's, as its record icon or the end panel opens one.
    std::shared_ptr<PopupProperty> openPopup(const char* key = kLevelPopup) {
        auto popup = std::make_shared<PopupProperty>();
        auto panel = TestWorld::box(0, 0, 200, 150, 0xffeecc);
        // The panel joins the content before the property is attached, so it is part of the
        // level's tree when the popup opens.
        level->content()->addChild(panel);
        PropertyManager::addProperty(panel, popup, key);
        return popup;
    }
    // The wrapper and the backdrop are checked apart, because either one left behind would still
    // cover the screen.
    bool onStage(const std::shared_ptr<PopupProperty>& popup) const {
        return (popup->wrapper() && popup->wrapper()->stage()) ||
               (popup->backdrop() && popup->backdrop()->stage());
    }
    // A tap on the middle of the stage reaches the screen below.
    bool belowAnswers() {
        const int before = taps;
        world.tap(187, 256);
        return taps == before + 1;
    }

    // Members are made afresh for each test before set-up runs, so set-up can use the main object
    // and the level straight away.
    std::shared_ptr<TestMain> main = std::make_shared<TestMain>();
    std::shared_ptr<LevelModule> level = std::make_shared<LevelModule>("QB207_test", "test_level");
    std::shared_ptr<reel::Sprite> home;
    std::shared_ptr<reel::Sprite> below;
    int taps = 0;
};

// The home button's quit waits 700 ms for its advert; the record icon still answers
// meanwhile, so its panel may open at any moment of the wait.
class QuitWaitTest : public LevelPopupsTest, public ::testing::WithParamInterface<double> {};

TEST_P(QuitWaitTest, APanelOpenedWhileTheQuitWaitsLeavesWithTheLevel) {
    const double quitMs = 700;
    advance(GetParam());
    const auto popup = openPopup();
    // The two waits add up to 700 ms whatever the parameter, so the popup's age at the quit is
    // what varies: 700, 400 or 10 ms.
    advance(quitMs - GetParam());
    level->content()->dispatchEvent(GameEvent(GameEvent::LEVEL_QUIT));
    // Checked before time moves on, so an exit animation that still had to play would fail here.
    EXPECT_FALSE(onStage(popup)) << "gone at once, with no exit to wait for";
    EXPECT_EQ(PopupProperty::shownCount(), 0u);
    EXPECT_EQ(PropertyManager::getProperty(kLevelPopup), nullptr);
    advance(500);
    EXPECT_TRUE(belowAnswers()) << "the level list answers taps";
}

INSTANTIATE_TEST_SUITE_P(Moments, QuitWaitTest, ::testing::Values(0.0, 300.0, 690.0),
                         [](const auto& moment) {
                             // Cast to a whole number because gtest names may not hold the dot
                             // that a printed double has.
                             return std::to_string(static_cast<int>(moment.param)) + "ms";
                         });

// --- Every way a popup can be on the stage, against every way of leaving ------------

enum class PopupState { Opening, Open, Closing, ClosedAndReopened };
// The first four are events sent from the content; the last disposes of the level directly.
enum class Leaving { Quit, Complete, GoHome, Replay, Disposed };

// These names make up the test names, so they must stay distinct and free of spaces. There is no
// default case, and the empty return is reached only by a value outside the enum.
std::string caseNameOf(PopupState s) {
    switch (s) {
        case PopupState::Opening:
            return "Opening";
        case PopupState::Open:
            return "Open";
        case PopupState::Closing:
            return "Closing";
        case PopupState::ClosedAndReopened:
            return "Reopened";
    }
    return {};
}
std::string caseNameOf(Leaving l) {
    switch (l) {
        case Leaving::Quit:
            return "Quit";
        case Leaving::Complete:
            return "Complete";
        case Leaving::GoHome:
            return "GoHome";
        case Leaving::Replay:
            return "Replay";
        case Leaving::Disposed:
            return "Disposed";
    }
    return {};
}

struct LeaveCase {
    PopupState popup;
    Leaving leaving;
};
// gtest finds this by argument lookup and prints the pair by name in a failure, rather than as raw
// bytes.
void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << caseNameOf(c.popup) << " x " << caseNameOf(c.leaving);
}

class LeaveWithPopupTest : public LevelPopupsTest, public ::testing::WithParamInterface<LeaveCase> {
  protected:
    void leave(Leaving way) {
        switch (way) {
            case Leaving::Quit:
                level->content()->dispatchEvent(GameEvent(GameEvent::LEVEL_QUIT));
                break;
            case Leaving::Complete:
                level->content()->dispatchEvent(GameEvent(GameEvent::LEVEL_COMPLETE));
                break;
            case Leaving::GoHome:
                level->content()->dispatchEvent(GameEvent(GameEvent::LEVEL_GO_HOME));
                break;
            case Leaving::Replay:
                level->content()->dispatchEvent(GameEvent(GameEvent::LEVEL_RESET));
                break;
            case Leaving::Disposed:
                level->dispose();
                break;
        }
    }
};

// Brings the popup to the wanted state, leaves the level, and checks twice: at once, that nothing
// is shown or registered, and after 1600 ms, that the backdrop is freed and the revealed screen or
// the replayed level is in order.
TEST_P(LeaveWithPopupTest, NoPopupOfTheLevelOutlivesIt) {
    std::shared_ptr<PopupProperty> popup = openPopup();
    switch (GetParam().popup) {
        case PopupState::Opening:
            // Early enough to catch the popup in the middle of its entrance; the 700 ms used in
            // the other cases lets it finish.
            advance(100);
            break;
        case PopupState::Open:
            advance(700);
            break;
        case PopupState::Closing:
            advance(700);
            PropertyManager::removeProperty(kLevelPopup);
            advance(100);
            // Proves the case is what it claims: the key has been removed, but the exit is still
            // running when the level is left.
            ASSERT_TRUE(onStage(popup)) << "still on its way out";
            break;
        case PopupState::ClosedAndReopened:
            advance(700);
            PropertyManager::removeProperty(kLevelPopup);
            advance(100);
            // The first popup is still on its way out while the second comes in. The variable now
            // follows the second, and the shown count below covers both.
            popup = openPopup("second_popup");
            advance(100);
            break;
    }
    // Taken before leaving, while the popup still has its backdrop. The test goes on holding the
    // popup itself, so the backdrop can expire only if the popup lets go of it too.
    const std::weak_ptr<reel::Sprite> backdrop = popup->backdrop();
    leave(GetParam().leaving);

    EXPECT_FALSE(onStage(popup));
    EXPECT_EQ(PopupProperty::shownCount(), 0u);
    EXPECT_EQ(PropertyManager::getProperty(kLevelPopup), nullptr);
    EXPECT_EQ(PropertyManager::getProperty("second_popup"), nullptr);
    advance(1600);
    EXPECT_TRUE(backdrop.expired()) << "nothing holds the popup's backdrop";
    switch (GetParam().leaving) {
        case Leaving::Replay:
            // Replaying brings up fresh content within the wait, and no popup of the earlier round
            // may return with it.
            ASSERT_TRUE(level->content()) << "the level plays again";
            EXPECT_EQ(PopupProperty::shownCount(), 0u);
            break;
        case Leaving::Disposed:
            // Closed where it stands: no screen is revealed, nothing of the popup is left.
            EXPECT_EQ(level->content(), nullptr);
            break;
        default:
            EXPECT_TRUE(belowAnswers()) << "the screen revealed answers taps";
            break;
    }
}

// Four popup states by five ways of leaving give twenty cases. A new enum value has to be added to
// these lists too, or it goes untested.
std::vector<LeaveCase> everyPairing() {
    std::vector<LeaveCase> cases;
    for (PopupState popup : {PopupState::Opening, PopupState::Open, PopupState::Closing,
                             PopupState::ClosedAndReopened})
        for (Leaving leaving : {Leaving::Quit, Leaving::Complete, Leaving::GoHome, Leaving::Replay,
                                Leaving::Disposed})
            cases.push_back({popup, leaving});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, LeaveWithPopupTest, ::testing::ValuesIn(everyPairing()),
                         test::caseNameBy(&LeaveCase::popup, &LeaveCase::leaving));

TEST_F(LevelPopupsTest, APopupOfTheScreensBelowStaysWhenTheLevelGoes) {
    // The level is left first, so the popup opened next belongs to no level visit and gets scope
    // 0.
    level->content()->dispatchEvent(GameEvent(GameEvent::LEVEL_QUIT));
    advance(500);
    // Opened by the level list, after the level: its own.
    auto popup = std::make_shared<PopupProperty>();
    auto panel = TestWorld::box(0, 0, 200, 150, 0xffeecc);
    below->addChild(panel);
    PropertyManager::addProperty(panel, popup, "list_popup");
    // The second visit starts with the list's popup already open. Quitting must close what that
    // visit opened and leave this popup on the stage and registered.
    main->enterLevel("QB207_test");
    advance(1600);
    level->content()->dispatchEvent(GameEvent(GameEvent::LEVEL_QUIT));
    EXPECT_TRUE(onStage(popup));
    EXPECT_EQ(popup->scope(), 0u);
    EXPECT_NE(PropertyManager::getProperty("list_popup"), nullptr);
}

TEST_F(LevelPopupsTest, AnEndedScopeClosesNothingMore) {
    // Opened while the level is playing, so this scope is the newest one, and the next popup is
    // tagged with it.
    const PopupProperty::Scope scope = PopupProperty::openScope();
    const auto popup = openPopup();
    EXPECT_EQ(popup->scope(), scope);
    PopupProperty::closeScope(scope);
    EXPECT_FALSE(onStage(popup));
    const auto later = openPopup("later");
    // The later popup was opened after the scope had ended and does not carry its number, so
    // closing the same scope a second time must leave it alone.
    PopupProperty::closeScope(scope);
    EXPECT_TRUE(onStage(later)) << "an ended scope closes nothing";
}

}  // namespace
}  // namespace kh::test
