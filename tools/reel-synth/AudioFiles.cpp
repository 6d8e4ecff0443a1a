/*
 * Turns mono 16-bit samples into the bytes of a WAV or Ogg Vorbis file in memory, and writes
 * finished bytes to disk. WAV is a fixed header followed by the samples. For Ogg, samples pass
 * through libvorbis as floats, come back as packets, and are gathered by libogg into pages that
 * are appended to the result. That path depends on order: set up the encoder, emit the headers,
 * feed audio while draining, then signal the end and flush.
 */
#include "reel-synth/AudioFiles.h"

#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vorbis/vorbisenc.h>

namespace synth {

namespace {

// Any fixed value will do; a random serial would make every render differ.
constexpr int kStreamSerial = 0x4b48;
// Frames handed to the encoder at a time.
constexpr std::size_t kChunk = 1024;

// Low byte first whatever the host's byte order, as WAV requires: 0x1234 becomes 34 12.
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

// Copies at once, because the page only points into memory owned by the stream, which later libogg
// calls may reuse.
void appendPage(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Owns the libvorbis and libogg state, released on every way out.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // True once dsp and block are initialised, so the destructor knows whether to clear them.
    bool analysis = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
        ogg_stream_init(&stream, kStreamSerial);
    }
    // Takes things down in reverse: the block before the dsp state it belongs to, and info last
    // because the dsp state refers to it.
    ~Encoder() {
        ogg_stream_clear(&stream);
        if (analysis) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // The C structs hold raw pointers, so a copy would free them twice.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // Moves every finished block into pages.
    void drain(std::vector<std::uint8_t>& out) {
        // One block may yield no packet yet or several, hence the nested loops. Packets pass
        // through the bitrate manager, which is why analysis gets no packet of its own. Pageout
        // releases only pages it considers full; the remainder waits for more packets or a flush.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream, &page) != 0) appendPage(out, page);
            }
        }
    }
};

}  // namespace

std::vector<std::uint8_t> encodeWav(int sampleRate, std::span<const std::int16_t> samples) {
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte tag and length. Three samples make 6 data bytes, a
    // size field of 42 and a file of 50 bytes.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, rate);
    // Bytes per second, then bytes per frame and bits per sample: at 22050 Hz, two bytes each give
    // 44100.
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (const std::int16_t s : samples) put16(out, static_cast<std::uint16_t>(s));
    return out;
}

std::vector<std::uint8_t> encodeOgg(int sampleRate, std::span<const std::int16_t> samples,
                                    float quality, const std::string& title) {
    Encoder enc;
    // On refusal the throw unwinds through Encoder's destructor, which skips the analysis state
    // because it was never set up.
    if (vorbis_encode_init_vbr(&enc.info, 1, sampleRate, quality) != 0) {
        throw std::runtime_error("the Vorbis encoder refuses " + std::to_string(sampleRate) +
                                 " Hz at quality " + std::to_string(quality));
    }
    vorbis_comment_add_tag(&enc.comment, "ENCODER", "reel-synth");
    if (!title.empty()) vorbis_comment_add_tag(&enc.comment, "TITLE", title.c_str());
    vorbis_analysis_init(&enc.dsp, &enc.info);
    vorbis_block_init(&enc.dsp, &enc.block);
    enc.analysis = true;

    std::vector<std::uint8_t> out;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&enc.dsp, &enc.comment, &header, &commentHeader, &codeHeader);
    // A Vorbis stream must open with these three packets in this order.
    ogg_stream_packetin(&enc.stream, &header);
    ogg_stream_packetin(&enc.stream, &commentHeader);
    ogg_stream_packetin(&enc.stream, &codeHeader);
    // Audio starts on a page of its own, as decoders expect.
    ogg_page page;
    while (ogg_stream_flush(&enc.stream, &page) != 0) appendPage(out, page);

    // 2500 samples go in as 1024, 1024 and 452. Empty input skips the loop and still yields
    // headers and an ended stream.
    for (std::size_t at = 0; at < samples.size(); at += kChunk) {
        const std::size_t n = std::min(kChunk, samples.size() - at);
        // Requested anew for each chunk, since the library may move its storage between writes.
        float** buffer = vorbis_analysis_buffer(&enc.dsp, static_cast<int>(n));
        for (std::size_t i = 0; i < n; ++i) {
            // Maps -32768 to -1 and 32767 to just below 1.
            buffer[0][i] = static_cast<float>(samples[at + i]) / 32768.0f;
        }
        vorbis_analysis_wrote(&enc.dsp, static_cast<int>(n));
        enc.drain(out);
    }
    // A count of zero tells libvorbis the input is over, so the next drain gets the blocks it held
    // back. The flush then forces out the last, partly filled page.
    vorbis_analysis_wrote(&enc.dsp, 0);
    enc.drain(out);
    while (ogg_stream_flush(&enc.stream, &page) != 0) appendPage(out, page);
    return out;
}

void writeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    // Opening truncates, so a write that fails afterwards has already lost the old contents.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw std::runtime_error("cannot write '" + path + "'");
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write '" + path + "'");
}

}  // namespace synth
