/*
 * Builds audio test data in memory and steps virtual time for the sound tests. The byte helpers
 * append to a vector the caller owns, and the WAV writer puts its header together from them in
 * file order. The Ogg encoder runs libvorbis by hand: setup, three header packets, sine samples in
 * chunks, an end mark, then teardown. Packets become pages in one Ogg stream, and each finished
 * page is copied into the result.
 */
#include "TestAudio.h"

#include "reel/core/Clock.h"
#include "reel/core/Loop.h"
#include "reel/sound/Sound.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vorbis/vorbisenc.h>

namespace reel::test {

namespace {

// Low byte first whatever the host's byte order: 0x1234 is stored as 34 12.
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
}
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// The page only points into memory libogg owns, which a later call on the stream may reuse, so
// header and body are copied out at once. The old size is taken before the resize because it is
// where the header goes; the body follows directly.
void appendPage(std::vector<std::uint8_t>& out, const ogg_page& page) {
    const std::size_t at = out.size();
    const auto headerLen = static_cast<std::size_t>(page.header_len);
    const auto bodyLen = static_cast<std::size_t>(page.body_len);
    out.resize(at + headerLen + bodyLen);
    std::memcpy(out.data() + at, page.header, headerLen);
    std::memcpy(out.data() + at + headerLen, page.body, bodyLen);
}

}  // namespace

std::vector<std::uint8_t> makeWav(const WavFormat& fmt, const std::vector<std::uint8_t>& body) {
    // A non-zero blockAlign is written as given, even if it disagrees with channels and bits.
    // Otherwise 2 channels of 16 bits give 2 * 16 / 8 = 4 bytes per frame.
    const std::uint16_t align = fmt.blockAlign != 0
                                    ? fmt.blockAlign
                                    : static_cast<std::uint16_t>(fmt.channels * fmt.bits / 8);
    std::vector<std::uint8_t> out;
    putTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 8 + 16 for the format chunk
    // and 8 for the data chunk's header, so 36 plus the body.
    put32(out, static_cast<std::uint32_t>(4 + 8 + 16 + 8 + body.size()));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, fmt.format);
    put16(out, fmt.channels);
    put32(out, fmt.rate);
    put32(out, fmt.rate * align);
    put16(out, align);
    put16(out, fmt.bits);
    putTag(out, "data");
    put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<std::uint8_t> le16Bytes(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> out;
    for (std::int16_t s : samples) put16(out, static_cast<std::uint16_t>(s));
    return out;
}

std::vector<std::uint8_t> encodeOgg(int rate, int channels, std::size_t frames) {
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, channels, rate, 0.4f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    std::vector<std::uint8_t> out;
    ogg_packet header, commentPacket, codebooks;
    // A Vorbis stream starts with these three packets in this order. Flushing them onto pages of
    // their own lets the audio begin on a fresh page, as the format requires.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

    // Takes out whatever blocks the samples so far allow. It runs after each write, and pageout
    // yields only full pages, so a partly filled one waits for more packets or the final flush.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) appendPage(out, page);
            }
        }
    };
    constexpr std::size_t kChunk = 1024;
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(kChunk, frames - done);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        for (std::size_t i = 0; i < n; ++i) {
            // Time comes from the absolute frame index, so the sine runs on without a jump from
            // one chunk to the next.
            const double t = static_cast<double>(done + i) / rate;
            for (int c = 0; c < channels; ++c) {
                buffer[c][i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440 * t));
            }
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        drain();
        done += n;
    }
    // Writing zero samples marks the end of the stream. The encoder then releases its last blocks,
    // which need one more drain, and the flush forces out the last, partly filled page.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

    // Teardown goes against the order of setup: the block uses the dsp state, and that uses the
    // info, so the info goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::shared_ptr<const Sound> soundOfMs(int ms, const std::string& name) {
    return Sound::fromPcm(1000, 1, std::vector<std::int16_t>(static_cast<std::size_t>(ms)), name);
}

void runTicks(VirtualClock& clock, Loop& loop, double ms) {
    const double until = clock.nowMs() + ms;
    // The small slack keeps rounding in the summed ticks from losing a whole tick. For 40 ms two
    // ticks reach about 33.33, a third would pass the end, and the step below covers the rest.
    while (clock.nowMs() + kTickMs <= until + 1e-9) {
        clock.advance(kTickMs);
        loop.tick();
    }
    if (clock.nowMs() < until) {
        clock.set(until);
        loop.tick();
    }
}

}  // namespace reel::test
