#pragma once

#include "art/ArtRegistry.h"
#include "assets/SoundAssets.h"
#include "core/Clock.h"
#include "core/Loop.h"
#include "display/DisplayObjectContainer.h"
#include "display/MovieClip.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "game/GameBackgroundSoundManager.h"
#include "game/GameEvent.h"
#include "game/GameModuleBase.h"
#include "kit/api/API.h"
#include "kit/api/AdAPI.h"
#include "kit/api/HostCommand.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "levels/heart/HeartClassState.h"
#include "levels/heart/HeartLevel.h"
#include "levels/heart/Musics.h"
#include "manager/TipManager.h"
#include "platform/ServiceSlot.h"
#include "property/inner/PropertyManager.h"
#include "property/utils/GlobalEventDispacher.h"
#include "runtime/Runtime.h"
#include "sound/silent/SilentSoundSystem.h"
#include "tween/TweenManager.h"
#include "utils/CallLater.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kh::test {

// Host commands and analytics keys the level sends.
struct LevelHost {
    reel::Value function() {
        return reel::Value(reel::Function([this](const reel::ValueList& a) -> reel::Value {
            const std::string name = a.empty() ? std::string() : a[0].toText();
            calls.push_back({name, a.size() > 1 ? a[1] : reel::Value()});
            const auto answer = answers.find(name);
            return answer == answers.end() ? reel::Value() : answer->second;
        }));
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& c : calls) n += c.first == name;
        return n;
    }
    // The analytics keys in the order sent.
    std::vector<std::string> tracked() const {
        std::vector<std::string> keys;
        for (const auto& c : calls) {
            if (c.first == HostCommand::GOOGLE_ANALYTICS)
                keys.push_back(c.second.get("key").toText());
        }
        return keys;
    }
    // Only the keys of a level (the promotion buttons send their own).
    std::vector<std::string> levelTracked() const {
        std::vector<std::string> keys;
        for (const std::string& k : tracked())
            if (k.rfind("QB207_", 0) == 0) keys.push_back(k);
        return keys;
    }
    int trackedCount(const std::string& key) const {
        int n = 0;
        for (const std::string& k : tracked()) n += k == key;
        return n;
    }
    std::vector<std::pair<std::string, reel::Value>> calls;
    // What the host answers, by command. The level's gated tools are checked as the
    // advert placeholder host has them; cases without adverts clear it.
    std::map<std::string, reel::Value> answers = {
        {HostCommand::GAME_SETTINGS, reel::Value::record({{"embedUIAds", true}})}};
};

// A heart level on the virtual clock, on the drawn art of its level: a 375 x 512 stage
// of a 2x phone, tweens, the silent sound system, a recording host, the shell's shared
// interface art and sounds. The level sits in a holder that stands in for the level
// module, which hears its bubbling game events. Every process-wide state, the level
// program's class-wide state included, is reset after each case.
class HeartLevelFixture : public ::testing::Test {
  public:
    static std::filesystem::path sourceDir() {
        const char* dir = std::getenv("KH_SOURCE_DIR");
        return dir ? std::filesystem::path(dir) : std::filesystem::path(KH_TEST_SOURCE_DIR);
    }
    static std::filesystem::path levelArtFile(int level) {
        return sourceDir() / "art/levels" / ("heart_" + std::to_string(level) + ".art.json");
    }

  protected:
    static constexpr double kTickMs = 10;
    static constexpr double W = 375;
    static constexpr double H = 512;

    void SetUp() override { setUpLevel(1); }

    // Installs the services and the art of level `number`; false (the case is skipped)
    // when the art is not in the tree.
    void setUpLevel(int number) {
        const std::filesystem::path file = levelArtFile(number);
        if (!std::filesystem::exists(file)) GTEST_SKIP() << "no level art at " << file;
        levelID = "QB207_heart_" + std::to_string(number);

        loop.addHook(reel::Loop::Phase::Tweens, [this](double now) { tweens.tick(now); });
        loop.addHook(reel::Loop::Phase::Display, [this](double) { stage.tick(); });
        art.load(file);
        for (const char* shared : {"art/ui_sounds.art.json", "art/shell/shell.art.json"}) {
            const std::filesystem::path path = sourceDir() / shared;
            if (std::filesystem::exists(path)) art.load(path);
        }

        Runtime services;
        services.loop = &loop;
        services.stage = &stage;
        services.tweens = &tweens;
        services.sound = &sound;
        services.art = &art;
        Runtime::install(services);
        reel::ServiceSlot::install(API::SLOT_NAME, host.function());
        GameInfo::DeviceFacts facts;
        facts.osDescription = "Linux phone";
        facts.fullScreenWidth = 750;
        facts.fullScreenHeight = 1024;
        facts.dpi = 320;
        facts.locale = "en";
        GameInfo::init(&stage, 375, 512, false, facts);
        API::isReady();
        advance(200);
        host.calls.clear();

        holder = std::make_shared<reel::Sprite>();
        stage.addChild(holder);
        for (const char* type : {GameEvent::LEVEL_QUIT, GameEvent::LEVEL_PRE_COMPLETE}) {
            holder->addEventListener(type, [this](reel::Event& e) { heard.push_back(e.type()); });
        }
        level = std::make_shared<HeartLevel>(levelID);
    }

    void TearDown() override {
        level.reset();
        HeartClassState::reset();
        Musics::reset();
        stage.removeChildren();
        holder.reset();
        PropertyManager::reset();
        TipManager::reset();
        SoundAssets::reset();
        CallLater::resetInstance();
        GlobalEventDispacher::reset();
        GameBackgroundSoundManager::reset();
        GameModuleBase::resetNotificationCount();
        LayoutUtils::reset();
        GameInfo::reset();
        AdAPI::reset();
        API::reset();
        reel::ServiceSlot::reset();
        Runtime::reset();
    }

    // Moves the game clock on by `ms`, one tick at a time.
    void advance(double ms) {
        for (double done = 0; done + 1e-9 < ms; done += kTickMs) {
            clock.advance(kTickMs);
            loop.tick();
        }
    }
    // Ticks until `done` holds, for at most `limitMs`; whether it came to hold.
    bool advanceUntil(const std::function<bool()>& done, double limitMs = 10000) {
        for (double spent = 0; spent < limitMs; spent += kTickMs) {
            if (done()) return true;
            advance(kTickMs);
        }
        return done();
    }

    // The stage position of a point of `object`'s own space.
    static reel::Point onStage(const reel::DisplayObject& object, reel::Point local = {0, 0}) {
        return object.localToGlobal(local);
    }
    // The middle of the object's box on the stage, where a press surely lands on it.
    reel::Point middleOf(const reel::DisplayObject& object) const {
        const reel::Rectangle box = object.getBounds(&stage);
        return {box.x + box.width / 2, box.y + box.height / 2};
    }
    void tap(reel::Point p) {
        stage.pointerDown(p.x, p.y);
        stage.pointerUp(p.x, p.y);
    }
    void tapOn(const reel::DisplayObject& object) { tap(middleOf(object)); }

    static reel::DisplayObject* childOf(const reel::DisplayObject& parent,
                                        const std::string& name) {
        const reel::DisplayObjectContainer* container = parent.asContainer();
        return container ? container->getChildByName(name) : nullptr;
    }
    static reel::MovieClip* clipOf(const reel::DisplayObject& parent, const std::string& name) {
        reel::DisplayObject* child = childOf(parent, name);
        return child ? child->asMovieClip() : nullptr;
    }

    // How often the silent sound system was asked to play the named sound.
    int plays(const std::string& soundName) const {
        int n = 0;
        for (const auto& record : sound.playLog()) n += record.sound == soundName;
        return n;
    }

    // Puts the level on the stage and plays the opening speech through to the tray's
    // arrival (the OK button pressed as soon as it shows).
    void enterAndPassIntro() {
        holder->addChild(level);
        ASSERT_TRUE(
            advanceUntil([&] { return childOf(*level->doctorMc(), "dialogBox")->visible(); }));
        tapOn(*level->okBtn());
        ASSERT_TRUE(advanceUntil([&] { return level->phase() == HeartLevel::Phase::BodyStage; }));
    }

    std::string levelID;
    reel::VirtualClock clock;
    reel::Loop loop{clock};
    reel::TweenManager tweens{clock};
    reel::SilentSoundSystem sound{loop};
    reel::ArtRegistry art;
    LevelHost host;
    reel::Stage stage{375, 512};
    std::shared_ptr<reel::Sprite> holder;
    std::shared_ptr<HeartLevel> level;
    // Game events heard on the holder, by type.
    std::vector<std::string> heard;
};

}  // namespace kh::test
