#pragma once

#include "art/ArtRegistry.h"
#include "assets/SoundAssets.h"
#include "core/Clock.h"
#include "core/Loop.h"
#include "core/Value.h"
#include "data/IO.h"
#include "display/Stage.h"
#include "engine/platform/LoopbackServer.h"
#include "kit/api/API.h"
#include "kit/api/AdAPI.h"
#include "kit/api/ConfigData.h"
#include "kit/api/HostCommand.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "modules/ad/ParentalGate.h"
#include "platform/ImageCodec.h"
#include "platform/Platform.h"
#include "platform/ServiceSlot.h"
#include "property/inner/PropertyManager.h"
#include "property/utils/ExcludeSnapshotProperty.h"
#include "property/utils/GlobalEventDispacher.h"
#include "runtime/Runtime.h"
#include "sound/silent/SilentSoundSystem.h"
#include "tween/TweenManager.h"
#include "utils/CallLater.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace kh::test {

// The promotion buttons' world on the virtual clock: a 375 x 512 stage ticked by the
// loop, tweens, the silent sound system, the shell's art and interface sounds, a
// platform whose application folder is a scratch folder and whose link opener only
// records, and a host that answers from a table and records every command. GameInfo
// measures a 750 x 1024 phone at 320 dpi (stretch 2 on both axes, density factor 2).
class AdFixture : public ::testing::Test {
  protected:
    static constexpr double kTickMs = 10;

    struct HostCall {
        std::string name;
        reel::Value args;
    };

    void SetUp() override {
        namespace fs = std::filesystem;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        root = fs::temp_directory_path() / ("kh-ad-" + std::to_string(::getpid())) / name;
        fs::remove_all(root);
        fs::create_directories(root / "app");

        loop.addHook(reel::Loop::Phase::Tweens, [this](double now) { tweens.tick(now); });
        loop.addHook(reel::Loop::Phase::Display, [this](double) { stage.tick(); });
        art.load(sourceDir() / "art/shell/shell.art.json");
        art.load(sourceDir() / "art/ui_sounds.art.json");
        art.load(sourceDir() / "art/shell/care.art.json");
        // The buttons' own behaviour is checked with the parental gate switched off at the
        // host; the gate's cases switch it on.
        answers[HostCommand::GAME_SETTINGS] = reel::Value::record({{"parentalGate", false}});

        reel::PlatformSettings settings;
        settings.dataDir = root / "data";
        settings.appDir = root / "app";
        settings.storeKey = reel::Bytes(32, 7);
        settings.env = [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
        platform = std::make_unique<reel::Platform>(std::move(settings), loop);
        platform->links() = reel::LinkOpener([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.empty() ? std::string() : argv.back());
            return true;
        });
        Runtime services;
        services.loop = &loop;
        services.stage = &stage;
        services.tweens = &tweens;
        services.platform = platform.get();
        services.sound = &sound;
        services.art = &art;
        Runtime::install(services);
        measure("Linux phone", false);
    }

    void TearDown() override {
        ParentalGate::reset();
        PropertyManager::reset();
        ExcludeSnapshotProperty::reset();
        GlobalEventDispacher::reset();
        CallLater::resetInstance();
        ConfigData::reset();
        SoundAssets::reset();
        AdAPI::reset();
        API::reset();
        LayoutUtils::reset();
        GameInfo::reset();
        IO::reset();
        reel::ServiceSlot::reset();
        Runtime::reset();
        platform.reset();
        std::filesystem::remove_all(root);
    }

    // Measures the device again: `os` as the system describes itself, on a screen of
    // `screenW` x `screenH` pixels at `dpi`.
    void measure(const std::string& os, bool debug, double screenW = 750, double screenH = 1024,
                 double dpi = 320) {
        GameInfo::reset();
        GameInfo::DeviceFacts facts;
        facts.osDescription = os;
        facts.fullScreenWidth = screenW;
        facts.fullScreenHeight = screenH;
        facts.dpi = dpi;
        facts.locale = "en";
        facts.descriptor =
            "<application><id>com.plumtoy.kittyheart</id><initialWindow>"
            "<aspectRatio>portrait</aspectRatio></initialWindow>"
            "<versionNumber>1.0.0</versionNumber></application>";
        GameInfo::init(&stage, 375, 512, debug, facts);
    }

    // Puts the host in the slot and lets the bridge find it.
    void installHost() {
        reel::ServiceSlot::install(
            API::SLOT_NAME,
            reel::Value(reel::Function([this](const reel::ValueList& a) -> reel::Value {
                const std::string name = a.empty() ? std::string() : a[0].toText();
                hostCalls.push_back({name, a.size() > 1 ? a[1] : reel::Value()});
                auto it = answers.find(name);
                return it == answers.end() ? reel::Value() : it->second;
            })));
        API::registerAPIReadyCallback([] {});
        advance(100);
        ASSERT_TRUE(API::isReady());
    }

    // Hands the host's remote configuration to the game, as the host does.
    void deliverConfig(const reel::Value& record) {
        ConfigData::instance();
        const std::vector<reel::Value> registrations =
            callsOf(HostCommand::REMOTE_CONFIG_COMPLETE_CB);
        ASSERT_FALSE(registrations.empty()) << "no remote configuration handler reached the host";
        registrations.back().get("handler").call({record});
    }

    // Moves the game clock on by `ms`, one tick at a time.
    void advance(double ms) {
        for (double done = 0; done + 1e-9 < ms; done += kTickMs) {
            clock.advance(kTickMs);
            loop.tick();
        }
    }

    // Lets every picture fetch under way arrive, then ticks so it is delivered.
    void settleFetches() {
        ASSERT_TRUE(platform->pictures().waitUntilIdle(std::chrono::seconds(20)));
        advance(kTickMs);
    }

    void tap(double x, double y) {
        stage.pointerDown(x, y);
        stage.pointerUp(x, y);
    }

    std::vector<reel::Value> callsOf(const std::string& name) const {
        std::vector<reel::Value> out;
        for (const HostCall& c : hostCalls)
            if (c.name == name) out.push_back(c.args);
        return out;
    }
    std::vector<std::string> namesOf(const std::vector<std::string>& wanted) const {
        std::vector<std::string> out;
        for (const HostCall& c : hostCalls)
            for (const std::string& w : wanted)
                if (c.name == w) out.push_back(c.name);
        return out;
    }
    // The analytics keys sent, in order.
    std::vector<std::string> trackedKeys() const {
        std::vector<std::string> out;
        for (const auto& args : callsOf(HostCommand::GOOGLE_ANALYTICS))
            out.push_back(args.get("key").toText());
        return out;
    }
    // The analytics record sent under `key` (null when none was).
    reel::Value tracked(const std::string& key) const {
        for (const auto& args : callsOf(HostCommand::GOOGLE_ANALYTICS))
            if (args.get("key").toText() == key) return args;
        return {};
    }

    // A w x h picture of one colour as PNG bytes.
    static std::string png(int w, int h, std::uint32_t argb = 0xFF3366CCu) {
        reel::Image image(w, h);
        for (auto& p : image.pixels) p = argb;
        const auto bytes = reel::encodePng(image);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }
    // Writes a file into the application folder; returns its relative path.
    std::string appFile(const std::string& name, const std::string& bytes) {
        std::ofstream(root / "app" / name, std::ios::binary) << bytes;
        return name;
    }

    static std::filesystem::path sourceDir() {
        const char* dir = std::getenv("KH_SOURCE_DIR");
        return dir ? std::filesystem::path(dir) : std::filesystem::path(KH_TEST_SOURCE_DIR);
    }

    reel::VirtualClock clock;
    reel::Loop loop{clock};
    reel::TweenManager tweens{clock};
    reel::SilentSoundSystem sound{loop};
    reel::ArtRegistry art;
    reel::Stage stage{375, 512};
    std::filesystem::path root;
    std::unique_ptr<reel::Platform> platform;
    std::map<std::string, reel::Value> answers;
    std::vector<HostCall> hostCalls;
    std::vector<std::string> opened;
};

}  // namespace kh::test
