#include "reel-synth/Loudness.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <ebur128.h>
#include <limits>
#include <memory>
#include <stdexcept>

namespace synth {

namespace {

// Half the width of the limiter's gain dip around a peak, in seconds: long enough that
// the dip is not heard as a click, short enough not to pump.
constexpr double kRiderHalfWidth = 0.005;
constexpr int kMaxPasses = 6;

struct StateDeleter {
    void operator()(ebur128_state* s) const { ebur128_destroy(&s); }
};

}  // namespace

double groupTarget(Group group) {
    switch (group) {
        case Group::Music:
            return -21.0;
        case Group::Effects:
            return -16.0;
        case Group::Clicks:
            return -22.0;
        case Group::Voice:
            return -16.0;
        case Group::None:
            break;
    }
    return -20.0;
}

std::string_view groupName(Group group) {
    switch (group) {
        case Group::Music:
            return "music";
        case Group::Effects:
            return "effects";
        case Group::Clicks:
            return "clicks";
        case Group::Voice:
            return "voice";
        case Group::None:
            break;
    }
    return "none";
}

double targetLoudness(const Score& score) {
    return score.loudnessGiven ? score.loudnessLufs : groupTarget(score.group);
}

double integratedLoudness(std::span<const double> samples, int sampleRate) {
    std::unique_ptr<ebur128_state, StateDeleter> state(
        ebur128_init(1, static_cast<unsigned long>(sampleRate), EBUR128_MODE_I));
    if (!state) throw std::runtime_error("cannot start a loudness measurement");
    if (!samples.empty() &&
        ebur128_add_frames_double(state.get(), samples.data(), samples.size()) != EBUR128_SUCCESS) {
        throw std::runtime_error("loudness measurement failed");
    }
    const auto want = static_cast<std::size_t>(std::ceil(kMeasureSeconds * sampleRate));
    if (samples.size() < want) {
        const std::vector<double> pad(want - samples.size(), 0.0);
        ebur128_add_frames_double(state.get(), pad.data(), pad.size());
    }
    double lufs = -std::numeric_limits<double>::infinity();
    if (ebur128_loudness_global(state.get(), &lufs) != EBUR128_SUCCESS) {
        throw std::runtime_error("loudness measurement failed");
    }
    return lufs;
}

double integratedLoudness(std::span<const std::int16_t> samples, int sampleRate) {
    std::vector<double> x(samples.size());
    std::transform(samples.begin(), samples.end(), x.begin(),
                   [](std::int16_t s) { return static_cast<double>(s) / 32768.0; });
    return integratedLoudness(x, sampleRate);
}

namespace {

// Per-sample gain that keeps `x` within the ceiling: the least gain any sample within
// the half width needs, then averaged over the same width. Every average is taken over
// minima of windows that hold the sample itself, so it never exceeds what that sample
// needs, and the result is smooth.
std::vector<double> riderGain(const std::vector<double>& x, double ceiling, std::size_t half,
                              bool loop) {
    const std::size_t n = x.size();
    std::vector<double> need(n);
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        const double a = std::abs(x[i]);
        need[i] = a > ceiling ? ceiling / a : 1.0;
        any = any || a > ceiling;
    }
    if (!any) return need;
    auto at = [&](const std::vector<double>& v, std::ptrdiff_t i) {
        const auto len = static_cast<std::ptrdiff_t>(n);
        if (loop) return v[static_cast<std::size_t>(((i % len) + len) % len)];
        return i < 0 || i >= len ? 1.0 : v[static_cast<std::size_t>(i)];
    };
    const auto h = static_cast<std::ptrdiff_t>(half);
    // Sliding minimum over [i - h, i + h] with a monotone queue.
    std::vector<double> low(n);
    std::deque<std::pair<std::ptrdiff_t, double>> q;
    for (std::ptrdiff_t i = -h; i < static_cast<std::ptrdiff_t>(n) + h; ++i) {
        const double v = at(need, i);
        while (!q.empty() && q.back().second >= v) q.pop_back();
        q.emplace_back(i, v);
        const std::ptrdiff_t centre = i - h;
        while (q.front().first < centre - h) q.pop_front();
        if (centre >= 0) low[static_cast<std::size_t>(centre)] = q.front().second;
    }
    // Running mean over the same window.
    std::vector<double> gain(n);
    double sum = 0.0;
    for (std::ptrdiff_t i = -h; i <= h; ++i) sum += at(low, i);
    const double count = static_cast<double>(2 * h + 1);
    for (std::size_t i = 0; i < n; ++i) {
        gain[i] = std::min(need[i], sum / count);
        const auto c = static_cast<std::ptrdiff_t>(i);
        sum += at(low, c + h + 1) - at(low, c - h);
    }
    return gain;
}

}  // namespace

double normaliseLoudness(std::vector<double>& samples, int sampleRate, double targetLufs,
                         double ceiling, bool loop) {
    const double raw = integratedLoudness(samples, sampleRate);
    if (!std::isfinite(raw)) return raw;
    const auto half = static_cast<std::size_t>(std::lround(kRiderHalfWidth * sampleRate));
    double gain = std::pow(10.0, (targetLufs - raw) / 20.0);
    std::vector<double> out;
    double reached = raw;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        out = samples;
        for (double& x : out) x *= gain;
        const std::vector<double> rider = riderGain(out, ceiling, half, loop);
        for (std::size_t i = 0; i < out.size(); ++i) out[i] *= rider[i];
        reached = integratedLoudness(out, sampleRate);
        const double miss = targetLufs - reached;
        if (std::abs(miss) < 0.05) break;
        // The rider takes loudness off the peaks; more gain wins it back, within reason.
        gain *= std::pow(10.0, std::clamp(miss, -6.0, 6.0) / 20.0);
        if (gain > 1e4) break;
    }
    samples = std::move(out);
    return reached;
}

}  // namespace synth
