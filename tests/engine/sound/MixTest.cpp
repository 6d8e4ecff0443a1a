// The mix as a listener hears it: the limiter holds every sample of a sum under the
// ceiling and leaves quiet sound alone; the music steps down under a voice and back up
// after it, on the game clock; the offline capture of what the silent backend plays
// sums channels at their levels, through the same limiter, and stops with them.
#include "TestAudio.h"
#include "reel/core/Clock.h"
#include "reel/core/Loop.h"
#include "reel/sound/Limiter.h"
#include "reel/sound/MixCapture.h"
#include "reel/sound/Sound.h"
#include "reel/sound/SoundChannel.h"
#include "reel/sound/silent/SilentSoundSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace reel {
namespace {

using test::kTickMs;

// A sine of `amplitude` (full scale 1) at `hz`, `ms` long, mono at `rate`.
std::shared_ptr<const Sound> tone(double amplitude, double hz, int ms, const char* name,
                                  int rate = 22050) {
    const auto frames = static_cast<std::size_t>(rate) * static_cast<std::size_t>(ms) / 1000;
    std::vector<std::int16_t> s(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        s[i] = static_cast<std::int16_t>(
            std::lround(amplitude * 32767.0 *
                        std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate)));
    }
    return Sound::fromPcm(rate, 1, std::move(s), name);
}

float peakOf(const std::vector<float>& x, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float peak = 0;
    for (std::size_t i = from; i < std::min(to, x.size()); ++i)
        peak = std::max(peak, std::abs(x[i]));
    return peak;
}

double rmsDb(const std::vector<float>& x, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(x[i]) * x[i];
    return 10.0 * std::log10(sum / static_cast<double>(to - from) + 1e-30);
}

struct LimiterCase {
    const char* name;
    float amplitude;  // of the sum, after the makeup gain
    bool limits;
};

class LimiterTest : public ::testing::TestWithParam<LimiterCase> {};

TEST_P(LimiterTest, HoldsTheSumUnderTheCeilingAndLeavesQuietSoundAlone) {
    const LimiterCase& c = GetParam();
    constexpr int kRate = 44100;
    Limiter limiter(kRate);
    // Two seconds of a 440 Hz sine in stereo, fed in device-sized blocks, at the mix's
    // headroom (the limiter's makeup gives the level back).
    std::vector<float> x(2 * 2 * kRate);
    for (std::size_t i = 0; i < x.size() / 2; ++i) {
        const auto v = static_cast<float>(
            c.amplitude * kMixHeadroom *
            std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(i) / kRate));
        x[2 * i] = v;
        x[2 * i + 1] = -v;
    }
    const std::vector<float> in = x;
    for (std::size_t at = 0; at < x.size() / 2; at += 1024) {
        limiter.process(x.data() + 2 * at, std::min<std::size_t>(1024, x.size() / 2 - at));
    }
    EXPECT_LE(peakOf(x), kMixCeiling);
    if (c.limits) {
        EXPECT_LT(limiter.leastGain(), kMixCeiling / c.amplitude + 0.01f);
        // Limiting by gain keeps the waveform: the held level is close to the ceiling.
        EXPECT_GT(peakOf(x, x.size() / 2), kMixCeiling * 0.95f);
    } else {
        EXPECT_EQ(limiter.leastGain(), 1.0f);
        const std::size_t late = limiter.latencyFrames();
        for (std::size_t i = 2 * late; i < x.size(); i += 997) {
            EXPECT_NEAR(x[i], in[i - 2 * late] / kMixHeadroom, 1e-5f) << "sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LimiterTest,
                         ::testing::Values(LimiterCase{"Quiet", 0.5f, false},
                                           LimiterCase{"JustUnder", 0.88f, false},
                                           LimiterCase{"Over", 1.2f, true},
                                           LimiterCase{"FarOver", 3.5f, true}),
                         [](const auto& p) { return std::string(p.param.name); });

class MixFixture : public ::testing::Test {
  protected:
    void run(double ms) { test::runTicks(clock, loop, ms); }
    std::shared_ptr<SoundChannel> playMusic() {
        auto c = sound.play(music, 0, SoundSystem::kLoopForever);
        c->setRole(SoundRole::Music);
        return c;
    }
    std::shared_ptr<SoundChannel> playVoice(const std::shared_ptr<const Sound>& s) {
        auto c = sound.play(s);
        c->setRole(SoundRole::Voice);
        return c;
    }

    VirtualClock clock;
    Loop loop{clock};
    SilentSoundSystem sound{loop};
    std::shared_ptr<const Sound> music = tone(0.5, 330, 2000, "music");
    std::shared_ptr<const Sound> voice = tone(0.5, 440, 1000, "voice");
};

TEST_F(MixFixture, MusicStepsDownUnderTheVoiceAndBackAfterIt) {
    auto m = playMusic();
    auto effect = sound.play(tone(0.5, 660, 3000, "effect"));
    run(100);
    EXPECT_DOUBLE_EQ(m->effectiveVolume(), 1.0);
    playVoice(voice);
    run(SoundSystem::kDuckAttackMs + 2 * kTickMs);
    EXPECT_NEAR(20 * std::log10(m->effectiveVolume()), SoundSystem::kDuckDb, 0.01);
    EXPECT_TRUE(sound.voicePlaying());
    // Only music ducks; the silent backend shows the same level a sound card would get.
    EXPECT_DOUBLE_EQ(effect->effectiveVolume(), 1.0);
    EXPECT_NEAR(sound.playingSound("music")->effectiveVolume, m->effectiveVolume(), 1e-12);

    run(1000);  // the voice has ended: the music is on its way back
    EXPECT_FALSE(sound.voicePlaying());
    EXPECT_LT(m->effectiveVolume(), 1.0);
    run(SoundSystem::kDuckReleaseMs);
    EXPECT_DOUBLE_EQ(m->effectiveVolume(), 1.0);
}

TEST_F(MixFixture, AStoppedVoiceOrAnOverlapKeepsTheDuckRight) {
    auto m = playMusic();
    auto first = playVoice(voice);
    run(500);
    auto second = playVoice(tone(0.5, 440, 1500, "voice2"));
    first->stop();
    run(SoundSystem::kDuckReleaseMs);
    // One voice still speaks: the music stays down.
    EXPECT_NEAR(sound.duckDb(), SoundSystem::kDuckDb, 1e-9);
    second->stop();
    run(SoundSystem::kDuckReleaseMs + kTickMs);
    EXPECT_DOUBLE_EQ(sound.duckDb(), 0.0);
    EXPECT_DOUBLE_EQ(m->effectiveVolume(), 1.0);
}

TEST_F(MixFixture, TheCaptureSumsWhatPlaysAndTheLimiterKeepsItUnderFullScale) {
    constexpr int kRate = 22050;
    sound.startCapture(kRate);
    // Three loud sounds at once sum far past full scale.
    sound.play(tone(0.9, 440, 600, "a"));
    sound.play(tone(0.9, 440, 600, "b"));
    auto c = sound.play(tone(0.9, 440, 1000, "c"));
    run(300);
    c->stop();
    run(700);
    const MixCapture* capture = sound.capture();
    ASSERT_NE(capture, nullptr);
    EXPECT_GT(capture->sumPeak(), 2.5f);
    EXPECT_LE(capture->outputPeak(), kMixCeiling);
    const std::vector<float>& out = capture->output();
    ASSERT_GE(out.size(), 2u * kRate * 9 / 10);
    // After the two short sounds and the stopped one have gone, silence.
    EXPECT_EQ(peakOf(out, 2 * kRate * 7 / 10), 0.0f);
    EXPECT_GT(peakOf(out, 2 * kRate / 10, 2 * kRate / 4), 0.85f);
}

TEST_F(MixFixture, TheCapturedMusicIsLowerWhileTheVoiceSpeaks) {
    constexpr int kRate = 22050;
    sound.startCapture(kRate);
    playMusic();
    run(500);
    playVoice(voice);
    run(1000);
    run(SoundSystem::kDuckReleaseMs + 200);
    const std::vector<float>& bed = sound.capture()->stem(SoundRole::Music);
    const std::vector<float>& said = sound.capture()->stem(SoundRole::Voice);
    const double before = rmsDb(bed, kRate / 10, kRate * 4 / 10);
    const double under = rmsDb(bed, kRate * 8 / 10, kRate * 14 / 10);
    const double after = rmsDb(bed, bed.size() - kRate / 10, bed.size());
    EXPECT_NEAR(under - before, SoundSystem::kDuckDb, 0.3);
    EXPECT_NEAR(after, before, 0.3);
    EXPECT_NEAR(rmsDb(said, kRate * 8 / 10, kRate * 14 / 10) - under, -SoundSystem::kDuckDb, 0.3);
    EXPECT_EQ(peakOf(said, 0, kRate * 4 / 10), 0.0f);
}

TEST_F(MixFixture, APauseSilencesTheCapture) {
    constexpr int kRate = 22050;
    sound.startCapture(kRate);
    playMusic();
    run(200);
    sound.pause();
    run(500);
    sound.resume();
    run(200);
    const std::vector<float>& out = sound.capture()->output();
    const std::size_t pausedFrom = static_cast<std::size_t>(kRate) * 25 / 100;
    const std::size_t pausedTo = static_cast<std::size_t>(kRate) * 65 / 100;
    EXPECT_EQ(peakOf(out, 2 * pausedFrom, 2 * pausedTo), 0.0f);
    EXPECT_GT(peakOf(out, 2 * (pausedTo + kRate / 20)), 0.4f);
}

}  // namespace
}  // namespace reel
