#pragma once

#include "kit/api/HostCommand.h"
#include "levels/heart/HeartClassState.h"
#include "levels/heart/HeartModule.h"
#include "levels/heart/Musics.h"
#include "property/inner/PropertyFixture.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kh::test {

// The heart stage on the virtual clock: the property services, the shell's ring and
// sparkle art, level 1's art library with its sounds, a 2x portrait
// phone and a host that records what it is asked. The stage sits in a plain container standing for
// the level.
class HeartStageFixture : public PropertyFixture {
  public:
    static constexpr const char* kLevel = "QB207_heart_1";

    static std::filesystem::path sourceDir() { return TestWorld::sourceDir(); }

  protected:
    using HostCall = RecordingHost::Call;

    void SetUp() override {
        PropertyFixture::SetUp();
        loadUiSounds();
        art.load(sourceDir() / "art/shell/shell.art.json");
        art.load(sourceDir() / "art/levels/heart_1.art.json");

        GameInfo::DeviceFacts facts = TestWorld::phone();
        // A portrait app: the stage is stretched evenly over the screen.
        facts.descriptor =
            "<application><id>com.kittyheart.test</id><aspectRatio>portrait"
            "</aspectRatio><versionNumber>1.0</versionNumber></application>";
        world.installHost();
        world.measure(facts);
        world.connectHost();
        Musics::instance().initMusics(kLevel);

        level = std::make_shared<reel::Sprite>();
        stage.addChild(level);
    }

    // The level program's own class-wide state is the level's to reset.
    void TearDown() override {
        heart.reset();
        stage.removeChildren();
        level.reset();
        HeartClassState::reset();
        Musics::reset();
    }

    // Builds the stage into the level and lets its tray arrive.
    HeartModule& open(bool waitForTray = true) {
        heart = std::make_shared<HeartModule>(kLevel);
        level->addChild(heart);
        if (waitForTray) advance(1600);
        return *heart;
    }

    // Art lookups.
    reel::DisplayObject& trayChild(const std::string& name) const {
        auto* found = heart->toolMc()->asContainer()->getChildByName(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    reel::MovieClip& trayClip(const std::string& name) const {
        return *trayChild(name).asMovieClip();
    }
    reel::MovieClip& heartSpot(const std::string& name) const {
        auto* found = heart->heartMc()->getChildByName(name);
        EXPECT_NE(found, nullptr) << name;
        return *found->asMovieClip();
    }
    reel::DisplayObject& vessel() const {
        auto* beat = heart->heartMc()->getChildByName("heart")->asContainer();
        return *beat->getChildByName("vessel");
    }

    static reel::Point centreOf(const reel::DisplayObject& o) {
        const reel::Rectangle r = o.getBounds(o.stage());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Presses at the centre of `object`.
    void pressOn(const reel::DisplayObject& object) {
        const reel::Point p = centreOf(object);
        stage.pointerDown(p.x, p.y);
    }
    void tapOn(const reel::DisplayObject& object) {
        const reel::Point p = centreOf(object);
        stage.pointerDown(p.x, p.y);
        stage.pointerUp(p.x, p.y);
    }
    // With `held` following the pointer, moves the pointer so that the origin of `held`
    // (a tool's working point) lands on `point`, in a few steps, as a finger would.
    void carryTo(const reel::DisplayObject& held, reel::Point point, int steps = 4) {
        const reel::Point from = held.localToGlobal({0, 0});
        const double sx = stage.mouseX(), sy = stage.mouseY();
        for (int i = 1; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            stage.pointerMove(sx + (point.x - from.x) * t, sy + (point.y - from.y) * t);
            advance(kTickMs);
        }
    }
    void carryOnto(const reel::DisplayObject& held, const reel::DisplayObject& target) {
        carryTo(held, centreOf(target));
    }
    void release() { stage.pointerUp(stage.mouseX(), stage.mouseY()); }

    // Plays one cure-engine tool of the tray on each of its spots in turn: press, carry
    // onto the spot, let go, and wait until the spot is clean and the tool is back.
    void cleanWith(const std::string& tool, const std::vector<std::string>& spots) {
        for (const std::string& spot : spots) {
            reel::DisplayObject& t = trayChild(tool);
            pressOn(t);
            advance(50);
            carryOnto(t, heartSpot(spot));
            release();
            advance(2500);
        }
    }

    // The tray's screen now shown (0-based), and whether it stands at the bottom edge.
    int trayScreen() const {
        const double screen = heart->toolMc()->width() / HeartModule::TRAY_SCREENS;
        return static_cast<int>(std::lround(-heart->toolMc()->x() / screen));
    }
    bool trayUp() const { return std::abs(heart->toolMc()->y() - 512) < 1e-6; }

    std::vector<std::string> tracked() const { return world.host.trackedKeys(); }
    int callCount(const std::string& name) const {
        return static_cast<int>(world.host.count(name));
    }
    std::vector<std::string>& records() const { return HeartClassState::get().toolOverArr; }

    std::shared_ptr<reel::Sprite> level;
    std::shared_ptr<HeartModule> heart;
    std::vector<HostCall>& calls = world.host.calls;
};

}  // namespace kh::test
