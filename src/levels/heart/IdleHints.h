#pragma once

#include "reel/core/Scheduler.h"

#include <functional>
#include <memory>
#include <string>

namespace reel {
class DisplayObject;
class Event;
class Stage;
}  // namespace reel

namespace kh {

class CureModule;
class DoctorVoice;
struct PlayAidSettings;

// Hints that grow while a child sits idle inside a stage: after a while the guide hand
// shows the tool to take and where it goes, later the hand again with a sound, later the
// doctor's voice. Any touch of the screen ends the growth (the voice stops, the hand
// leaves as it always does after a press) and the wait begins again from the start.
// Off when PlayAids turns its aid off (idle hints, unless another aid is named).
class IdleHints {
  public:
    // The pace: each step comes this long after the one before, in ms.
    static constexpr double STEP_MS = 8000;
    // When the stage has nothing to point at just now (a tray moving, a popup open, a
    // tool held), the next look comes this much later, in ms.
    static constexpr double RETRY_MS = 1000;
    enum class Step { None, Hand, HandWithSound, Voice };

    // What the hand points at: a tool and the spot it goes to (the same object for
    // something to tap). Both null when the stage has nothing to point at now.
    struct Target {
        std::shared_ptr<reel::DisplayObject> from;
        std::shared_ptr<reel::DisplayObject> to;
        explicit operator bool() const { return from && to; }
    };
    using Finder = std::function<Target()>;
    // Shows the guide hand from one object to another (the level's toolMcTodirty).
    using ShowHand = std::function<void(const Target&)>;

    // The aid of PlayAids that turns these hints on.
    using Aid = bool PlayAidSettings::*;

    IdleHints(Finder finder, ShowHand showHand, DoctorVoice& voice, Aid aid = nullptr);
    IdleHints(const IdleHints&) = delete;
    IdleHints& operator=(const IdleHints&) = delete;
    ~IdleHints();

    // Starts watching the stage for touches; the first step comes `firstMs` from now, and
    // again that long after each touch.
    void start(reel::Stage& stage, double firstMs = STEP_MS);
    // What the voice step says: HINT unless set (a bubble says its own speech again).
    void setSpeech(std::string speech) { speech_ = std::move(speech); }
    // Stops watching and cancels what is pending; the voice stops. Harmless when repeated.
    void stop();
    bool isRunning() const { return stage_ != nullptr; }
    // The last step shown since the last touch.
    Step step() const { return step_; }

    // The screen (from 0) a tool tray shows while it rests at `restY`, or -1 while it
    // moves or is away.
    static int restingScreen(const reel::DisplayObject& tray, double screenWidth, double restY);
    // The first spot of a cure tool that still needs cleaning and shows, or null.
    static std::shared_ptr<reel::DisplayObject> nextSpotOf(const CureModule& module,
                                                           const std::string& toolKey);

  private:
    void onTouch(reel::Event& event);
    void schedule(double delayMs);
    void advance();
    void cancel();

    Finder finder_;
    ShowHand showHand_;
    DoctorVoice& voice_;
    Aid aid_;
    std::string speech_;
    double firstMs_ = STEP_MS;
    reel::Stage* stage_ = nullptr;
    reel::TaskId task_ = 0;
    Step step_ = Step::None;
    // Lets a pending task see that its owner is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kh
