// The game's committed sounds: each score still renders to its committed .ogg, every
// sound keeps to its length and size budget, and each file's integrated loudness is
// within 2 dB of its group's target (music, effects, clicks, voice).
#include "reel-synth/Loudness.h"
#include "reel-synth/ScoreParser.h"
#include "reel-synth/Synth.h"
#include "reel/sound/Sound.h"
#include "support/SourceDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace synth {
namespace {

namespace fs = std::filesystem;

using kh::test::sourceDir;

fs::path soundsFolder() {
    return sourceDir() / "art" / "sounds";
}

fs::path levelSoundsFolder() {
    return sourceDir() / "art" / "levels" / "sounds";
}

std::vector<std::uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// RMS of each 50 ms window, as a fraction of full scale: the loudness outline that lossy
// coding keeps even where it changes the waveform.
std::vector<double> outline(const std::vector<std::int16_t>& s, int rate) {
    const auto window = static_cast<std::size_t>(rate / 20);
    std::vector<double> out;
    for (std::size_t at = 0; at < s.size(); at += window) {
        const std::size_t end = std::min(s.size(), at + window);
        double sum = 0.0;
        for (std::size_t i = at; i < end; ++i) sum += static_cast<double>(s[i]) * s[i];
        out.push_back(std::sqrt(sum / static_cast<double>(end - at)) / 32768.0);
    }
    return out;
}

struct Budget {
    const char* name;
    bool loop;
    double minSeconds;
    double maxSeconds;
    std::size_t maxBytes;
    Group group;
    bool level = false;  // in the level art's sounds
};

std::ostream& operator<<(std::ostream& os, const Budget& b) {
    return os << b.name;
}

// Effects stay under a second and small; music loops last 8 to 20 s; the doctor's
// babble lasts as long as her speech.
constexpr std::size_t kEffectBytes = 60 * 1024;
constexpr std::size_t kMusicBytes = 400 * 1024;
constexpr std::size_t kVoiceBytes = 40 * 1024;
const Budget kSounds[] = {
    {"click_1", false, 0.03, 1.0, kEffectBytes, Group::Clicks},
    {"click_2", false, 0.03, 1.0, kEffectBytes, Group::Clicks},
    {"click_3", false, 0.03, 1.0, kEffectBytes, Group::Clicks},
    {"click_4", false, 0.03, 1.0, kEffectBytes, Group::Clicks},
    {"effect_1", false, 0.1, 1.0, kEffectBytes, Group::Effects},
    {"effect_2", false, 0.1, 1.0, kEffectBytes, Group::Effects},
    {"effect_3", false, 0.1, 1.0, kEffectBytes, Group::Effects},
    {"effect_4", false, 0.1, 1.0, kEffectBytes, Group::Effects},
    {"snapshot", false, 0.05, 1.0, kEffectBytes, Group::Effects},
    {"sparkle", false, 0.1, 1.0, kEffectBytes, Group::Effects},
    {"tool_earned", false, 0.3, 1.0, kEffectBytes, Group::Effects},
    {"ready_go", false, 0.3, 1.0, kEffectBytes, Group::Effects},
    {"praise", false, 1.0, 3.0, kEffectBytes, Group::Effects},
    {"music_start", true, 8.0, 20.0, kMusicBytes, Group::Music},
    {"music_levels", true, 8.0, 20.0, kMusicBytes, Group::Music},
    // The doctor's babble: a phrase per line of a speech, a few seconds.
    {"voice_intro_en", false, 1.0, 8.0, kVoiceBytes, Group::Voice},
    {"voice_intro_zh", false, 1.0, 8.0, kVoiceBytes, Group::Voice},
    {"voice_heartTime_en", false, 1.0, 8.0, kVoiceBytes, Group::Voice},
    {"voice_heartTime_zh", false, 1.0, 8.0, kVoiceBytes, Group::Voice},
    {"voice_praise_en", false, 1.0, 8.0, kVoiceBytes, Group::Voice},
    {"voice_praise_zh", false, 1.0, 8.0, kVoiceBytes, Group::Voice},
    {"voice_hint_en", false, 0.5, 3.0, kVoiceBytes, Group::Voice},
    {"voice_hint_zh", false, 0.5, 3.0, kVoiceBytes, Group::Voice},
    // The level art's sounds: each level's effects and music, and her voice per level,
    // sung in the key of its music.
    {"ao", false, 0.1, 1.0, kEffectBytes, Group::Effects, true},
    {"down", false, 0.1, 1.0, kEffectBytes, Group::Effects, true},
    {"over", false, 0.1, 1.0, kEffectBytes, Group::Effects, true},
    {"panel", false, 0.1, 1.0, kEffectBytes, Group::Effects, true},
    {"readygo", false, 0.1, 1.0, kEffectBytes, Group::Effects, true},
    {"yes", false, 0.1, 1.0, kEffectBytes, Group::Effects, true},
#define KH_LEVEL_SOUNDS(n)                                                               \
    {"level_" #n "_bg", true, 8.0, 20.0, kMusicBytes, Group::Music, true},               \
        {"voice_intro_" #n "_en", false, 1.0, 8.0, kVoiceBytes, Group::Voice, true},     \
        {"voice_intro_" #n "_zh", false, 1.0, 8.0, kVoiceBytes, Group::Voice, true},     \
        {"voice_heartTime_" #n "_en", false, 1.0, 8.0, kVoiceBytes, Group::Voice, true}, \
        {"voice_heartTime_" #n "_zh", false, 1.0, 8.0, kVoiceBytes, Group::Voice, true}, \
        {"voice_praise_" #n "_en", false, 1.0, 8.0, kVoiceBytes, Group::Voice, true}, {  \
        "voice_praise_" #n "_zh", false, 1.0, 8.0, kVoiceBytes, Group::Voice, true       \
    }
    KH_LEVEL_SOUNDS(1),
    KH_LEVEL_SOUNDS(2),
    KH_LEVEL_SOUNDS(3),
    KH_LEVEL_SOUNDS(4),
#undef KH_LEVEL_SOUNDS
// The tuned effects moved into the key of a level whose music is in another.
#define KH_TUNED_EFFECTS(n)                                                     \
    {"over_" #n, false, 0.1, 1.0, kEffectBytes, Group::Effects, true},          \
        {"panel_" #n, false, 0.1, 1.0, kEffectBytes, Group::Effects, true},     \
        {"readygo_" #n, false, 0.1, 1.0, kEffectBytes, Group::Effects, true}, { \
        "yes_" #n, false, 0.1, 1.0, kEffectBytes, Group::Effects, true          \
    }
    KH_TUNED_EFFECTS(2),
    KH_TUNED_EFFECTS(3),
    KH_TUNED_EFFECTS(4),
#undef KH_TUNED_EFFECTS
};

// A group's files keep within this of its target.
constexpr double kLoudnessSpread = 2.0;

class CommittedSound : public testing::TestWithParam<Budget> {};

TEST_P(CommittedSound, OggMatchesItsScoreAndBudget) {
    const Budget& b = GetParam();
    const fs::path folder = b.level ? levelSoundsFolder() : soundsFolder();
    const fs::path score = folder / (std::string(b.name) + ".score");
    const fs::path ogg = folder / (std::string(b.name) + ".ogg");
    ASSERT_TRUE(fs::exists(score)) << score << " (is KH_SOURCE_DIR set?)";
    ASSERT_TRUE(fs::exists(ogg)) << ogg;

    const Score s = loadScore(score.string());
    const std::vector<std::int16_t> rendered = renderScore(s);
    const std::vector<std::uint8_t> bytes = readBytes(ogg);
    const auto sound = reel::Sound::fromBytes(bytes, b.name);

    EXPECT_EQ(s.loop, b.loop);
    EXPECT_TRUE(s.sampleRate == 22050 || s.sampleRate == 44100 ||
                (b.group == Group::Voice && s.sampleRate == 16000))
        << s.sampleRate;
    // Normalised by its group, so a score rendered again later lands on the target too.
    EXPECT_EQ(s.group, b.group) << score;
    EXPECT_FALSE(s.loudnessGiven) << score << ": the group's target, not a loudness of its own";
    EXPECT_NEAR(integratedLoudness(sound->samples(), sound->sampleRate()), groupTarget(b.group),
                kLoudnessSpread)
        << b.name;
    EXPECT_EQ(sound->channels(), 1);
    EXPECT_EQ(sound->sampleRate(), s.sampleRate);
    ASSERT_EQ(sound->frames(), rendered.size()) << "re-render " << score;
    const double seconds = static_cast<double>(rendered.size()) / s.sampleRate;
    EXPECT_GE(seconds, b.minSeconds);
    EXPECT_LE(seconds, b.maxSeconds);
    EXPECT_LE(bytes.size(), b.maxBytes);

    const std::vector<double> want = outline(rendered, s.sampleRate);
    const std::vector<double> got = outline(sound->samples(), s.sampleRate);
    ASSERT_EQ(want.size(), got.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i], want[i], 0.02 + 0.15 * want[i]) << "window " << i << " of " << b.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Sounds, CommittedSound, testing::ValuesIn(kSounds),
                         [](const testing::TestParamInfo<Budget>& p) {
                             return std::string(p.param.name);
                         });

TEST(CommittedSounds, EveryScoreIsListedAndRenderedAndTheSetIsSmall) {
    std::uintmax_t total = 0;
    for (const bool level : {false, true}) {
        const fs::path folder = level ? levelSoundsFolder() : soundsFolder();
        std::set<std::string> listed;
        for (const Budget& b : kSounds)
            if (b.level == level) listed.insert(b.name);
        std::set<std::string> scores, oggs;
        ASSERT_TRUE(fs::is_directory(folder)) << folder;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const fs::path& p = entry.path();
            if (p.extension() == ".score") scores.insert(p.stem().string());
            if (p.extension() == ".ogg") {
                oggs.insert(p.stem().string());
                total += fs::file_size(p);
            }
        }
        EXPECT_EQ(scores, listed) << folder;
        EXPECT_EQ(oggs, listed) << folder;
    }
    // Every sound of the game together, the level art's included.
    EXPECT_LT(total, 1536u * 1024u);
}

}  // namespace
}  // namespace synth
