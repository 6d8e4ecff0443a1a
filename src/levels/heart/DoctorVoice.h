#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace reel {
class MovieClip;
class Sound;
class SoundChannel;
}  // namespace reel

namespace kh {

// The doctor's babble: while her speech bubble is open she "speaks" it, a phrase of
// syllable-like blips per line of text (rendered from art/sounds/voice_*.score). The
// sounds are shared art, "DoctorVoice_" + the name of the speech that the bubble's
// juMc shows, built in the game's language. One voice at a time: a new line stops the
// one before. A level's library may hold voices of its own under the same names, for
// what its doctor says: those come first (setLibrary). Silent when the doctor's voice is turned off
// (PlayAids) or the art has no voice for the speech.
class DoctorVoice {
  public:
    static constexpr const char* SYMBOL_PREFIX = "DoctorVoice_";
    // What she says to a child who has been idle for a while.
    static constexpr const char* HINT = "hint";

    DoctorVoice() = default;
    DoctorVoice(const DoctorVoice&) = delete;
    DoctorVoice& operator=(const DoctorVoice&) = delete;
    ~DoctorVoice();

    // The name of the speech the clip shows: its first named child at its frame.
    static std::string speechOf(const reel::MovieClip& speeches);

    // Her mouth, a clip whose frame 1 is at rest and whose frames from 2 on talk in a
    // loop: it talks while the voice plays. Optional.
    static constexpr int MOUTH_REST_FRAME = 1;
    static constexpr int MOUTH_TALK_FRAME = 2;
    void setMouth(std::shared_ptr<reel::MovieClip> mouth);
    // The art library (by name) whose voices come before the shared ones.
    void setLibrary(std::string library);

    // Plays the babble of `speech`; false when nothing plays. `finished` runs once when
    // the babble has played to its end (never after stop() or a newer line).
    bool speak(const std::string& speech, std::function<void()> finished = {});
    void stop();
    bool isSpeaking() const;
    // What plays (or last played), for tests and for the level to follow.
    const std::string& speech() const { return speech_; }
    const std::shared_ptr<reel::SoundChannel>& channel() const { return channel_; }

  private:
    std::shared_ptr<const reel::Sound> soundOf(const std::string& speech);
    void rest();

    std::map<std::string, std::shared_ptr<const reel::Sound>> sounds_;
    std::shared_ptr<reel::SoundChannel> channel_;
    std::string speech_;
    std::string library_;
    std::function<void()> finished_;
    std::shared_ptr<reel::MovieClip> mouth_;
};

}  // namespace kh
