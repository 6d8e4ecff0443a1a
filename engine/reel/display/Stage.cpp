#include "reel/display/Stage.h"

#include "reel/display/DisplayEvents.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Sprite.h"

namespace reel {

namespace {

// What a subtree answers to the pointer: missed, hit with a target, or hit on plain art
// whose target is the nearest container above that takes the pointer.
struct Pick {
    bool hit = false;
    DisplayObject* target = nullptr;
};

}  // namespace

Stage::Stage(double width, double height) : width_(width), height_(height) {
    stage_ = this;
    changeStamp_ = serial_;
}

Stage::~Stage() {
    // Children may outlive the stage through other holders.
    struct Clear {
        static void run(DisplayObject& o) {
            o.stage_ = nullptr;
            if (auto* c = o.asContainer()) {
                for (const auto& child : c->children()) run(*child);
            }
        }
    };
    for (const auto& child : children()) Clear::run(*child);
}

void Stage::setTextMeasurer(std::shared_ptr<const TextMeasurer> measurer) {
    measurer_ = std::move(measurer);
    markChanged();
}

namespace {

template <class F>
void walk(DisplayObject& o, F&& f) {
    f(o);
    if (auto* c = o.asContainer()) {
        for (const auto& child : c->children()) walk(*child, f);
    }
}

}  // namespace

// One display tick runs, in this order:
//   1. every playing clip on the stage advances one frame (a clip at its last frame
//      wraps to 1; a clip whose reached frame's action has not run yet stays),
//   2. "enterFrame" to every listening object on the stage, in drawing order,
//   3. the actions of frames just reached (by playing or by a go-to), including those
//      that these actions reach in turn,
//   4. "exitFrame" to every listening object on the stage.
// So a clip that reports its progress on enter-frame runs its last-frame action after
// that report, in the same tick. Objects are held alive while they are visited: any
// step may remove or drop any of them.
//
// Only the stage and the objects on it hear "enterFrame" and "exitFrame", and only
// clips on it advance: what is off the stage is not shown and does no per-tick work
// (a cleaning clip taken off the stage neither plays nor reports). An object that
// joins during a step, or a listener added during it, is first heard at the next tick;
// one that leaves during a step hears nothing more. Work that must run every tick
// whatever the tree holds (a next-frame call queue) listens to the stage itself, which
// hears both notices first, every tick, or to a loop hook.
void Stage::tick() {
    ++frames_;

    scratch_.clear();
    walk(*this, [&](DisplayObject& o) {
        if (o.asMovieClip()) {
            if (auto s = o.sharedHandle())
                scratch_.push_back(std::static_pointer_cast<DisplayObject>(s));
        }
    });
    for (const auto& o : scratch_) {
        if (o->stage_ == this) o->asMovieClip()->advanceFrame();
    }

    broadcast(DisplayEvent::ENTER_FRAME);
    runFrameActions();
    broadcast(DisplayEvent::EXIT_FRAME);
    scratch_.clear();
}

void Stage::broadcast(const char* type) {
    scratch_.clear();
    bool stageListens = false;
    walk(*this, [&](DisplayObject& o) {
        if (!o.hasEventListener(type)) return;
        if (&o == this) {
            stageListens = true;
        } else if (auto s = o.sharedHandle()) {
            scratch_.push_back(std::static_pointer_cast<DisplayObject>(s));
        }
    });
    if (stageListens) dispatchEvent(Event(type));
    for (const auto& o : scratch_) {
        if (o->stage_ == this) o->dispatchEvent(Event(type));
    }
}

void Stage::queueFrameAction(MovieClip& clip) {
    if (auto s = clip.sharedHandle()) actionQueue_.push_back(s);
}

void Stage::runFrameActions() {
    for (int round = 0; round < kMaxActionRounds && !actionQueue_.empty(); ++round) {
        std::vector<std::weak_ptr<EventDispatcher>> batch;
        batch.swap(actionQueue_);
        for (const auto& w : batch) {
            auto alive = w.lock();
            if (!alive) continue;
            auto* clip = static_cast<DisplayObject*>(alive.get())->asMovieClip();
            if (clip && clip->stage() == this) clip->runPendingAction();
        }
    }
    // Clips still pending after the last round keep their action for the next tick;
    // those that left the stage queue again when they come back.
    std::erase_if(actionQueue_, [](const auto& w) { return w.expired(); });
}

DisplayObject* Stage::hitTarget(double x, double y) {
    const Point g{x, y};
    struct Picker {
        Point g;
        Pick pick(DisplayObject& o, const Matrix& toGlobal) {
            if (!o.visible_ || o.maskOwner_ || !o.maskAllows(g)) return {};
            auto* c = o.asContainer();
            if (!c) {
                if (!o.mouseEnabled_ || !o.subtreeHitTest(g, toGlobal)) return {};
                return {true, o.isInteractive() ? &o : nullptr};
            }
            auto* sprite = dynamic_cast<Sprite*>(c);
            // A hit area, or children that do not take the pointer, make the container
            // one target for its whole subtree.
            if ((sprite && sprite->hitArea()) || !c->mouseChildren()) {
                if (!o.mouseEnabled_ || !o.subtreeHitTest(g, toGlobal)) return {};
                return {true, &o};
            }
            const auto& kids = c->children();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
                DisplayObject& child = **it;
                Pick p = pick(child, child.transformMatrix().then(toGlobal));
                if (!p.hit) continue;
                if (!p.target && o.mouseEnabled_) p.target = &o;
                return p;
            }
            if (o.mouseEnabled_ && toGlobal.isInvertible() &&
                o.contentHitTest(toGlobal.inverted().apply(g))) {
                return {true, &o};
            }
            return {};
        }
    };
    Picker picker{g};
    const auto& kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        DisplayObject& child = **it;
        Pick p = picker.pick(child, child.transformMatrix());
        if (p.hit) return p.target ? p.target : this;
    }
    return this;
}

void Stage::dispatchPointer(const char* type, DisplayObject* target) {
    const Point local = target->globalToLocal(mouse_);
    MouseEvent e(type, mouse_.x, mouse_.y, local.x, local.y, pointerIsDown_);
    target->dispatchEvent(e);
}

namespace {
std::shared_ptr<DisplayObject> handleOf(DisplayObject* o) {
    return std::static_pointer_cast<DisplayObject>(o->sharedHandle());
}
}  // namespace

void Stage::pointerDown(double x, double y) {
    mouse_ = {x, y};
    pointerIsDown_ = true;
    DisplayObject* target = hitTarget(x, y);
    // Held for the whole delivery: a handler may remove its own object.
    const auto keep = handleOf(target);
    pressTarget_ = keep;
    pressOnStage_ = target == this;
    dispatchPointer(MouseEvent::MOUSE_DOWN, target);
}

void Stage::pointerMove(double x, double y) {
    mouse_ = {x, y};
    updateDrag();
    DisplayObject* target = hitTarget(x, y);
    const auto keep = handleOf(target);
    dispatchPointer(MouseEvent::MOUSE_MOVE, target);
}

void Stage::pointerUp(double x, double y) {
    mouse_ = {x, y};
    const bool wasDown = pointerIsDown_;
    pointerIsDown_ = false;
    updateDrag();
    DisplayObject* target = hitTarget(x, y);
    const auto keep = handleOf(target);
    dispatchPointer(MouseEvent::MOUSE_UP, target);
    if (!wasDown) return;

    // A click goes to the object the pointer went down on, when it comes up over that
    // object (or inside it) and the object is still on this stage.
    std::shared_ptr<DisplayObject> press = pressTarget_.lock();
    DisplayObject* pressed = pressOnStage_ ? this : press.get();
    pressTarget_.reset();
    pressOnStage_ = false;
    if (!pressed || pressed->stage_ != this) return;
    target = hitTarget(x, y);
    const auto* pressedContainer = pressed->asContainer();
    const bool inside =
        target == pressed || (pressedContainer && pressedContainer->contains(target));
    if (inside) dispatchPointer(MouseEvent::CLICK, pressed);
}

Sprite* Stage::dragTarget() const {
    auto o = dragObject_.lock();
    return o ? static_cast<Sprite*>(o.get()) : nullptr;
}

void Stage::beginDrag(Sprite& sprite) {
    auto handle = handleOf(&sprite);
    if (!handle) return;
    dragObject_ = handle;
    const Point p = sprite.parent() ? sprite.parent()->globalToLocal(mouse_) : mouse_;
    dragOffset_ = {sprite.x() - p.x, sprite.y() - p.y};
}

void Stage::endDrag(const Sprite& sprite) {
    if (dragTarget() == &sprite) dragObject_.reset();
}

void Stage::updateDrag() {
    auto o = dragObject_.lock();
    if (!o) return;
    if (o->stage_ != this) {
        dragObject_.reset();
        return;
    }
    const Point p = o->parent() ? o->parent()->globalToLocal(mouse_) : mouse_;
    o->setPosition(p.x + dragOffset_.x, p.y + dragOffset_.y);
}

}  // namespace reel
