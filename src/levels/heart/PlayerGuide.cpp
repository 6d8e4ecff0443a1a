/*
 * Moves a hand back and forth between two points until a touch, or the guide leaving the stage,
 * ends it. showGuideHand makes or reuses the hand and starts the first tween; startMove and
 * againHandler then keep the loop going through their completion callbacks, with restTween between
 * them. The hand, the points and the current tween id live in the class-wide HeartClassState,
 * while the listening flag and the generation count belong to the guide. stopTween is the one way
 * out, and the delayed calls to it check the generation first.
 */
#include "levels/heart/PlayerGuide.h"

#include "kit/api/GameError.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "levels/heart/HeartArt.h"
#include "levels/heart/HeartClassState.h"
#include "reel/core/Loop.h"
#include "reel/core/Scheduler.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/Stage.h"
#include "reel/tween/TweenManager.h"
#include "runtime/Runtime.h"

namespace kh {

namespace {

// Null once the game state is gone: the program's class-wide state, and the guide in
// it, outlive the session at exit, and a destructor must not throw.
reel::Stage* guideStage() {
    if (reel::Stage* stage = GameInfo::findStage()) return stage;
    const Runtime* services = Runtime::find();
    return services ? services->stage : nullptr;
}

// One tween at a time drives the hand, and its id is kept in the shared state, where 0 means none.
// The id is cleared even when there is no tween manager to ask.
void killMove() {
    HeartClassState& state = HeartClassState::get();
    if (state.tween) {
        if (reel::TweenManager* tweens = Runtime::get().tweens) tweens->kill(state.tween);
    }
    state.tween = 0;
}

}  // namespace

PlayerGuide::PlayerGuide(Passkey) {
    setName("PlayerGuide");
}

PlayerGuide::~PlayerGuide() {
    if (listeningStage_) {
        if (reel::Stage* stage = guideStage()) stage->removeListenersOf(this);
    }
}

const std::shared_ptr<PlayerGuide>& PlayerGuide::instance() {
    HeartClassState& state = HeartClassState::get();
    if (!state.guide) state.guide = std::make_shared<PlayerGuide>(Passkey{});
    return state.guide;
}

const std::shared_ptr<reel::DisplayObject>& PlayerGuide::handMc() {
    return HeartClassState::get().handMc;
}

reel::Point PlayerGuide::pointA() {
    return HeartClassState::get().pointA;
}

reel::Point PlayerGuide::pointB() {
    return HeartClassState::get().pointB;
}

bool PlayerGuide::isGuiding() {
    return HeartClassState::get().handMc != nullptr;
}

void PlayerGuide::showGuideHand(reel::Point from, reel::Point to, std::string_view levelID) {
    reel::DisplayObjectContainer* container = parent();
    // The container is needed throughout: the points are stored in its coordinates, and both legs
    // of the loop stop when it is missing.
    if (!container) throw GameError("PlayerGuide: add the guide to a container before showing it");
    reel::Stage* stage = guideStage();
    if (!stage) throw GameError("PlayerGuide: no stage to show the hand on");
    HeartClassState& state = HeartClassState::get();
    // A pending end armed for an earlier guide leaves this one alone.
    ++generation_;
    killMove();

    // A hand still showing is reused, so levelID matters only when a new one is made. The state
    // receives the hand after its set-up, so an exception on the way leaves no half-made hand
    // behind and isGuiding() stays false.
    if (!state.handMc) {
        std::shared_ptr<reel::DisplayObject> hand = heart_art::create(levelID, HAND_SUFFIX);
        hand->setVisible(false);
        // The hand lies above the tool it points at; without this and the line below it would take
        // the presses meant for that tool.
        hand->setMouseEnabled(false);
        if (auto* handContainer = hand->asContainer()) handContainer->setMouseChildren(false);
        LayoutUtils::adjustSize(*hand);
        state.handMc = std::move(hand);
    }
    const std::shared_ptr<reel::DisplayObject> hand = state.handMc;

    // Kept in container coordinates so that each leg follows a container that has moved. With an
    // unscaled container at x = 100, a global 300 is stored as 200; if the container moves to 50,
    // the next leg aims at 250.
    state.pointA = container->globalToLocal(from);
    state.pointB = container->globalToLocal(to);
    hand->setPosition(from.x, from.y);
    // On the stage above everything, popups included.
    stage->addChild(hand);
    hand->setVisible(true);
    // A reused hand may have been caught partway through the fade of againHandler, so its alpha is
    // restored.
    hand->setAlpha(1);
    startMove();

    // A second call while the hand is up keeps the listeners it has; after a touch has removed
    // them, a new call adds them again.
    if (!listeningStage_) {
        stage->addEventListener(reel::MouseEvent::MOUSE_DOWN, this, &PlayerGuide::onStageClick);
        stage->addEventListener(reel::MouseEvent::MOUSE_UP, this, &PlayerGuide::onStageClick);
        listeningStage_ = true;
    }
}

void PlayerGuide::startMove() {
    HeartClassState& state = HeartClassState::get();
    reel::TweenManager* tweens = Runtime::get().tweens;
    reel::DisplayObjectContainer* container = parent();
    if (!state.handMc || !tweens || !container) return;
    // The points belong to the guide's container; the hand moves on the stage.
    const reel::Point end = container->localToGlobal(state.pointB);
    reel::TweenOptions options;
    options.delay = MOVE_DELAY;
    // Weak, so the tween's callback does not keep the guide alive; if the guide is gone, the loop
    // simply ends.
    std::weak_ptr<reel::DisplayObject> self = shared();
    options.onComplete = [self] {
        if (auto guide = std::static_pointer_cast<PlayerGuide>(self.lock())) guide->againHandler();
    };
    state.tween =
        tweens->to(state.handMc, MOVE_SECONDS, {{"x", end.x}, {"y", end.y}}, std::move(options));
}

void PlayerGuide::againHandler() {
    HeartClassState& state = HeartClassState::get();
    reel::TweenManager* tweens = Runtime::get().tweens;
    reel::DisplayObjectContainer* container = parent();
    // The finished tween's id is dropped before the early return, so killMove never gets a spent
    // id.
    state.tween = 0;
    if (!state.handMc || !tweens || !container) return;
    const reel::Point start = container->localToGlobal(state.pointA);
    // The way back starts transparent and fades in while the hand travels to the first point, so
    // only the way out is seen at full strength.
    state.handMc->setAlpha(0);
    reel::TweenOptions options;
    std::weak_ptr<reel::DisplayObject> self = shared();
    options.onComplete = [self] {
        if (auto guide = std::static_pointer_cast<PlayerGuide>(self.lock())) guide->restTween();
    };
    state.tween = tweens->to(state.handMc, RETURN_SECONDS,
                             {{"alpha", 1}, {"x", start.x}, {"y", start.y}}, std::move(options));
}

// Closes the loop: the return leg is done, its id is cleared, and the outward leg starts again
// with its delay.
void PlayerGuide::restTween() {
    HeartClassState::get().tween = 0;
    startMove();
}

void PlayerGuide::onStageClick(reel::Event&) {
    if (!HeartClassState::get().handMc) return;
    // Press and release share this handler, so dropping both listeners at the first one keeps the
    // other from arming a second end. The hand goes on moving until the delay is over.
    stopStageListening();
    reel::Loop* loop = Runtime::get().loop;
    if (!loop) return;
    std::weak_ptr<reel::DisplayObject> self = shared();
    // The count as it was at the touch. If it was 3 and showGuideHand runs during the delay, the
    // guide is at 4, the numbers differ and the new hand stays.
    const std::uint64_t generation = generation_;
    loop->scheduler().after(END_DELAY_MS, [self, generation] {
        auto guide = std::static_pointer_cast<PlayerGuide>(self.lock());
        if (guide && guide->generation_ == generation) guide->stopTween();
    });
}

void PlayerGuide::stopStageListening() {
    if (!listeningStage_) return;
    listeningStage_ = false;
    reel::Stage* stage = guideStage();
    if (!stage) return;
    stage->removeEventListener(reel::MouseEvent::MOUSE_DOWN, this, &PlayerGuide::onStageClick);
    stage->removeEventListener(reel::MouseEvent::MOUSE_UP, this, &PlayerGuide::onStageClick);
}

void PlayerGuide::stopTween() {
    HeartClassState& state = HeartClassState::get();
    killMove();
    stopStageListening();
    // Forgotten before it leaves, so the removal notices find the guide already ended.
    const std::shared_ptr<reel::DisplayObject> hand = std::move(state.handMc);
    state.handMc.reset();
    if (hand && hand->parent()) hand->parent()->removeChild(hand.get());
    // The container lets go of the guide, but state.guide still holds it, so instance() returns
    // the same object and it can be added and shown again.
    if (reel::DisplayObjectContainer* container = parent()) container->removeChild(this);
}

void PlayerGuide::onStageLeft() {
    Sprite::onStageLeft();
    // Also ends the notice that stopTween causes by removing the guide, since the hand is
    // forgotten by then.
    if (!HeartClassState::get().handMc) return;
    // Re-adding the guide to a container takes it off the stage for a moment; only a
    // guide still off the stage at the next turn of the loop (its level was unloaded or
    // removed) ends, so no hand is left over another screen.
    reel::Loop* loop = Runtime::get().loop;
    if (!loop) return;
    std::weak_ptr<reel::DisplayObject> self = shared();
    const std::uint64_t generation = generation_;
    loop->scheduler().after(0, [self, generation] {
        auto guide = std::static_pointer_cast<PlayerGuide>(self.lock());
        // Two things call the ending off: a newer showGuideHand, which has raised the count, or a
        // guide that is back on the stage.
        if (guide && guide->generation_ == generation && !guide->stage()) guide->stopTween();
    });
}

}  // namespace kh
