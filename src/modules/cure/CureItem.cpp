/*
 * Moves a spot between its three statuses and keeps its clip in step. The handlers subscribed in
 * init() react to events announced through the spot itself: a catch plays the clip, a release
 * stops it or lets it run on. While the clip plays, a frame listener reports progress; the action
 * on the last frame announces DIRTY_CLEANED, which comes back to the spot's own handler to be
 * counted. Code that starts or stops the clip must attach or detach the progress listener with it.
 */
#include "modules/cure/CureItem.h"

#include "kit/api/GameError.h"
#include "modules/cure/CureEvent.h"
#include "modules/cure/CureItemProperty.h"
#include "modules/cure/CureItemStatus.h"
#include "modules/cure/CureModule.h"
#include "property/core/ClickSoundProperty.h"
#include "property/effect/FlashEffectProperty.h"
#include "property/inner/PropertyManager.h"
#include "reel/core/Loop.h"
#include "reel/core/Timer.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Stage.h"
#include "runtime/Runtime.h"

#include <cmath>

namespace kh {

CureItem::CureItem(std::shared_ptr<reel::MovieClip> ui, int propertyValue)
    : ui_(std::move(ui)), propertyValue_(propertyValue), status_(CureItemStatus::NORMAL) {}

CureItem::~CureItem() {
    stopStayCheck();
    if (ui_) {
        // The clip may outlive its spot: it keeps neither our report nor our action.
        ui_->removeEventListener(reel::DisplayEvent::ENTER_FRAME, this,
                                 &CureItem::uiEnterFrameHandler);
        ui_->addFrameScript(ui_->totalFrames(), nullptr);
    }
}

std::shared_ptr<CureItem> CureItem::self() {
    return std::static_pointer_cast<CureItem>(sharedHandle());
}

void CureItem::init() {
    ui_->gotoAndStop(1);
    const std::weak_ptr<CureItem> weak = self();
    // Weak, because the spot owns the clip and the clip stores this action: a strong capture would
    // close a cycle, and the destructor that clears the action would never run.
    ui_->addFrameScript(ui_->totalFrames(), [weak] {
        if (const auto item = weak.lock()) item->uiLastFrameHandler();
    });
    // Running first lets later listeners read a settled spot: by the time the module relays
    // DIRTY_CLEANED and asks allCleaned(), the count has already gone up.
    addEventListener(CureEvent::DIRTY_AIMED, this, &CureItem::dirtyAimedHandler, HIGHEST_PRIORITY);
    addEventListener(CureEvent::DIRTY_CATCHED, this, &CureItem::dirtyCatchedHandler,
                     HIGHEST_PRIORITY);
    addEventListener(CureEvent::DIRTY_RELEASED, this, &CureItem::dirtyReleasedHandler,
                     HIGHEST_PRIORITY);
    addEventListener(CureEvent::DIRTY_CLEANED, this, &CureItem::dirtyCleaneddHandler,
                     HIGHEST_PRIORITY);
}

void CureItem::dirtyAimedHandler(CureEvent&) {
    if (hasFlag(CureItemProperty::RESET_WHEN_AIMED)) reset();
}

void CureItem::dirtyCatchedHandler(CureEvent&) {
    // A spot left to clean by itself is not restarted by a second catch, and a cleaned one stays
    // so until reset(). From normal, the clip goes on from its current frame, so a spot released
    // at frame 12 of 30 resumes there.
    if (status_ == CureItemStatus::CLEANING || status_ == CureItemStatus::CLEANED) return;
    status_ = CureItemStatus::CLEANING;
    ui_->play();
    attachProgress();
    if (hasFlag(CureItemProperty::STOP_CLEAN_WHEN_STAY)) startStayCheck();
}

void CureItem::dirtyReleasedHandler(CureEvent&) {
    if (status_ == CureItemStatus::CLEANED) return;
    stopStayCheck();
    if (hasFlag(CureItemProperty::AUTO_CLEAN_WHEN_CATCHED)) {
        // A release while the stay check had paused the clip would leave the spot
        // "cleaning" for ever: it goes on cleaning by itself, as the flag promises.
        if (status_ == CureItemStatus::CLEANING && !ui_->isPlaying()) {
            ui_->play();
            attachProgress();
        }
        return;
    }
    status_ = CureItemStatus::NORMAL;
    ui_->stop();
    detachProgress();
}

void CureItem::uiEnterFrameHandler(reel::Event&) {
    // cleanedProgress() gives frame 1 a share too, 0.05 on a 20-frame clip, so an untouched spot
    // would otherwise report progress.
    if (ui_->currentFrame() == 1) return;
    dispatchEvent(
        CureEvent(CureEvent::DIRTY_CLEANING_PROGRESS, self(), nullptr, cleanedProgress()));
}

void CureItem::uiLastFrameHandler() {
    ui_->stop();
    detachProgress();
    // Held for the announcement: a listener may drop the last other owner.
    const std::shared_ptr<CureItem> me = self();
    dispatchEvent(CureEvent(CureEvent::DIRTY_CLEANED, me));
}

void CureItem::dirtyCleaneddHandler(CureEvent&) {
    if (status_ == CureItemStatus::CLEANED) return;
    status_ = CureItemStatus::CLEANED;
    ++cleanedTimes_;
    stopStayCheck();
    // Comes after the count: with this flag, later listeners find the status back at normal, and
    // cleanedTimes_ is what tells cleaned() that it happened.
    if (hasFlag(CureItemProperty::RESET_WHEN_CLEANED)) reset();
    if (module_ && module_->showCleanedEffect)
        PropertyManager::addProperty(ui_, std::make_shared<FlashEffectProperty>());
    if (module_ && module_->cureItemCleanedSound)
        ClickSoundProperty::playOnce(module_->cureItemCleanedSound);
}

void CureItem::reset() {
    status_ = CureItemStatus::NORMAL;
    ui_->gotoAndStop(1);
    detachProgress();
}

void CureItem::setAvailable(bool value) {
    available_ = value;
    ui_->setVisible(value);
    ui_->gotoAndStop(1);
    detachProgress();
}

double CureItem::cleanedProgress() const {
    if (!available_) return 1;
    const int frames = ui_->totalFrames();
    if (frames <= 0 || ui_->currentFrame() <= 0) return 0;
    return static_cast<double>(ui_->currentFrame()) / static_cast<double>(frames);
}

bool CureItem::cleaned() const {
    if (cleanedTimes_ <= 0) return false;
    const int frame = ui_->currentFrame();
    // The clip rests at the last frame after a plain cleaning and at frame 1 after a reset or a
    // swap; a frame between them means another cleaning is under way.
    if (frame != 1 && frame != ui_->totalFrames()) return false;
    // Say B waits for A. Once A is cleaned, B is shown and does not count; cleaning B hides it at
    // frame 1 with a count of 1, and from then both count.
    return !(predecessor_ && available_);
}

void CureItem::setAvailableAfter(const std::shared_ptr<CureItem>& other) {
    if (!other) throw GameError("不可以为空");
    if (predecessor_) throw GameError("You can not reset this value!");
    predecessor_ = other;
    setAvailable(other->status() == CureItemStatus::CLEANED);

    // predecessor_ is a strong link from this spot to the other, so the listeners hold both
    // weakly; a strong capture of this spot on either dispatcher would close a cycle.
    const std::shared_ptr<CureItem> me = self();
    const std::weak_ptr<CureItem> weakMe = me;
    const std::weak_ptr<CureItem> weakOther = other;
    // Tagged keys: one pairing per spot, whatever else listens on the two.
    other->addEventListener(
        CureEvent::DIRTY_CLEANED, reel::ListenerKey::tagged(this, 1),
        [weakMe, weakOther](reel::Event&) {
            const auto a = weakMe.lock();
            const auto b = weakOther.lock();
            if (!a || !b) return;
            b->setAvailable(false);
            a->setAvailable(true);
        },
        HIGHEST_PRIORITY, std::weak_ptr<const void>(me));
    addEventListener(
        CureEvent::DIRTY_CLEANED, reel::ListenerKey::tagged(this, 2),
        [weakMe, weakOther](reel::Event&) {
            const auto a = weakMe.lock();
            const auto b = weakOther.lock();
            if (!a || !b) return;
            b->setAvailable(true);
            a->setAvailable(false);
        },
        HIGHEST_PRIORITY);
}

void CureItem::startStayCheck() {
    stopStayCheck();
    currentStayPoint_ = pointerOnStage();
    reel::Loop* loop = Runtime::get().loop;
    if (!loop) return;
    checkMovingTimer_ = std::make_unique<reel::Timer>(loop->scheduler(), STAY_CHECK_MS);
    checkMovingTimer_->addEventListener(reel::Timer::TIMER, this, &CureItem::checkMoving);
    checkMovingTimer_->start();
}

void CureItem::stopStayCheck() {
    if (!checkMovingTimer_) return;
    checkMovingTimer_->stop();
    checkMovingTimer_->removeEventListener(reel::Timer::TIMER, this, &CureItem::checkMoving);
    checkMovingTimer_.reset();
}

void CureItem::checkMoving(reel::Event&) {
    const reel::Point now = pointerOnStage();
    const double distance = std::hypot(now.x - currentStayPoint_.x, now.y - currentStayPoint_.y);
    // Offsets of 3 and 4 give a distance of 5 and count as movement; 3 and 3 give about 4.24 and
    // pause the clip. The status stays cleaning during the pause.
    if (distance < STAY_DISTANCE) {
        if (ui_->isPlaying()) {
            ui_->stop();
            detachProgress();
        }
    } else if (!ui_->isPlaying()) {
        ui_->play();
        attachProgress();
    }
    // Each sample is measured against the one before, not the point of the catch, so a drift of 4
    // units per period counts as rest however far it leads.
    currentStayPoint_ = now;
}

reel::Point CureItem::pointerOnStage() const {
    const reel::Stage* stage = ui_->stage() ? ui_->stage() : Runtime::get().stage;
    // Without a stage each sample is the same point, which the check reads as a resting pointer.
    if (!stage) return {};
    return {stage->mouseX(), stage->mouseY()};
}

void CureItem::attachProgress() {
    if (progressAttached_) return;
    progressAttached_ = true;
    if (const auto me = self())
        ui_->addWeakEventListener(reel::DisplayEvent::ENTER_FRAME, me,
                                  &CureItem::uiEnterFrameHandler);
    else
        ui_->addEventListener(reel::DisplayEvent::ENTER_FRAME, this,
                              &CureItem::uiEnterFrameHandler);
}

void CureItem::detachProgress() {
    if (!progressAttached_) return;
    progressAttached_ = false;
    ui_->removeEventListener(reel::DisplayEvent::ENTER_FRAME, this, &CureItem::uiEnterFrameHandler);
}

}  // namespace kh
