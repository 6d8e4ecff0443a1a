// reel-synth: renders sound scores to Ogg Vorbis or WAV files.
#include "reel-synth/AudioFiles.h"
#include "reel-synth/Loudness.h"
#include "reel-synth/ScoreError.h"
#include "reel-synth/ScoreParser.h"
#include "reel-synth/Synth.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Returns the exit status for a bad command line, so main can return the call directly.
int usage() {
    std::fprintf(stderr,
                 "usage: reel-synth [options] SCORE...\n"
                 "  Renders each score to an .ogg file beside it (see docs/sound-format.md).\n"
                 "  -o FILE        write the one SCORE to FILE (.ogg or .wav)\n"
                 "  --out-dir DIR  write each SCORE to DIR/<name>.ogg instead\n"
                 "  --wav          write .wav files instead of .ogg\n"
                 "  --quality Q    Vorbis quality, -0.1 to 1 (default: the score's, else %.1f)\n"
                 "  --check        read the scores only; write nothing\n"
                 "  --stats        print length, peak, RMS and loudness of each render\n",
                 static_cast<double>(synth::kDefaultOggQuality));
    return 2;
}

// The quality here gives way to the score's own unless qualityGiven is set, so the flag has to be
// set along with the value.
struct Options {
    std::string output;
    std::string outDir;
    bool wav = false;
    bool check = false;
    bool stats = false;
    bool qualityGiven = false;
    float quality = synth::kDefaultOggQuality;
    std::vector<std::string> scores;
};

// Level 1 is 0 dB and 0.5 about -6. Zero has no logarithm, so silence is shown as -200.
double dbfs(double level) {
    return level > 0.0 ? 20.0 * std::log10(level) : -200.0;
}

// Needs at least one sample, for the mean and for the loop join; renderScore throws rather than
// return none.
void printStats(const std::string& path, const synth::Score& score,
                const std::vector<std::int16_t>& samples) {
    double peak = 0.0;
    double sum = 0.0;
    for (const std::int16_t s : samples) {
        const double x = s / 32768.0;
        peak = std::max(peak, std::abs(x));
        sum += x * x;
    }
    const double rms = std::sqrt(sum / static_cast<double>(samples.size()));
    std::printf("%s: %.3f s at %d Hz, peak %.2f dBFS, RMS %.2f dBFS, %.1f LUFS", path.c_str(),
                static_cast<double>(samples.size()) / score.sampleRate, score.sampleRate,
                dbfs(peak), dbfs(rms), synth::integratedLoudness(samples, score.sampleRate));
    if (score.group != synth::Group::None) {
        std::printf(" (%s, target %.1f)", std::string(synth::groupName(score.group)).c_str(),
                    synth::targetLoudness(score));
    }
    if (score.loop) {
        // The jump heard when the loop starts over, in 16-bit steps: from 120 at the end to -30 at
        // the start is 150. The subtraction is done in int, so it cannot overflow.
        const int join = std::abs(samples.back() - samples.front());
        std::printf(", loop join step %d", join);
    }
    std::printf("\n");
}

// A name given with -o is used as it stands, ahead of --out-dir and --wav.
std::string outputFor(const Options& o, const std::string& score) {
    if (!o.output.empty()) return o.output;
    const std::filesystem::path p(score);
    std::filesystem::path out =
        o.outDir.empty() ? p.parent_path() : std::filesystem::path(o.outDir);
    out /= p.stem();
    // Appends to the stem rather than replacing an extension, so "door.open.txt" becomes
    // "door.open.ogg" and keeps its inner dot.
    out += o.wav ? ".wav" : ".ogg";
    return out.string();
}

void renderOne(const Options& o, const std::string& path) {
    const synth::Score score = synth::loadScore(path);
    // With --check alone, reading the score is the whole test. Adding --stats still renders,
    // because the figures need samples, but returns before anything is written.
    if (o.check && !o.stats) return;
    const std::vector<std::int16_t> samples = synth::renderScore(score);
    if (o.stats) printStats(path, score, samples);
    if (o.check) return;
    const std::string out = outputFor(o, path);
    // The output name decides the format, not the --wav flag, so -o with a .wav name is enough.
    // The match is exact, and any other extension is encoded as Ogg.
    const bool wav = std::filesystem::path(out).extension() == ".wav";
    const std::string title = std::filesystem::path(path).stem().string();
    // The command line wins, then the score's quality. A score value below -0.1 counts as not
    // given and leaves the default in o.quality.
    const float quality =
        o.qualityGiven || score.quality < -0.1 ? o.quality : static_cast<float>(score.quality);
    synth::writeFile(out, wav ? synth::encodeWav(score.sampleRate, samples)
                              : synth::encodeOgg(score.sampleRate, samples, quality, title));
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that lacks its value matches none of the value branches and falls through to
        // the "-" test, which prints the usage.
        const bool hasValue = i + 1 < argc;
        if (a == "-o" && hasValue) {
            o.output = argv[++i];
        } else if (a == "--out-dir" && hasValue) {
            o.outDir = argv[++i];
        } else if (a == "--quality" && hasValue) {
            const std::string q = argv[++i];
            // The number must use up the whole argument: for "0.5x" parsing succeeds but ptr stops
            // at the x, and the value is refused.
            const auto [ptr, ec] = std::from_chars(q.data(), q.data() + q.size(), o.quality);
            if (ec != std::errc{} || ptr != q.data() + q.size() || o.quality < -0.1f ||
                o.quality > 1.0f) {
                std::fprintf(stderr, "reel-synth: --quality takes a number from -0.1 to 1\n");
                return 2;
            }
            o.qualityGiven = true;
        } else if (a == "--wav") {
            o.wav = true;
        } else if (a == "--check") {
            o.check = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a.starts_with("-")) {
            return usage();
        } else {
            o.scores.push_back(a);
        }
    }
    // One -o name cannot serve several scores, so that is refused before any work starts.
    if (o.scores.empty() || (!o.output.empty() && o.scores.size() != 1)) return usage();
    // A score that fails is reported and counted, and the rest are still rendered; the exit status
    // is then 1, apart from the 2 of a bad command line.
    int failures = 0;
    for (const std::string& path : o.scores) {
        try {
            renderOne(o, path);
        } catch (const std::exception& e) {
            // Scores carry their file and line already; the rest get the score named here.
            const bool named = dynamic_cast<const synth::ScoreError*>(&e) != nullptr;
            // The joined string is a temporary that lives until the fprintf call ends, so its
            // c_str must stay inside this statement.
            std::fprintf(stderr, "reel-synth: %s%s\n", named ? "" : (path + ": ").c_str(),
                         e.what());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
