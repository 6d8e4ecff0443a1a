#include "modules/ad/ShortcutAlert.h"

#include "kit/api/AdAPI.h"
#include "kit/api/GameError.h"
#include "property/core/ButtonProperty.h"
#include "property/core/PopupProperty.h"
#include "property/inner/PropertyManager.h"
#include "reel/art/ArtRegistry.h"
#include "reel/core/Loop.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/tween/TweenManager.h"
#include "runtime/Runtime.h"

#include <string>

namespace kh {

namespace {

std::shared_ptr<reel::DisplayObject> namedChild(reel::DisplayObjectContainer& parent,
                                                const char* name) {
    reel::DisplayObject* child = parent.getChildByName(name);
    if (!child) throw GameError(std::string(ShortcutAlert::ART_SYMBOL) + " has no child " + name);
    return child->shared();
}

}  // namespace

std::shared_ptr<ShortcutAlert> ShortcutAlert::create() {
    auto alert = std::make_shared<ShortcutAlert>(Token{});
    alert->open();
    return alert;
}

ShortcutAlert::ShortcutAlert(Token) {}

ShortcutAlert::~ShortcutAlert() = default;

void ShortcutAlert::open() {
    reel::ArtRegistry* registry = Runtime::get().art;
    if (!registry) throw GameError("No art registry to make the shortcut alert from");
    art_ = registry->create(ART_SYMBOL);
    reel::DisplayObjectContainer* panel = art_->asContainer();
    if (!panel) throw GameError(std::string(ART_SYMBOL) + " is not a container");
    okButton_ = namedChild(*panel, OK_BUTTON);
    closeButton_ = namedChild(*panel, CLOSE_BUTTON);
    panel->removeChild(closeButton_.get());

    const auto me = std::static_pointer_cast<ShortcutAlert>(sharedHandle());
    open_ = true;
    okButton_->addWeakEventListener(reel::MouseEvent::CLICK, me, &ShortcutAlert::onOkClick);
    okFeedback_ = std::make_shared<ButtonProperty>();
    PropertyManager::addProperty(okButton_, okFeedback_);

    // Modal: a tap beside the popup does not close it, and it opens without a sound.
    popup_ = std::make_shared<PopupProperty>(false, nullptr, POPUP_SCALE);
    PropertyManager::addProperty(art_, popup_, POPUP_KEY);
    AdAPI::hideBannerAd();
    // A popup taken down by someone else (its key reused, the game reset) ends the
    // alert too, or the button that opened it would wait for it for ever.
    art_->addWeakEventListener(reel::DisplayEvent::REMOVED_FROM_STAGE, me,
                               &ShortcutAlert::onArtRemovedFromStage);

    if (reel::Loop* loop = Runtime::get().loop) {
        std::weak_ptr<ShortcutAlert> weak = me;
        closeDelay_ = loop->scheduler().after(CLOSE_DELAY_MS, [weak] {
            if (const auto alert = weak.lock()) alert->showCloseButton();
        });
    }
}

void ShortcutAlert::showCloseButton() {
    closeDelay_ = 0;
    reel::DisplayObjectContainer* panel = art_ ? art_->asContainer() : nullptr;
    if (!isOpen() || !panel) return;
    panel->addChild(closeButton_);
    closeButton_->setAlpha(0);
    if (reel::TweenManager* tweens = Runtime::get().tweens) {
        tweens->killTweensOf(closeButton_.get());
        tweens->to(std::weak_ptr<reel::Animatable>(closeButton_), CLOSE_FADE_SECONDS,
                   {{"alpha", 1}});
    } else {
        closeButton_->setAlpha(1);
    }
    const auto me = std::static_pointer_cast<ShortcutAlert>(sharedHandle());
    closeButton_->addWeakEventListener(reel::MouseEvent::CLICK, me, &ShortcutAlert::onCloseClick);
    closeFeedback_ = std::make_shared<ButtonProperty>();
    PropertyManager::addProperty(closeButton_, closeFeedback_);
}

void ShortcutAlert::close() {
    if (!isOpen()) return;
    AdAPI::showBannerAd();
    finish();
}

void ShortcutAlert::onCloseClick(reel::Event&) {
    close();
}

void ShortcutAlert::onArtRemovedFromStage(reel::Event&) {
    close();
}

void ShortcutAlert::onOkClick(reel::Event&) {
    if (!isOpen()) return;
    // Held through the announcement: a listener may drop the last other handle.
    const auto keep = sharedHandle();
    AdAPI::showBannerAd();
    dispatchEvent(OK);
    finish();
}

void ShortcutAlert::finish() {
    if (!isOpen()) return;
    // Held to the end: the ENDED listener may drop the last other handle.
    const auto keep = sharedHandle();
    open_ = false;
    // Confirmed or closed before the close button came: it must not come afterwards.
    if (closeDelay_ != 0) {
        if (reel::Loop* loop = Runtime::get().loop) loop->scheduler().cancel(closeDelay_);
        closeDelay_ = 0;
    }
    okButton_->removeEventListener(reel::MouseEvent::CLICK, this, &ShortcutAlert::onOkClick);
    closeButton_->removeEventListener(reel::MouseEvent::CLICK, this, &ShortcutAlert::onCloseClick);
    art_->removeEventListener(reel::DisplayEvent::REMOVED_FROM_STAGE, this,
                              &ShortcutAlert::onArtRemovedFromStage);
    // The key names this popup unless another alert's took it over: then only this
    // one goes, so that one close never takes two popups (and their banner shows) away.
    if (PropertyManager::getProperty(POPUP_KEY) == popup_)
        PropertyManager::removeProperty(POPUP_KEY);
    else
        PropertyManager::removeProperty(popup_);
    popup_.reset();
    PropertyManager::removeProperty(okFeedback_);
    PropertyManager::removeProperty(closeFeedback_);
    okFeedback_.reset();
    closeFeedback_.reset();
    dispatchEvent(ENDED);
}

}  // namespace kh
