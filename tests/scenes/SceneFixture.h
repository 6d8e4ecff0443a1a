#pragma once

#include "art/ArtRegistry.h"
#include "assets/SoundAssets.h"
#include "core/Clock.h"
#include "core/Loop.h"
#include "data/IO.h"
#include "display/DisplayObjectContainer.h"
#include "display/Stage.h"
#include "game/GameBackgroundSoundManager.h"
#include "game/GameModuleBase.h"
#include "game/LoaderModule.h"
#include "kit/api/API.h"
#include "kit/api/AdAPI.h"
#include "kit/api/ConfigData.h"
#include "kit/api/GameError.h"
#include "kit/api/HostCommand.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "modules/ad/ParentalGate.h"
#include "platform/Platform.h"
#include "platform/ServiceSlot.h"
#include "property/core/SoundControllerButtonProperty.h"
#include "property/inner/PropertyManager.h"
#include "property/utils/GlobalEventDispacher.h"
#include "render/Renderer.h"
#include "runtime/Runtime.h"
#include "sound/silent/SilentSoundSystem.h"
#include "support/RecordingHost.h"
#include "tween/TweenManager.h"
#include "utils/CallLater.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace kh::test {

using SceneHost = RecordingHost;

// The engine services the shell scenes reach, on the virtual clock: a 375 x 512 stage,
// tweens, the silent sound system, a renderer for screen slides, a platform on a scratch
// folder and a recording host. The art is the shell's own library when the source tree
// has it, else the small stand-in beside these tests. Every process-wide service is
// reset after each case.
class SceneFixture : public ::testing::Test {
  public:
    static std::filesystem::path sourceDir() {
        const char* dir = std::getenv("KH_SOURCE_DIR");
        return dir ? std::filesystem::path(dir) : std::filesystem::path(KH_TEST_SOURCE_DIR);
    }
    static std::filesystem::path standInArtFile() {
        return sourceDir() / "tests/scenes/art/shell.art.json";
    }
    static std::filesystem::path shellArtFile() {
        const std::filesystem::path drawn = sourceDir() / "art/shell/shell.art.json";
        return std::filesystem::exists(drawn) ? drawn : standInArtFile();
    }

  protected:
    static constexpr double kTickMs = 10;

    void SetUp() override {
        namespace fs = std::filesystem;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        root = fs::temp_directory_path() / ("kh-scenes-" + std::to_string(::getpid())) / name;
        fs::remove_all(root);
        fs::create_directories(root / "app");

        loop.addHook(reel::Loop::Phase::Tweens, [this](double now) { tweens.tick(now); });
        loop.addHook(reel::Loop::Phase::Display, [this](double) { stage.tick(); });
        art.load(shellArtFile());
        const fs::path uiSounds = sourceDir() / "art/ui_sounds.art.json";
        if (fs::exists(uiSounds)) art.load(uiSounds);
        const fs::path care = sourceDir() / "art/shell/care.art.json";
        if (fs::exists(care)) art.load(care);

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
        Runtime::install(services);
        reel::ServiceSlot::install(API::SLOT_NAME, host.function());
        GameInfo::init(&stage, 375, 512, false, deviceFacts());
        // The host is found at the first poll; commands from then on reach it directly.
        API::isReady();
        advance(200);
        host.calls.clear();
    }

    void TearDown() override {
        stage.removeChildren();
        ParentalGate::reset();
        PropertyManager::reset();
        SoundAssets::reset();
        SoundControllerButtonProperty::reset();
        CallLater::resetInstance();
        ConfigData::reset();
        GlobalEventDispacher::reset();
        GameBackgroundSoundManager::reset();
        GameModuleBase::resetNotificationCount();
        LoaderModule::resetSharedLoadingScreen();
        LayoutUtils::reset();
        GameInfo::reset();
        AdAPI::reset();
        IO::reset();
        API::reset();
        reel::ServiceSlot::reset();
        Runtime::reset();
        platform.reset();
        std::filesystem::remove_all(root);
    }

    // A phone by default; pad cases override it.
    virtual GameInfo::DeviceFacts deviceFacts() const {
        GameInfo::DeviceFacts facts;
        facts.osDescription = "Linux phone";
        facts.fullScreenWidth = 750;
        facts.fullScreenHeight = 1024;
        facts.dpi = 320;
        facts.locale = "en";
        return facts;
    }

    // Moves the game clock on by `ms`, one tick at a time.
    void advance(double ms) {
        for (double done = 0; done + 1e-9 < ms; done += kTickMs) {
            clock.advance(kTickMs);
            loop.tick();
        }
    }

    // A press and release at the stage position of `object`'s origin (buttons are
    // centred there).
    void tapOn(const reel::DisplayObject& object) {
        const reel::Point p = object.localToGlobal({0, 0});
        tap(p.x, p.y);
    }
    void tap(double x, double y) {
        stage.pointerDown(x, y);
        stage.pointerUp(x, y);
    }

    reel::VirtualClock clock;
    reel::Loop loop{clock};
    reel::TweenManager tweens{clock};
    reel::SilentSoundSystem sound{loop};
    std::unique_ptr<reel::Renderer> renderer = reel::createRenderer();
    reel::ArtRegistry art;
    std::filesystem::path root;
    std::unique_ptr<reel::Platform> platform;
    SceneHost host;
    reel::Stage stage{375, 512};
};

}  // namespace kh::test
