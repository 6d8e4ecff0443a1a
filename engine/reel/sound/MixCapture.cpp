/*
 * Renders a growing stereo mix lazily along a clock. Every event first mixes the time up to its
 * own moment with the old state and only then changes that state, so a change is heard from its
 * time onwards. Calls should come in time order: an earlier time mixes nothing, and its change
 * takes effect at the end of what is already rendered. New frames are summed per channel, copied
 * to the role stems, measured and then limited once, in order.
 */
#include "reel/sound/MixCapture.h"

#include "reel/sound/Sound.h"
#include "reel/sound/SoundChannel.h"

#include <algorithm>
#include <cmath>

namespace reel {

namespace {

constexpr int kMixerMaxVolume = 128;

std::size_t roleIndex(SoundRole role) {
    return static_cast<std::size_t>(role);
}

}  // namespace

MixCapture::MixCapture(int rate, double startMs) : rate_(rate), startMs_(startMs), limiter_(rate) {}

const std::vector<float>& MixCapture::stem(SoundRole role) const {
    return stems_[roleIndex(role)];
}

float MixCapture::outputPeak() const {
    float peak = 0;
    for (const float x : out_) peak = std::max(peak, std::abs(x));
    return peak;
}

void MixCapture::setLevels(Playing& p, const SoundChannel& channel) const {
    // As the audible backend sets the mixer: the volume in its steps, with the headroom,
    // and the pan as a balance.
    const double volume = std::round(channel.effectiveVolume() * kMixHeadroom * kMixerMaxVolume) /
                          static_cast<double>(kMixerMaxVolume);
    // The pan lowers only the side it moves away from. Pan 0.5 gives left round(127.5) / 255 = 128
    // / 255, about 0.502, while right is capped at 1. At full effective volume the factor before
    // it is 64 / 128 = 0.5.
    const double pan = channel.pan();
    const double left = std::round(255.0 * std::min(1.0, 1.0 - pan)) / 255.0;
    const double right = std::round(255.0 * std::min(1.0, 1.0 + pan)) / 255.0;
    p.left = static_cast<float>(volume * left);
    p.right = static_cast<float>(volume * right);
}

void MixCapture::start(const SoundChannel& channel, double nowMs) {
    advanceTo(nowMs);
    Playing p;
    p.id = channel.id();
    p.sound = channel.sound();
    p.role = channel.role();
    p.startFrame = channel.startMs() / 1000.0 * p.sound->sampleRate();
    p.position = p.startFrame;
    p.passesLeft = channel.loops();
    setLevels(p, channel);
    playing_.push_back(std::move(p));
}

// A new role applies from the next mixed frame; what is already in the old role's stem stays
// there.
void MixCapture::levels(const SoundChannel& channel, double nowMs) {
    advanceTo(nowMs);
    for (Playing& p : playing_) {
        if (p.id != channel.id()) continue;
        p.role = channel.role();
        setLevels(p, channel);
    }
}

void MixCapture::stop(const SoundChannel& channel, double nowMs) {
    advanceTo(nowMs);
    std::erase_if(playing_, [&](const Playing& p) { return p.id == channel.id(); });
}

void MixCapture::pause(bool paused, double nowMs) {
    advanceTo(nowMs);
    paused_ = paused;
}

void MixCapture::advanceTo(double nowMs) {
    // The target is counted from the start time rather than added up per call, so rounding does
    // not build up: 1.5 ms at 44100 Hz is 66.15, hence 66 frames, and the lost fraction counts
    // again next time. Times before the start give 0.
    const auto want =
        static_cast<std::size_t>(std::max(0.0, std::floor((nowMs - startMs_) / 1000.0 * rate_)));
    const std::size_t have = out_.size() / 2;
    if (want > have) mixFrames(want - have);
}

void MixCapture::mixFrames(std::size_t frames) {
    const std::size_t from = out_.size() / 2;
    out_.resize((from + frames) * 2, 0.0f);
    // Stems grow even while paused or silent, which keeps index o in each stem on the same moment
    // as 2 * o in the output.
    for (auto& stem : stems_) stem.resize(from + frames, 0.0f);
    if (!paused_) {
        for (Playing& p : playing_) {
            // A finished entry stays in the list, skipped, until stop() erases it by id.
            if (p.done) continue;
            const Sound& sound = *p.sound;
            const auto& s = sound.samples();
            const int ch = sound.channels();
            const double length = static_cast<double>(sound.frames());
            const double step = static_cast<double>(sound.sampleRate()) / rate_;
            std::vector<float>& stem = stems_[roleIndex(p.role)];
            for (std::size_t i = 0; i < frames && !p.done; ++i) {
                if (p.position >= length) {
                    // The count drops at the end of each pass, so 3 passes run 3, 2, 1 and finish
                    // at 0. The second test ends a sound whose start lies at or past its end,
                    // where another pass would have nothing to read.
                    if (--p.passesLeft <= 0 || length <= p.startFrame) {
                        p.done = true;
                        break;
                    }
                    // The overshoot carries into the next pass, so resampling keeps its pace: with
                    // length 100 and start 10, position 101 becomes 11.
                    p.position = p.startFrame + (p.position - length);
                }
                // Linear interpolation between the two frames around the position.
                const auto k = static_cast<std::size_t>(p.position);
                const double frac = p.position - static_cast<double>(k);
                // The last frame blends with itself, since there is no frame after it to read.
                const std::size_t k2 = std::min(k + 1, sound.frames() - 1);
                auto at = [&](std::size_t frame, int c) {
                    return static_cast<float>(s[frame * static_cast<std::size_t>(ch) +
                                                static_cast<std::size_t>(c)]) /
                           32768.0f;
                };
                const int right = ch == 2 ? 1 : 0;
                const auto f = static_cast<float>(frac);
                const float l = at(k, 0) + (at(k2, 0) - at(k, 0)) * f;
                const float r = at(k, right) + (at(k2, right) - at(k, right)) * f;
                const std::size_t o = from + i;
                out_[2 * o] += l * p.left;
                out_[2 * o + 1] += r * p.right;
                // Dividing by the headroom puts the stem back at the channels' own level, the same
                // scale as the sum peak below.
                stem[o] += 0.5f * (l * p.left + r * p.right) / kMixHeadroom;
                p.position += step;
            }
        }
    }
    // This has to run before the limiter, which overwrites these frames in place. Only the new
    // frames are scanned.
    for (std::size_t i = from * 2; i < out_.size(); ++i) {
        sumPeak_ = std::max(sumPeak_, std::abs(out_[i]) / kMixHeadroom);
    }
    limiter_.process(out_.data() + from * 2, frames);
}

}  // namespace reel
