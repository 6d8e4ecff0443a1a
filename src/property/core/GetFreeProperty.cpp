/*
 * Takes the first press meant for a control and turns it into an advert request. init picks the
 * object to listen on and adds one handler for press, release and click; that handler swallows the
 * events that concern the control and, on a press, requests the advert, hides the badge and
 * disposes the gate. dispose uses the object remembered by init, so the listeners come off where
 * they went on.
 */
#include "property/core/GetFreeProperty.h"

#include "kit/api/AdAPI.h"
#include "kit/layout/GameInfo.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/Stage.h"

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

// Null when there is no stage or control to listen on; init then adds no listeners and the control
// works ungated.
reel::EventDispatcher* GetFreeProperty::source() const {
    if (!interceptStage_) return _ui.get();
    return GameInfo::stage() ? GameInfo::stage() : (_ui ? _ui->stage() : nullptr);
}

void GetFreeProperty::init() {
    PropertyBase::init();
    const auto me = self<GetFreeProperty>();
    reel::EventDispatcher* target = source();
    if (!me || !target) return;
    listeningOn_ = target;
    for (const char* type : kGatedEvents)
        target->addWeakEventListener(type, me, &GetFreeProperty::onPointer, GATE_PRIORITY);
}

void GetFreeProperty::onPointer(reel::Event& event) {
    if (!_ui) return;
    // The stage also gets events meant for other objects, so those outside the control must pass
    // through untouched.
    if (interceptStage_) {
        const auto* pointer = dynamic_cast<const reel::MouseEvent*>(&event);
        if (!pointer || !_ui->hitTestPoint(pointer->stageX, pointer->stageY)) return;
    }
    event.stopImmediatePropagation();
    // A release or click that arrives first is swallowed too, but leaves the gate standing.
    if (event.type() != reel::MouseEvent::MOUSE_DOWN) return;
    AdAPI::showEmbedUIAd(kNoAdInterval);
    if (getFreeUI_) getFreeUI_->setVisible(false);
    dispose();
}

void GetFreeProperty::dispose() {
    if (!_ui) return;
    if (listeningOn_) {
        for (const char* type : kGatedEvents)
            listeningOn_->removeEventListener(type, this, &GetFreeProperty::onPointer);
        listeningOn_ = nullptr;
    }
    // An empty _ui marks the gate as ended, so a second dispose returns at once.
    _ui.reset();
    PropertyBase::dispose();
}

}  // namespace kh
