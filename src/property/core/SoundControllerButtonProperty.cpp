/*
 * Ties a two-frame switch to one shared mute flag and the global volume. On attachment init pushes
 * the shared flag through setToggled, and later clicks handled by the base class reach the same
 * override, so flag, volume and frame are updated along one path.
 */
#include "property/core/SoundControllerButtonProperty.h"

#include "kit/api/GameError.h"
#include "reel/display/DisplayObject.h"
#include "reel/display/MovieClip.h"
#include "reel/sound/SoundSystem.h"
#include "runtime/Runtime.h"
#include "runtime/StateSlot.h"

namespace kh {

namespace {

StateSlot<bool> slot("SoundControllerButtonProperty");

bool& muteFlag() {
    return slot.get();
}

}  // namespace

SoundControllerButtonProperty::SoundControllerButtonProperty() : ToggleButtonProperty() {}

SoundControllerButtonProperty::~SoundControllerButtonProperty() = default;

bool SoundControllerButtonProperty::mute() {
    return muteFlag();
}

void SoundControllerButtonProperty::reset() {
    muteFlag() = false;
}

void SoundControllerButtonProperty::init() {
    reel::MovieClip* clip = _ui ? _ui->asMovieClip() : nullptr;
    // Checked before the base init, so a rejected control gets no click listener from it.
    if (!clip || clip->totalFrames() != 2) throw GameError(WRONG_CONTROL);
    ToggleButtonProperty::init();
    setToggled(muteFlag());
}

void SoundControllerButtonProperty::setToggled(bool value) {
    muteFlag() = value;
    // Set on every assignment, so attaching a switch applies the shared flag again.
    if (reel::SoundSystem* sound = Runtime::get().sound) sound->setGlobalVolume(value ? 0 : 1);
    // Comes last because the base returns early on an unchanged state, and because its change
    // event should find the flag and volume already set.
    ToggleButtonProperty::setToggled(value);
}

StatePart SoundControllerButtonProperty::makeState() {
    return slot.make();
}

}  // namespace kh
