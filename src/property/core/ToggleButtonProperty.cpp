/*
 * Turns clicks into flips of a two-state value. The click handler goes through the virtual
 * setToggled, so a subclass that overrides it sees clicks as well as direct assignments.
 */
#include "property/core/ToggleButtonProperty.h"

#include "reel/display/DisplayEvents.h"
#include "reel/display/MovieClip.h"

namespace kh {

ToggleButtonProperty::ToggleButtonProperty(SoundPtr clickSound, bool toggled)
    : ButtonProperty(std::move(clickSound)), _toggled(toggled) {}

ToggleButtonProperty::~ToggleButtonProperty() = default;

void ToggleButtonProperty::init() {
    ButtonProperty::init();
    // Shows the state given to the constructor without raising a change event.
    showState();
    if (const auto me = self<ToggleButtonProperty>())
        _ui->addWeakEventListener(reel::MouseEvent::CLICK, me, &ToggleButtonProperty::onClick);
}

void ToggleButtonProperty::dispose() {
    if (!_ui) return;
    _ui->removeEventListener(reel::MouseEvent::CLICK, this, &ToggleButtonProperty::onClick);
    ButtonProperty::dispose();
}

void ToggleButtonProperty::setToggled(bool value) {
    // An equal value raises no event, so a listener that assigns the same state again causes no
    // loop.
    if (value == _toggled) return;
    _toggled = value;
    showState();
    dispatchEvent(CHANGE);
}

void ToggleButtonProperty::onClick(reel::Event&) {
    setToggled(!_toggled);
}

void ToggleButtonProperty::showState() {
    if (!_ui) return;
    if (reel::MovieClip* clip = _ui->asMovieClip()) clip->gotoAndStop(_toggled ? 2 : 1);
}

}  // namespace kh
