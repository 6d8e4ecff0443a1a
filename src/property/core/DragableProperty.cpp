/*
 * Carries a display object with the pointer from a press to a release anywhere on the stage,
 * optionally on the stage's top level and enlarged. The press records where the object stood and
 * raises DRAG_START; stopDragging undoes what it must and raises DRAG_RELEASE. Sprites use their
 * own drag, and other objects are moved by hand. Releases by pointer, by a caller and by detaching
 * all pass through stopDragging, so listeners hear one release per drag.
 */
#include "property/core/DragableProperty.h"

#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "property/inner/PropertyEvent.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/Sprite.h"
#include "reel/display/Stage.h"
#include "reel/tween/TweenManager.h"
#include "runtime/Runtime.h"

namespace kh {

DragableProperty::DragableProperty(bool moveToStage, bool releaseAndBack, reel::Value dragData,
                                   bool zoominWhenStartDrag)
    : moveToStage_(moveToStage),
      releaseAndBack_(releaseAndBack),
      dragData_(std::move(dragData)),
      zoominWhenStartDrag_(zoominWhenStartDrag) {}

DragableProperty::~DragableProperty() = default;

void DragableProperty::init() {
    PropertyBase::init();
    if (const auto me = self<DragableProperty>(); me && _ui)
        _ui->addWeakEventListener(reel::MouseEvent::MOUSE_DOWN, me, &DragableProperty::onMouseDown);
}

void DragableProperty::onMouseDown(reel::Event& event) {
    const std::shared_ptr<reel::DisplayObject> ui = _ui;
    const auto me = self<DragableProperty>();
    reel::Stage* stage = ui ? ui->stage() : nullptr;
    // A second press while one drag is under way would lose where that drag began.
    if (!stage || !me || _isDragging) return;

    reel::DisplayObjectContainer* parent = ui->parent();
    // Parent, position and size are recorded before the object is moved or resized below, since
    // the return depends on them. The parent is held weakly and may be gone by the release.
    startParent_ = parent ? parent->shared() : nullptr;
    startX_ = ui->x();
    startY_ = ui->y();
    startWidth_ = ui->width();
    startHeight_ = ui->height();

    // The object is placed at the pointer in stage coordinates and then becomes a child of the
    // stage, where those coordinates apply.
    if (moveToStage_) {
        const auto* pointer = dynamic_cast<const reel::MouseEvent*>(&event);
        ui->setPosition(pointer ? pointer->stageX : stage->mouseX(),
                        pointer ? pointer->stageY : stage->mouseY());
        reel::Stage* root = GameInfo::stage() ? GameInfo::stage() : stage;
        root->addChild(ui);
        LayoutUtils::adjustSize(*ui);
        // Adding the object elsewhere may have changed its stage; the listeners below must go on
        // the one it is on now.
        stage = ui->stage();
        if (!stage) return;
    }
    if (zoominWhenStartDrag_) {
        if (reel::TweenManager* tweens = Runtime::get().tweens) {
            reel::TweenOptions options;
            options.ease = reel::ease::backOut;
            tweens->to(std::weak_ptr<reel::Animatable>(ui), ZOOM_SECONDS,
                       {{"width", startWidth_ * ZOOM_SCALE}, {"height", startHeight_ * ZOOM_SCALE}},
                       std::move(options));
        }
    }

    // Set before DRAG_START goes out, so a listener can already end the drag with stopDragging.
    _isDragging = true;
    dragStage_ = stage;
    followPointer(*ui);
    stage->addWeakEventListener(reel::MouseEvent::MOUSE_UP, me, &DragableProperty::onStageMouseUp);
    dispatchEvent(PropertyEvent(PropertyEvent::DRAG_START));
}

void DragableProperty::followPointer(reel::DisplayObject& ui) {
    if (auto* sprite = dynamic_cast<reel::Sprite*>(&ui)) {
        manualFollow_ = false;
        sprite->startDrag();
        return;
    }
    // Objects without their own drag follow the pointer through the stage's moves.
    manualFollow_ = true;
    const reel::Point pointer{dragStage_->mouseX(), dragStage_->mouseY()};
    const reel::Point local = ui.parent() ? ui.parent()->globalToLocal(pointer) : pointer;
    // The grip point is kept, so the object does not jump to the pointer. With the object at x 100
    // and the pointer at 130 the offset is -30; a move to 150 puts the object at 120.
    offsetX_ = ui.x() - local.x;
    offsetY_ = ui.y() - local.y;
    if (const auto me = self<DragableProperty>())
        dragStage_->addWeakEventListener(reel::MouseEvent::MOUSE_MOVE, me,
                                         &DragableProperty::onStageMouseMove);
}

void DragableProperty::onStageMouseMove(reel::Event& event) {
    const auto* pointer = dynamic_cast<const reel::MouseEvent*>(&event);
    if (!_ui || !_isDragging || !manualFollow_ || !pointer) return;
    const reel::Point global{pointer->stageX, pointer->stageY};
    // Converted on every move, so the object stays under the pointer even if its parent has moved
    // or been scaled.
    const reel::Point local = _ui->parent() ? _ui->parent()->globalToLocal(global) : global;
    _ui->setPosition(local.x + offsetX_, local.y + offsetY_);
}

void DragableProperty::stopFollowing(reel::DisplayObject& ui) {
    // An object moved by hand never called startDrag, so there is no sprite drag to stop.
    if (manualFollow_) {
        manualFollow_ = false;
        return;
    }
    if (auto* sprite = dynamic_cast<reel::Sprite*>(&ui)) sprite->stopDrag();
}

// Both listeners are removed whichever way the object was followed. Clearing dragStage_ makes a
// second call harmless.
void DragableProperty::stopStageListening() {
    if (!dragStage_) return;
    dragStage_->removeEventListener(reel::MouseEvent::MOUSE_UP, this,
                                    &DragableProperty::onStageMouseUp);
    dragStage_->removeEventListener(reel::MouseEvent::MOUSE_MOVE, this,
                                    &DragableProperty::onStageMouseMove);
    dragStage_ = nullptr;
}

void DragableProperty::onStageMouseUp(reel::Event&) {
    stopDragging(releaseAndBack_);
}

void DragableProperty::stopDragging(bool back) {
    const std::shared_ptr<reel::DisplayObject> ui = _ui;
    // Without a drag under way nothing happens and no release is raised, so callers need not check
    // first.
    if (!ui || !_isDragging) return;
    stopStageListening();
    stopFollowing(*ui);
    // The object rejoins its old parent before its position is set, because startX_ and startY_
    // are in that parent's coordinates. If the parent no longer exists, only the position is
    // restored.
    if (back) {
        if (moveToStage_) {
            if (const auto parent = startParent_.lock())
                if (auto* container = parent->asContainer()) container->addChild(ui);
        }
        ui->setPosition(startX_, startY_);
    }
    if (zoominWhenStartDrag_) {
        ui->setWidth(startWidth_);
        ui->setHeight(startHeight_);
    }
    // Stopped where they stand: the size just set is the object's final size.
    if (reel::TweenManager* tweens = Runtime::get().tweens) tweens->killTweensOf(ui.get());
    // The drag counts as over before DRAG_RELEASE goes out, so a listener that calls stopDragging
    // again does not raise a second release.
    _isDragging = false;
    startParent_.reset();
    dispatchEvent(PropertyEvent(PropertyEvent::DRAG_RELEASE));
}

void DragableProperty::dispose() {
    // This local handle keeps the object alive and known to the end, even if a release listener
    // changes _ui.
    const std::shared_ptr<reel::DisplayObject> ui = _ui;
    if (!ui) return;
    // The release is raised while the link still stands.
    if (_isDragging) stopDragging(releaseAndBack_);
    dragData_ = nullptr;
    stopStageListening();
    ui->removeEventListener(reel::MouseEvent::MOUSE_DOWN, this, &DragableProperty::onMouseDown);
    // A release listener may have attached the property elsewhere meanwhile.
    if (_ui == ui) _ui.reset();
    PropertyBase::dispose();
}

}  // namespace kh
