/*
 * Counts the shocks and tweens the "cat" child out and back, stopping or restarting the breath at
 * set counts. The tween callbacks hold weak pointers, so a bounce still running keeps neither the
 * art nor the counter alive, and it ends quietly once either has gone.
 */
#include "levels/heart/DianjiBounce.h"

#include "levels/heart/HeartArt.h"
#include "levels/heart/SneezeBreathing.h"
#include "reel/display/DisplayObject.h"
#include "reel/tween/TweenManager.h"
#include "runtime/Runtime.h"

namespace kh {

void DianjiBounce::onDianji(const std::shared_ptr<reel::DisplayObject>& bodyMc) {
    if (!bodyMc) return;
    // Counted before the tween manager is looked up, so a shock that cannot animate still moves
    // the count on.
    ++*dianjiInt_;
    if (*dianjiInt_ == STOP_BREATHING_AT) SneezeBreathing::RemoveScaleY();
    const std::shared_ptr<reel::DisplayObject> cat = heart_art::child(*bodyMc, CAT);
    reel::TweenManager* tweens = Runtime::get().tweens;
    if (!tweens) return;

    const double width = cat->width();
    const double height = cat->height();
    std::weak_ptr<reel::DisplayObject> weakCat = cat;
    std::weak_ptr<reel::DisplayObject> weakBody = bodyMc;
    std::weak_ptr<int> count = dianjiInt_;
    reel::TweenOptions out;
    out.onComplete = [weakCat, weakBody, count, width, height] {
        reel::TweenManager* manager = Runtime::get().tweens;
        const std::shared_ptr<reel::DisplayObject> target = weakCat.lock();
        if (!manager || !target) return;
        reel::TweenOptions back;
        back.onComplete = [weakBody, count] {
            const std::shared_ptr<int> shocks = count.lock();
            const std::shared_ptr<reel::DisplayObject> body = weakBody.lock();
            if (shocks && body && *shocks == RESTART_BREATHING_AT) SneezeBreathing::onScaleY(body);
        };
        manager->to(target, BOUNCE_SECONDS, {{"width", width}, {"height", height}},
                    std::move(back));
    };
    // A cat of 100 by 200 goes to 110 by 210 in 0.1 s, and onComplete then starts the way back.
    tweens->to(cat, BOUNCE_SECONDS,
               {{"width", width * BOUNCE_WIDTH}, {"height", height * BOUNCE_HEIGHT}},
               std::move(out));
}

}  // namespace kh
