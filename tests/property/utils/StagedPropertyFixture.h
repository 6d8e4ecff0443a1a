#pragma once

#include "kit/api/HostCommand.h"
#include "kit/layout/GameInfo.h"
#include "reel/core/Value.h"
#include "reel/display/Sprite.h"
#include "reel/sound/Sound.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kh::test {

// The properties' world with the device measured: GameInfo on a 750 x 1024 screen (an
// even stretch of 2 on both axes) and a host that records every command.
class StagedPropertyFixture : public ::testing::Test {
  protected:
    using HostCall = RecordingHost::Call;

    void SetUp() override {
        world.installHost();
        measure(375, 512, 750, 1024);
    }

    // Measures the device again: a design stage of `designW` x `designH` shown on a
    // screen of `screenW` x `screenH` pixels.
    void measure(int designW, int designH, double screenW, double screenH) {
        GameInfo::reset();
        GameInfo::DeviceFacts facts = TestWorld::phone();
        facts.fullScreenWidth = screenW;
        facts.fullScreenHeight = screenH;
        facts.descriptor =
            "<application><id>com.example.kitty</id><initialWindow>"
            "<aspectRatio>portrait</aspectRatio></initialWindow>"
            "<versionNumber>1.0.0</versionNumber></application>";
        GameInfo::init(&stage, designW, designH, false, facts);
    }

    void advance(double ms) { world.advance(ms); }

    // A box of `w` x `h` drawn from its origin, at (x, y), off the stage.
    static std::shared_ptr<reel::Sprite> makeBox(double x, double y, double w, double h) {
        return TestWorld::box(x, y, w, h, 0x66aa88);
    }
    // The same on the stage.
    std::shared_ptr<reel::Sprite> box(double x, double y, double w, double h) {
        auto s = makeBox(x, y, w, h);
        stage.addChild(s);
        return s;
    }

    void tap(double x, double y) { world.tap(x, y); }

    // `ms` milliseconds of silence named `name`.
    static std::shared_ptr<const reel::Sound> tone(const std::string& name, int ms = 300) {
        const int rate = 8000;
        return reel::Sound::fromPcm(
            rate, 1, std::vector<std::int16_t>(static_cast<std::size_t>(rate * ms / 1000), 0),
            name);
    }

    // The arguments of every host command of that name, in order.
    std::vector<reel::Value> callsOf(const std::string& name) const {
        return world.host.argsOf(name);
    }
    // The banner states asked of the host, in order.
    std::vector<bool> bannerRequests() const {
        std::vector<bool> out;
        for (const auto& args : callsOf(HostCommand::SET_BANNER_AD_VISIBLE))
            out.push_back(args.get("visible").toBool(false));
        return out;
    }

    static std::filesystem::path sourceDir() { return TestWorld::sourceDir(); }

    // The cases land on exact 10 ms instants: the world ticks at 100 a second.
    TestWorld world{{.name = "staged", .ticksPerSecond = 100}};
    // One tick, in milliseconds.
    const double kTickMs = world.tickMs();
    reel::SilentSoundSystem& sound = world.sound;
    reel::ArtRegistry& art = world.art;
    reel::Stage& stage = world.stage;
};

}  // namespace kh::test
