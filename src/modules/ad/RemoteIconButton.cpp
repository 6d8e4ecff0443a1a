/*
 * Takes an icon button from its first appearance on the stage to its final icon. Reaching the
 * stage schedules initialize() for later; whenConfigReady() then leads to onConfigReady(), now or
 * when the configuration completes, and useRemoteAssets() fetches a picture that setContent()
 * swaps in. Each later step checks disposed(), since the button may end while it waits.
 */
#include "modules/ad/RemoteIconButton.h"

#include "kit/api/ConfigData.h"
#include "modules/ad/RemotePicture.h"
#include "property/core/ClickSoundProperty.h"
#include "property/effect/BreatheProperty.h"
#include "reel/display/Bitmap.h"
#include "reel/display/DisplayEvents.h"
#include "utils/CallLater.h"

namespace kh {

RemoteIconButton::RemoteIconButton(int iconSize) : PromoButtonBase(iconSize) {}

RemoteIconButton::~RemoteIconButton() = default;

void RemoteIconButton::startListening() {
    attachSnapshotExclusion();
    addEventListener(reel::DisplayEvent::ADDED_TO_STAGE, this,
                     &RemoteIconButton::onFirstAddedToStage);
}

void RemoteIconButton::onFirstAddedToStage(reel::Event&) {
    // Removed on the first arrival, so taking the button off the stage and putting it back does
    // not initialise it twice.
    removeEventListener(reel::DisplayEvent::ADDED_TO_STAGE, this,
                        &RemoteIconButton::onFirstAddedToStage);
    if (disposed()) return;
    CallLater::instance().callLater(selfAs<RemoteIconButton>(), &RemoteIconButton::initialize);
}

void RemoteIconButton::whenConfigReady() {
    ConfigData& config = ConfigData::instance();
    if (config.isRemoteData()) {
        onConfigReady();
        return;
    }
    waitingForConfig_ = true;
    // Held weakly, so waiting for the configuration does not keep a dropped button alive.
    config.addWeakEventListener(ConfigData::COMPLETE, selfAs<RemoteIconButton>(),
                                &RemoteIconButton::onConfigComplete);
}

void RemoteIconButton::onConfigComplete(reel::Event&) {
    ConfigData::instance().removeEventListener(ConfigData::COMPLETE, this,
                                               &RemoteIconButton::onConfigComplete);
    // dispose() clears the flag, so an announcement arriving after it does nothing.
    if (!waitingForConfig_ || disposed()) return;
    waitingForConfig_ = false;
    onConfigReady();
}

void RemoteIconButton::useRemoteAssets(std::string_view address) {
    if (address.empty() || disposed()) return;
    // Each request takes the next number: if request 2 starts before picture 1 arrives, 1 no
    // longer matches the stored 2 and is discarded.
    const std::uint64_t serial = ++fetchSerial_;
    std::weak_ptr<RemoteIconButton> weak = selfAs<RemoteIconButton>();
    RemotePicture::fetch(address, [weak, serial](std::shared_ptr<reel::Bitmap> picture) {
        const auto me = weak.lock();
        if (!me || me->disposed() || serial != me->fetchSerial_) return;
        // A picture that did not arrive leaves the current icon in place.
        me->setContent(std::move(picture));
    });
}

bool RemoteIconButton::setContent(std::shared_ptr<reel::DisplayObject> content) {
    if (!content) return false;
    // The old icon may already have left this button, for example through removeChildren(), so its
    // parent is checked first.
    if (content_ && content_->parent() == this) removeChild(content_.get());
    content_ = std::move(content);
    addChildAt(content_, 0);
    layout();
    // Attached anew for each icon; the one before goes, so a press sounds once.
    detach(clickSound_);
    clickSound_ = attach(std::make_shared<ClickSoundProperty>());
    if (auto* bitmap = dynamic_cast<reel::Bitmap*>(content_.get())) {
        bitmap->setSmoothing(true);
        detach(breathe_);
        breathe_ = attach(std::make_shared<BreatheProperty>());
    }
    return true;
}

void RemoteIconButton::layout() {
    if (!content_) return;
    const double w = width();
    const double h = height();
    content_->setWidth(w);
    content_->setHeight(h);
    // Art may be drawn around its own origin: centre by the bounds, not the position.
    const reel::Rectangle bounds = content_->getBounds(this);
    content_->setX(content_->x() - bounds.x - w / 2);
    content_->setY(content_->y() - bounds.y - h / 2);
}

void RemoteIconButton::dispose() {
    if (disposed()) return;
    waitingForConfig_ = false;
    // Makes the number held by any fetch still under way out of date.
    ++fetchSerial_;
    clickSound_.reset();
    breathe_.reset();
    // Comes last because it sets disposed(), which the guard above reads; it also removes the
    // properties, as resetting the weak handles does not.
    PromoButtonBase::dispose();
}

}  // namespace kh
