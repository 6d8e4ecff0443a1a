#include "reel-synth/AudioFiles.h"
#include "reel-synth/Loudness.h"
#include "reel-synth/ScoreError.h"
#include "reel-synth/ScoreParser.h"
#include "reel-synth/Synth.h"
#include "reel/sound/Sound.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace synth {
namespace {

std::string sineScore(int rate, double peak, const std::string& notes, bool loop = false) {
    return "rate " + std::to_string(rate) + "\ntempo 120\npeak " + std::to_string(peak) +
           (loop ? "\nloop yes" : "") +
           "\ninstrument s\n wave sine\n attack 0.01\n decay 0.1\n sustain 0.8\n release 0.1\n"
           " gate 1\nend\nvoice v s\n " +
           notes + "\nend\n";
}

std::vector<std::int16_t> render(const std::string& text) {
    return renderScore(parseScore(text, "test.score"));
}

int peakOf(const std::vector<std::int16_t>& s) {
    int peak = 0;
    for (const std::int16_t x : s) peak = std::max(peak, std::abs(static_cast<int>(x)));
    return peak;
}

int maxStep(const std::vector<std::int16_t>& s) {
    int step = 0;
    for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
    return step;
}

// Frequency from rising zero crossings over [from, to).
double frequency(const std::vector<std::int16_t>& s, int rate, std::size_t from, std::size_t to) {
    std::size_t first = 0, last = 0;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

struct Level {
    int rate;
    double peakDb;
};

class RenderedNote : public testing::TestWithParam<Level> {};

// One beat at 120 bpm is 0.5 s, held fully, plus a 0.1 s release.
TEST_P(RenderedNote, HasItsLengthAndPeakAndStartsAndEndsSilent) {
    const Level l = GetParam();
    const auto s = render(sineScore(l.rate, l.peakDb, "A4:1"));
    EXPECT_EQ(s.size(), static_cast<std::size_t>(std::ceil(0.6 * l.rate)));
    EXPECT_NEAR(peakOf(s), std::pow(10.0, l.peakDb / 20.0) * 32767.0, 1.0);
    EXPECT_EQ(s.front(), 0);
    EXPECT_LE(std::abs(s.back()), 40);  // the release has faded out, no cut-off click
    EXPECT_NEAR(frequency(s, l.rate, 0, s.size() / 2), 440.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Levels, RenderedNote,
                         testing::Values(Level{22050, -3.0}, Level{44100, -3.0},
                                         Level{22050, -12.0}),
                         kh::test::numberedCaseNameBy(&Level::rate));

TEST(Synth, NotesStartOnTheirBeat) {
    const auto s = render(sineScore(22050, -3, "r:1 A4:1/2 r:1/2 E5:1"));
    // One beat of rest at 120 bpm is 11025 frames of silence, then the note sounds.
    EXPECT_TRUE(std::all_of(s.begin(), s.begin() + 11025, [](std::int16_t x) { return x == 0; }));
    const std::vector<std::int16_t> onset(s.begin() + 11025, s.begin() + 11025 + 400);
    EXPECT_GT(peakOf(onset), 5000);
    EXPECT_NEAR(frequency(s, 22050, 11025, 11025 + 5000), 440.0, 1.5);
    EXPECT_NEAR(frequency(s, 22050, 22050 + 500, 22050 + 8000), 659.26, 1.5);
}

TEST(Synth, SlideAndBendReachTheirPitch) {
    const auto slide = render(sineScore(22050, -3, "A4>A5:2"));
    EXPECT_NEAR(frequency(slide, 22050, 0, 1500), 440.0, 15.0);
    EXPECT_NEAR(frequency(slide, 22050, 20000, 22050), 880.0, 15.0);

    const auto bend =
        render("instrument b\n wave sine\n bend 12 0.1\n gate 1\nend\nvoice v b\n A4:1\nend\n");
    EXPECT_GT(frequency(bend, 22050, 0, 600), 650.0);  // starts near an octave up
    EXPECT_NEAR(frequency(bend, 22050, 4000, 10000), 440.0, 1.5);
}

TEST(Synth, ChordsAndVoicesMixAndVelocityScales) {
    // Two voices in unison double the mix; normalising then brings the peak back.
    const std::string two =
        "peak -3\ninstrument s\n wave sine\nend\nvoice a s\n A4:1\nend\nvoice b s\n "
        "A4:1@0.5\nend\n";
    const Score score = parseScore(two, "t.score");
    const auto mix = mixScore(score);
    double peak = 0.0;
    for (const double x : mix) peak = std::max(peak, std::abs(x));
    EXPECT_NEAR(peak, 1.5, 0.05);
    EXPECT_NEAR(peakOf(renderScore(score)), std::pow(10.0, -3.0 / 20.0) * 32767.0, 1.0);
}

TEST(Synth, LowPassSoftensABrightWave) {
    const std::string base = "instrument s\n wave square 8\n";
    const std::string tail = "end\nvoice v s\n A5:1\nend\n";
    const auto open = render(base + tail);
    const auto soft = render(base + " lowpass 1000\n" + tail);
    // Both share a peak after normalising, so the biggest step measures the edges.
    EXPECT_LT(maxStep(soft) * 3, maxStep(open));
}

TEST(Synth, LoopEndJoinsItsStart) {
    // The last note is still sounding at the loop's end; its release belongs to the start.
    // E4 ends part-way through a cycle, so a loop that dropped the tail would jump.
    const auto s = render(sineScore(22050, -3, "C4:1 G4:1 E4:2", true));
    ASSERT_EQ(s.size(), 44100u);  // four beats exactly, tails folded in
    const std::vector<std::int16_t> end(s.end() - 100, s.end());
    EXPECT_GT(peakOf(end), 10000);  // still loud at the end
    const int join = std::abs(s.back() - s.front());
    EXPECT_LE(join, maxStep(s));

    // The same notes as an effect keep their tail and end in silence instead.
    const auto effect = render(sineScore(22050, -3, "C4:1 G4:1 E4:2"));
    EXPECT_GT(effect.size(), 44100u);
    EXPECT_LE(std::abs(effect.back()), 40);
}

TEST(Synth, RendersAndEncodesTheSameEveryTime) {
    const std::string noisy =
        "loop yes\ninstrument n\n wave noise\n lowpass 3000\n seed 5\nend\n"
        "instrument s\n wave triangle\n vibrato 5 20\nend\n"
        "voice a n\n C4:1/2 r:1/2 *2\nend\nvoice b s\n C5+E5:1 G5:1\nend\n";
    const auto a = render(noisy);
    EXPECT_EQ(a, render(noisy));
    EXPECT_EQ(encodeOgg(22050, a), encodeOgg(22050, a));

    std::string reseeded = noisy;
    reseeded.replace(reseeded.find("seed 5"), 6, "seed 6");
    EXPECT_NE(a, render(reseeded));
}

TEST(Synth, SilentScoreIsAnError) {
    try {
        render("instrument s\nend\nvoice v s\n volume 0\n A4:1\nend\n");
        FAIL();
    } catch (const ScoreError& e) {
        EXPECT_EQ(std::string(e.what()), "test.score: the score renders silence");
    }
}

// Power of `s` at `hz` over [from, to), by the Goertzel recurrence.
double powerAt(const std::vector<std::int16_t>& s, int rate, double hz, std::size_t from,
               std::size_t to) {
    const double w = 2 * 3.141592653589793 * hz / rate;
    const double c = 2 * std::cos(w);
    double a = 0, b = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double x = s[i] / 32768.0;
        const double y = x + c * a - b;
        b = a;
        a = y;
    }
    return (a * a + b * b - c * a * b) / static_cast<double>(to - from);
}

// Power between lo and hi Hz, sampled every 50 Hz.
double bandPower(const std::vector<std::int16_t>& s, int rate, double lo, double hi,
                 std::size_t from, std::size_t to) {
    double sum = 0;
    for (double hz = lo; hz <= hi; hz += 50) sum += powerAt(s, rate, hz, from, to);
    return sum;
}

// The fundamental over [from, to): the lag of the strongest autocorrelation between
// 80 Hz and 1000 Hz (a voice's zero crossings follow its formants, not its pitch).
double pitchOf(const std::vector<std::int16_t>& s, int rate, std::size_t from, std::size_t to) {
    double best = -1e300;
    std::size_t bestLag = 0;
    for (std::size_t lag = static_cast<std::size_t>(rate / 1000);
         lag <= static_cast<std::size_t>(rate / 80); ++lag) {
        double sum = 0;
        for (std::size_t i = from; i + lag < to; ++i) sum += static_cast<double>(s[i]) * s[i + lag];
        sum /= static_cast<double>(to - from - lag);
        // The first of near-equal peaks: a multiple of the period is not the pitch.
        if (sum > best * 1.02) {
            best = sum;
            bestLag = lag;
        }
    }
    return static_cast<double>(rate) / static_cast<double>(bestLag);
}

std::string sung(const std::string& notes, const std::string& head = "") {
    return head +
           "tempo 60\ninstrument v\n wave voice\n attack 0.02\n sustain 0.9\n gate 1\nend\n" +
           "voice m v\n " + notes + "\nend\n";
}

TEST(SynthVoice, VowelsHaveTheirFormants) {
    // "a" is open (a high first formant, a low second); "i" is close and front (a low
    // first formant, a high second). Sung on the same note, their spectra show it.
    const auto a = render(sung("A3:0.6~a"));
    const auto i = render(sung("A3:0.6~i"));
    const std::size_t from = 4000, to = 11000;
    const double aLow = bandPower(a, 22050, 700, 1100, from, to);
    const double aHigh = bandPower(a, 22050, 2400, 3000, from, to);
    const double iLow = bandPower(i, 22050, 700, 1100, from, to);
    const double iHigh = bandPower(i, 22050, 2400, 3000, from, to);
    EXPECT_GT(aLow / aHigh, 10 * (iLow / iHigh));
    EXPECT_NEAR(pitchOf(a, 22050, from, to), 220.0, 3.0);
}

TEST(SynthVoice, AConsonantHissesBeforeItsVowel) {
    // "sa": a high hiss first, the voice after it; "a" alone is voiced from the start.
    const auto sa = render(sung("A3:0.5~sa"));
    const auto a = render(sung("A3:0.5~a"));
    const std::size_t hiss = 22050 * 3 / 100;  // 30 ms in
    const std::size_t span = 400;
    EXPECT_GT(bandPower(sa, 22050, 5500, 7500, hiss, hiss + span),
              20 * bandPower(a, 22050, 5500, 7500, hiss, hiss + span));
    EXPECT_LT(powerAt(sa, 22050, 220, hiss, hiss + span),
              0.1 * powerAt(a, 22050, 220, hiss, hiss + span));
    const std::size_t vowel = 22050 * 25 / 100;
    EXPECT_GT(powerAt(sa, 22050, 220, vowel, vowel + 2000),
              0.3 * powerAt(a, 22050, 220, vowel, vowel + 2000));
}

TEST(SynthVoice, APitchGlidesThroughItsPoints) {
    // A4 down to E4 and up to C5 over the held note: a dip and a rise inside one syllable.
    const auto s = render(sung("A4>E4>C5:1.2~a"));
    const double start = pitchOf(s, 22050, 600, 1600);
    const double middle = pitchOf(s, 22050, 12700, 13700);
    const double end = pitchOf(s, 22050, 25200, 26200);
    EXPECT_NEAR(start, 440.0, 20.0);
    EXPECT_NEAR(middle, 329.6, 12.0);
    EXPECT_NEAR(end, 523.3, 25.0);
}

struct LoudnessCase {
    const char* name;
    std::string head;
    double lufs;
};

class NormalisedScore : public testing::TestWithParam<LoudnessCase> {};

TEST_P(NormalisedScore, LandsOnItsLoudnessUnderItsCeiling) {
    const LoudnessCase& c = GetParam();
    // A loud spike over a quiet bed: bringing the bed up pushes the spike past the
    // ceiling, which the rider holds back.
    const std::string text = c.head +
                             "instrument s\n wave sine\n sustain 1\n gate 1\nend\n"
                             "voice bed s\n A4:4@0.2\nend\nvoice spike s\n r:2 A5:1/8\nend\n";
    const auto samples = render(text);
    EXPECT_NEAR(integratedLoudness(samples, 22050), c.lufs, 0.2);
    const double ceiling = std::pow(10.0, -3.0 / 20.0) * 32767.0;
    EXPECT_LE(peakOf(samples), ceiling);
    // The rider bends the level, it does not cut the wave: no flat run at the top.
    const int top = peakOf(samples);
    for (std::size_t i = 2; i < samples.size(); ++i) {
        const bool flat = std::abs(samples[i]) >= top * 0.995 &&
                          std::abs(samples[i - 1]) >= top * 0.995 &&
                          std::abs(samples[i - 2]) >= top * 0.995;
        ASSERT_FALSE(flat) << "clipped at sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, NormalisedScore,
    testing::Values(LoudnessCase{"Music", "group music\npeak -3\n", groupTarget(Group::Music)},
                    LoudnessCase{"Voice", "group voice\npeak -3\n", groupTarget(Group::Voice)},
                    LoudnessCase{"OwnLoudness", "group effects\nloudness -12\npeak -3\n", -12.0}),
    [](const testing::TestParamInfo<LoudnessCase>& p) { return std::string(p.param.name); });

TEST(Loudness, ShortSoundsAreMeasuredAsIfFollowedBySilence) {
    // A 100 ms tone is shorter than a gating block: it is measured padded, and a sound
    // twice as loud measures 6 dB more.
    std::vector<double> quiet(2205), loud(2205);
    for (std::size_t i = 0; i < quiet.size(); ++i) {
        quiet[i] = 0.1 * std::sin(2 * 3.141592653589793 * 1000.0 * static_cast<double>(i) / 22050);
        loud[i] = 2 * quiet[i];
    }
    const double q = integratedLoudness(quiet, 22050);
    EXPECT_TRUE(std::isfinite(q));
    EXPECT_NEAR(integratedLoudness(loud, 22050) - q, 6.02, 0.05);
}

TEST(AudioFiles, WavAndOggDecodeToTheRender) {
    const auto s = render(sineScore(22050, -3, "C5:1 G5:1"));
    const auto wav = reel::Sound::fromBytes(encodeWav(22050, s));
    EXPECT_EQ(wav->sampleRate(), 22050);
    EXPECT_EQ(wav->channels(), 1);
    EXPECT_EQ(wav->samples(), s);

    const auto ogg = reel::Sound::fromBytes(encodeOgg(22050, s, kDefaultOggQuality, "t"));
    EXPECT_EQ(ogg->sampleRate(), 22050);
    EXPECT_EQ(ogg->channels(), 1);
    ASSERT_EQ(ogg->frames(), s.size());
    EXPECT_NEAR(peakOf(ogg->samples()), peakOf(s), peakOf(s) * 0.05);
}

}  // namespace
}  // namespace synth
