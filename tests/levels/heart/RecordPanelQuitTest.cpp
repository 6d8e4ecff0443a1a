// The record icon still answers while the home button's quit waits out its advert: the
// "My treatments" panel it opens then must go with the level, not stay over the list.
#include "HeartLevelFixture.h"
#include "game/LevelModule.h"
#include "levels/heart/RecordToolOver.h"
#include "property/core/PopupProperty.h"
#include "property/inner/PropertyManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kh::test {
namespace {

// The level module the shell shows the level in, holding the level as its content
// instead of loading it from a movie.
class HeldLevel : public LevelModule {
  public:
    explicit HeldLevel(const std::string& id) : LevelModule(id, id) {}
    void hold(std::shared_ptr<GameModuleBase> content) { setContent(std::move(content)); }
};

class RecordPanelQuitTest : public HeartLevelFixture, public ::testing::WithParamInterface<double> {
  protected:
    void SetUp() override {
        HeartLevelFixture::SetUp();
        if (IsSkipped()) return;
        module = std::make_shared<HeldLevel>(levelID);
        module->hold(level);
        // As the shell does on a quit: the level module is disposed at once.
        module->addEventListener(GameEvent::LEVEL_QUIT,
                                 [this](reel::Event&) { module->dispose(); });
        holder->addChild(module);
        ASSERT_TRUE(
            advanceUntil([&] { return childOf(*level->doctorMc(), "dialogBox")->visible(); }));
        tapOn(*level->okBtn());
        ASSERT_TRUE(advanceUntil([&] { return level->phase() == HeartLevel::Phase::BodyStage; }));
    }
    void TearDown() override {
        if (module) module->dispose();
        module.reset();
        HeartLevelFixture::TearDown();
    }

    std::shared_ptr<HeldLevel> module;
};

TEST_P(RecordPanelQuitTest, ThePanelOpenedDuringTheQuitGoesWithTheLevel) {
    tapOn(*level->homeBtn());
    advance(GetParam());
    tapOn(*level->recordIcon());
    const auto popup = std::dynamic_pointer_cast<PopupProperty>(
        PropertyManager::getProperty(RecordToolOver::POPUP_KEY));
    ASSERT_NE(popup, nullptr) << "the icon still opens the panel";
    const std::shared_ptr<reel::DisplayObject> wrapper = popup->wrapper();
    const std::shared_ptr<reel::DisplayObject> backdrop = popup->backdrop();
    ASSERT_NE(wrapper->stage(), nullptr);

    ASSERT_TRUE(advanceUntil([&] { return !heard.empty(); }, HeartLevel::QUIT_DELAY_MS + 100));
    EXPECT_EQ(heard.front(), GameEvent::LEVEL_QUIT);
    EXPECT_EQ(wrapper->stage(), nullptr) << "the panel left with the level, at once";
    EXPECT_EQ(backdrop->stage(), nullptr) << "no backdrop is left to take the list's taps";
    EXPECT_EQ(PopupProperty::shownCount(), 0u);
    EXPECT_EQ(PropertyManager::getProperty(RecordToolOver::POPUP_KEY), nullptr);
}

INSTANTIATE_TEST_SUITE_P(AfterHome, RecordPanelQuitTest, ::testing::Values(0.0, 300.0, 680.0),
                         [](const auto& moment) {
                             return std::to_string(static_cast<int>(moment.param)) + "ms";
                         });

}  // namespace
}  // namespace kh::test
