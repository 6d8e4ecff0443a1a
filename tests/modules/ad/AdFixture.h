#pragma once

#include "engine/platform/LoopbackServer.h"
#include "kit/api/API.h"
#include "kit/api/ConfigData.h"
#include "kit/api/HostCommand.h"
#include "reel/core/Value.h"
#include "reel/platform/ImageCodec.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kh::test {

// The promotion buttons' world: the shell's art and interface sounds, a platform whose
// link opener only records, and a host that answers from a table and records every
// command. GameInfo measures a 750 x 1024 phone at 320 dpi (stretch 2 on both axes,
// density factor 2).
class AdFixture : public ::testing::Test {
  protected:
    using HostCall = RecordingHost::Call;

    void SetUp() override {
        art.load(sourceDir() / "art/shell/shell.art.json");
        art.load(sourceDir() / "art/ui_sounds.art.json");
        world.platform->links() = reel::LinkOpener([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.empty() ? std::string() : argv.back());
            return true;
        });
        measure("Linux phone", false);
    }

    // Measures the device again: `os` as the system describes itself, on a screen of
    // `screenW` x `screenH` pixels at `dpi`.
    void measure(const std::string& os, bool debug, double screenW = 750, double screenH = 1024,
                 double dpi = 320) {
        GameInfo::DeviceFacts facts = TestWorld::phone();
        facts.osDescription = os;
        facts.fullScreenWidth = screenW;
        facts.fullScreenHeight = screenH;
        facts.dpi = dpi;
        facts.descriptor =
            "<application><id>com.plumtoy.kittyheart</id><initialWindow>"
            "<aspectRatio>portrait</aspectRatio></initialWindow>"
            "<versionNumber>1.0.0</versionNumber></application>";
        world.measure(facts, debug);
    }

    // Puts the host in the slot and lets the bridge find it.
    void installHost() {
        world.installHost();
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

    void advance(double ms) { world.advance(ms); }

    // Lets every picture fetch under way arrive, then ticks so it is delivered.
    void settleFetches() {
        ASSERT_TRUE(world.platform->pictures().waitUntilIdle(std::chrono::seconds(20)));
        advance(kTickMs);
    }

    void tap(double x, double y) { world.tap(x, y); }

    std::vector<reel::Value> callsOf(const std::string& name) const {
        return world.host.argsOf(name);
    }
    std::vector<std::string> namesOf(const std::vector<std::string>& wanted) const {
        std::vector<std::string> out;
        for (const HostCall& c : world.host.calls)
            for (const std::string& w : wanted)
                if (c.name == w) out.push_back(c.name);
        return out;
    }
    // The analytics keys sent, in order.
    std::vector<std::string> trackedKeys() const { return world.host.trackedKeys(); }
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
        std::ofstream(world.root / "app" / name, std::ios::binary) << bytes;
        return name;
    }

    static std::filesystem::path sourceDir() { return TestWorld::sourceDir(); }

    // The cases land on exact 10 ms instants: the world ticks at 100 a second.
    TestWorld world{{.name = "ad", .ticksPerSecond = 100}};
    const double kTickMs = world.tickMs();
    reel::SilentSoundSystem& sound = world.sound;
    reel::ArtRegistry& art = world.art;
    reel::Stage& stage = world.stage;
    std::vector<std::string> opened;
};

}  // namespace kh::test
