#pragma once

#include "art/ArtRegistry.h"
#include "art/ModuleEntry.h"
#include "art/MovieLoader.h"
#include "core/Clock.h"
#include "core/Loop.h"
#include "data/IO.h"
#include "display/Stage.h"
#include "game/GameBackgroundSoundManager.h"
#include "game/GameModuleBase.h"
#include "game/LoaderModule.h"
#include "kit/api/API.h"
#include "kit/api/HostCommand.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "platform/Platform.h"
#include "platform/ServiceSlot.h"
#include "render/Renderer.h"
#include "runtime/Runtime.h"
#include "sound/Sound.h"
#include "sound/silent/SilentSoundSystem.h"
#include "support/RecordingHost.h"
#include "tween/TweenManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#ifdef REEL_STATIC_MODULE
REEL_DECLARE_STATIC_MODULE(kh_game_test_program);
#endif

namespace kh::test {

// The game's engine services on the virtual clock: a 375 x 512 stage ticked by the loop,
// tweens, the silent sound system, a renderer for snapshots, the shared test art, a
// platform on a scratch private folder and a recording host in the service slot. Every
// process-wide service of the game is reset after each case.
class GameFixture : public ::testing::Test {
  protected:
    static constexpr double kTickMs = 10;

    void SetUp() override {
        namespace fs = std::filesystem;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        root = fs::temp_directory_path() / ("kh-game-" + std::to_string(::getpid())) / name;
        fs::remove_all(root);
        fs::create_directories(root / "app");

        loop.addHook(reel::Loop::Phase::Tweens, [this](double now) { tweens.tick(now); });
        loop.addHook(reel::Loop::Phase::Display, [this](double) { stage.tick(); });
        art.load(sourceDir() / "tests/game/art/game_shared.art.json");
        // The picture a level that cannot be opened shows.
        art.load(sourceDir() / "art/shell/care.art.json");
        reel::MovieLoaderSettings movieSettings;
        movieSettings.moviesFolder = sourceDir() / "tests/game/movies";
        movieSettings.moduleFolders = {KH_GAME_TEST_MODULE_DIR};
        movies = std::make_unique<reel::MovieLoader>(loop, art, movieSettings, &sound);
#ifdef REEL_STATIC_MODULE
        movies->registerStaticModule("kh_game_test_program",
                                     REEL_STATIC_MODULE_ENTRY(kh_game_test_program));
#endif
        makePlatform();
        reel::ServiceSlot::install(API::SLOT_NAME, host.function());
        GameInfo::init(&stage, 375, 512, debugBuild(), deviceFacts());
    }

    void TearDown() override {
        resetFacades();
        reel::ServiceSlot::reset();
        Runtime::reset();
        platform.reset();
        std::filesystem::remove_all(root);
    }

    virtual bool debugBuild() const {
        return false;
    }

    static GameInfo::DeviceFacts deviceFacts() {
        GameInfo::DeviceFacts facts;
        facts.osDescription = "Linux phone";
        facts.fullScreenWidth = 750;
        facts.fullScreenHeight = 1024;
        facts.dpi = 320;
        facts.locale = "en";
        return facts;
    }

    static std::filesystem::path sourceDir() {
        const char* dir = std::getenv("KH_SOURCE_DIR");
        return dir ? std::filesystem::path(dir) : std::filesystem::path(KH_TEST_SOURCE_DIR);
    }

    static void resetFacades() {
        GameBackgroundSoundManager::reset();
        GameModuleBase::resetNotificationCount();
        LoaderModule::resetSharedLoadingScreen();
        LayoutUtils::reset();
        GameInfo::reset();
        IO::reset();
        API::reset();
    }

    // A restart of the app: every process-wide service forgets this run, the private
    // folder stays.
    void restart() {
        resetFacades();
        makePlatform();
        reel::ServiceSlot::install(API::SLOT_NAME, host.function());
        GameInfo::init(&stage, 375, 512, debugBuild(), deviceFacts());
    }

    void makePlatform() {
        platform.reset();
        reel::PlatformSettings settings;
        settings.dataDir = root / "data";
        settings.appDir = root / "app";
        settings.storeKey = reel::Bytes(32, 7);
        settings.env = [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
        platform = std::make_unique<reel::Platform>(std::move(settings), loop);
        Runtime services;
        services.loop = &loop;
        services.stage = &stage;
        services.tweens = &tweens;
        services.platform = platform.get();
        services.sound = &sound;
        services.renderer = renderer.get();
        services.art = &art;
        services.movies = movies.get();
        Runtime::install(services);
    }

    // Moves the game clock on by `ms`, one tick at a time.
    void advance(double ms) {
        for (double done = 0; done + 1e-9 < ms; done += kTickMs) {
            clock.advance(kTickMs);
            loop.tick();
        }
    }

    // A sound of `ms` milliseconds of silence, named `name`.
    static std::shared_ptr<const reel::Sound> tone(const std::string& name, int ms = 2000) {
        const int rate = 8000;
        return reel::Sound::fromPcm(
            rate, 1, std::vector<std::int16_t>(static_cast<std::size_t>(rate * ms / 1000), 0),
            name);
    }

    reel::VirtualClock clock;
    reel::Loop loop{clock};
    reel::TweenManager tweens{clock};
    reel::SilentSoundSystem sound{loop};
    std::unique_ptr<reel::Renderer> renderer = reel::createRenderer();
    reel::ArtRegistry art;
    std::unique_ptr<reel::MovieLoader> movies;
    std::filesystem::path root;
    std::unique_ptr<reel::Platform> platform;
    RecordingHost host;
    reel::Stage stage{375, 512};
};

}  // namespace kh::test
