#pragma once

#include "kit/api/HostCommand.h"
#include "reel/art/ModuleEntry.h"
#include "reel/art/MovieLoader.h"
#include "reel/sound/Sound.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#ifdef REEL_STATIC_MODULE
REEL_DECLARE_STATIC_MODULE(kh_game_test_program);
#endif

namespace kh::test {

// The game framework's world: the shared test art, the test level program's movies and
// a recording host in the slot, on a phone.
class GameFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        art.load(sourceDir() / "tests/game/art/game_shared.art.json");
        reel::MovieLoaderSettings movieSettings;
        movieSettings.moviesFolder = sourceDir() / "tests/game/movies";
        movieSettings.moduleFolders = {KH_GAME_TEST_MODULE_DIR};
        world.movies = std::make_unique<reel::MovieLoader>(loop, art, movieSettings, &sound);
#ifdef REEL_STATIC_MODULE
        world.movies->registerStaticModule("kh_game_test_program",
                                           REEL_STATIC_MODULE_ENTRY(kh_game_test_program));
#endif
        world.installServices();
        world.installHost();
        world.measure(TestWorld::phone(), debugBuild());
    }

    virtual bool debugBuild() const {
        return false;
    }

    static std::filesystem::path sourceDir() {
        return TestWorld::sourceDir();
    }

    // A restart of the app: every process-wide service forgets this run, the private
    // folder stays.
    void restart() {
        world.restart();
        world.installHost();
        world.measure(TestWorld::phone(), debugBuild());
    }

    void advance(double ms) {
        world.advance(ms);
    }

    // A sound of `ms` milliseconds of silence, named `name`.
    static std::shared_ptr<const reel::Sound> tone(const std::string& name, int ms = 2000) {
        const int rate = 8000;
        return reel::Sound::fromPcm(
            rate, 1, std::vector<std::int16_t>(static_cast<std::size_t>(rate * ms / 1000), 0),
            name);
    }

    // The cases land on exact 10 ms instants: the world ticks at 100 a second.
    TestWorld world{{.name = "game", .ticksPerSecond = 100}};
    reel::VirtualClock& clock = world.clock;
    reel::Loop& loop = world.loop;
    reel::TweenManager& tweens = world.tweens;
    reel::Stage& stage = world.stage;
    reel::SilentSoundSystem& sound = world.sound;
    reel::ArtRegistry& art = world.art;
    RecordingHost& host = world.host;
};

}  // namespace kh::test
