/*
 * Plays the connection game with simulated pointer input and checks how it opens, is won, is given
 * up, and refuses a level without its art. A case calls open() first, which puts a new panel in
 * the level and records its success and fail events in a shared list. It then lets the popup grow
 * in, drags pieces with join() and waits with settle() before looking at the result. Whether the
 * popup is open is read from the property manager, not from the panel, so that answer holds even
 * when no panel could be built.
 */
#include "PanelsFixture.h"
#include "kit/api/GameError.h"
#include "levels/heart/ConnectionPanel.h"
#include "levels/heart/PlayerGuide.h"
#include "modules/cure/CureItem.h"
#include "modules/cure/CureModule.h"
#include "modules/cure/ToolItem.h"
#include "modules/cure/ToolItemProperty.h"
#include "property/inner/PropertyManager.h"
#include "reel/display/MovieClip.h"
#include "reel/geom/Rectangle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kh::test {
namespace {

class ConnectionPanelTest : public PanelsFixture {
  protected:
    std::shared_ptr<ConnectionPanel> open() {
        auto panel = std::make_shared<ConnectionPanel>(levelID);
        level->addChild(panel);
        for (const char* type : {ConnectionPanel::LEVEL_SUCCESS, ConnectionPanel::LEVEL_FAIL}) {
            // The list is filled in the order of dispatch and keeps repeats, so comparing it whole
            // also catches an event sent twice. The listener holds the fixture's address, so the
            // panel must not dispatch after the fixture is gone.
            panel->addEventListener(type, [this, type](reel::Event&) { events.push_back(type); });
        }
        return panel;
    }
    bool popupOpen() const {
        return PropertyManager::getProperty(ConnectionPanel::POPUP_KEY) != nullptr;
    }
    static reel::Point centre(const reel::Rectangle& r) {
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // The pieces of the open game, by name.
    std::vector<std::string> pieces(const ConnectionPanel& panel) {
        std::vector<std::string> names;
        // The names are copied out, so a test can play the game without walking the module's live
        // map.
        for (const auto& [key, tool] : panel.cureModule()->toolItemMap()) names.push_back(key);
        return names;
    }
    // Drags a piece by its middle onto the middle of its first place and lets go.
    void join(const ConnectionPanel& panel, const std::string& piece) {
        auto* tool = childOf(*panel.dirtyToolMc(), piece);
        // A failed ASSERT here returns from join() alone; the calling test runs on.
        ASSERT_NE(tool, nullptr) << piece;
        const std::string placeName = CureModule::targetPrefixOf(piece) + "1";
        auto* place = childOf(*panel.dirtyToolMc(), placeName);
        ASSERT_NE(place, nullptr) << placeName;
        // Pointer calls take stage coordinates, so both boxes are measured in stage space. They
        // are read before the press, so nothing the drag changes can shift the two points.
        const reel::Point grip = centre(tool->getBounds(&stage));
        const reel::Point target = centre(place->getBounds(&stage));
        stage.pointerDown(grip.x, grip.y);
        advance(30);
        // The way is made in two moves with ticks between them: from 100 to 300 the pointer stops
        // at 200 first. The 50 ms pause on the target lets the game run with the piece there
        // before the release.
        stage.pointerMove((grip.x + target.x) / 2, (grip.y + target.y) / 2);
        advance(30);
        stage.pointerMove(target.x, target.y);
        advance(50);
        stage.pointerUp(target.x, target.y);
    }
    // Until every place shows its last frame.
    void settle() { advance(800); }

    std::vector<std::string> events;
};

TEST_P(ConnectionPanelTest, OpensAsAPopupOfPiecesAndPlacesAndShowsTheGuideAfter600Ms) {
    const auto panel = open();
    EXPECT_TRUE(popupOpen());
    ASSERT_NE(panel->panelArt()->stage(), nullptr);
    const auto& module = *panel->cureModule();
    ASSERT_NE(module.getCureItemByName("dirty1_1"), nullptr);
    ASSERT_NE(module.getToolItemByName("tool1"), nullptr);
    // Equal counts fit one place for each piece, which join() takes for granted by going to place
    // 1 alone.
    EXPECT_EQ(module.cureItemMap().size(), module.toolItemMap().size());
    for (const auto& [key, tool] : module.toolItemMap())
        EXPECT_EQ(tool->propertyValue(), ToolItemProperty::ZOOM_OUT_WHEN_CATCHED) << key;
    for (const auto& [key, item] : module.cureItemMap()) EXPECT_EQ(item->propertyValue(), 0) << key;

    // No time has passed since open(), so the two steps look at 590 ms and 610 ms, on either side
    // of the 600 ms delay.
    advance(590);
    EXPECT_FALSE(PlayerGuide::isGuiding());
    advance(20);
    ASSERT_TRUE(PlayerGuide::isGuiding());
    EXPECT_EQ(PlayerGuide::instance()->parent(), panel.get());
    const reel::Point piece = childOf(*panel->dirtyToolMc(), "tool1")->localToGlobal({0, 0});
    const reel::Point place = childOf(*panel->dirtyToolMc(), "dirty1_1")->localToGlobal({0, 0});
    // Taken as the popup ends its growth, a tick before these.
    EXPECT_NEAR(PlayerGuide::pointA().x, piece.x, 0.5);
    EXPECT_NEAR(PlayerGuide::pointA().y, piece.y, 0.5);
    EXPECT_NEAR(PlayerGuide::pointB().x, place.x, 0.5);
    EXPECT_NEAR(PlayerGuide::pointB().y, place.y, 0.5);
    // The hand lies above the popup.
    EXPECT_EQ(stage.getChildIndex(PlayerGuide::handMc().get()), stage.numChildren() - 1);
}

TEST_P(ConnectionPanelTest, JoiningEveryPieceWinsAtOnceAndClosesAfterTheSuccessAnimation) {
    const auto panel = open();
    advance(700);  // grown in, the hand shown
    const std::vector<std::string> names = pieces(*panel);
    ASSERT_GE(names.size(), 2u);
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        join(*panel, names[i]);
        settle();
        // The first press took the hand away, 1.2 s after it.
        if (i == 0) {
            // From the first press, 110 ms pass in join(), 800 in settle() and 400 here: 1310 ms,
            // just past the 1.2 s.
            advance(400);
            EXPECT_FALSE(PlayerGuide::isGuiding());
        }
        EXPECT_EQ(childOf(*panel->dirtyToolMc(), names[i]), nullptr) << "the piece flew in";
        const bool last = i + 1 == names.size();
        // The whole list is compared after every piece, so a win that comes too early fails at the
        // piece that caused it.
        EXPECT_EQ(events,
                  last ? std::vector<std::string>{"levelSuccess"} : std::vector<std::string>{});
    }
    // Won: the game can no longer be given up, and the popup waits for the animation.
    EXPECT_FALSE(panel->closeBtn()->visible());
    EXPECT_FALSE(panel->isPlaying());
    const auto& state = *panel->stateMc();
    EXPECT_GE(state.currentFrame(), 2);
    int ticks = 0;
    // The tick limit keeps a stuck animation from hanging the test. The frame check after the loop
    // tells a finished animation from a spent limit.
    while (state.currentFrame() < state.totalFrames() && ticks++ < 2000) {
        EXPECT_TRUE(popupOpen());
        advance(kTickMs);
    }
    EXPECT_EQ(state.currentFrame(), state.totalFrames());
    // No tick runs between the last frame and this check, so the popup must close in the same tick
    // that reaches it.
    EXPECT_FALSE(popupOpen());
    // A tap where the button was must add no levelFail after the win.
    tapOn(*panel->closeBtn());
    advance(400);
    EXPECT_EQ(events, std::vector<std::string>{"levelSuccess"});
    EXPECT_EQ(panel->panelArt()->stage(), nullptr);
    // The controller stays in the level.
    EXPECT_EQ(panel->parent(), level.get());
}

TEST_P(ConnectionPanelTest, TheCloseButtonGivesUpOnceEndsTheGuideAndTheGameOpensAgain) {
    const auto first = open();
    advance(700);
    // The guide must be showing here, or its absence after the tap would prove nothing.
    ASSERT_TRUE(PlayerGuide::isGuiding());
    tapOn(*first->closeBtn());
    EXPECT_EQ(events, std::vector<std::string>{"levelFail"});
    EXPECT_FALSE(PlayerGuide::isGuiding());
    EXPECT_FALSE(popupOpen());
    // The second tap comes while the popup is still leaving, and must not report the failure
    // again.
    tapOn(*first->closeBtn());
    advance(400);
    EXPECT_EQ(events, std::vector<std::string>{"levelFail"});
    EXPECT_EQ(first->panelArt()->stage(), nullptr);

    // A new try starts from scratch and can be won.
    events.clear();
    const auto second = open();
    // The first panel is still held by this test, so different addresses do mean new objects and
    // not reused memory.
    EXPECT_NE(second->panelArt(), first->panelArt());
    EXPECT_NE(second->cureModule(), first->cureModule());
    advance(700);
    for (const std::string& name : pieces(*second)) {
        join(*second, name);
        settle();
    }
    EXPECT_EQ(events, std::vector<std::string>{"levelSuccess"});
}

TEST_P(ConnectionPanelTest, AGameClosedBeforeTheGuideShowsNoHandLater) {
    const auto panel = open();
    // Closing at 300 ms leaves the 600 ms guide delay still pending; the later 1000 ms go well
    // past it.
    advance(300);
    tapOn(*panel->closeBtn());
    EXPECT_EQ(events, std::vector<std::string>{"levelFail"});
    advance(1000);
    EXPECT_FALSE(PlayerGuide::isGuiding());
}

TEST_P(ConnectionPanelTest, ALevelWithoutThePanelArtOpensNothing) {
    // The constructor itself must throw, and must leave no popup property behind on its way out.
    EXPECT_THROW(ConnectionPanel("NoSuchLevel"), GameError);
    EXPECT_FALSE(popupOpen());
    advance(1000);
    EXPECT_FALSE(PlayerGuide::isGuiding());
}

INSTANTIATE_TEST_SUITE_P(Art, ConnectionPanelTest, ::testing::Values(kStandInArt, kLevelOneArt),
                         artName);

}  // namespace
}  // namespace kh::test
