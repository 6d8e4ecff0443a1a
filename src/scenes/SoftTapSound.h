#pragma once

#include <memory>

namespace reel {
class DisplayObject;
class Event;
class Stage;
}  // namespace reel

namespace kh {

// A tap on something that does not react (the background, a picture, the dimmed space
// around a popup) is answered by a soft sound, so that no touch meets silence. Whatever
// listens to presses or clicks, itself or through a parent, makes its own answer and is
// left alone. One per stage, installed by the shell.
class SoftTapSound {
  public:
    // The click played, and how loud: quieter than a button's.
    static constexpr int SOUND_NUMBER = 1;
    static constexpr double VOLUME = 0.35;

    // Starts listening on `stage` for presses, after every other listener there.
    static void install(reel::Stage& stage);
    // Stops listening (null and repeats are harmless).
    static void uninstall(reel::Stage* stage);
    // Whether a press on `target` reaches a listener below the stage.
    static bool reacts(const reel::DisplayObject* target, const reel::Stage* stage);

  private:
    static void onStagePress(reel::Event& event);
};

}  // namespace kh
