/*
 * Plays a clip frame by frame, keeping its children in step with a timeline if it has one. Frame
 * changes go through goTo, which places the children, marks the clip changed and leaves an action
 * pending with the stage. runPendingAction later runs the frame's script, or else the timeline's
 * own actions, and these may move the clip again. Until the pending action has run, advanceFrame
 * holds the clip where it is.
 */
#include "reel/display/MovieClip.h"

#include "reel/display/Stage.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace reel {

namespace {

// Needs the layer's keyframes sorted by frame. With keyframes at 1 (duration 5) and 10, frame 5
// yields the first with `next` set to the second, while frame 6 lies in the gap and yields null.
const Keyframe* keyframeAt(const Layer& layer, int frame, const Keyframe** next) {
    *next = nullptr;
    const auto& kfs = layer.keyframes;
    // The last keyframe starting at or before the frame.
    auto it = std::upper_bound(kfs.begin(), kfs.end(), frame,
                               [](int f, const Keyframe& k) { return f < k.frame; });
    if (it == kfs.begin()) return nullptr;
    const Keyframe& kf = *(it - 1);
    if (frame >= kf.frame + std::max(kf.duration, 1)) return nullptr;
    if (it != kfs.end()) *next = &*it;
    return &kf;
}

// Persistent identity of a timeline child: its instance name and symbol.
std::string keyOf(const Keyframe& kf) {
    // The separator keeps name "ab" with symbol "c" apart from name "a" with symbol "bc".
    return kf.name + '\x1f' + kf.symbol;
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

}  // namespace

MovieClip::MovieClip() = default;

MovieClip::MovieClip(std::shared_ptr<const Timeline> timeline) : timeline_(std::move(timeline)) {
    if (timeline_) {
        totalFrames_ = std::max(timeline_->totalFrames, 1);
        labels_ = timeline_->labels;
        applyTimeline();
    }
}

MovieClip::~MovieClip() = default;

void MovieClip::setTotalFrames(int frames) {
    // With a timeline the length comes from the art and cannot be changed here.
    if (timeline_) return;
    totalFrames_ = std::max(frames, 1);
    if (currentFrame_ > totalFrames_) goTo(totalFrames_);
    std::erase_if(scripts_, [this](const auto& s) { return s.first > totalFrames_; });
}

// Picks the label with the highest frame not past the current one: with "idle" at 1 and "run" at
// 10, frame 7 gives "idle". If two labels share a frame, the first by name wins.
std::string MovieClip::currentLabel() const {
    std::string best;
    int bestFrame = 0;
    for (const auto& [name, f] : labels_) {
        if (f <= currentFrame_ && f > bestFrame) {
            best = name;
            bestFrame = f;
        }
    }
    return best;
}

std::string MovieClip::currentFrameLabel() const {
    for (const auto& [name, f] : labels_) {
        if (f == currentFrame_) return name;
    }
    return {};
}

const std::map<std::string, int, std::less<>>& MovieClip::frameLabels() const {
    return labels_;
}

void MovieClip::addFrameLabel(std::string label, int frame) {
    if (label.empty()) return;
    labels_[std::move(label)] = std::clamp(frame, 1, totalFrames_);
}

// Returns 0 for an unknown label, which cannot be mistaken for a frame because frames count from
// 1.
int MovieClip::resolveLabel(std::string_view label) const {
    auto it = labels_.find(label);
    return it == labels_.end() ? 0 : it->second;
}

void MovieClip::play() {
    playing_ = true;
}

void MovieClip::stop() {
    playing_ = false;
}

void MovieClip::gotoAndPlay(int frame) {
    // Set even when the clip is already on the target frame, where goTo does nothing and the
    // frame's action does not run again.
    playing_ = true;
    goTo(std::clamp(frame, 1, totalFrames_));
}

void MovieClip::gotoAndStop(int frame) {
    playing_ = false;
    goTo(std::clamp(frame, 1, totalFrames_));
}

void MovieClip::gotoAndPlay(std::string_view label) {
    const int f = resolveLabel(label);
    // Thrown before any state changes, so a failed call leaves the clip playing or stopped as it
    // was.
    if (!f) throw std::invalid_argument("frame label not found: " + std::string(label));
    gotoAndPlay(f);
}

void MovieClip::gotoAndStop(std::string_view label) {
    const int f = resolveLabel(label);
    if (!f) throw std::invalid_argument("frame label not found: " + std::string(label));
    gotoAndStop(f);
}

void MovieClip::nextFrame() {
    playing_ = false;
    if (currentFrame_ < totalFrames_) goTo(currentFrame_ + 1);
}

void MovieClip::prevFrame() {
    playing_ = false;
    if (currentFrame_ > 1) goTo(currentFrame_ - 1);
}

void MovieClip::addFrameScript(int frame, FrameScript script) {
    if (frame < 1 || frame > totalFrames_) return;
    if (script) {
        scripts_[frame] = std::move(script);
    } else {
        // Null stands for "no action here", hiding the frame's own actions too.
        scripts_[frame] = nullptr;
    }
}

void MovieClip::goTo(int frame) {
    if (frame == currentFrame_) return;
    currentFrame_ = frame;
    // Children are placed before the action is requested, so a frame's script finds that frame's
    // children.
    applyTimeline();
    markChanged();
    // One flag covers several jumps: if the clip moves again before the action runs, only the
    // action of the frame it ends on is run.
    pendingAction_ = true;
    requestAction();
}

void MovieClip::requestAction() {
    if (Stage* s = stage()) s->queueFrameAction(*this);
}

void MovieClip::onStageEntered() {
    // Off stage requestAction has nowhere to queue, so the flag waits and the request is made
    // again here.
    if (pendingAction_) requestAction();
}

bool MovieClip::advanceFrame() {
    // A pending action holds the clip, so that a frame is not left before its action has run.
    if (pendingAction_ || !playing_ || totalFrames_ <= 1) return false;
    goTo(currentFrame_ >= totalFrames_ ? 1 : currentFrame_ + 1);
    return true;
}

void MovieClip::runPendingAction() {
    if (!pendingAction_) return;
    // Cleared before the action runs, so that a jump made by the action can set it again for the
    // new frame.
    pendingAction_ = false;
    const int frame = currentFrame_;
    // An action may remove this clip, and drop its last owner with it.
    const auto keep = sharedHandle();
    if (auto it = scripts_.find(frame); it != scripts_.end()) {
        if (it->second) {
            // The copy keeps the function alive if the script replaces its own entry through
            // addFrameScript.
            const FrameScript script = it->second;
            script();
        }
        return;
    }
    if (!timeline_) return;
    auto it = timeline_->actions.find(frame);
    if (it == timeline_->actions.end()) return;
    // A goto among the actions does not end the loop; the rest of this frame's actions still run.
    for (const FrameAction& action : it->second) runTimelineAction(action);
}

void MovieClip::runTimelineAction(const FrameAction& action) {
    // The art was checked when it loaded; a label that is still missing does nothing
    // rather than stop the tick.
    auto target = [&]() -> int {
        // A label takes precedence over a frame number. A result of 0 means no target, and the
        // jump is skipped.
        if (!action.label.empty()) return resolveLabel(action.label);
        return action.frame >= 1 ? std::min(action.frame, totalFrames_) : 0;
    };
    switch (action.kind) {
        case FrameAction::Kind::Stop:
            stop();
            break;
        case FrameAction::Kind::Play:
            play();
            break;
        case FrameAction::Kind::GotoAndPlay:
            if (int f = target()) gotoAndPlay(f);
            break;
        case FrameAction::Kind::GotoAndStop:
            if (int f = target()) gotoAndStop(f);
            break;
        case FrameAction::Kind::DispatchEvent:
            if (Stage* s = stage(); s && !action.eventType.empty()) {
                s->dispatchEvent(Event(action.eventType));
            }
            break;
        case FrameAction::Kind::Callback:
            if (action.callback) action.callback(*this);
            break;
    }
}

// Works out the wanted child of each layer, reusing those already placed, then removes the
// leftovers and fixes the order. owned_ holds at most one entry per layer and does not keep its
// objects alive.
void MovieClip::applyTimeline() {
    if (!timeline_) return;
    const int frame = currentFrame_;
    std::vector<std::shared_ptr<DisplayObject>> wanted;
    std::vector<Owned> keptOwned;
    for (std::size_t li = 0; li < timeline_->layers.size(); ++li) {
        const Keyframe* next = nullptr;
        const Keyframe* kf = keyframeAt(timeline_->layers[li], frame, &next);
        if (!kf) continue;
        const std::string key = keyOf(*kf);
        std::shared_ptr<DisplayObject> obj;
        const Keyframe* placedBy = nullptr;
        for (const Owned& o : owned_) {
            if (o.layer != li || o.key != key) continue;
            auto alive = o.object.lock();
            // A child that code has removed or moved to another parent is not taken back; the
            // factory makes a new one.
            if (alive && alive->parent() == this) {
                obj = std::move(alive);
                placedBy = o.keyframe;
            }
            break;
        }
        if (!obj) {
            if (!kf->factory) continue;
            obj = kf->factory();
            if (!obj || obj.get() == this) continue;
            if (!kf->name.empty()) obj->setName(kf->name);
        }
        keptOwned.push_back({li, key, obj, kf});
        // Still under the same keyframe without a tween, so position and other values that code
        // has set since then are left alone.
        if (placedBy == kf && !kf->tweened) {
            wanted.push_back(std::move(obj));
            continue;
        }
        Placement p = kf->placement;
        // Tweens only into a keyframe that follows without a gap and shows the same child. From
        // frame 1 to 11, frame 6 gives t = 5 / 10 = 0.5; t stays below 1, as frame 11 belongs to
        // the next keyframe.
        if (kf->tweened && next && next->frame == kf->frame + std::max(kf->duration, 1) &&
            keyOf(*next) == key) {
            const double t = static_cast<double>(frame - kf->frame) /
                             static_cast<double>(next->frame - kf->frame);
            const Placement& q = next->placement;
            p.x = lerp(p.x, q.x, t);
            p.y = lerp(p.y, q.y, t);
            p.scaleX = lerp(p.scaleX, q.scaleX, t);
            p.scaleY = lerp(p.scaleY, q.scaleY, t);
            // Plain interpolation, not the shortest turn: 350 to 10 passes through 180.
            p.rotation = lerp(p.rotation, q.rotation, t);
            p.alpha = lerp(p.alpha, q.alpha, t);
        }
        obj->setPosition(p.x, p.y);
        obj->setScaleX(p.scaleX);
        obj->setScaleY(p.scaleY);
        obj->setRotation(p.rotation);
        obj->setAlpha(p.alpha);
        obj->setVisible(kf->visible);
        wanted.push_back(std::move(obj));
    }
    // Children of earlier frames that this frame does not place leave the clip.
    for (const Owned& o : owned_) {
        auto alive = o.object.lock();
        if (!alive || alive->parent() != this) continue;
        if (std::find(wanted.begin(), wanted.end(), alive) != wanted.end()) continue;
        removeChild(alive.get());
    }
    owned_ = std::move(keptOwned);
    // Timeline children sit at the bottom in layer order; code-added ones stay above.
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        // Working upwards from the bottom, each step settles one index without disturbing those
        // below it.
        const int index = std::min(static_cast<int>(i), numChildren());
        if (wanted[i]->parent() != this) {
            // An object that already has another parent is left where it is.
            if (!wanted[i]->parent()) addChildAt(wanted[i], index);
        } else if (getChildIndex(wanted[i].get()) != index) {
            setChildIndex(wanted[i].get(), std::min(index, numChildren() - 1));
        }
    }
}

bool MovieClip::getField(std::string_view name, double& out) const {
    if (name == "frame") {
        out = currentFrame_;
        return true;
    }
    return Sprite::getField(name, out);
}

bool MovieClip::setField(std::string_view name, double value) {
    if (name == "frame") {
        // Rounds to the nearest frame and stops the clip, so 2.6 shows frame 3. A value that is
        // not finite is ignored, yet the field still counts as handled.
        if (std::isfinite(value)) gotoAndStop(static_cast<int>(std::lround(value)));
        return true;
    }
    return Sprite::setField(name, value);
}

}  // namespace reel
