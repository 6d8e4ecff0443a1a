#include "property/core/GetFreeProperty.h"

#include "assets/SoundAssets.h"
#include "kit/api/AdAPI.h"
#include "kit/api/GameSettings.h"
#include "kit/layout/GameInfo.h"
#include "property/core/ClickSoundProperty.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/Stage.h"
#include "reel/tween/Easing.h"
#include "reel/tween/TweenManager.h"
#include "runtime/Runtime.h"

#include <array>

namespace kh {

namespace {

constexpr std::array<const char*, 3> kGatedEvents = {
    reel::MouseEvent::MOUSE_DOWN, reel::MouseEvent::MOUSE_UP, reel::MouseEvent::CLICK};

// Let through however soon it follows another advert request (milliseconds).
constexpr int kNoAdInterval = 0;

}  // namespace

GetFreeProperty::GetFreeProperty(std::shared_ptr<reel::DisplayObject> getFreeUI,
                                 bool interceptStage)
    : getFreeUI_(std::move(getFreeUI)), interceptStage_(interceptStage) {
    if (auto* badge = getFreeUI_ ? getFreeUI_->asContainer() : nullptr) {
        badge->setMouseEnabled(false);
        badge->setMouseChildren(false);
    }
}

GetFreeProperty::~GetFreeProperty() = default;

reel::EventDispatcher* GetFreeProperty::source() const {
    if (!interceptStage_) return _ui.get();
    return GameInfo::stage() ? GameInfo::stage() : (_ui ? _ui->stage() : nullptr);
}

void GetFreeProperty::init() {
    PropertyBase::init();
    if (!GameSettings::embedUIAds()) {
        // No adverts: no badge in the child's way and no press held back.
        if (getFreeUI_) getFreeUI_->setVisible(false);
        dispose();
        return;
    }
    const auto me = self<GetFreeProperty>();
    reel::EventDispatcher* target = source();
    if (!me || !target) return;
    listeningOn_ = target;
    // In the capture phase, so that the gate hears a press before the control's
    // children, the control itself and its ancestors do, whichever of them is hit.
    for (const char* type : kGatedEvents)
        target->addWeakEventListener(type, me, &GetFreeProperty::onPointer, GATE_PRIORITY,
                                     /*useCapture=*/true);
}

void GetFreeProperty::onPointer(reel::Event& event) {
    if (!_ui) return;
    if (interceptStage_) {
        const auto* pointer = dynamic_cast<const reel::MouseEvent*>(&event);
        if (!pointer || !_ui->hitTestPoint(pointer->stageX, pointer->stageY)) return;
    }
    event.stopImmediatePropagation();
    if (event.type() != reel::MouseEvent::MOUSE_DOWN) return;
    answerPress();
    AdAPI::showEmbedUIAd(kNoAdInterval);
    if (getFreeUI_) getFreeUI_->setVisible(false);
    dispose();
}

void GetFreeProperty::answerPress() {
    // The press is held back from the control, but the child still hears and sees it land.
    ClickSoundProperty::playOnce(SoundAssets::getClickSound());
    reel::TweenManager* tweens = Runtime::get().tweens;
    if (!tweens || !_ui) return;
    const double scaleX = _ui->scaleX();
    const double scaleY = _ui->scaleY();
    _ui->setScaleX(scaleX * PRESS_PULSE);
    _ui->setScaleY(scaleY * PRESS_PULSE);
    reel::TweenOptions back;
    back.ease = reel::ease::backOut;
    tweens->to(std::weak_ptr<reel::Animatable>(_ui), PRESS_PULSE_SECONDS,
               {{"scaleX", scaleX}, {"scaleY", scaleY}}, std::move(back));
}

void GetFreeProperty::dispose() {
    if (!_ui) return;
    if (listeningOn_) {
        for (const char* type : kGatedEvents)
            listeningOn_->removeEventListener(type, this, &GetFreeProperty::onPointer, true);
        listeningOn_ = nullptr;
    }
    _ui.reset();
    PropertyBase::dispose();
}

}  // namespace kh
