// A tiny level program for the loader tests: a level and a mini-game that start music,
// an effect loop, a timer, a tween and a clip when shown, as the real level program does.
#include "game/LevelBase.h"
#include "game/SmartGameBase.h"
#include "reel/art/ArtLibrary.h"
#include "reel/art/ClassRegistry.h"
#include "reel/art/ModuleEntry.h"
#include "reel/art/MovieScope.h"
#include "reel/core/Timer.h"
#include "reel/display/Bitmap.h"
#include "reel/display/BitmapData.h"
#include "reel/display/DisplayEvents.h"
#include "reel/sound/Sound.h"
#include "reel/sound/SoundSystem.h"
#include "reel/tween/TweenManager.h"
#include "runtime/Runtime.h"

#include <memory>
#include <vector>

namespace {

// Class-wide state: made once per run and kept while movies come and go.
std::shared_ptr<const reel::Sound> sharedSound(const char* name, int ms) {
    // Silence in one channel at 8000 samples a second. The length is rate * ms / 1000, so 2000 ms
    // make 16000 samples and 500 ms make 4000.
    const int rate = 8000;
    return reel::Sound::fromPcm(
        rate, 1, std::vector<std::int16_t>(static_cast<std::size_t>(rate * ms / 1000), 0), name);
}

const std::shared_ptr<const reel::Sound>& levelMusic() {
    // A function-local static is made on the first call, so later contents are given the very same
    // sound object.
    static const auto music = sharedSound("test_level_music", 2000);
    return music;
}

const std::shared_ptr<const reel::Sound>& hum() {
    static const auto sound = sharedSound("test_level_hum", 500);
    return sound;
}

// What the test content starts when it reaches the stage.
template <class Base>
class Content : public Base {
  public:
    // The scope is held as a plain pointer and is not owned, so it must still exist when the
    // content first reaches the stage. The art library is shared and kept alive from here.
    Content(std::string id, const reel::MovieContext& context, std::string roomSymbol)
        : Base(std::move(id)),
          art_(context.art),
          scope_(context.scope),
          roomSymbol_(std::move(roomSymbol)) {
        // `this->` is needed because Base is a template parameter: without it the compiler would
        // not look for the inherited name there.
        this->addEventListener(reel::DisplayEvent::ADDED_TO_STAGE, this, &Content::onShown);
    }

  private:
    void onShown(reel::Event&) {
        // Content that is taken off the stage and added again gets this notice a second time;
        // without the flag it would build a second room and badge.
        if (built_) return;
        built_ = true;
        auto room = art_->create(roomSymbol_);
        room->setName("room");
        this->addChild(room);
        auto badge =
            std::make_shared<reel::Bitmap>(std::make_shared<reel::BitmapData>(16, 16, 0xFF22CC66u));
        badge->setName("badge");
        this->addChild(badge);

        this->setBackgroundSound(levelMusic());
        // The hum, the timer and the delayed call are started through the movie's scope, while the
        // music above goes through the module itself.
        scope_->play(hum(), 0, reel::SoundSystem::kLoopForever, 0.5);
        timer_ = scope_->createTimer(100);
        timer_->addEventListener(reel::Timer::TIMER, [this](reel::Event&) { ++ticks_; });
        timer_->start();
        // The call does nothing when it comes due; it is there to be still pending up to a minute
        // after the content was shown.
        scope_->after(60000, [] {});
        // Unlike the items above, the tween goes straight to the shared manager, and it is left
        // out when the runtime has none.
        if (auto* tweens = kh::Runtime::get().tweens) tweens->to(room, 30, {{"x", 40}});
    }

    std::shared_ptr<const reel::ArtLibrary> art_;
    reel::MovieScope* scope_;
    std::string roomSymbol_;
    std::shared_ptr<reel::Timer> timer_;
    int ticks_ = 0;
    bool built_ = false;
};

using TestLevel = Content<kh::LevelBase>;
using TestMiniGame = Content<kh::SmartGameBase>;

}  // namespace

// Makes both classes known by name. The art library and scope arrive with the movie context when
// an object is created, not at registration, so one entry can serve many movies.
REEL_MODULE_ENTRY(kh_game_test_program) {
    registry.registerClass("TestLevel", [](const reel::MovieContext& c) {
        // The id is read from the movie's parameters, with QB207_test handed over as the fallback.
        return std::make_shared<TestLevel>(c.params.get("levelID").toText("QB207_test"), c,
                                           "TestLevel_room");
    });
    registry.registerClass("TestMiniGame", [](const reel::MovieContext& c) {
        return std::make_shared<TestMiniGame>(c.params.get("gameID").toText("spray"), c,
                                              "TestMiniGame_room");
    });
}
