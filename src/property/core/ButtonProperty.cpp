/*
 * Shrinks a control while it is pressed and restores it on release, with a sound at the press. The
 * press handler records the resting size and starts listening on the stage, so a release outside
 * the control is noticed too; the release handler removes that listener and animates back to the
 * recorded size.
 */
#include "property/core/ButtonProperty.h"

#include "assets/SoundAssets.h"
#include "property/core/ClickSoundProperty.h"
#include "reel/core/Event.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/DisplayObject.h"
#include "reel/display/Stage.h"
#include "reel/tween/TweenManager.h"
#include "runtime/Runtime.h"

namespace kh {

namespace {

void tweenSize(const std::shared_ptr<reel::DisplayObject>& ui, double width, double height,
               double seconds) {
    // Without a tween manager the control keeps its size, and a press still plays its sound.
    reel::TweenManager* tweens = Runtime::get().tweens;
    if (!tweens) return;
    tweens->to(std::weak_ptr<reel::Animatable>(ui), seconds,
               {{"width", width}, {"height", height}});
}

}  // namespace

ButtonProperty::ButtonProperty(SoundPtr clickSound)
    : _clickSound(clickSound ? std::move(clickSound) : SoundAssets::getClickSound()) {}

ButtonProperty::~ButtonProperty() = default;

void ButtonProperty::init() {
    PropertyBase::init();
    if (const auto me = self<ButtonProperty>())
        _ui->addWeakEventListener(reel::MouseEvent::MOUSE_DOWN, me, &ButtonProperty::onMouseDown);
}

void ButtonProperty::dispose() {
    // A press under way still restores the size at its release: the stage listener stays.
    if (_ui)
        _ui->removeEventListener(reel::MouseEvent::MOUSE_DOWN, this, &ButtonProperty::onMouseDown);
    PropertyBase::dispose();
}

void ButtonProperty::onMouseDown(reel::Event&) {
    const std::shared_ptr<reel::DisplayObject> ui = _ui;
    if (!ui) return;
    // Measured only once: a press during the release animation would otherwise take a half-grown
    // size as the resting one. A control 100 wide, caught at 90, would then shrink to 72 instead
    // of 80.
    if (!_restingWidth || !_restingHeight) {
        _restingWidth = ui->width();
        _restingHeight = ui->height();
    }
    tweenSize(ui, *_restingWidth * PRESSED_SCALE, *_restingHeight * PRESSED_SCALE, PRESS_DURATION);
    ClickSoundProperty::playOnce(_clickSound);
    // A control that is off the display has no stage of its own, so the runtime's stage is used to
    // hear the release.
    reel::Stage* stage = ui->stage() ? ui->stage() : Runtime::get().stage;
    if (const auto me = self<ButtonProperty>(); stage && me)
        stage->addWeakEventListener(reel::MouseEvent::MOUSE_UP, me,
                                    &ButtonProperty::onStageMouseUp);
}

void ButtonProperty::onStageMouseUp(reel::Event&) {
    const std::shared_ptr<reel::DisplayObject> ui = _ui;
    if (ui && ui->stage())
        ui->stage()->removeEventListener(reel::MouseEvent::MOUSE_UP, this,
                                         &ButtonProperty::onStageMouseUp);
    if (!ui || !_restingWidth || !_restingHeight) return;
    tweenSize(ui, *_restingWidth, *_restingHeight, RELEASE_DURATION);
}

}  // namespace kh
