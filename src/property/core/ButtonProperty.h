#pragma once

#include "property/inner/PropertyBase.h"

#include <memory>
#include <optional>

namespace reel {
class Event;
class Sound;
class Stage;
}  // namespace reel

namespace kh {

// Press feedback: a press shrinks the control to 0.8 of its resting size and plays the
// click sound; the release, anywhere on the stage, brings it back. The control's own
// action is left to whoever listens for its click.
class ButtonProperty : public PropertyBase {
  public:
    using SoundPtr = std::shared_ptr<const reel::Sound>;

    // Share of the resting size a pressed control shrinks to.
    static constexpr double PRESSED_SCALE = 0.8;
    // Measured in seconds.
    static constexpr double PRESS_DURATION = 0.2;
    static constexpr double RELEASE_DURATION = 0.3;

    // Without a sound the default click sound is taken now.
    explicit ButtonProperty(SoundPtr clickSound = nullptr);
    ~ButtonProperty() override;

    const SoundPtr& clickSound() const { return _clickSound; }
    // The size recorded at the first press, unset until then.
    std::optional<double> restingWidth() const { return _restingWidth; }
    std::optional<double> restingHeight() const { return _restingHeight; }

  protected:
    void init() override;
    void dispose() override;

  private:
    void onMouseDown(reel::Event& event);
    void onStageMouseUp(reel::Event& event);

    SoundPtr _clickSound;
    std::optional<double> _restingWidth;
    std::optional<double> _restingHeight;
};

}  // namespace kh
