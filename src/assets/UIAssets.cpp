/*
 * Creates a new clip from the art registry on each call and prepares it for its use: the ring gets
 * its opacity, the sparkle a script that stops it. Nothing is cached, so callers can change their
 * clip freely.
 */
#include "assets/UIAssets.h"

#include "kit/api/GameError.h"
#include "reel/art/ArtRegistry.h"
#include "reel/display/MovieClip.h"
#include "runtime/Runtime.h"

#include <string>

namespace kh {

namespace {

std::shared_ptr<reel::MovieClip> createClip(const char* symbol) {
    reel::ArtRegistry* art = Runtime::get().art;
    if (!art) throw GameError(std::string("no art registry for ") + symbol);
    std::shared_ptr<reel::DisplayObject> object = art->create(symbol);
    auto clip = std::dynamic_pointer_cast<reel::MovieClip>(object);
    if (!clip) throw GameError(std::string("art symbol is not a clip: ") + symbol);
    return clip;
}

}  // namespace

std::shared_ptr<reel::MovieClip> UIAssets::circleTip() {
    std::shared_ptr<reel::MovieClip> ring = createClip(CIRCLE_TIP_SYMBOL);
    ring->setAlpha(CIRCLE_TIP_ALPHA);
    return ring;
}

std::shared_ptr<reel::MovieClip> UIAssets::flashEffect() {
    std::shared_ptr<reel::MovieClip> sparkle = createClip(FLASH_EFFECT_SYMBOL);
    // Played once: it rests on its last frame instead of wrapping round, whoever
    // watches it.
    reel::MovieClip* self = sparkle.get();
    // The script captures a raw pointer because the clip holds the script; a shared pointer here
    // would make the clip own itself and never be freed.
    sparkle->addFrameScript(sparkle->totalFrames(), [self] { self->stop(); });
    return sparkle;
}

}  // namespace kh
