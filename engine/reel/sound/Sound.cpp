/*
 * Turns files, bytes or raw samples into shared immutable sounds. Loading runs from file to bytes
 * to a decoder chosen by the leading magic, and every route ends in fromPcm, which checks the
 * format before building the object. Errors gain context on the way out: the sound's name in
 * fromBytes, the path in fromFile.
 */
#include "reel/sound/Sound.h"

#include "reel/sound/PcmDecoders.h"
#include "reel/sound/SoundError.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace reel {

namespace {

// Highest rate accepted, in Hz; beyond it a header is more likely corrupt than real.
constexpr int kMaxSampleRate = 384000;

// The length is tested first, so empty or very short input is simply no match and is not read past
// its end.
bool startsWith(std::span<const std::uint8_t> bytes, const char* magic) {
    const std::size_t n = std::strlen(magic);
    return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

}  // namespace

// The rate cannot be zero here, as fromPcm refuses it. 22050 frames at 44100 Hz give 500 ms; no
// frames give 0.
double Sound::lengthMs() const {
    return static_cast<double>(frames()) * 1000.0 / static_cast<double>(sampleRate_);
}

std::shared_ptr<const Sound> Sound::fromPcm(int sampleRate, int channels,
                                            std::vector<std::int16_t> samples, std::string name) {
    if (channels != 1 && channels != 2) {
        throw SoundError("sound '" + name + "': " + std::to_string(channels) +
                         " channels (only mono and stereo are supported)");
    }
    if (sampleRate < 1 || sampleRate > kMaxSampleRate) {
        throw SoundError("sound '" + name + "': sample rate " + std::to_string(sampleRate) +
                         " Hz is out of range");
    }
    // The channel check above has to come first, since it rules out a modulo by zero. Seven stereo
    // samples are refused; an empty vector passes and makes a sound of no length.
    if (samples.size() % static_cast<std::size_t>(channels) != 0) {
        throw SoundError("sound '" + name + "': sample count is not a whole number of frames");
    }
    return std::make_shared<const Sound>(Key{}, sampleRate, channels, std::move(samples),
                                         std::move(name));
}

std::shared_ptr<const Sound> Sound::fromBytes(std::span<const std::uint8_t> bytes,
                                              std::string name) {
    // Only the decoding is inside the try. fromPcm puts the name in its own messages, so catching
    // those as well would prefix the name twice.
    PcmData pcm;
    try {
        if (startsWith(bytes, "RIFF")) {
            pcm = decodeWav(bytes);
        } else if (startsWith(bytes, "OggS")) {
            pcm = decodeOgg(bytes);
        } else {
            throw SoundError("not a WAV or Ogg Vorbis sound");
        }
    } catch (const SoundError& e) {
        throw SoundError(name.empty() ? std::string(e.what())
                                      : "sound '" + name + "': " + e.what());
    }
    return fromPcm(pcm.sampleRate, pcm.channels, std::move(pcm.samples), std::move(name));
}

std::shared_ptr<const Sound> Sound::fromFile(const std::string& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SoundError("cannot open sound file '" + path + "'");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) throw SoundError("cannot read sound file '" + path + "'");
    try {
        return fromBytes(bytes, name.empty() ? path : name);
    } catch (const SoundError& e) {
        throw SoundError(std::string(e.what()) + " (file '" + path + "')");
    }
}

// Only SoundError becomes null; other exceptions, such as running out of memory, still reach the
// caller. The error string is left untouched on success.
std::shared_ptr<const Sound> Sound::tryFromBytes(std::span<const std::uint8_t> bytes,
                                                 std::string name, std::string* error) {
    try {
        return fromBytes(bytes, std::move(name));
    } catch (const SoundError& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

}  // namespace reel
