/*
 * Decodes a whole Ogg Vorbis stream held in memory into 16-bit samples. The decoder pulls its
 * bytes through callbacks that work like fread, fseek and ftell over a span and a position. The
 * format is checked before any sample is read, and again on every block, because one file may
 * chain several streams. Failures leave as SoundError, with the decoder closed on the way.
 */
#include "reel/sound/PcmDecoders.h"
#include "reel/sound/SoundError.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vorbis/vorbisfile.h>

namespace reel {

namespace {

// Reads the stream from memory, so a sound from an art library needs no temporary file.
struct MemoryStream {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

// Hands out whole items only, as fread does: with 10 bytes left and size 4 it copies at most 2
// items. The position never passes the end, so the subtraction cannot wrap, and 0 at the end
// signals end of file. A zero size returns early because it would divide by zero.
std::size_t readCallback(void* out, std::size_t size, std::size_t count, void* source) {
    auto* s = static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    const std::size_t left = s->bytes.size() - s->at;
    const std::size_t n = std::min(count, left / size);
    std::memcpy(out, s->bytes.data() + s->at, n * size);
    s->at += n * size;
    return n;
}

int seekCallback(void* source, ogg_int64_t offset, int whence) {
    auto* s = static_cast<MemoryStream*>(source);
    const auto size = static_cast<ogg_int64_t>(s->bytes.size());
    ogg_int64_t base = 0;
    switch (whence) {
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = static_cast<ogg_int64_t>(s->at);
            break;
        case SEEK_END:
            base = size;
            break;
        default:
            return -1;
    }
    // A target equal to the size is valid: vorbisfile seeks to the end and asks for the position
    // to learn the length. A refused seek leaves the position as it was.
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > size) return -1;
    s->at = static_cast<std::size_t>(to);
    return 0;
}

long tellCallback(void* source) {
    return static_cast<long>(static_cast<MemoryStream*>(source)->at);
}

std::string describe(int code) {
    switch (code) {
        case OV_EREAD:
            return "read error";
        case OV_ENOTVORBIS:
            return "not Vorbis data";
        case OV_EVERSION:
            return "unsupported Vorbis version";
        case OV_EBADHEADER:
            return "bad Vorbis header";
        case OV_EFAULT:
            return "internal decoder fault";
        case OV_EBADLINK:
            return "damaged stream link";
        case OV_EINVAL:
            return "invalid stream";
        default:
            return "decoder error " + std::to_string(code);
    }
}

// Closes the decoder on every way out, errors included.
struct OggFileGuard {
    OggVorbis_File* file;
    ~OggFileGuard() { ov_clear(file); }
};

}  // namespace

PcmData decodeOgg(std::span<const std::uint8_t> bytes) {
    MemoryStream stream{bytes};
    // The close callback is null because the stream is a local view of the caller's bytes, with
    // nothing to release.
    ov_callbacks callbacks{readCallback, seekCallback, nullptr, tellCallback};
    OggVorbis_File file;
    const int opened = ov_open_callbacks(&stream, &file, nullptr, 0, callbacks);
    if (opened != 0) throw SoundError("Ogg Vorbis: " + describe(opened));
    // Created only after a successful open, and declared after the stream and the file, so it is
    // destroyed first and ov_clear still finds both alive.
    OggFileGuard guard{&file};

    const vorbis_info* info = ov_info(&file, -1);
    if (!info) throw SoundError("Ogg Vorbis: missing stream information");
    if (info->channels != 1 && info->channels != 2) {
        throw SoundError("Ogg Vorbis with " + std::to_string(info->channels) +
                         " channels is not supported (mono or stereo only)");
    }
    if (info->rate <= 0 || info->rate > 384000) {
        throw SoundError("Ogg Vorbis sample rate " + std::to_string(info->rate) +
                         " Hz is out of range");
    }

    PcmData pcm;
    pcm.sampleRate = static_cast<int>(info->rate);
    pcm.channels = info->channels;
    // The total counts samples per channel, so 10000 in stereo reserves 20000 values. It may be
    // negative when the length is unknown, and it only sizes the reservation; the loop below
    // decides how much is really stored.
    const ogg_int64_t total = ov_pcm_total(&file, -1);
    if (total > 0) {
        pcm.samples.reserve(static_cast<std::size_t>(total) *
                            static_cast<std::size_t>(info->channels));
    }

    // Measured in bytes: one read of decoded 16-bit samples.
    constexpr int kReadBytes = 8192;
    std::int16_t buffer[kReadBytes / 2];
    int section = 0;
    for (;;) {
        const long got = ov_read(&file, reinterpret_cast<char*>(buffer), kReadBytes,
                                 /*bigendianp=*/0, /*word=*/2, /*sgned=*/1, &section);
        if (got == 0) break;
        if (got == OV_HOLE) continue;  // a gap in the stream: skip the lost data
        if (got < 0) throw SoundError("Ogg Vorbis: " + describe(static_cast<int>(got)));
        // Each chained section brings its own format. The result has room for a single rate and
        // channel count, so a section that differs is refused rather than played at the wrong
        // speed.
        const vorbis_info* now = ov_info(&file, section);
        if (!now || now->channels != pcm.channels || now->rate != info->rate) {
            throw SoundError("Ogg Vorbis: chained streams of different formats");
        }
        // The read returns bytes, often fewer than asked for; 4096 bytes are 2048 samples.
        pcm.samples.insert(pcm.samples.end(), buffer, buffer + got / 2);
    }
    // A truncated last packet may leave half a frame.
    pcm.samples.resize(pcm.samples.size() -
                       pcm.samples.size() % static_cast<std::size_t>(pcm.channels));
    return pcm;
}

}  // namespace reel
