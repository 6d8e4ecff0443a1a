#pragma once

#include "reel/display/DisplayObject.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kh::test {

// The stage's design size, in stage units.
constexpr double kW = 375;
constexpr double kH = 512;

using SceneHost = RecordingHost;

// The shell scenes' world: the shell's own art library when the source tree has it, else
// the small stand-in beside these tests, the interface sounds, and a recording host found
// by the game, on a phone unless a case says otherwise.
class SceneFixture : public ::testing::Test {
  public:
    static std::filesystem::path sourceDir() { return TestWorld::sourceDir(); }
    static std::filesystem::path standInArtFile() {
        return sourceDir() / "tests/scenes/art/shell.art.json";
    }
    static std::filesystem::path shellArtFile() {
        const std::filesystem::path drawn = sourceDir() / "art/shell/shell.art.json";
        return std::filesystem::exists(drawn) ? drawn : standInArtFile();
    }
    // The interface sounds, when the source tree has them.
    static void loadUiSounds(reel::ArtRegistry& art) {
        const std::filesystem::path uiSounds = sourceDir() / "art/ui_sounds.art.json";
        if (std::filesystem::exists(uiSounds)) art.load(uiSounds);
    }

  protected:
    void SetUp() override {
        art.load(shellArtFile());
        loadUiSounds(art);
        const std::filesystem::path care = sourceDir() / "art/shell/care.art.json";
        if (std::filesystem::exists(care)) art.load(care);
        const std::filesystem::path patients = sourceDir() / "art/shell/patients.art.json";
        if (std::filesystem::exists(patients)) art.load(patients);
        world.installHost();
        world.measure(deviceFacts());
        // The host is found at the first poll; commands from then on reach it directly.
        world.connectHost();
    }

    // A phone by default; pad cases override it.
    virtual GameInfo::DeviceFacts deviceFacts() const { return TestWorld::phone(); }

    void advance(double ms) { world.advance(ms); }

    // A press and release at the stage position of `object`'s origin (buttons are
    // centred there).
    void tapOn(const reel::DisplayObject& object) {
        const reel::Point p = object.localToGlobal({0, 0});
        tap(p.x, p.y);
    }
    void tap(double x, double y) { world.tap(x, y); }

    TestWorld world{{.name = "scenes"}};
    reel::Stage& stage = world.stage;
    reel::SilentSoundSystem& sound = world.sound;
    reel::ArtRegistry& art = world.art;
    SceneHost& host = world.host;
};

}  // namespace kh::test
