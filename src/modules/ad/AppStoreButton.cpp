/*
 * Drives a promo button from three asynchronous sources: a poll timer that fetches the icon list,
 * a rotation timer that runs while the button is on the stage, and tween callbacks that swap
 * icons. Arrival on the stage defers initialize, which builds the mask and starts polling; the
 * first non-empty answer ends the poll, creates the loaders and lets rotation begin. The rotation
 * timer, the stage handler and the end of a fade-out meet in showNextIcon, which works on
 * currentIcon_ and currentIconIndex_. Clicks go through the parental gate.
 */
#include "modules/ad/AppStoreButton.h"

#include "kit/api/AppWallAPI.h"
#include "kit/api/UtilsAPI.h"
#include "kit/layout/GameInfo.h"
#include "modules/ad/ParentalGate.h"
#include "modules/ad/PictureLoader.h"
#include "property/core/ClickSoundProperty.h"
#include "property/effect/BreatheProperty.h"
#include "reel/core/Loop.h"
#include "reel/core/Timer.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/Shape.h"
#include "reel/tween/TweenManager.h"
#include "runtime/Runtime.h"
#include "utils/CallLater.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kh {

// Token is private with an explicit constructor, so outside code has to come through here. The
// snapshot exclusion is attached to the finished object, already owned by a shared_ptr, and not
// from the constructor.
std::shared_ptr<AppStoreButton> AppStoreButton::create(int iconSize) {
    auto button = std::make_shared<AppStoreButton>(Token{}, iconSize);
    button->attachSnapshotExclusion();
    return button;
}

AppStoreButton::AppStoreButton(Token, int iconSize) : PromoButtonBase(iconSize) {
    addEventListener(reel::DisplayEvent::ADDED_TO_STAGE, this, &AppStoreButton::onAddedToStage);
    addEventListener(reel::DisplayEvent::REMOVED_FROM_STAGE, this,
                     &AppStoreButton::onRemovedFromStage);
}

AppStoreButton::~AppStoreButton() = default;

// False before initialize, in debug mode, and once stopPolling has dropped the timer.
bool AppStoreButton::isPolling() const {
    return poll_ && poll_->running();
}

bool AppStoreButton::isRotating() const {
    return rotation_ && rotation_->running();
}

double AppStoreButton::pollDelayMs() const {
    return isPolling() ? poll_->delay() : 0;
}

// On the first arrival icons_ is still empty, so startRotation merely notes the time. Later
// arrivals skip initialize and go straight on with the icons already there.
void AppStoreButton::onAddedToStage(reel::Event&) {
    if (disposed()) return;
    if (!initialized_)
        CallLater::instance().callLater(selfAs<AppStoreButton>(), &AppStoreButton::initialize);
    startRotation();
}

void AppStoreButton::onRemovedFromStage(reel::Event&) {
    stopRotation();
}

void AppStoreButton::initialize() {
    // Requests collapse within a tick, but a button taken off and put back before the
    // tick asks again: only the first runs.
    if (initialized_ || disposed()) return;
    // Set before the debug branch, so the placeholder too is added just once.
    initialized_ = true;
    if (GameInfo::debug()) {
        addDebugPlaceholder();
        setVisible(true);
        return;
    }
    setScaleX(1);
    setScaleY(1);
    removeChildren();
    setVisible(true);
    UtilsAPI::track(INIT_EVENT, nullptr, true);
    // The button stands in for the host's own badge.
    AppWallAPI::hideLogo();

    // Its fill never shows: a mask is not drawn.
    iconMasker_ = std::make_shared<reel::Shape>();
    iconMasker_->graphics().beginFill(0x000000);
    iconMasker_->graphics().drawRoundRect(0, 0, MASK_SIDE, MASK_SIDE, MASK_CORNER, MASK_CORNER);
    iconMasker_->graphics().endFill();
    // The mask is added after removeChildren, which would otherwise take it out again. As a child
    // it follows the button's position and scale.
    setMask(iconMasker_);
    addChild(iconMasker_);

    icons_.clear();
    // Without a loop there is no poll and so no icons. With one, the first ask comes POLL_MS after
    // this point, not at once.
    if (reel::Loop* loop = Runtime::get().loop) {
        poll_ = std::make_unique<reel::Timer>(loop->scheduler(), POLL_MS);
        poll_->addEventListener(reel::Timer::TIMER, this, &AppStoreButton::onPollTick);
        poll_->start();
    }

    addEventListener(reel::MouseEvent::CLICK, this, &AppStoreButton::onClick);
    attach(std::make_shared<ClickSoundProperty>());
    layout();
}

// Centres everything on the button's origin: at 42 by 42 the mask and icons sit at (-21, -21).
// Icons still loading are skipped and get their size when their loader's callback calls this
// again. Before initialize, and in debug mode, there is no mask and nothing to do.
void AppStoreButton::layout() {
    if (!iconMasker_) return;
    const double w = width();
    const double h = height();
    iconMasker_->setWidth(w);
    iconMasker_->setHeight(h);
    iconMasker_->setPosition(-w / 2, -h / 2);
    for (const auto& icon : icons_) {
        if (icon->state() != PictureLoader::State::Loaded) continue;
        icon->setWidth(w);
        icon->setHeight(h);
        icon->setPosition(-w / 2, -h / 2);
    }
}

void AppStoreButton::onPollTick(reel::Event&) {
    if (disposed()) return;
    reel::Value answer = AppWallAPI::getData();
    // An answer that is no list counts as empty. The fifth empty one doubles the wait from 1000 to
    // 2000 ms, later ones give 4000, 8000, 16000 and then 32000, where it stays.
    if (!answer.isList() || answer.size() == 0) {
        if (++emptyPolls_ >= POLL_FAST_COUNT && poll_)
            poll_->setDelay(std::min(poll_->delay() * 2, POLL_MAX_MS));
        return;
    }
    // Stopped before the fetches start: nothing below may start another poll.
    stopPolling();
    data_ = std::move(answer);
    const std::size_t count = std::min(data_.size(), MAX_ICONS);
    // The loaders are owned by this button, so their callbacks hold it weakly; a strong pointer
    // would form a cycle that keeps both alive.
    std::weak_ptr<AppStoreButton> weak = selfAs<AppStoreButton>();
    for (std::size_t i = 0; i < count; ++i) {
        // An entry without a usable address still takes its turn, showing nothing.
        const reel::Value& icon = data_.at(i).get("icon");
        const std::string address = icon.isText() ? icon.text() : std::string();
        icons_.push_back(PictureLoader::create(address, [weak](PictureLoader&) {
            if (const auto me = weak.lock(); me && !me->disposed()) me->layout();
        }));
    }
    // An empty square neither breathed nor turned: with something to show it starts.
    attach(std::make_shared<BreatheProperty>());
    // If the list arrives while the button is off the stage, the timer waits for startRotation at
    // the next arrival.
    if (stage()) startRotationTimer();
}

// Used both after a successful poll and by dispose, so it accepts a timer that is already gone.
void AppStoreButton::stopPolling() {
    if (!poll_) return;
    poll_->stop();
    poll_->removeEventListener(reel::Timer::TIMER, this, &AppStoreButton::onPollTick);
    poll_.reset();
}

// The arrival time is noted first because startRotationTimer measures its beats from it. With
// icons present, one is shown or swapped at once instead of after a full wait.
void AppStoreButton::startRotation() {
    reel::Loop* loop = Runtime::get().loop;
    onStageSinceMs_ = loop ? loop->scheduler().nowMs() : 0;
    showNextIcon();
    if (!icons_.empty()) startRotationTimer();
}

void AppStoreButton::startRotationTimer() {
    reel::Loop* loop = Runtime::get().loop;
    if (!loop) return;
    // Icons that arrive while on the stage turn at the beats the stage arrival set.
    const double since = loop->scheduler().nowMs() - onStageSinceMs_;
    // The remainder up to the next beat: icons arriving 5500 ms after the stage arrival wait 4000
    // - 1500 = 2500 ms, so the first turn falls at 8000 ms. A remainder below 1 ms becomes a whole
    // period.
    double first = ROTATION_MS - std::fmod(std::max(0.0, since), ROTATION_MS);
    if (first < 1) first = ROTATION_MS;
    if (!rotation_) {
        rotation_ = std::make_unique<reel::Timer>(loop->scheduler(), first);
        rotation_->addEventListener(reel::Timer::TIMER, this, &AppStoreButton::onRotationTick);
    }
    rotation_->reset();
    rotation_->setDelay(first);
    rotation_->start();
}

void AppStoreButton::stopRotation() {
    if (!rotation_) return;
    rotation_->stop();
    rotation_->removeEventListener(reel::Timer::TIMER, this, &AppStoreButton::onRotationTick);
    rotation_.reset();
}

void AppStoreButton::onRotationTick(reel::Event&) {
    // The first wait may have been a shortened one; from this tick on the timer runs at the full
    // period.
    if (rotation_ && rotation_->delay() != ROTATION_MS) rotation_->setDelay(ROTATION_MS);
    showNextIcon();
}

// Works in two steps. With an icon showing, it fades that one out, and the completion removes it,
// advances the index and calls this again; with none showing, it fades in the icon at the index.
// The index wraps, so after icon 2 of 3 comes 0, and a single icon fades out and back in.
void AppStoreButton::showNextIcon() {
    if (icons_.empty() || disposed()) return;
    reel::TweenManager* tweens = Runtime::get().tweens;
    if (currentIcon_) {
        const std::shared_ptr<PictureLoader> leaving = currentIcon_;
        std::weak_ptr<AppStoreButton> weak = selfAs<AppStoreButton>();
        reel::TweenOptions options;
        options.onComplete = [weak, leaving] {
            const auto me = weak.lock();
            // Completion is ignored when the button is gone or another icon has become current, so
            // a late fade cannot advance the index for it.
            if (!me || me->currentIcon_ != leaving) return;
            if (leaving->parent() == me.get()) me->removeChild(leaving.get());
            me->currentIcon_.reset();
            me->currentIconIndex_ = (me->currentIconIndex_ + 1) % me->icons_.size();
            me->showNextIcon();
        };
        // With no tween manager the swap happens at once. The nested call ends because
        // currentIcon_ is null by then.
        if (!tweens) {
            options.onComplete();
            return;
        }
        tweens->killTweensOf(leaving.get());
        tweens->to(std::weak_ptr<reel::Animatable>(leaving), FADE_SECONDS, {{"alpha", 0}},
                   std::move(options));
        return;
    }
    currentIcon_ = icons_[currentIconIndex_];
    addChild(currentIcon_);
    currentIcon_->setAlpha(0);
    if (!tweens) {
        currentIcon_->setAlpha(1);
        return;
    }
    tweens->killTweensOf(currentIcon_.get());
    tweens->to(std::weak_ptr<reel::Animatable>(currentIcon_), FADE_SECONDS, {{"alpha", 1}});
}

void AppStoreButton::onClick(reel::Event&) {
    if (disposed()) return;
    // The wall leaves the game: it opens, and counts as opened, once a grown-up agrees.
    ParentalGate::request(GATE_ACTION, [] {
        // The callback captures nothing from the button, so it still works if the button goes away
        // while the question is open.
        UtilsAPI::track(CLICK_EVENT, nullptr, true);
        AppWallAPI::open();
    });
}

// The fades are stopped too, since a fade-out's completion holds its icon strongly and would
// otherwise go on to show the next one.
void AppStoreButton::dispose() {
    if (disposed()) return;
    stopPolling();
    stopRotation();
    if (reel::TweenManager* tweens = Runtime::get().tweens) {
        for (const auto& icon : icons_) tweens->killTweensOf(icon.get());
    }
    PromoButtonBase::dispose();
}

}  // namespace kh
