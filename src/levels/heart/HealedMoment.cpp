/*
 * Plays a short timed celebration around a cat on a given layer. play() ends an earlier moment,
 * starts the hops, measures the face on the stage and places sparkles and hearts by shares of that
 * box; one scheduled task then clears up and runs the callback. What is laid on the layer is also
 * kept in decorations_, so clear(), reached from both that task and stop(), can take it down and
 * set the cat back to the height saved at the start.
 */
#include "levels/heart/HealedMoment.h"

#include "assets/UIAssets.h"
#include "kit/layout/LayoutUtils.h"
#include "levels/heart/Musics.h"
#include "reel/art/ArtRegistry.h"
#include "reel/core/Loop.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Stage.h"
#include "reel/tween/Easing.h"
#include "reel/tween/TweenManager.h"
#include "runtime/Runtime.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kh {

namespace {

// The first visible descendant of that name, depth first: the art shows one look of the
// cat at a time, each with its own head.
const reel::DisplayObject* findShown(const reel::DisplayObject& root, std::string_view name) {
    // The root's own name and visibility are not tested, and a hidden child is passed over
    // together with everything below it.
    const reel::DisplayObjectContainer* container = root.asContainer();
    if (!container) return nullptr;
    for (int i = 0; i < container->numChildren(); ++i) {
        const reel::DisplayObject* child = container->getChildAt(i);
        if (!child || !child->visible()) continue;
        if (child->name() == name) return child;
        if (const reel::DisplayObject* deeper = findShown(*child, name)) return deeper;
    }
    return nullptr;
}

// Tweens end first, so none goes on driving an object that has left the layer. An object without a
// parent only loses its tweens.
void takeOff(const std::shared_ptr<reel::DisplayObject>& object) {
    if (reel::TweenManager* tweens = Runtime::get().tweens) tweens->killTweensOf(object.get());
    if (auto* parent = object->parent()) parent->removeChild(object.get());
}

}  // namespace

// Cancelling the tasks needs the loop. Where there is none, the weak alive_ held by the callbacks
// expires with this object and turns them away.
HealedMoment::~HealedMoment() {
    stop();
    *alive_ = false;
}

// The box is in stage coordinates, so the cat must be on a stage; otherwise it comes back empty.
// The eyes are joined to it even when a head was found.
reel::Rectangle HealedMoment::faceOf(const reel::DisplayObject& cat) {
    reel::Rectangle face;
    const reel::Stage* stage = cat.stage();
    if (!stage) return face;
    // Her head with its ears; art that draws no head still names her face.
    const reel::DisplayObject* head = findShown(cat, "head");
    if (!head) head = findShown(cat, "face");
    if (head) face = head->getBounds(stage);
    if (const reel::DisplayObject* eyes = findShown(cat, "eyes"))
        face = face.united(eyes->getBounds(stage));
    return face;
}

void HealedMoment::play(reel::DisplayObjectContainer& layer,
                        std::shared_ptr<reel::DisplayObject> cat, std::function<void()> done) {
    // An earlier moment puts its cat back first, so restY_ below is a resting height even when the
    // same cat was in mid-hop. The earlier callback is dropped.
    stop();
    reel::Loop* loop = Runtime::get().loop;
    if (!loop || !cat) {
        if (done) done();
        return;
    }
    cat_ = std::move(cat);
    // Read before hop() starts the tweens on y, because clear() returns her to this value.
    restY_ = cat_->y();
    Musics::instance().playEffect(Musics::Effect::YES);
    hop();
    const reel::Rectangle face = faceOf(*cat_);
    if (!face.isEmpty()) {
        addSparkles(layer, face);
        addHearts(layer, face);
    }
    // By 2.6 s the hops (0.96 s) and the last heart (1.2 s + 1.1 s = 2.3 s) have ended, and the
    // last sparkle began at 1.4 s.
    task_ = loop->scheduler().after(
        LENGTH_MS, [this, alive = std::weak_ptr<bool>(alive_), done = std::move(done)] {
            if (alive.expired()) return;
            // Zeroed before done runs: isPlaying() is false by then, and a play() from inside done
            // does not cancel the task that is now running.
            task_ = 0;
            sparkleTasks_.clear();
            clear();
            if (done) done();
        });
}

// With restY_ at 300 the legs end at 272, 300, 283.2 and 300. Their delays are 0, 0.24, 0.48 and
// 0.72 s, so each begins as the one before ends.
void HealedMoment::hop() {
    reel::TweenManager* tweens = Runtime::get().tweens;
    if (!tweens) return;
    // Up quickly, down with gravity, and once more a little lower; tweens queued on one
    // field run one after another.
    const std::array<std::pair<double, reel::Easing>, 4> legs{{
        {restY_ - HOP_HEIGHT, reel::ease::quadOut},
        {restY_, reel::ease::quadIn},
        {restY_ - HOP_HEIGHT * SECOND_HOP_SHARE, reel::ease::quadOut},
        {restY_, reel::ease::quadIn},
    }};
    double delay = 0;
    for (const auto& [y, ease] : legs) {
        reel::TweenOptions leg;
        leg.delay = delay;
        leg.ease = ease;
        tweens->to(std::weak_ptr<reel::Animatable>(cat_), HOP_UP_S, {{"y", y}}, std::move(leg));
        delay += HOP_UP_S;
    }
}

// For a face of 100 by 80 at (200, 100) the first sparkle is 72 in size at (250, 136), and the
// third is 50.4 at (285, 112).
void HealedMoment::addSparkles(reel::DisplayObjectContainer& layer, const reel::Rectangle& face) {
    reel::Loop* loop = Runtime::get().loop;
    if (!loop) return;
    // Over her face, then beside each ear: shares of the face's box from its top left.
    constexpr std::array<std::pair<double, double>, SPARKLES> kAt{
        {{0.5, 0.45}, {0.15, 0.1}, {0.85, 0.15}}};
    const double size = std::min(face.width, face.height) * SPARKLE_SHARE;
    std::weak_ptr<reel::DisplayObjectContainer> weakLayer =
        std::static_pointer_cast<reel::DisplayObjectContainer>(layer.shared());
    for (int i = 0; i < SPARKLES; ++i) {
        const auto [sx, sy] = kAt[static_cast<std::size_t>(i)];
        const reel::Point at{face.x + sx * face.width, face.y + sy * face.height};
        // The first is laid at once; the others wait 700 and 1400 ms, with their ids kept so that
        // stop() can cancel them.
        if (i == 0) {
            addSparkle(layer, at, size);
            continue;
        }
        sparkleTasks_.push_back(loop->scheduler().after(
            i * SPARKLE_EVERY_S * 1000,
            [this, alive = std::weak_ptr<bool>(alive_), weakLayer, at, size] {
                const auto on = weakLayer.lock();
                // cat_ is null once the moment has been cleared, so a late sparkle is not laid on
                // a layer already tidied.
                if (alive.expired() || !on || !cat_) return;
                addSparkle(*on, at, size * 0.7);
            }));
    }
}

void HealedMoment::addSparkle(reel::DisplayObjectContainer& layer, reel::Point at, double size) {
    std::shared_ptr<reel::MovieClip> sparkle;
    // The sparkle is shared interface art: a game without it still has the rest.
    try {
        sparkle = UIAssets::flashEffect();
    } catch (...) {
        return;
    }
    sparkle->setName(SPARKLE_NAME);
    sparkle->setMouseEnabled(false);
    sparkle->setMouseChildren(false);
    const double w = sparkle->width();
    const double h = sparkle->height();
    // The smaller ratio keeps the proportions and fits the clip inside a square of that size: 80
    // by 120 for a size of 60 gives 0.5. A clip without extent keeps its scale, which avoids
    // dividing by zero.
    if (w > 0 && h > 0) sparkle->setScale(std::min(size / w, size / h));
    LayoutUtils::adjustSize(*sparkle);
    // The point comes from stage bounds, while a position is read in the layer's own coordinates.
    const reel::Point local = layer.globalToLocal(at);
    sparkle->setPosition(local.x, local.y);
    layer.addChild(sparkle);
    sparkle->gotoAndPlay(1);
    decorations_.push_back(sparkle);
}

void HealedMoment::addHearts(reel::DisplayObjectContainer& layer, const reel::Rectangle& face) {
    reel::ArtRegistry* art = Runtime::get().art;
    reel::TweenManager* tweens = Runtime::get().tweens;
    // A missing registry also ends on the soft symbol here, and the next line then returns before
    // art is used.
    const char* symbol = art && art->has(HEART_SYMBOL) ? HEART_SYMBOL : SOFT_HEART_SYMBOL;
    if (!art || !art->has(symbol) || !tweens) return;
    // Where each heart starts: around the head, as shares of the face's box from its
    // centre, alternating sides so they rise like bubbles.
    constexpr std::array<std::pair<double, double>, HEARTS> kFrom{
        {{-0.62, 0.1}, {0.6, -0.15}, {-0.3, -0.45}, {0.35, 0.3}, {0.05, -0.6}}};
    // For a face of 100 by 80 at (200, 100) the centre is (250, 140), and the first heart starts
    // at (188, 148).
    const double cx = face.x + face.width / 2;
    const double cy = face.y + face.height / 2;
    for (int i = 0; i < HEARTS; ++i) {
        std::shared_ptr<reel::DisplayObject> heart = art->create(symbol);
        heart->setName(HEART_NAME);
        heart->setMouseEnabled(false);
        if (auto* container = heart->asContainer()) container->setMouseChildren(false);
        heart->setScale(HEART_SCALE);
        LayoutUtils::adjustSize(*heart);
        const auto [dx, dy] = kFrom[static_cast<std::size_t>(i)];
        const reel::Point from = layer.globalToLocal({cx + dx * face.width, cy + dy * face.height});
        // The rise is taken off before the conversion, so it stays 70 stage units whatever scale
        // the layer has.
        const reel::Point to =
            layer.globalToLocal({cx + dx * face.width, cy + dy * face.height - HEART_RISE});
        heart->setPosition(from.x, from.y);
        // Transparent until its own delay has passed; otherwise the later hearts would stand
        // waiting in plain view.
        heart->setAlpha(0);
        layer.addChild(heart);
        decorations_.push_back(heart);

        const double start = i * HEART_EVERY_S;
        reel::TweenOptions rise;
        rise.delay = start;
        rise.ease = reel::ease::sineInOut;
        tweens->to(std::weak_ptr<reel::Animatable>(heart), HEART_RISE_S, {{"y", to.y}},
                   std::move(rise));
        reel::TweenOptions show;
        show.delay = start;
        tweens->to(std::weak_ptr<reel::Animatable>(heart), HEART_RISE_S / 3, {{"alpha", 1}},
                   std::move(show));
        // The first heart fades in until about 0.37 s, stays full, and fades out from about 0.73 s
        // to 1.1 s while it still rises.
        reel::TweenOptions fade;
        fade.delay = start + HEART_RISE_S * 2 / 3;
        tweens->to(std::weak_ptr<reel::Animatable>(heart), HEART_RISE_S / 3, {{"alpha", 0}},
                   std::move(fade));
    }
}

// Harmless with nothing to clear: restY_ counts only while cat_ is set. Her hop is killed before y
// is restored, or it would move her again.
void HealedMoment::clear() {
    for (const auto& decoration : decorations_) takeOff(decoration);
    decorations_.clear();
    if (cat_) {
        if (reel::TweenManager* tweens = Runtime::get().tweens) tweens->killTweensOf(cat_.get());
        cat_->setY(restY_);
    }
    cat_.reset();
}

// Zero stands for no task, so task_ is cancelled only when set. clear() runs even without a loop.
void HealedMoment::stop() {
    if (reel::Loop* loop = Runtime::get().loop) {
        if (task_) loop->scheduler().cancel(task_);
        for (const reel::TaskId id : sparkleTasks_) loop->scheduler().cancel(id);
    }
    task_ = 0;
    sparkleTasks_.clear();
    clear();
}

}  // namespace kh
