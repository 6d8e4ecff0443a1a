#pragma once

#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/Sprite.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kh::test {

// UI support's world: the test art, a platform whose links and pictures folder are the
// test's, a phone with an application descriptor, and a host in the slot on request.
class UiSupportFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        art.load(sourceDir() / "tests/manager/art/ui_test.art.json");
        GameInfo::init(&stage, 375, 512, false, facts);
    }

    static std::filesystem::path sourceDir() { return TestWorld::sourceDir(); }

    // A restart of the app: the run's state goes, the private folder stays.
    void restart() {
        world.restart();
        GameInfo::init(&stage, 375, 512, false, facts);
    }
    void makePlatform() { world.makePlatform(); }
    void installHost() { world.installHost(); }

    void advance(double ms) { world.advance(ms); }
    // One frame tick.
    void tick() { advance(world.tickMs()); }

    // A square sprite of `size` stage units with its corner at its origin, on `parent`.
    static std::shared_ptr<reel::Sprite> box(reel::DisplayObjectContainer& parent, double x,
                                             double y, double size = 20) {
        auto sprite = TestWorld::box(x, y, size, size, 0x336699);
        parent.addChild(sprite);
        return sprite;
    }

    // An application descriptor of a portrait app with that id.
    static std::string descriptor(const std::string& id) {
        return "<application><id>" + id +
               "</id><versionNumber>1.0.0</versionNumber><initialWindow><aspectRatio>portrait"
               "</aspectRatio></initialWindow></application>";
    }

    // The cases land on exact 10 ms instants: the world ticks at 100 a second.
    TestWorld world{{.name = "ui", .ticksPerSecond = 100, .recordLinks = true}};
    GameInfo::DeviceFacts facts = [] {
        GameInfo::DeviceFacts f = TestWorld::phone();
        f.descriptor = descriptor("com.plumtoy.kittyheart");
        return f;
    }();
    reel::Loop& loop = world.loop;
    reel::TweenManager& tweens = world.tweens;
    reel::Stage& stage = world.stage;
    reel::ArtRegistry& art = world.art;
    const std::filesystem::path& root = world.root;
    std::map<std::string, std::string>& env = world.env;
    std::vector<std::vector<std::string>>& launched = world.launched;
    RecordingHost& host = world.host;
};

}  // namespace kh::test
