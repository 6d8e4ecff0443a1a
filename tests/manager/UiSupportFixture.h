#pragma once

#include "art/ArtRegistry.h"
#include "core/Clock.h"
#include "core/Loop.h"
#include "data/IO.h"
#include "display/Shape.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "kit/api/API.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "manager/TipManager.h"
#include "platform/Platform.h"
#include "platform/ServiceSlot.h"
#include "property/utils/GlobalEventDispacher.h"
#include "render/Renderer.h"
#include "runtime/Runtime.h"
#include "tween/TweenManager.h"
#include "utils/CallLater.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace kh::test {

// A host answering from a table and recording the commands it gets.
struct TableHost {
    reel::Value function() {
        return reel::Value(reel::Function([this](const reel::ValueList& a) -> reel::Value {
            const std::string name = a.empty() ? std::string() : a[0].toText();
            calls.push_back({name, a.size() > 1 ? a[1] : reel::Value()});
            auto it = answers.find(name);
            return it == answers.end() ? reel::Value() : it->second;
        }));
    }
    std::vector<reel::Value> argsOf(const std::string& name) const {
        std::vector<reel::Value> out;
        for (const auto& [n, args] : calls)
            if (n == name) out.push_back(args);
        return out;
    }
    std::map<std::string, reel::Value> answers;
    std::vector<std::pair<std::string, reel::Value>> calls;
};

// The services UI support runs on, on the virtual clock: a 375 x 512 stage ticked by the
// loop, tweens, a renderer, the test art, a platform on a scratch private folder whose
// links and pictures folder are the test's, and a host in the slot on request. Every
// process-wide service is reset after each case.
class UiSupportFixture : public ::testing::Test {
  protected:
    static constexpr double kTickMs = 10;

    void SetUp() override {
        namespace fs = std::filesystem;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        root = fs::temp_directory_path() / ("kh-ui-" + std::to_string(::getpid())) / name;
        fs::remove_all(root);
        fs::create_directories(root / "app");

        loop.addHook(reel::Loop::Phase::Tweens, [this](double now) { tweens.tick(now); });
        loop.addHook(reel::Loop::Phase::Display, [this](double) { stage.tick(); });
        art.load(sourceDir() / "tests/manager/art/ui_test.art.json");
        makePlatform();
        GameInfo::init(&stage, 375, 512, false, facts);
    }

    void TearDown() override {
        resetFacades();
        reel::ServiceSlot::reset();
        Runtime::reset();
        platform.reset();
        std::filesystem::remove_all(root);
    }

    static std::filesystem::path sourceDir() {
        const char* dir = std::getenv("KH_SOURCE_DIR");
        return dir ? std::filesystem::path(dir) : std::filesystem::path(KH_TEST_SOURCE_DIR);
    }

    // While the loop lives: the hint registry holds timers on it.
    static void resetFacades() {
        TipManager::reset();
        CallLater::resetInstance();
        GlobalEventDispacher::reset();
        LayoutUtils::reset();
        GameInfo::reset();
        IO::reset();
        API::reset();
    }

    // A restart of the app: the run's state goes, the private folder stays.
    void restart() {
        resetFacades();
        makePlatform();
        GameInfo::init(&stage, 375, 512, false, facts);
    }

    void makePlatform() {
        platform.reset();
        reel::PlatformSettings settings;
        settings.dataDir = root / "data";
        settings.appDir = root / "app";
        settings.storeKey = reel::Bytes(32, 7);
        settings.env = [this](std::string_view key) -> std::optional<std::string> {
            auto it = env.find(std::string(key));
            if (it == env.end()) return std::nullopt;
            return it->second;
        };
        platform = std::make_unique<reel::Platform>(std::move(settings), loop);
        platform->links() = reel::LinkOpener([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
        Runtime services;
        services.loop = &loop;
        services.stage = &stage;
        services.tweens = &tweens;
        services.platform = platform.get();
        services.renderer = renderer.get();
        services.art = &art;
        Runtime::install(services);
    }

    void installHost() { reel::ServiceSlot::install(API::SLOT_NAME, host.function()); }

    // Moves the game clock on by `ms`, one tick at a time.
    void advance(double ms) {
        for (double done = 0; done + 1e-9 < ms; done += kTickMs) {
            clock.advance(kTickMs);
            loop.tick();
        }
    }
    // One frame tick.
    void tick() { advance(kTickMs); }

    // A square sprite of `size` stage units with its corner at its origin, on `parent`.
    static std::shared_ptr<reel::Sprite> box(reel::DisplayObjectContainer& parent, double x,
                                             double y, double size = 20) {
        auto sprite = std::make_shared<reel::Sprite>();
        sprite->graphics().beginFill(0x336699);
        sprite->graphics().drawRect(0, 0, size, size);
        sprite->graphics().endFill();
        sprite->setPosition(x, y);
        parent.addChild(sprite);
        return sprite;
    }

    // An application descriptor of a portrait app with that id.
    static std::string descriptor(const std::string& id) {
        return "<application><id>" + id +
               "</id><versionNumber>1.0.0</versionNumber><initialWindow><aspectRatio>portrait"
               "</aspectRatio></initialWindow></application>";
    }

    GameInfo::DeviceFacts facts = [] {
        GameInfo::DeviceFacts f;
        f.osDescription = "Linux phone";
        f.fullScreenWidth = 750;
        f.fullScreenHeight = 1024;
        f.dpi = 320;
        f.locale = "en";
        f.descriptor = descriptor("com.plumtoy.kittyheart");
        return f;
    }();
    std::map<std::string, std::string> env;
    std::vector<std::vector<std::string>> launched;

    reel::VirtualClock clock;
    reel::Loop loop{clock};
    reel::TweenManager tweens{clock};
    std::unique_ptr<reel::Renderer> renderer = reel::createRenderer();
    reel::ArtRegistry art;
    std::filesystem::path root;
    std::unique_ptr<reel::Platform> platform;
    TableHost host;
    reel::Stage stage{375, 512};
};

}  // namespace kh::test
