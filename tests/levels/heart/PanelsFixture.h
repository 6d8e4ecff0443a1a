#pragma once

#include "kit/api/API.h"
#include "levels/heart/HeartClassState.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Sprite.h"
#include "support/TestWorld.h"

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

// The panels' and the motion's world: a 2x phone, a host that answers nothing, the level
// art and a level container on the stage. The level program's class-wide state is reset
// after each case, before the world's.
class PanelsFixture : public ::testing::TestWithParam<PanelArt> {
  public:
    static std::filesystem::path sourceDir() { return TestWorld::sourceDir(); }

  protected:
    void SetUp() override {
        const std::filesystem::path file = sourceDir() / GetParam().file;
        if (!std::filesystem::exists(file)) GTEST_SKIP() << "no art at " << file;
        levelID = GetParam().levelID;

        art.load(file);
        const std::filesystem::path uiSounds = sourceDir() / "art/ui_sounds.art.json";
        if (std::filesystem::exists(uiSounds)) art.load(uiSounds);
        const std::filesystem::path uiArt = sourceDir() / "art/shell/shell.art.json";
        if (!art.has("Assets_circleTip") && std::filesystem::exists(uiArt)) art.load(uiArt);

        world.installHost();
        world.measure(TestWorld::phone());
        API::isReady();
        level = std::make_shared<reel::Sprite>();
        stage.addChild(level);
        advance(200);
    }

    void TearDown() override { HeartClassState::reset(); }

    void advance(double ms) { world.advance(ms); }

    void tap(double x, double y) { world.tap(x, y); }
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

    // The cases land on exact 10 ms instants: the world ticks at 100 a second.
    TestWorld world{{.name = "panels", .ticksPerSecond = 100}};
    const double kTickMs = world.tickMs();
    reel::SilentSoundSystem& sound = world.sound;
    reel::ArtRegistry& art = world.art;
    reel::Stage& stage = world.stage;
    std::string levelID;
    // Stands in for the level object, at the stage origin unscaled as the level is.
    std::shared_ptr<reel::Sprite> level;
};

}  // namespace kh::test
