#pragma once

namespace reel {

// What the runtime asks of the sound system: stop everything where it is while the
// game is paused (window minimised or hidden) and carry on from there. The sound module
// provides an implementation; without one the game is silent.
class SoundControl {
  public:
    virtual ~SoundControl() = default;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
};

}  // namespace reel
