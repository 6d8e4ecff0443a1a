#pragma once

#include "property/inner/PropertyBase.h"

#include <memory>
#include <optional>

namespace reel {
class Event;
class MovieClip;
}  // namespace reel

namespace kh {

// Plays the shared one-shot sparkle over its object, on top of the stage, and ends
// itself when the sparkle reaches its last frame. An object that is not on the stage
// shows nothing; the property then stays attached until it is removed.
class FlashEffectProperty : public PropertyBase {
  public:
    // Without a scale the sparkle covers the object: this share of the smaller of the
    // object-to-sparkle size ratios.
    static constexpr double AUTO_SCALE = 1.2;

    explicit FlashEffectProperty(std::optional<double> effectScale = std::nullopt);

    const std::optional<double>& effectScale() const { return effectScale_; }
    // The sparkle while it plays, else null.
    const std::shared_ptr<reel::MovieClip>& effect() const { return effect_; }

  protected:
    void init() override;
    void dispose() override;

  private:
    void onEffectFrame(reel::Event& event);

    std::optional<double> effectScale_;
    std::shared_ptr<reel::MovieClip> effect_;
};

}  // namespace kh
