#include "scenes/SoftTapSound.h"

#include "assets/SoundAssets.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/Stage.h"
#include "reel/sound/SoundSystem.h"
#include "runtime/Runtime.h"

#include <array>
#include <limits>

namespace kh {

namespace {

// After every other stage listener, so that one that stops the press is heard first.
constexpr int kLastPriority = std::numeric_limits<int>::min();
// A tag for the stage listener, so that it is added once and removed by the same key.
int listenerTag;

constexpr std::array<const char*, 3> kPointerTypes = {
    reel::MouseEvent::MOUSE_DOWN, reel::MouseEvent::MOUSE_UP, reel::MouseEvent::CLICK};

}  // namespace

void SoftTapSound::install(reel::Stage& stage) {
    uninstall(&stage);
    stage.addEventListener(reel::MouseEvent::MOUSE_DOWN, reel::ListenerKey::tagged(&listenerTag, 1),
                           &SoftTapSound::onStagePress, kLastPriority);
}

void SoftTapSound::uninstall(reel::Stage* stage) {
    if (stage) stage->removeListenersOf(&listenerTag);
}

bool SoftTapSound::reacts(const reel::DisplayObject* target, const reel::Stage* stage) {
    for (const reel::DisplayObject* object = target; object && object != stage;
         object = object->parent()) {
        for (const char* type : kPointerTypes)
            if (object->hasEventListener(type)) return true;
    }
    return false;
}

void SoftTapSound::onStagePress(reel::Event& event) {
    auto* stage = dynamic_cast<reel::Stage*>(event.currentTarget());
    const auto* target = dynamic_cast<const reel::DisplayObject*>(event.target());
    if (reacts(target, stage)) return;
    reel::SoundSystem* sound = Runtime::get().sound;
    if (!sound) return;
    sound->play(SoundAssets::getClickSound(SOUND_NUMBER), 0, 1, VOLUME);
}

}  // namespace kh
