#include "property/core/PopupProperty.h"

#include "kit/api/AdAPI.h"
#include "kit/api/GameError.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "kit/layout/ScreenFit.h"
#include "property/inner/PropertyManager.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/Sprite.h"
#include "reel/display/Stage.h"
#include "reel/sound/SoundSystem.h"
#include "reel/tween/TweenManager.h"
#include "runtime/Runtime.h"
#include "runtime/StateSlot.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kh {

namespace {

// The backdrop is drawn at this size (stage units) and stretched over the stage.
constexpr double kBackdropSide = 100;

// A popup on the stage: held weakly, for the popup, its wrapper and backdrop may each
// be let go of before the exit ends.
struct Shown {
    PopupProperty::Scope scope = 0;
    std::weak_ptr<PopupProperty> popup;
    std::weak_ptr<reel::DisplayObject> wrapper;
    std::weak_ptr<reel::Sprite> backdrop;
};

struct Popups {
    PopupProperty::Scope lastScope = 0;
    // Open scopes, oldest first.
    std::vector<PopupProperty::Scope> scopes;
    std::vector<Shown> shown;
};

StateSlot<Popups> slot("PopupProperty");

void takeOffStage(reel::DisplayObject* object) {
    if (!object) return;
    if (reel::TweenManager* tweens = Runtime::get().tweens) tweens->killTweensOf(object);
    if (auto* parent = object->parent()) parent->removeChild(object);
}

// Forgets the entries whose wrapper is `wrapper` or gone.
void forget(const reel::DisplayObject* wrapper) {
    auto& shown = slot.get().shown;
    shown.erase(std::remove_if(shown.begin(), shown.end(),
                               [wrapper](const Shown& s) {
                                   const auto w = s.wrapper.lock();
                                   return !w || w.get() == wrapper;
                               }),
                shown.end());
}

}  // namespace

PopupProperty::Scope PopupProperty::openScope() {
    Popups& popups = slot.get();
    popups.scopes.push_back(++popups.lastScope);
    return popups.lastScope;
}

void PopupProperty::closeScope(Scope scope) {
    Popups& popups = slot.get();
    const auto it = std::find(popups.scopes.begin(), popups.scopes.end(), scope);
    if (scope == 0 || it == popups.scopes.end()) return;
    popups.scopes.erase(it, popups.scopes.end());
    // Copied: closing a popup may open or close others.
    std::vector<Shown> closing;
    for (const Shown& s : popups.shown)
        if (s.scope >= scope) closing.push_back(s);
    for (const Shown& s : closing) {
        if (const auto popup = s.popup.lock()) popup->closeAtOnce();
        // A popup let go of during its exit leaves its wrapper and backdrop to the exit.
        takeOffStage(s.wrapper.lock().get());
        takeOffStage(s.backdrop.lock().get());
        forget(s.wrapper.lock().get());
    }
}

std::size_t PopupProperty::shownCount() {
    std::size_t n = 0;
    for (const Shown& s : slot.get().shown) n += !s.wrapper.expired() && s.wrapper.lock()->stage();
    return n;
}

StatePart PopupProperty::makeState() {
    return slot.make();
}

PopupProperty::PopupProperty(bool removeWhenClickOutside, SoundPtr openSound, double scaleNum)
    : removeWhenClickOutside_(removeWhenClickOutside),
      openSound_(std::move(openSound)),
      scaleNum_(scaleNum) {}

PopupProperty::~PopupProperty() = default;

void PopupProperty::init() {
    PropertyBase::init();
    reel::Stage* stage = GameInfo::stage();
    if (!stage) throw GameError("PopupProperty: GameInfo has no stage to show the popup on");
    const std::shared_ptr<PopupProperty> me = self<PopupProperty>();
    const double stageWidth = GameInfo::stageOriginalWidth();
    const double stageHeight = GameInfo::stageOriginalHeight();

    auto backdrop = std::make_shared<reel::Sprite>();
    backdrop->graphics().beginFill(0x000000, BACKDROP_ALPHA);
    backdrop->graphics().drawRect(0, 0, kBackdropSide, kBackdropSide);
    backdrop->graphics().endFill();
    stage->addChild(backdrop);
    backdrop->setPosition(0, 0);
    backdrop->setWidth(stageWidth);
    backdrop->setHeight(stageHeight);
    if (removeWhenClickOutside_ && me)
        backdrop->addWeakEventListener(reel::MouseEvent::CLICK, me,
                                       &PopupProperty::onBackdropClick);
    backdrop_ = backdrop;

    const std::shared_ptr<reel::DisplayObject> panel = _ui;
    auto wrapper = std::make_shared<reel::Sprite>();
    wrapper->addChild(panel);
    const reel::Rectangle bounds = panel->getBounds(wrapper.get());
    panel->setX(panel->x() - (bounds.width / 2 + bounds.x));
    panel->setY(panel->y() - (bounds.height / 2 + bounds.y));
    if (me) panel->addWeakEventListener(CLOSE, me, &PopupProperty::onClose);
    panel_ = panel;
    wrapper_ = wrapper;
    _ui = wrapper;

    if (wrapper->width() / stageWidth > wrapper->height() / stageHeight)
        LayoutUtils::adjustWidthTo(*wrapper, stageWidth * scaleNum_);
    else
        LayoutUtils::adjustHeightTo(*wrapper, stageHeight * scaleNum_);
    // Whatever share it was given, the popup with its title and close button stays
    // inside the screen, clear of the palm band.
    const double share =
        ScreenFit::fitShare(wrapper->width(), wrapper->height(), ScreenFit::safeArea());
    if (share < 1) {
        wrapper->setWidth(wrapper->width() * share);
        wrapper->setHeight(wrapper->height() * share);
    }
    stage->addChild(wrapper);
    wrapper->setPosition(stageWidth / 2, stageHeight / 2);

    const double width = std::trunc(wrapper->width());
    const double height = std::trunc(wrapper->height());
    // Its art is drawn ahead at the size it grows to, and shrunk from there on its way in
    // and out, instead of being drawn anew at each step of the growth.
    wrapper->setWidth(width);
    wrapper->setHeight(height);
    wrapper->setRestingTransform(wrapper->transformMatrix());
    wrapper->setAlpha(0);
    wrapper->setWidth(0);
    wrapper->setHeight(0);
    if (reel::TweenManager* tweens = Runtime::get().tweens)
        tweens->to(std::weak_ptr<reel::Animatable>(wrapper), OPEN_SECONDS,
                   {{"width", width}, {"height", height}, {"alpha", 1}});

    if (reel::SoundSystem* sound = Runtime::get().sound; sound && openSound_)
        sound->play(openSound_, 0, 1);

    bannerAdVisible_ = AdAPI::bannerAdIsVisible();
    if (bannerAdVisible_) AdAPI::hideBannerAd();

    Popups& popups = slot.get();
    scope_ = popups.scopes.empty() ? 0 : popups.scopes.back();
    popups.shown.push_back({scope_, me, wrapper, backdrop});
}

void PopupProperty::closeAtOnce() {
    atOnce_ = true;
    // Still registered: the registry lets go of it and disposes it. On its way out
    // already: only the exit is cut short.
    PropertyManager::removeProperty(static_cast<const PropertyBase*>(this));
    if (_ui) {
        const std::shared_ptr<reel::DisplayObject> wrapper = _ui;
        const std::shared_ptr<reel::Sprite> backdrop = backdrop_;
        takeOffStage(wrapper.get());
        takeOffStage(backdrop.get());
        finishExit(wrapper, backdrop);
    }
    atOnce_ = false;
}

void PopupProperty::onClose(reel::Event&) {
    dispose();
}

void PopupProperty::onBackdropClick(reel::Event&) {
    dispose();
}

void PopupProperty::stopListening() {
    if (panel_) panel_->removeEventListener(CLOSE, this, &PopupProperty::onClose);
    if (backdrop_)
        backdrop_->removeEventListener(reel::MouseEvent::CLICK, this,
                                       &PopupProperty::onBackdropClick);
}

void PopupProperty::dispose() {
    if (!_ui) return;
    stopListening();

    const std::shared_ptr<reel::DisplayObject> wrapper = _ui;
    const std::shared_ptr<reel::Sprite> backdrop = backdrop_;
    reel::TweenManager* tweens = atOnce_ ? nullptr : Runtime::get().tweens;
    if (tweens) {
        tweens->killTweensOf(wrapper.get());
        reel::TweenOptions exit;
        // The exit ends what this opening made even when nobody holds the property any
        // more (a removal drops it before the exit runs), so the wrapper and backdrop
        // are held here until then.
        std::weak_ptr<PopupProperty> weakSelf = self<PopupProperty>();
        exit.onComplete = [weakSelf, wrapper, backdrop] {
            if (auto* parent = wrapper->parent()) parent->removeChild(wrapper.get());
            if (backdrop)
                if (auto* parent = backdrop->parent()) parent->removeChild(backdrop.get());
            if (const auto me = weakSelf.lock()) me->finishExit(wrapper, backdrop);
        };
        tweens->to(std::weak_ptr<reel::Animatable>(wrapper), CLOSE_SECONDS,
                   {{"width", wrapper->width() * CLOSED_SCALE},
                    {"height", wrapper->height() * CLOSED_SCALE},
                    {"alpha", 0}},
                   std::move(exit));
        if (backdrop) {
            tweens->killTweensOf(backdrop.get());
            tweens->to(std::weak_ptr<reel::Animatable>(backdrop), CLOSE_SECONDS, {{"alpha", 0}});
        }
    } else {
        // Without tweens (or closing at once) there is no exit to wait for.
        takeOffStage(wrapper.get());
        takeOffStage(backdrop.get());
        finishExit(wrapper, backdrop);
    }

    if (bannerAdVisible_) AdAPI::showBannerAd();
    PropertyBase::dispose();
}

void PopupProperty::finishExit(const std::shared_ptr<reel::DisplayObject>& wrapper,
                               const std::shared_ptr<reel::Sprite>& backdrop) {
    forget(wrapper.get());
    // A popup opened again meanwhile has a wrapper and backdrop of its own.
    if (_ui == wrapper) _ui.reset();
    if (wrapper_ == wrapper) {
        wrapper_.reset();
        panel_.reset();
    }
    if (backdrop_ == backdrop) backdrop_.reset();
}

}  // namespace kh
