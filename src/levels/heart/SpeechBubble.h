#pragma once

#include "levels/heart/IdleHints.h"

#include <functional>
#include <memory>
#include <string>

namespace reel {
class DisplayObject;
class Event;
class MovieClip;
class Stage;
}  // namespace reel

namespace kh {

class DoctorVoice;

// The doctor's speech bubble with its OK button. Opening it shows the bubble and she
// speaks the speech its juMc shows; OK answers it. With the bubble hints on (PlayAids) it
// never waits on a word: a tap anywhere on the bubble answers it too, and when her voice
// has ended (or, without a voice, after the time it takes to read the bubble) the hints
// come to OK and grow as they do in a stage: the guide hand on OK, then the hand with a
// sound, then her voice saying the speech again. A touch elsewhere starts the wait again.
class SpeechBubble {
  public:
    // From the end of her voice to the guide hand on OK, in ms.
    static constexpr double AFTER_SPEECH_MS = 2000;
    // Without a voice, the time a grown-up takes to read one line of the bubble aloud, in
    // ms; the hand comes AFTER_SPEECH_MS after that.
    static constexpr double READING_MS_PER_LINE = 1600;

    SpeechBubble(DoctorVoice& voice, IdleHints::ShowHand showHand);
    SpeechBubble(const SpeechBubble&) = delete;
    SpeechBubble& operator=(const SpeechBubble&) = delete;
    ~SpeechBubble();

    // The bubble (hidden until opened), its OK button and the clip of its speeches.
    void attach(std::shared_ptr<reel::DisplayObject> box, std::shared_ptr<reel::DisplayObject> ok,
                std::shared_ptr<reel::MovieClip> speeches);

    // Shows the bubble on `stage` and speaks; `answered` runs once, at the first answer
    // (the bubble stays shown: the caller takes it away as the doctor leaves).
    void open(reel::Stage& stage, std::function<void()> answered);
    // Stops listening, the hints and the voice. Harmless when repeated.
    void close();
    // Off the stage for a while: the hints and the voice stop, the bubble still answers.
    void pause();
    // Back on a stage: the hints wait AFTER_SPEECH_MS again.
    void resume(reel::Stage& stage);
    bool isOpen() const { return open_; }

    // What the hints point at: OK, while the bubble is open and she is not speaking.
    IdleHints::Target hintTarget() const;
    const IdleHints& hints() const { return hints_; }
    // How long the hints wait after the bubble opens when she has no voice for it, in ms.
    double silentWaitMs() const;

  private:
    void onClick(reel::Event& event);
    void startHints(double firstMs);
    // The object the answering click is heard on: the whole bubble with the hints on, OK
    // alone without.
    reel::DisplayObject* clickTarget() const;

    DoctorVoice& voice_;
    IdleHints hints_;
    std::shared_ptr<reel::DisplayObject> box_;
    std::shared_ptr<reel::DisplayObject> ok_;
    std::shared_ptr<reel::MovieClip> speeches_;
    reel::DisplayObject* listening_ = nullptr;
    reel::Stage* stage_ = nullptr;
    std::function<void()> answered_;
    bool open_ = false;
    // Lets the voice's end see that the bubble is gone or opened again since.
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

}  // namespace kh
