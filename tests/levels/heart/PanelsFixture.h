#pragma once

#include "art/ArtRegistry.h"
#include "assets/SoundAssets.h"
#include "core/Clock.h"
#include "core/Loop.h"
#include "display/DisplayObjectContainer.h"
#include "display/MovieClip.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "kit/api/API.h"
#include "kit/api/AdAPI.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "levels/heart/HeartClassState.h"
#include "manager/TipManager.h"
#include "platform/ServiceSlot.h"
#include "property/inner/PropertyManager.h"
#include "runtime/Runtime.h"
#include "sound/silent/SilentSoundSystem.h"
#include "tween/TweenManager.h"
#include "utils/CallLater.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kh::test {

// Which art a case runs on: the small stand-in beside these tests, or the drawn level-1
// library once it is in the tree (cases on it are skipped until then).
struct PanelArt {
    std::string label;
    std::string levelID;
    std::string file;  // relative to the source folder
};

inline const PanelArt kStandInArt{"StandIn", "PanelTest",
                                  "tests/levels/heart/art/panels_test.art.json"};
inline const PanelArt kLevelOneArt{"LevelOne", "QB207_heart_1", "art/levels/heart_1.art.json"};

// Failure messages name the art rather than dumping its bytes.
inline void PrintTo(const PanelArt& art, std::ostream* out) {
    *out << art.label;
}

inline std::string artName(const ::testing::TestParamInfo<PanelArt>& info) {
    return info.param.label;
}

// The services the panels and the motion reach, on the virtual clock: a 375 x 512 stage
// of a 2x phone, tweens, the silent sound system, a host that answers nothing, the level
// art and a level container on the stage. Every process-wide state, the level
// program's class-wide state included, is reset after each case.
class PanelsFixture : public ::testing::TestWithParam<PanelArt> {
  public:
    static std::filesystem::path sourceDir() {
        const char* dir = std::getenv("KH_SOURCE_DIR");
        return dir ? std::filesystem::path(dir) : std::filesystem::path(KH_TEST_SOURCE_DIR);
    }

  protected:
    static constexpr double kTickMs = 10;

    void SetUp() override {
        const std::filesystem::path file = sourceDir() / GetParam().file;
        if (!std::filesystem::exists(file)) GTEST_SKIP() << "no art at " << file;
        levelID = GetParam().levelID;

        loop.addHook(reel::Loop::Phase::Tweens, [this](double now) { tweens.tick(now); });
        loop.addHook(reel::Loop::Phase::Display, [this](double) { stage.tick(); });
        art.load(file);
        const std::filesystem::path uiSounds = sourceDir() / "art/ui_sounds.art.json";
        if (std::filesystem::exists(uiSounds)) art.load(uiSounds);
        const std::filesystem::path uiArt = sourceDir() / "art/shell/shell.art.json";
        if (!art.has("Assets_circleTip") && std::filesystem::exists(uiArt)) art.load(uiArt);

        Runtime services;
        services.loop = &loop;
        services.stage = &stage;
        services.tweens = &tweens;
        services.sound = &sound;
        services.art = &art;
        Runtime::install(services);
        reel::ServiceSlot::install(
            API::SLOT_NAME,
            reel::Value(reel::Function([](const reel::ValueList&) -> reel::Value { return {}; })));
        GameInfo::DeviceFacts facts;
        facts.osDescription = "Linux phone";
        facts.fullScreenWidth = 750;
        facts.fullScreenHeight = 1024;
        facts.dpi = 320;
        facts.locale = "en";
        GameInfo::init(&stage, 375, 512, false, facts);
        API::isReady();
        level = std::make_shared<reel::Sprite>();
        stage.addChild(level);
        advance(200);
    }

    void TearDown() override {
        HeartClassState::reset();
        stage.removeChildren();
        PropertyManager::reset();
        TipManager::reset();
        SoundAssets::reset();
        CallLater::resetInstance();
        LayoutUtils::reset();
        GameInfo::reset();
        AdAPI::reset();
        API::reset();
        reel::ServiceSlot::reset();
        Runtime::reset();
    }

    // Moves the game clock on by `ms`, one tick at a time.
    void advance(double ms) {
        for (double done = 0; done + 1e-9 < ms; done += kTickMs) {
            clock.advance(kTickMs);
            loop.tick();
        }
    }

    void tap(double x, double y) {
        stage.pointerDown(x, y);
        stage.pointerUp(x, y);
    }
    // A press and release at the stage position of `object`'s origin.
    void tapOn(const reel::DisplayObject& object) {
        const reel::Point p = object.localToGlobal({0, 0});
        tap(p.x, p.y);
    }

    static reel::DisplayObject* childOf(const reel::DisplayObject& parent,
                                        const std::string& name) {
        const reel::DisplayObjectContainer* container = parent.asContainer();
        return container ? container->getChildByName(name) : nullptr;
    }

    std::string levelID;
    reel::VirtualClock clock;
    reel::Loop loop{clock};
    reel::TweenManager tweens{clock};
    reel::SilentSoundSystem sound{loop};
    reel::ArtRegistry art;
    reel::Stage stage{375, 512};
    // Stands in for the level object, at the stage origin unscaled as the level is.
    std::shared_ptr<reel::Sprite> level;
};

}  // namespace kh::test
