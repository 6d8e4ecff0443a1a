#pragma once

#include <memory>

namespace reel {
class MovieClip;
}

namespace kh {

// The shared interface art: fresh instances of the ring hint and the one-shot sparkle,
// created from the art registry's symbols. Missing or unfit art is an ArtError or a
// GameError with the symbol's name.
class UIAssets {
  public:
    // The art symbols; the cure module makes its own fully opaque rings from the first.
    static constexpr const char* CIRCLE_TIP_SYMBOL = "Assets_circleTip";
    static constexpr const char* FLASH_EFFECT_SYMBOL = "Assets_flashEffect";
    // Opacity of the ready-made ring hint.
    static constexpr double CIRCLE_TIP_ALPHA = 0.7;

    // A new ring clip at opacity 0.7.
    static std::shared_ptr<reel::MovieClip> circleTip();
    // A new sparkle clip that plays from frame 1 and stops at its last frame.
    static std::shared_ptr<reel::MovieClip> flashEffect();
};

}  // namespace kh
