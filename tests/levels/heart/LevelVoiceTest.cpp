// The doctor's voice of a level: the level library's own, sung in its music's key, is
// heard before the shared one of the interface sounds, which the game loads first; a
// level without voices of its own (or with one that does not decode) falls back to the
// shared voice. She plays as the mix's voice, so the music steps back under her.
#include "levels/heart/DoctorVoice.h"
#include "reel/sound/Sound.h"
#include "reel/sound/SoundChannel.h"
#include "reel/sound/SoundSystem.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace kh::test {
namespace {

// A mono 16-bit WAV of `frames` quiet samples at 8 kHz: the length tells them apart.
void writeWav(const std::filesystem::path& file, std::uint32_t frames) {
    std::vector<std::uint8_t> out;
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    put(36 + frames * 2, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(8000, 4);
    put(16000, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(frames * 2, 4);
    for (std::uint32_t i = 0; i < frames; ++i) put(i % 2 ? 300 : 0, 2);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

constexpr std::uint32_t kSharedFrames = 800;
constexpr std::uint32_t kLevelFrames = 1600;

struct VoiceCase {
    const char* name;
    // The level library's DoctorVoice_intro: none, a file that decodes, or a broken one.
    enum class Own { None, Good, Broken } own;
    bool levelSet;
    std::uint32_t heardFrames;
};

class LevelVoiceTest : public ::testing::TestWithParam<VoiceCase> {
  protected:
    void SetUp() override {
        const VoiceCase& c = GetParam();
        writeWav(folder / "sounds/shared.wav", kSharedFrames);
        writeFile(folder / "voices.art.json",
                  R"({"library": "voices", "symbols": {
                      "DoctorVoice_intro": {"kind": "sound", "file": "sounds/shared.wav"}}})");
        std::string own;
        if (c.own == VoiceCase::Own::Good) {
            writeWav(folder / "sounds/level.wav", kLevelFrames);
            own = R"(, "DoctorVoice_intro": {"kind": "sound", "file": "sounds/level.wav"})";
        } else if (c.own == VoiceCase::Own::Broken) {
            writeFile(folder / "sounds/level.wav", "RIFF, but nothing of a sound");
            own = R"(, "DoctorVoice_intro": {"kind": "sound", "file": "sounds/level.wav"})";
        }
        writeFile(folder / "heart_9.art.json",
                  R"({"library": "heart_9", "symbols": {
                      "QB207_heart_9_doctor": {"kind": "container", "children": []})" +
                      own + "}}");
        // As the game does: the shared sounds first, a level's library when it opens.
        world.art.load(folder / "voices.art.json");
        world.art.load(folder / "heart_9.art.json");
    }

    TempFolder folder{"kh-level-voice"};
    TestWorld world{{.name = "level-voice"}};
};

TEST_P(LevelVoiceTest, TheLevelsOwnVoiceComesBeforeTheSharedOne) {
    const VoiceCase& c = GetParam();
    DoctorVoice voice;
    if (c.levelSet) voice.setLibrary("heart_9");
    ASSERT_TRUE(voice.speak("intro"));
    ASSERT_TRUE(voice.channel());
    EXPECT_EQ(voice.channel()->sound()->frames(), c.heardFrames);
    EXPECT_EQ(voice.channel()->role(), reel::SoundRole::Voice);
    EXPECT_TRUE(world.sound.voicePlaying());
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, LevelVoiceTest,
    ::testing::Values(VoiceCase{"OwnVoice", VoiceCase::Own::Good, true, kLevelFrames},
                      VoiceCase{"NoOwnVoice", VoiceCase::Own::None, true, kSharedFrames},
                      VoiceCase{"OwnVoiceBroken", VoiceCase::Own::Broken, true, kSharedFrames},
                      VoiceCase{"NoLevelGiven", VoiceCase::Own::Good, false, kSharedFrames}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kh::test
