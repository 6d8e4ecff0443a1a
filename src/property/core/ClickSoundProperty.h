#pragma once

#include "property/inner/PropertyBase.h"

#include <memory>

namespace reel {
class Event;
class Sound;
class SoundChannel;
}  // namespace reel

namespace kh {

// A click sound on every press, for controls that animate themselves.
class ClickSoundProperty : public PropertyBase {
  public:
    using SoundPtr = std::shared_ptr<const reel::Sound>;

    // Without a sound the default click sound is taken now.
    explicit ClickSoundProperty(SoundPtr clickSound = nullptr);
    ~ClickSoundProperty() override;

    const SoundPtr& clickSound() const { return _clickSound; }

    // Plays `sound` once from its start on the game's sound system; each call is a
    // playback of its own, so quick presses overlap. Null when there is nothing to play.
    static std::shared_ptr<reel::SoundChannel> playOnce(const SoundPtr& sound);

  protected:
    void init() override;
    void dispose() override;

  private:
    void onMouseDown(reel::Event& event);

    SoundPtr _clickSound;
};

}  // namespace kh
