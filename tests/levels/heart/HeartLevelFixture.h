#pragma once

#include "game/GameEvent.h"
#include "kit/api/HostCommand.h"
#include "levels/heart/HeartClassState.h"
#include "levels/heart/HeartLevel.h"
#include "levels/heart/Musics.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Sprite.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kh::test {

// A heart level on the drawn art of its level, on a 2x phone, with a recording host and
// the shell's shared interface art and sounds. The level sits in a holder that stands in
// for the level module, which hears its bubbling game events. The level program's
// class-wide state is reset after each case, before the world's.
class HeartLevelFixture : public ::testing::Test {
  public:
    static std::filesystem::path sourceDir() { return TestWorld::sourceDir(); }
    static std::filesystem::path levelArtFile(int level) {
        return sourceDir() / "art/levels" / ("heart_" + std::to_string(level) + ".art.json");
    }

  protected:
    static constexpr double W = 375;
    static constexpr double H = 512;

    void SetUp() override { setUpLevel(1); }

    // Installs the services and the art of level `number`; false (the case is skipped)
    // when the art is not in the tree.
    void setUpLevel(int number) {
        const std::filesystem::path file = levelArtFile(number);
        if (!std::filesystem::exists(file)) GTEST_SKIP() << "no level art at " << file;
        levelID = "QB207_heart_" + std::to_string(number);

        // In the game's order: the shared art is loaded before any level's.
        for (const char* shared : {"art/ui_sounds.art.json", "art/shell/shell.art.json"}) {
            const std::filesystem::path path = sourceDir() / shared;
            if (std::filesystem::exists(path)) art.load(path);
        }
        art.load(file);

        // The level's gated tools are checked as the advert placeholder host has them;
        // cases without adverts answer nothing before this runs.
        host.answers.try_emplace(HostCommand::GAME_SETTINGS,
                                 reel::Value::record({{"embedUIAds", true}}));
        world.installHost();
        world.measure(TestWorld::phone());
        world.connectHost();

        holder = std::make_shared<reel::Sprite>();
        stage.addChild(holder);
        for (const char* type : {GameEvent::LEVEL_QUIT, GameEvent::LEVEL_PRE_COMPLETE}) {
            holder->addEventListener(type, [this](reel::Event& e) { heard.push_back(e.type()); });
        }
        level = std::make_shared<HeartLevel>(levelID);
    }

    void TearDown() override {
        level.reset();
        HeartClassState::reset();
        Musics::reset();
    }

    void advance(double ms) { world.advance(ms); }
    // Ticks until `done` holds, for at most `limitMs`; whether it came to hold.
    bool advanceUntil(const std::function<bool()>& done, double limitMs = 10000) {
        for (double spent = 0; spent < limitMs; spent += kTickMs) {
            if (done()) return true;
            advance(kTickMs);
        }
        return done();
    }

    // The stage position of a point of `object`'s own space.
    static reel::Point onStage(const reel::DisplayObject& object, reel::Point local = {0, 0}) {
        return object.localToGlobal(local);
    }
    // The middle of the object's box on the stage, where a press surely lands on it.
    reel::Point middleOf(const reel::DisplayObject& object) const {
        const reel::Rectangle box = object.getBounds(&stage);
        return {box.x + box.width / 2, box.y + box.height / 2};
    }
    void tap(reel::Point p) { world.tap(p.x, p.y); }
    void tapOn(const reel::DisplayObject& object) { tap(middleOf(object)); }

    static reel::DisplayObject* childOf(const reel::DisplayObject& parent,
                                        const std::string& name) {
        const reel::DisplayObjectContainer* container = parent.asContainer();
        return container ? container->getChildByName(name) : nullptr;
    }
    static reel::MovieClip* clipOf(const reel::DisplayObject& parent, const std::string& name) {
        reel::DisplayObject* child = childOf(parent, name);
        return child ? child->asMovieClip() : nullptr;
    }

    // How often the silent sound system was asked to play the named sound.
    int plays(const std::string& soundName) const {
        int n = 0;
        for (const auto& record : sound.playLog()) n += record.sound == soundName;
        return n;
    }

    // Puts the level on the stage and plays the opening speech through to the tray's
    // arrival (the OK button pressed as soon as it shows).
    void enterAndPassIntro() {
        holder->addChild(level);
        ASSERT_TRUE(
            advanceUntil([&] { return childOf(*level->doctorMc(), "dialogBox")->visible(); }));
        tapOn(*level->okBtn());
        ASSERT_TRUE(advanceUntil([&] { return level->phase() == HeartLevel::Phase::BodyStage; }));
    }

    // The cases land on exact 10 ms instants: the world ticks at 100 a second.
    TestWorld world{{.name = "heart-level", .ticksPerSecond = 100}};
    const double kTickMs = world.tickMs();
    reel::SilentSoundSystem& sound = world.sound;
    reel::ArtRegistry& art = world.art;
    RecordingHost& host = world.host;
    reel::Stage& stage = world.stage;
    std::string levelID;
    std::shared_ptr<reel::Sprite> holder;
    std::shared_ptr<HeartLevel> level;
    // Game events heard on the holder, by type.
    std::vector<std::string> heard;
};

}  // namespace kh::test
