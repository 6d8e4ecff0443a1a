// The real mix of level 1's road: the game played headless by the autoplay from the
// start screen through level 1 to its end panel and back, with the silent backend's mix
// worked out as a sound card would hear it (the real files, the real levels and ducking,
// the same headroom and limiter as the audible backend). Nothing reaches full scale, and
// while the doctor speaks she stands well over the music.
#include "Autoplay.h"
#include "GameFolders.h"
#include "GameSession.h"
#include "reel/app/headless/HeadlessRunner.h"
#include "reel/render/Renderer.h"
#include "reel/sound/MixCapture.h"
#include "reel/sound/SoundChannel.h"
#include "reel/sound/silent/SilentSoundSystem.h"
#include "runtime/Runtime.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace kh::app {
namespace {

constexpr int kRate = 22050;
constexpr std::size_t kWindow = kRate / 10;  // 100 ms blocks

double rmsDb(const std::vector<float>& x, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(x[i]) * x[i];
    return 10.0 * std::log10(sum / static_cast<double>(to - from) + 1e-30);
}

TEST(LevelMix, TheRealMixOfLevelOneNeverClipsAndTheVoiceStandsOverTheMusic) {
    TempFolder data("kh-level-mix");
    const GameFolders folders = findGameFolders(executableDir());
    SessionSettings settings;
    settings.platform.dataDir = data.path();
    settings.platform.appDir = folders.data;
    settings.programs = folders.programs;
    settings.silent = true;
    settings.logToFile = false;
    settings.language = "en";
    GameSession session(settings);
    ASSERT_TRUE(session.ready()) << session.error();
    auto* sound = dynamic_cast<reel::SilentSoundSystem*>(Runtime::get().sound);
    ASSERT_NE(sound, nullptr);
    sound->startCapture(kRate);

    reel::HeadlessRunner runner(session.engine(), session.takeScreenRenderer());
    AutoplaySettings autoplay;
    autoplay.levels = {1};
    autoplay.listenToDoctor = true;
    std::ostringstream log;
    ASSERT_EQ(Autoplay(runner, autoplay, log).run(), 0) << log.str();

    const reel::MixCapture& mix = *sound->capture();
    const double seconds = static_cast<double>(mix.output().size() / 2) / kRate;
    const double peakDb = 20 * std::log10(mix.outputPeak());
    const double sumDb = 20 * std::log10(mix.sumPeak());
    EXPECT_GT(seconds, 20.0) << "the road was played";
    EXPECT_LE(mix.outputPeak(), reel::kMixCeiling);
    EXPECT_LT(mix.outputPeak(), 1.0f);

    // The voice over the music in every 100 ms block she speaks through.
    const std::vector<float>& voice = mix.stem(reel::SoundRole::Voice);
    const std::vector<float>& music = mix.stem(reel::SoundRole::Music);
    std::vector<double> margins;
    double voiceEnergy = 0, musicEnergy = 0;
    for (std::size_t at = 0; at + kWindow <= voice.size(); at += kWindow) {
        const double v = rmsDb(voice, at, at + kWindow);
        const double m = rmsDb(music, at, at + kWindow);
        if (v > -40 && m > -80) {
            margins.push_back(v - m);
            voiceEnergy += std::pow(10.0, v / 10);
            musicEnergy += std::pow(10.0, m / 10);
        }
    }
    ASSERT_GE(margins.size(), 10u) << "she spoke over the music";
    std::sort(margins.begin(), margins.end());
    const double median = margins[margins.size() / 2];
    const double low = margins[margins.size() / 10];
    // Over all she says together, and in most of its blocks; the first block of each
    // line still has the music on its way down.
    const double overall = 10 * std::log10(voiceEnergy / musicEnergy);
    EXPECT_GE(overall, 12.0);
    EXPECT_GE(median, 12.0);
    std::printf(
        "level 1 road: %.1f s, mix peak %.2f dBFS (sum before the limiter %.2f dBFS), "
        "voice over music while she speaks: %.1f dB (blocks: median %.1f dB, 10th "
        "percentile %.1f dB, %zu blocks)\n",
        seconds, peakDb, sumDb, overall, median, low, margins.size());
}

}  // namespace
}  // namespace kh::app
