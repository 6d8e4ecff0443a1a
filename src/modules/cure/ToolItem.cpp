/*
 * Runs a tool through its drag: the start event begins a per-frame check for a target under the
 * art, and the release event ends it. Status changes go through setStatus, which attaches or
 * detaches the drag behaviour and announces the new value. A catch or a cleaning can end the drag
 * from inside that check or from a cure item's event; the release handler then runs before endDrag
 * returns, so the code after such a call meets a tool whose status has already changed. Linking
 * targets or prerequisite tools decides availability anew.
 */
#include "modules/cure/ToolItem.h"

#include "assets/UIAssets.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "manager/TipManager.h"
#include "modules/cure/CureEvent.h"
#include "modules/cure/CureItem.h"
#include "modules/cure/CureItemProperty.h"
#include "modules/cure/CureItemStatus.h"
#include "modules/cure/CureModule.h"
#include "modules/cure/ToolItemProperty.h"
#include "modules/cure/ToolItemStatus.h"
#include "property/core/ClickSoundProperty.h"
#include "property/core/DragableProperty.h"
#include "property/inner/PropertyEvent.h"
#include "property/inner/PropertyManager.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/MovieClip.h"
#include "runtime/Runtime.h"

#include <algorithm>
#include <cmath>

namespace kh {

// The status starts as "normal" without an event, so a first setStatus("normal") changes and
// announces nothing.
ToolItem::ToolItem(std::shared_ptr<reel::DisplayObjectContainer> ui, int propertyValue)
    : ui_(std::move(ui)), propertyValue_(propertyValue), status_(ToolItemStatus::NORMAL) {}

ToolItem::~ToolItem() {
    // The per-frame listener may have been added with the bare pointer, which does not expire with
    // the tool, so it has to be removed here.
    if (ui_)
        ui_->removeEventListener(reel::DisplayEvent::ENTER_FRAME, this, &ToolItem::checkDirties);
    if (dragableProperty_) {
        // The tool's listeners go before the property is detached, so a release raised by the
        // detaching cannot call into a tool that is being destroyed.
        dragableProperty_->removeListenersOf(this);
        // The art must not stay draggable for a tool nobody drives any more.
        try {
            // An exception leaving a destructor would end the program, hence the catch-all around
            // this call.
            PropertyManager::removeProperty(
                static_cast<const PropertyBase*>(dragableProperty_.get()));
        } catch (...) {
        }
    }
}

// Callers allow for a null handle: init then adds no drag listeners, and toolDragStartHandler
// falls back to a listener on the bare pointer.
std::shared_ptr<ToolItem> ToolItem::self() {
    return std::static_pointer_cast<ToolItem>(sharedHandle());
}

void ToolItem::init() {
    // The tool is carried inside its own container and sent back when let go.
    dragableProperty_ = std::make_shared<DragableProperty>(false, true, nullptr, false);
    // Both listeners are in place before attachDrag, so the first press is already heard.
    if (const auto me = self()) {
        dragableProperty_->addWeakEventListener(PropertyEvent::DRAG_START, me,
                                                &ToolItem::toolDragStartHandler);
        dragableProperty_->addWeakEventListener(PropertyEvent::DRAG_RELEASE, me,
                                                &ToolItem::toolDragReleaseHandler);
    }
    attachDrag();
    // Only direct children are searched, and the first match wins. Without one, hitMC_ stays null
    // and checkDirties tests the art's origin point instead.
    for (const auto& child : ui_->children()) {
        if (child->name() == HIT_AREA_NAME) {
            hitMC_ = child;
            break;
        }
    }
}

bool ToolItem::isDragging() const {
    return dragableProperty_ && dragableProperty_->isDragging();
}

// The release is dispatched inside stopDragging, so toolDragReleaseHandler has stopped the checks
// and set "normal" by the time this returns. Calling it again after that has no effect.
void ToolItem::endDrag(bool back) {
    if (dragableProperty_) dragableProperty_->stopDragging(back);
}

// Once dragGone_ is set this does nothing, so a later return to "normal" cannot make a vanished
// tool draggable again.
void ToolItem::attachDrag() {
    if (dragGone_ || !dragableProperty_) return;
    // Attaching it while attached to the same art changes nothing.
    PropertyManager::addProperty(ui_, dragableProperty_);
}

void ToolItem::detachDrag() {
    if (dragableProperty_)
        PropertyManager::removeProperty(static_cast<const PropertyBase*>(dragableProperty_.get()));
}

void ToolItem::setStatus(const std::string& status) {
    // checkDirties sets a status on each frame of a drag; this return keeps an unchanged one from
    // being announced every time.
    if (status == status_) return;
    // The release runs at once and announces "normal" before "unavailable".
    if (status == ToolItemStatus::UNAVAILABLE && isDragging()) endDrag(true);
    // Stored before the event goes out, so a listener that reads status() gets the new value.
    status_ = status;
    if (status_ == ToolItemStatus::UNAVAILABLE)
        detachDrag();
    else
        attachDrag();
    dispatchEvent(CureEvent(CureEvent::TOOL_STATUS_CHANGE, nullptr, self()));
}

void ToolItem::setAvailable(bool value) {
    if (value && status_ == ToolItemStatus::UNAVAILABLE)
        setStatus(ToolItemStatus::NORMAL);
    else if (!value && status_ == ToolItemStatus::NORMAL)
        setStatus(ToolItemStatus::UNAVAILABLE);
}

// The prerequisites are checked again here, so linking targets can also change the status.
void ToolItem::setTargetCureItems(CureItemList items) {
    targetCureItems_ = std::move(items);
    checkDependToolItems();
}

void ToolItem::setDependToolItems(ToolItemList tools) {
    if (tools.empty()) return;
    dependToolItems_ = std::move(tools);
    checkDependToolItems();
}

void ToolItem::toolDragStartHandler(reel::Event&) {
    // A fade-in still under way would be stopped half-way by the end of this drag.
    if (fadeTween_) {
        // DragableProperty::stopDragging kills the tweens of the art, which is what would cut the
        // fade short.
        if (reel::TweenManager* tweens = Runtime::get().tweens) tweens->kill(fadeTween_, true);
        fadeTween_ = 0;
    }
    // The art trades places with the topmost sibling, and the others keep their positions: [tool,
    // B, C] becomes [C, B, tool].
    if (reel::DisplayObjectContainer* parent = ui_->parent()) {
        if (reel::DisplayObject* top = parent->getChildAt(parent->numChildren() - 1);
            top != ui_.get())
            parent->swapChildren(ui_.get(), top);
    }
    // The status changes before the targets are told, so a listener of DIRTY_AIMED finds the tool
    // already "dragging".
    setStatus(ToolItemStatus::DRAGGING);

    const std::shared_ptr<ToolItem> me = self();
    if (targetCureItems_) {
        // A copy: a reaction may relink the tool while the list is walked.
        const CureItemList targets = *targetCureItems_;
        for (const auto& item : targets) {
            if (item->available()) item->dispatchEvent(CureEvent(CureEvent::DIRTY_AIMED, item, me));
        }
    }
    if (module_ && module_->showTip) showTargetTip();
    if (module_ && module_->toolItemClickSound)
        ClickSoundProperty::playOnce(module_->toolItemClickSound);

    // The flag keeps a second start from registering the per-frame listener twice; stopChecking
    // clears it.
    if (!checking_) {
        checking_ = true;
        if (me)
            ui_->addWeakEventListener(reel::DisplayEvent::ENTER_FRAME, me, &ToolItem::checkDirties);
        else
            ui_->addEventListener(reel::DisplayEvent::ENTER_FRAME, this, &ToolItem::checkDirties);
    }
}

// showTargetTip registers the hint under this name and checkDirties builds it again to remove it,
// so both must use this method. Art named "brush" and a spot named "s1" give "brush:s1".
std::string ToolItem::tipNameFor(const CureItem& item) const {
    return ui_->name() + ":" + item.ui()->name();
}

// Needs a non-null module_, which toolDragStartHandler checks before the call.
void ToolItem::showTargetTip() {
    if (!targetCureItems_) return;
    // The hint goes to the first available target that has never been cleaned; when there is none,
    // no hint is shown.
    const auto it = std::find_if(
        targetCureItems_->begin(), targetCureItems_->end(),
        [](const auto& item) { return item->available() && item->cleanedTimes() == 0; });
    if (it == targetCureItems_->end()) return;
    const std::shared_ptr<CureItem> item = *it;
    const std::shared_ptr<reel::DisplayObject> tip =
        module_->tipClass ? module_->tipClass() : nullptr;
    // Without ring art there is nothing to lay over the spot.
    if (!tip) return;
    // The size is fixed on the screen, not on the stage: at a density factor of 2 the side is 160
    // screen pixels, which are then converted to stage units.
    const double side =
        LayoutUtils::screenWidthToStageWidth(TIP_SIZE_PX * GameInfo::dpiScaleFactor());
    tip->setWidth(side);
    tip->setHeight(side);
    currentTipName_ = tipNameFor(*item);
    tip->setName(currentTipName_);
    TipManager::showTip(currentTipName_, item->ui(), tip, 0, false, TIP_DELAY_MS);
}

void ToolItem::stopChecking() {
    if (!checking_) return;
    checking_ = false;
    ui_->removeEventListener(reel::DisplayEvent::ENTER_FRAME, this, &ToolItem::checkDirties);
}

// Finds the first target under the tool, then hands it to setCurrentCureItem and adjusts the
// status. Nothing is announced while the list is being walked, so a listener that relinks the
// targets cannot disturb the loop.
void ToolItem::checkDirties(reel::Event&) {
    if (!targetCureItems_) return;
    // Held for the whole check: a listener of what it announces may drop the module.
    const std::shared_ptr<ToolItem> me = self();
    // Taken once per check, in global coordinates; it is used only when the art has no hit area.
    const reel::Point origin = ui_->localToGlobal({0, 0});
    std::shared_ptr<CureItem> found;
    for (const auto& item : *targetCureItems_) {
        // Spots that are unavailable or already cleaned are passed over, so a target further down
        // the list can be caught even when such a spot lies under the tool too.
        if (!item->available() || item->status() == CureItemStatus::CLEANED) continue;
        const reel::MovieClip& clip = *item->ui();
        const bool hit =
            hitMC_ ? hitMC_->hitTestObject(clip) : clip.hitTestPoint(origin.x, origin.y);
        if (hit) {
            found = item;
            break;
        }
    }
    // A null result is passed on as well: that is how a spot the tool has moved off gets released.
    setCurrentCureItem(found);
    // The catch may have ended the drag through one of the flags. Going on would mark a tool that
    // is no longer carried as "cleaning".
    if (status_ == ToolItemStatus::NORMAL || status_ == ToolItemStatus::UNAVAILABLE) return;
    if (found) {
        setStatus(ToolItemStatus::CLEANING);
        if (module_ && module_->showTip) TipManager::removeTip(tipNameFor(*found));
    } else {
        setStatus(ToolItemStatus::DRAGGING);
    }
}

// Releases the old spot, takes the new one, lets the flags act, and announces the change last.
// Passing the current item again does nothing, so staying over one spot raises no repeated
// catches; null only releases.
void ToolItem::setCurrentCureItem(const std::shared_ptr<CureItem>& item) {
    if (item == currentCureItem_) return;
    const std::shared_ptr<ToolItem> me = self();
    if (const std::shared_ptr<CureItem> old = currentCureItem_) {
        // Progress is heard from the current spot alone, so this listener goes before the spot is
        // told of its release.
        old->removeEventListener(CureEvent::DIRTY_CLEANING_PROGRESS, this,
                                 &ToolItem::currentCureItemCleaningHandler);
        old->dispatchEvent(CureEvent(CureEvent::DIRTY_RELEASED, old, me));
    }
    // Set before the catch is announced, so a listener that asks for the current cure item gets
    // the new one.
    currentCureItem_ = item;
    if (item) {
        item->dispatchEvent(CureEvent(CureEvent::DIRTY_CATCHED, item, me));
        if (me) {
            item->addWeakEventListener(CureEvent::DIRTY_CLEANING_PROGRESS, me,
                                       &ToolItem::currentCureItemCleaningHandler);
            // Never dropped: every later cleaning of a spot once caught is heard.
            item->addWeakEventListener(CureEvent::DIRTY_CLEANED, me,
                                       &ToolItem::currentTargetCureItemCleanedHandler);
        }
        if (hasFlag(ToolItemProperty::DISAPEAR_WHEN_CATCHED)) {
            // The drag ends without a return, so the art stays where the catch happened. The
            // release handler sets "normal", which attaches the drag again; that is why dragGone_
            // and the detaching come after it.
            endDrag(false);
            dragGone_ = true;
            detachDrag();
            if (reel::DisplayObjectContainer* parent = ui_->parent())
                parent->removeChild(ui_.get());
        } else if (hasFlag(ToolItemProperty::ZOOM_OUT_WHEN_CATCHED)) {
            endDrag(false);
            dragGone_ = true;
            detachDrag();
            zoomInto(*item);
        } else if (hasFlag(ToolItemProperty::GO_BACK_WHEN_CATCHED)) {
            endDrag(true);
        }
        // Acts on top of the branches above. If one of them has already ended the drag, the
        // endDrag(true) here does nothing, so a tool stopped in place is not sent back.
        if (hasFlag(ToolItemProperty::HIDE_UNTILL_CLEANED_WHEN_CATCHED)) {
            ui_->setVisible(false);
            endDrag(true);
        }
    }
    dispatchEvent(CureEvent(CureEvent::TOOL_CURRENT_DIRTY_CHANGE, currentCureItem_, me));
}

void ToolItem::zoomInto(const CureItem& item) {
    reel::TweenManager* tweens = Runtime::get().tweens;
    // x and y are measured in the parent's space, so the spot's origin goes through global
    // coordinates into that space. Without a parent the global point is used as it is.
    const reel::Point global = item.ui()->localToGlobal({0, 0});
    const reel::Point target = ui_->parent() ? ui_->parent()->globalToLocal(global) : global;
    const std::weak_ptr<ToolItem> weak = self();
    // With no tween manager there is no animation to wait for, and the art leaves the display at
    // once.
    if (!tweens) {
        toolDisapearHandler();
        return;
    }
    reel::TweenOptions options;
    // The callback holds only a weak handle, so a running tween does not keep the tool alive and a
    // tool that is gone is skipped.
    options.onComplete = [weak] {
        if (const auto tool = weak.lock()) tool->toolDisapearHandler();
    };
    tweens->to(std::weak_ptr<reel::Animatable>(ui_), ZOOM_OUT_SECONDS,
               {{"x", target.x}, {"y", target.y}, {"width", 0}, {"height", 0}, {"alpha", 0}},
               std::move(options));
}

// The parent is looked up when the shrink ends, since the art may have left the display in the
// meantime.
void ToolItem::toolDisapearHandler() {
    if (reel::DisplayObjectContainer* parent = ui_->parent()) parent->removeChild(ui_.get());
}

// Reports the mean progress over all targets, not that of the reporting spot alone. The return on
// an empty list also keeps the division below from dividing by zero.
void ToolItem::currentCureItemCleaningHandler(CureEvent& event) {
    if (!targetCureItems_ || targetCureItems_->empty()) return;
    const std::shared_ptr<CureItem>& reporter = event.cureItem();
    double sum = 0;
    for (const auto& item : *targetCureItems_) {
        // A spot that resets at once still counts as done once cleaned.
        const bool doneAndReset = (item->propertyValue() & CureItemProperty::RESET_WHEN_CLEANED) &&
                                  item->cleanedTimes() > 0 && item != reporter;
        // The reporter counts with its current progress even if it was cleaned before. With two
        // targets, one cleaned and reset and the reporter at 0.5, the result is (1 + 0.5) / 2 =
        // 0.75.
        sum += doneAndReset ? 1 : item->cleanedProgress();
    }
    const double progress = sum / static_cast<double>(targetCureItems_->size());
    dispatchEvent(CureEvent(CureEvent::TOOL_CLEANING_PROGRESS, reporter, self(), progress));
}

// May run after the drag has ended, because a spot goes on being heard once caught. The spot is
// let go first, then the flags act, and last comes the check whether every target has been
// cleaned.
void ToolItem::currentTargetCureItemCleanedHandler(CureEvent& event) {
    const std::shared_ptr<ToolItem> me = self();
    setCurrentCureItem(nullptr);
    // Only a tool still being carried goes back to "dragging"; one already released keeps its
    // status.
    if (status_ == ToolItemStatus::CLEANING) setStatus(ToolItemStatus::DRAGGING);
    if (hasFlag(ToolItemProperty::GO_BACK_WHEN_CLEANED)) endDrag(true);
    // A hidden tool is shown again also when it went back: it must not stay invisible.
    if (hasFlag(ToolItemProperty::HIDE_UNTILL_CLEANED_WHEN_CATCHED) &&
        (!hasFlag(ToolItemProperty::GO_BACK_WHEN_CLEANED) || !ui_->visible()))
        fadeIn();

    if (!targetCureItems_) return;
    const bool all = std::all_of(targetCureItems_->begin(), targetCureItems_->end(),
                                 [](const auto& item) { return item->cleanedTimes() > 0; });
    if (!all) return;
    // Set before the event below, because dependent tools read this flag while handling it.
    allTargetCureItemCleaned_ = true;
    if (hasFlag(ToolItemProperty::UNAVAILABLE_WHEN_ALL_CLEANED))
        setStatus(ToolItemStatus::UNAVAILABLE);
    dispatchEvent(CureEvent(CureEvent::TOOL_ALL_DIRTY_CLEANED, event.cureItem(), me));
}

// Shows the art at once but transparent, then raises its alpha to 1. Without a tween manager it
// becomes opaque immediately.
void ToolItem::fadeIn() {
    ui_->setAlpha(0);
    ui_->setVisible(true);
    reel::TweenManager* tweens = Runtime::get().tweens;
    if (!tweens) {
        ui_->setAlpha(1);
        return;
    }
    reel::TweenOptions options;
    const std::weak_ptr<ToolItem> weak = self();
    // A zero id means no fade is running; toolDragStartHandler relies on that to know whether
    // there is one to end.
    options.onComplete = [weak] {
        if (const auto tool = weak.lock()) tool->fadeTween_ = 0;
    };
    fadeTween_ = tweens->to(std::weak_ptr<reel::Animatable>(ui_), FADE_IN_SECONDS, {{"alpha", 1}},
                            std::move(options));
}

// Runs for a release by the pointer and for one forced through endDrag. The current cure item is
// kept, so a tool sent back by a catch still hears the progress and cleaning of its spot.
void ToolItem::toolDragReleaseHandler(reel::Event&) {
    stopChecking();
    setStatus(ToolItemStatus::NORMAL);
    if (module_ && module_->showTip && !currentTipName_.empty())
        TipManager::removeTip(currentTipName_);
}

// The tool is "normal" only if each prerequisite has had all its targets cleaned; having no
// prerequisites counts as met. The walk stops at the first unfinished tool, so with A and B both
// open only A is listened to, and B gets its listener when A's completion brings the check back
// here.
void ToolItem::checkDependToolItems() {
    bool met = true;
    if (dependToolItems_) {
        const std::shared_ptr<ToolItem> me = self();
        for (const auto& tool : *dependToolItems_) {
            if (me)
                tool->addWeakEventListener(CureEvent::TOOL_ALL_DIRTY_CLEANED, me,
                                           &ToolItem::dependToolItemCleanedHandler);
            if (!tool->allTargetCureItemCleaned()) {
                met = false;
                break;
            }
        }
    }
    setStatus(met ? ToolItemStatus::NORMAL : ToolItemStatus::UNAVAILABLE);
}

// The finished tool set its flag before sending this event, so the new check gets past it to the
// next prerequisite.
void ToolItem::dependToolItemCleanedHandler(CureEvent& event) {
    if (const std::shared_ptr<ToolItem>& tool = event.toolItem())
        tool->removeEventListener(CureEvent::TOOL_ALL_DIRTY_CLEANED, this,
                                  &ToolItem::dependToolItemCleanedHandler);
    checkDependToolItems();
}

}  // namespace kh
