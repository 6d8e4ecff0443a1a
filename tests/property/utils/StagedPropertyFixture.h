#pragma once

#include "art/ArtRegistry.h"
#include "core/Clock.h"
#include "core/Loop.h"
#include "core/Value.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "kit/api/API.h"
#include "kit/api/AdAPI.h"
#include "kit/api/HostCommand.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "platform/ServiceSlot.h"
#include "property/inner/PropertyManager.h"
#include "runtime/Runtime.h"
#include "sound/Sound.h"
#include "sound/silent/SilentSoundSystem.h"
#include "tween/TweenManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kh::test {

// The properties' world on the virtual clock: a 375 x 512 stage ticked by the loop,
// tweens, the silent sound system, an art registry, GameInfo measured on a 750 x 1024
// screen (an even stretch of 2 on both axes) and a host that records every command.
// The registry, the host kit and the device metrics are reset after each case.
class StagedPropertyFixture : public ::testing::Test {
  protected:
    // One tick, in milliseconds.
    static constexpr double kTickMs = 10;

    struct HostCall {
        std::string name;
        reel::Value args;
    };

    void SetUp() override {
        loop.addHook(reel::Loop::Phase::Tweens, [this](double now) { tweens.tick(now); });
        loop.addHook(reel::Loop::Phase::Display, [this](double) { stage.tick(); });
        Runtime services;
        services.loop = &loop;
        services.stage = &stage;
        services.tweens = &tweens;
        services.sound = &sound;
        services.art = &art;
        Runtime::install(services);
        reel::ServiceSlot::install(
            API::SLOT_NAME,
            reel::Value(reel::Function([this](const reel::ValueList& a) -> reel::Value {
                const std::string name = a.empty() ? std::string() : a[0].toText();
                hostCalls.push_back({name, a.size() > 1 ? a[1] : reel::Value()});
                const auto answer = answers.find(name);
                return answer == answers.end() ? reel::Value() : answer->second;
            })));
        measure(375, 512, 750, 1024);
    }

    void TearDown() override {
        PropertyManager::reset();
        resetShared();
        AdAPI::reset();
        API::reset();
        LayoutUtils::reset();
        GameInfo::reset();
        reel::ServiceSlot::reset();
        Runtime::reset();
    }

    // Process-wide state of the properties under test beyond the registry.
    virtual void resetShared() {}

    // Measures the device again: a design stage of `designW` x `designH` shown on a
    // screen of `screenW` x `screenH` pixels.
    void measure(int designW, int designH, double screenW, double screenH) {
        GameInfo::reset();
        GameInfo::DeviceFacts facts;
        facts.osDescription = "Linux phone";
        facts.fullScreenWidth = screenW;
        facts.fullScreenHeight = screenH;
        facts.dpi = 320;
        facts.locale = "en";
        facts.descriptor =
            "<application><id>com.example.kitty</id><initialWindow>"
            "<aspectRatio>portrait</aspectRatio></initialWindow>"
            "<versionNumber>1.0.0</versionNumber></application>";
        GameInfo::init(&stage, designW, designH, false, facts);
    }

    // Moves the game clock on by `ms`, one tick at a time.
    void advance(double ms) {
        for (double done = 0; done + 1e-9 < ms; done += kTickMs) {
            clock.advance(kTickMs);
            loop.tick();
        }
    }

    // A box of `w` x `h` drawn from its origin, at (x, y), off the stage.
    static std::shared_ptr<reel::Sprite> makeBox(double x, double y, double w, double h) {
        auto s = std::make_shared<reel::Sprite>();
        s->graphics().beginFill(0x66aa88);
        s->graphics().drawRect(0, 0, w, h);
        s->graphics().endFill();
        s->setPosition(x, y);
        return s;
    }
    // The same on the stage.
    std::shared_ptr<reel::Sprite> box(double x, double y, double w, double h) {
        auto s = makeBox(x, y, w, h);
        stage.addChild(s);
        return s;
    }

    void tap(double x, double y) {
        stage.pointerDown(x, y);
        stage.pointerUp(x, y);
    }

    // `ms` milliseconds of silence named `name`.
    static std::shared_ptr<const reel::Sound> tone(const std::string& name, int ms = 300) {
        const int rate = 8000;
        return reel::Sound::fromPcm(
            rate, 1, std::vector<std::int16_t>(static_cast<std::size_t>(rate * ms / 1000), 0),
            name);
    }

    // The arguments of every host command of that name, in order.
    std::vector<reel::Value> callsOf(const std::string& name) const {
        std::vector<reel::Value> out;
        for (const HostCall& c : hostCalls)
            if (c.name == name) out.push_back(c.args);
        return out;
    }
    // The banner states asked of the host, in order.
    std::vector<bool> bannerRequests() const {
        std::vector<bool> out;
        for (const auto& args : callsOf(HostCommand::SET_BANNER_AD_VISIBLE))
            out.push_back(args.get("visible").toBool(false));
        return out;
    }

    // The source tree, where the test art lives.
    static std::filesystem::path sourceDir() {
        const char* dir = std::getenv("KH_SOURCE_DIR");
        if (dir) return dir;
#ifdef KH_TEST_SOURCE_DIR
        return KH_TEST_SOURCE_DIR;
#else
        return std::filesystem::current_path();
#endif
    }

    reel::VirtualClock clock;
    reel::Loop loop{clock};
    reel::TweenManager tweens{clock};
    reel::SilentSoundSystem sound{loop};
    reel::ArtRegistry art;
    reel::Stage stage{375, 512};
    std::vector<HostCall> hostCalls;
    // What the host answers, by command; null for the rest.
    std::map<std::string, reel::Value> answers;
};

}  // namespace kh::test
