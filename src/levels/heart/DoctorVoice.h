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

// The doctor's voice: while her speech bubble is open she speaks it, a sung phrase per
// line of text (rendered from voice_*.score). The sound is the symbol "DoctorVoice_" +
// the name of the speech that the bubble's juMc shows, built in the game's language:
// the level's own (its library, sung in its music's key; setLibrary) before the shared
// one of the interface sounds, which also stands in for a level voice that does not
// decode. She plays as the voice of the mix, so the music steps back while she
// speaks. One voice at a time: a new line stops the one before. Silent when the doctor's
// voice is turned off (PlayAids) or the art has no voice for the speech.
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

    // Plays the voice of `speech`; false when nothing plays. `finished` runs once when
    // the voice has played to its end (never after stop() or a newer line).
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
