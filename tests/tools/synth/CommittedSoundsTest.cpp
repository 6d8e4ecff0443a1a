// The game's committed sounds: each score still renders to its committed .ogg, and every
// sound keeps to its length and size budget.
#include "reel-synth/ScoreParser.h"
#include "reel-synth/Synth.h"
#include "reel/sound/Sound.h"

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

fs::path soundsFolder() {
    const char* root = std::getenv("KH_SOURCE_DIR");
    return fs::path(root ? root : "") / "art" / "sounds";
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
};

std::ostream& operator<<(std::ostream& os, const Budget& b) {
    return os << b.name;
}

// Effects stay under a second and small; music loops last 8 to 20 s.
constexpr std::size_t kEffectBytes = 60 * 1024;
constexpr std::size_t kMusicBytes = 400 * 1024;
const Budget kSounds[] = {
    {"click_1", false, 0.03, 1.0, kEffectBytes},    {"click_2", false, 0.03, 1.0, kEffectBytes},
    {"click_3", false, 0.03, 1.0, kEffectBytes},    {"click_4", false, 0.03, 1.0, kEffectBytes},
    {"effect_1", false, 0.1, 1.0, kEffectBytes},    {"effect_2", false, 0.1, 1.0, kEffectBytes},
    {"effect_3", false, 0.1, 1.0, kEffectBytes},    {"effect_4", false, 0.1, 1.0, kEffectBytes},
    {"snapshot", false, 0.05, 1.0, kEffectBytes},   {"sparkle", false, 0.1, 1.0, kEffectBytes},
    {"tool_earned", false, 0.3, 1.0, kEffectBytes}, {"ready_go", false, 0.3, 1.0, kEffectBytes},
    {"praise", false, 1.0, 3.0, kEffectBytes},      {"music_start", true, 8.0, 20.0, kMusicBytes},
    {"music_levels", true, 8.0, 20.0, kMusicBytes},
};

class CommittedSound : public testing::TestWithParam<Budget> {};

TEST_P(CommittedSound, OggMatchesItsScoreAndBudget) {
    const Budget& b = GetParam();
    const fs::path score = soundsFolder() / (std::string(b.name) + ".score");
    const fs::path ogg = soundsFolder() / (std::string(b.name) + ".ogg");
    ASSERT_TRUE(fs::exists(score)) << score << " (is KH_SOURCE_DIR set?)";
    ASSERT_TRUE(fs::exists(ogg)) << ogg;

    const Score s = loadScore(score.string());
    const std::vector<std::int16_t> rendered = renderScore(s);
    const std::vector<std::uint8_t> bytes = readBytes(ogg);
    const auto sound = reel::Sound::fromBytes(bytes, b.name);

    EXPECT_EQ(s.loop, b.loop);
    EXPECT_TRUE(s.sampleRate == 22050 || s.sampleRate == 44100) << s.sampleRate;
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
    std::set<std::string> listed;
    for (const Budget& b : kSounds) listed.insert(b.name);
    std::set<std::string> scores, oggs;
    std::uintmax_t total = 0;
    ASSERT_TRUE(fs::is_directory(soundsFolder())) << soundsFolder();
    for (const auto& entry : fs::directory_iterator(soundsFolder())) {
        const fs::path& p = entry.path();
        if (p.extension() == ".score") scores.insert(p.stem().string());
        if (p.extension() == ".ogg") {
            oggs.insert(p.stem().string());
            total += fs::file_size(p);
        }
    }
    EXPECT_EQ(scores, listed);
    EXPECT_EQ(oggs, listed);
    EXPECT_LT(total, 1536u * 1024u);
}

}  // namespace
}  // namespace synth
