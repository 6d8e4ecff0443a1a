/*
 * Plays a sound at each press on the attached object. The listener follows the life of the
 * attachment, added in init and removed in dispose, while playOnce needs no instance and also
 * serves other code directly.
 */
#include "property/core/ClickSoundProperty.h"

#include "assets/SoundAssets.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/DisplayObject.h"
#include "reel/sound/SoundChannel.h"
#include "reel/sound/SoundSystem.h"
#include "runtime/Runtime.h"

namespace kh {

ClickSoundProperty::ClickSoundProperty(SoundPtr clickSound)
    : _clickSound(clickSound ? std::move(clickSound) : SoundAssets::getClickSound()) {}

ClickSoundProperty::~ClickSoundProperty() = default;

std::shared_ptr<reel::SoundChannel> ClickSoundProperty::playOnce(const SoundPtr& sound) {
    reel::SoundSystem* system = Runtime::get().sound;
    // A missing sound or sound system is not an error: the press simply stays silent.
    if (!sound || !system) return nullptr;
    return system->play(sound, 0, 1);
}

void ClickSoundProperty::init() {
    PropertyBase::init();
    if (const auto me = self<ClickSoundProperty>())
        _ui->addWeakEventListener(reel::MouseEvent::MOUSE_DOWN, me,
                                  &ClickSoundProperty::onMouseDown);
}

void ClickSoundProperty::dispose() {
    // The listener is removed while _ui is still at hand, before the base class takes its turn.
    if (_ui)
        _ui->removeEventListener(reel::MouseEvent::MOUSE_DOWN, this,
                                 &ClickSoundProperty::onMouseDown);
    PropertyBase::dispose();
}

void ClickSoundProperty::onMouseDown(reel::Event&) {
    playOnce(_clickSound);
}

}  // namespace kh
