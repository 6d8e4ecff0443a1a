#pragma once

#include "property/core/ToggleButtonProperty.h"

namespace kh {

class StatePart;

// The sound on/off switch: its state is one flag shared by every instance for the whole
// run, and every assignment sets the game's global volume (0 muted, 1 otherwise). The
// control must be a clip of exactly two frames: 1 shows sound on, 2 shows muted.
class SoundControllerButtonProperty : public ToggleButtonProperty {
  public:
    static constexpr const char* WRONG_CONTROL = "声音控制按钮必须是2帧的MovieClip!";

    SoundControllerButtonProperty();
    ~SoundControllerButtonProperty() override;

    void setToggled(bool value) override;

    // The shared flag; every start of the game begins with sound on.
    static bool mute();
    // Sound on again, without touching the sound system (test fixtures call it).
    static void reset();
    // This facade's part of the game state, for the state object to own.
    static StatePart makeState();

  protected:
    void init() override;
};

}  // namespace kh
