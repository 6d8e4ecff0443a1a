#include "HeartStageFixture.h"
#include "kit/api/GameError.h"
#include "levels/heart/InsecticidalPanel.h"
#include "levels/heart/RecordToolOver.h"
#include "modules/cure/CureItem.h"
#include "modules/cure/CureModule.h"
#include "modules/cure/ToolItem.h"
#include "modules/cure/ToolItemStatus.h"
#include "property/core/PopupProperty.h"
#include "property/inner/PropertyManager.h"
#include "reel/render/Renderer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kh::test {
namespace {

// The panel as the heart stage opens it: "tool11" recorded, the controller in a holder.
class InsecticidalPanelTest : public HeartStageFixture {
  protected:
    InsecticidalPanel& openPanel() {
        records().push_back("tool8");
        records().push_back("tool11");
        panel = std::make_shared<InsecticidalPanel>(kLevel);
        level->addChild(panel);
        panel->addEventListener(InsecticidalPanel::PANEL_OVER, [this](reel::Event&) { ++overs; });
        panel->addEventListener(InsecticidalPanel::PANEL_REMOVED,
                                [this](reel::Event&) { ++removals; });
        // The popup grows in.
        advance(700);
        return *panel;
    }
    reel::DisplayObject& spray(const std::string& name) const {
        return *panel->PanelTools()->getChildByName(name);
    }
    std::vector<std::shared_ptr<reel::DisplayObject>> insectsOf(
        const std::string& sprayName) const {
        std::vector<std::shared_ptr<reel::DisplayObject>> out;
        const std::string prefix = "dirty" + sprayName.substr(4) + "_";
        for (const auto& insect : panel->PanelDirtys()->children())
            if (insect->name().rfind(prefix, 0) == 0) out.push_back(insect);
        return out;
    }
    // Sweeps a spray over each of its insects for `ticksEach` ticks, then lets go.
    void sweep(const std::string& name, int ticksEach = 2) {
        reel::DisplayObject& s = spray(name);
        pressOn(s);
        advance(50);
        for (const auto& insect : insectsOf(name)) carryTo(s, centreOf(*insect), ticksEach);
        release();
    }
    bool popupOpen() const {
        return PropertyManager::getProperty(InsecticidalPanel::POPUP_KEY) != nullptr;
    }

    std::shared_ptr<InsecticidalPanel> panel;
    int overs = 0;
    int removals = 0;
};

TEST_F(InsecticidalPanelTest, OpensAsAModalPopupWithItsSoundAndEveryInsectAndSprayRegistered) {
    sound.clearLog();
    openPanel();
    auto popup = std::dynamic_pointer_cast<PopupProperty>(
        PropertyManager::getProperty(InsecticidalPanel::POPUP_KEY));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->panel(), panel->tool8Panel());
    EXPECT_FALSE(popup->removeWhenClickOutside());
    EXPECT_DOUBLE_EQ(popup->scaleNum(), 1.1);
    EXPECT_EQ(played(), (std::vector<std::string>{std::string(kLevel) + "_sound_panel"}));
    // The controller itself shows nothing.
    EXPECT_EQ(panel->numChildren(), 0);

    std::size_t insects = 0;
    for (const auto& child : panel->PanelDirtys()->children())
        insects += child->name().rfind("dirty", 0) == 0;
    EXPECT_EQ(panel->cureModule().cureItemMap().size(), insects);
    EXPECT_NE(panel->cureModule().getToolItemByName("tool1"), nullptr);
    EXPECT_NE(panel->cureModule().getToolItemByName("tool2"), nullptr);
    // Asked for more than the screen, it fills the screen less the palm band (15 units
    // on this phone) along its fitting side, undistorted but for whole units.
    const reel::DisplayObject& wrapper = *popup->wrapper();
    EXPECT_NEAR(wrapper.scaleX(), wrapper.scaleY(), 3e-3);
    EXPECT_LE(wrapper.width(), 375 - 30 + 1e-9);
    EXPECT_LE(wrapper.height(), 512 - 30 + 1e-9);
    EXPECT_TRUE(wrapper.width() >= 375 - 30 - 1 || wrapper.height() >= 512 - 30 - 1);
}

TEST_F(InsecticidalPanelTest, TheSecondSprayDragsOnlyFromTheSecondPress) {
    openPanel();
    reel::DisplayObject& gated = spray("tool2");
    reel::DisplayObject& badge = *gated.asContainer()->getChildByName("getfree_mc");
    const reel::Point home{gated.x(), gated.y()};
    pressOn(gated);
    stage.pointerMove(stage.mouseX() - 40, stage.mouseY() - 60);
    advance(50);
    EXPECT_DOUBLE_EQ(gated.x(), home.x);
    EXPECT_DOUBLE_EQ(gated.y(), home.y);
    EXPECT_FALSE(badge.visible());
    release();
    advance(50);

    pressOn(gated);
    stage.pointerMove(stage.mouseX() - 40, stage.mouseY() - 60);
    advance(50);
    EXPECT_NE(gated.y(), home.y);
    EXPECT_EQ(panel->cureModule().getToolItemByName("tool2")->status(), ToolItemStatus::DRAGGING);
    release();
}

TEST_F(InsecticidalPanelTest, WithoutAdvertsTheSecondSprayHasNoBadgeAndDragsAtOnce) {
    answers.clear();
    openPanel();
    reel::DisplayObject& gated = spray("tool2");
    EXPECT_FALSE(gated.asContainer()->getChildByName("getfree_mc")->visible());
    const reel::Point home{gated.x(), gated.y()};
    pressOn(gated);
    stage.pointerMove(stage.mouseX() - 40, stage.mouseY() - 60);
    advance(50);
    EXPECT_NE(gated.y(), home.y) << "the first press was swallowed";
    EXPECT_EQ(panel->cureModule().getToolItemByName("tool2")->status(), ToolItemStatus::DRAGGING);
    release();
}

TEST_F(InsecticidalPanelTest, AnInsectTouchedForOneTickVanishesToTheEndByItself) {
    openPanel();
    reel::DisplayObject& s = spray("tool1");
    const auto insect = insectsOf("tool1").front();
    auto* clip = insect->asMovieClip();
    pressOn(s);
    advance(50);
    carryTo(s, centreOf(*insect), 1);
    // Off again at once, and let go.
    stage.pointerMove(20, 20);
    advance(10);
    release();
    EXPECT_LT(clip->currentFrame(), clip->totalFrames());
    advance(10 * (clip->totalFrames() + 2));
    EXPECT_EQ(clip->currentFrame(), clip->totalFrames());
    EXPECT_TRUE(panel->cureModule().getCureItemByName(insect->name())->cleaned());
}

TEST_F(InsecticidalPanelTest, ASprayRetiresWhenItsOwnInsectsAreGoneWhileTheOtherStillWorks) {
    openPanel();
    sweep("tool1");
    advance(600);
    const auto first = panel->cureModule().getToolItemByName("tool1");
    const auto second = panel->cureModule().getToolItemByName("tool2");
    EXPECT_EQ(first->status(), ToolItemStatus::UNAVAILABLE);
    EXPECT_EQ(spray("tool1").asMovieClip()->currentFrame(), 2);
    EXPECT_EQ(second->status(), ToolItemStatus::NORMAL);
    EXPECT_FALSE(panel->isToolOver());

    const reel::Point home{spray("tool1").x(), spray("tool1").y()};
    pressOn(spray("tool1"));
    stage.pointerMove(stage.mouseX() - 50, stage.mouseY() - 50);
    advance(50);
    release();
    EXPECT_DOUBLE_EQ(spray("tool1").x(), home.x);
    EXPECT_DOUBLE_EQ(spray("tool1").y(), home.y);
    EXPECT_EQ(overs, 0);
}

TEST_F(InsecticidalPanelTest, TheWinIsReportedOnceEightHundredMillisecondsAfterTheLastInsect) {
    openPanel();
    tapOn(spray("tool2"));
    sweep("tool1");
    advance(600);
    sweep("tool2");
    // The wait runs from the moment the last insect has finished vanishing.
    int waited = 0;
    while (!panel->isToolOver() && waited < 2000) {
        advance(10);
        waited += 10;
    }
    ASSERT_TRUE(panel->isToolOver());
    EXPECT_TRUE(popupOpen());
    advance(780);
    EXPECT_EQ(overs, 0);
    advance(30);
    EXPECT_EQ(overs, 1);
    EXPECT_EQ(removals, 0);
    EXPECT_FALSE(popupOpen());
    EXPECT_EQ(RecordToolOver::hasTool("tool11"), true);
    // The popup is gone: the close button's art may still be clicked as it fades.
    tapOn(*panel->closeBtn());
    advance(2000);
    EXPECT_EQ(overs, 1);
    EXPECT_EQ(removals, 0);
}

// When the close button is clicked, measured from the last insect (negative: before it).
struct CloseCase {
    const char* name;
    int closeAfterWinMs;
    bool recordKept;
};

class InsecticidalPanelCloseTest : public InsecticidalPanelTest,
                                   public ::testing::WithParamInterface<CloseCase> {};

TEST_P(InsecticidalPanelCloseTest, AClickOnCloseGivesUpOnceAndTheTimerThenDoesNothing) {
    const CloseCase& c = GetParam();
    openPanel();
    if (c.closeAfterWinMs >= 0) {
        tapOn(spray("tool2"));
        sweep("tool1");
        advance(600);
        sweep("tool2");
        while (!panel->isToolOver()) advance(10);
        advance(c.closeAfterWinMs);
    } else {
        sweep("tool1");
    }
    tapOn(*panel->closeBtn());
    EXPECT_EQ(removals, 1);
    EXPECT_FALSE(popupOpen());
    EXPECT_EQ(RecordToolOver::hasTool("tool11"), c.recordKept);
    EXPECT_TRUE(RecordToolOver::hasTool("tool8"));
    // Further clicks on the closing panel do nothing.
    tapOn(*panel->closeBtn());
    advance(100);
    tapOn(*panel->closeBtn());
    advance(2000);
    EXPECT_EQ(removals, 1);
    EXPECT_EQ(overs, 0);
}

INSTANTIATE_TEST_SUITE_P(Timings, InsecticidalPanelCloseTest,
                         ::testing::Values(CloseCase{"BeforeTheWin", -1, false},
                                           CloseCase{"AtTheWin", 0, true},
                                           CloseCase{"DuringTheWait", 500, true}),
                         [](const ::testing::TestParamInfo<CloseCase>& p) {
                             return std::string(p.param.name);
                         });

// The panel's frames as a renderer draws them, one a tick.
class InsecticidalPanelFramesTest : public InsecticidalPanelTest {
  protected:
    void SetUp() override {
        InsecticidalPanelTest::SetUp();
        reel::RendererOptions options;
        options.width = 750;
        options.height = 1024;
        renderer = reel::createRenderer(options);
        stage.setTextMeasurer(renderer->textMeasurer());
        play(100);
        records().push_back("tool8");
        records().push_back("tool11");
        panel = std::make_shared<InsecticidalPanel>(kLevel);
        level->addChild(panel);
    }
    // Caches drawn over `ms` of play.
    int play(double ms) {
        int rasterised = 0;
        for (double t = 0; t < ms; t += kTickMs) {
            advance(kTickMs);
            renderer->render(stage);
            rasterised += renderer->lastStats().rasterised;
        }
        return rasterised;
    }
    std::unique_ptr<reel::Renderer> renderer;
};

// The popup grows in from nothing: its art is drawn ahead at the size it grows to within
// its first frames, and shrunk from there, not drawn again at each step of its growth nor
// once it has arrived.
TEST_F(InsecticidalPanelFramesTest, ThePanelGrowsInDrawingItsArtOnce) {
    const double entranceMs = PopupProperty::OPEN_SECONDS * 1000;
    EXPECT_GT(play(entranceMs / 3), 0);
    EXPECT_EQ(play(entranceMs * 2 / 3 + 300), 0);
    // At rest it is what a full redraw draws.
    reel::RendererOptions options;
    options.width = 750;
    options.height = 1024;
    options.caching = false;
    const std::unique_ptr<reel::Renderer> full = reel::createRenderer(options);
    full->render(stage);
    const reel::Image a = renderer->frameImage(), b = full->frameImage();
    ASSERT_EQ(a.pixels.size(), b.pixels.size());
    int off = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        int worst = 0;
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                                             static_cast<int>((b.pixels[i] >> shift) & 0xFF)));
        off += worst > 100;
    }
    EXPECT_LE(off, 750 * 1024 / 1000);
}

// Picking a spray up changes the panel's inside: the frame draws the spray, not the
// panel's art again (three pieces the size of the panel, and the rest).
TEST_F(InsecticidalPanelFramesTest, PickingASprayUpDrawsThePanelFromItsCaches) {
    play(PopupProperty::OPEN_SECONDS * 1000 + 100);
    pressOn(spray("tool1"));
    advance(kTickMs);
    renderer->render(stage);
    EXPECT_EQ(panel->cureModule().getToolItemByName("tool1")->status(), ToolItemStatus::DRAGGING);
    EXPECT_LE(renderer->lastStats().rasterised, 1);
    release();
}

TEST_F(InsecticidalPanelTest, APanelArtWithoutItsPartsIsAClearErrorAndOpensNoPopup) {
    // A library whose panel has no "dirtys", "tools" or "closeBtn".
    const std::filesystem::path folder = world.root / "broken";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "broken.art.json")
        << R"({"library": "broken", "symbols": {"QB207_heart_8_Panel2": {"kind": "container",
              "children": [{"name": "card", "rect": [0, 0, 100, 100], "fill": "#fff"}]}}})";
    art.load(folder / "broken.art.json");
    EXPECT_THROW(InsecticidalPanel("QB207_heart_8"), GameError);
    EXPECT_THROW(InsecticidalPanel("QB207_heart_7"), GameError);
    EXPECT_FALSE(popupOpen());
}

}  // namespace
}  // namespace kh::test
