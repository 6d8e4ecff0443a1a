/*
 * Checks how sound bytes become 16-bit samples, for WAV, Ogg Vorbis and raw PCM. Inputs are built
 * in memory, some by patching or cutting a valid file at fixed offsets, and go through
 * Sound::fromBytes. Good input is compared by samples, rate and length; bad input must give a
 * SoundError that names the sound and the cause, and the same cause from tryFromBytes. A WAV cut
 * short in its data still loads with what it has, while a cut Ogg stream is refused.
 */
#include "TestAudio.h"
#include "reel/sound/Sound.h"
#include "reel/sound/SoundError.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace reel {
namespace {

using test::WavFormat;

struct WavCase {
    const char* label;
    WavFormat wav;
    std::vector<std::uint8_t> body;
    // Samples are interleaved, so a stereo case lists left and right in turn.
    std::vector<std::int16_t> expected;
    // Frames * 1000 / rate, counting frames and not samples: two stereo frames at 44100 Hz are
    // 2000 / 44100 ms.
    double lengthMs;
};

class WavDecodeTest : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavDecodeTest, DecodesSamplesRateAndLength) {
    const WavCase& c = GetParam();
    auto sound = Sound::fromBytes(test::makeWav(c.wav, c.body), "s");
    EXPECT_EQ(sound->sampleRate(), static_cast<int>(c.wav.rate));
    EXPECT_EQ(sound->channels(), c.wav.channels);
    EXPECT_EQ(sound->samples(), c.expected);
    EXPECT_DOUBLE_EQ(sound->lengthMs(), c.lengthMs);
}

// The uneven values fit a scale of 32767 with the fraction dropped. The 8-bit 255 is 127/128 of
// full scale, which gives 32511, and 129 is 1/128, which gives 255. The 24-bit 0x400000 is one
// half, so it gives 16383 and not 16384. Negative full scale still reaches -32768.
INSTANTIATE_TEST_SUITE_P(
    Formats, WavDecodeTest,
    ::testing::Values(
        // 8-bit is unsigned around 128 (SDL scales it to the full 16-bit range).
        WavCase{"Mono8", {1, 1, 8000, 8}, {128, 255, 0, 129}, {0, 32511, -32768, 255}, 0.5},
        WavCase{"Mono16",
                {1, 1, 1000, 16},
                test::le16Bytes({1, -2, 32767, -32768}),
                {1, -2, 32767, -32768},
                4.0},
        WavCase{"Stereo16At44100",
                {1, 2, 44100, 16},
                test::le16Bytes({10, -10, 20, -20}),
                {10, -10, 20, -20},
                2000.0 / 44100.0},
        WavCase{"Stereo8At22050", {1, 2, 22050, 8}, {128, 0}, {0, -32768}, 1000.0 / 22050.0},
        // A partial last frame is dropped, the whole frames stay.
        WavCase{"PartialFrameDropped", {1, 2, 1000, 16}, {1, 0, 2, 0, 3, 0}, {1, 2}, 1.0},
        // Wider samples come down to 16 bits (through SDL's float conversion).
        WavCase{"Mono24",
                {1, 1, 8000, 24},
                {0x00, 0x00, 0x40, 0x00, 0x00, 0x80},
                {16383, -32768},
                0.25}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(WavDecode, SkipsUnknownChunksWithOddPadding) {
    auto bytes = test::makeWav({1, 1, 1000, 16}, test::le16Bytes({7, 8}));
    // Insert a 3-byte "LIST" chunk (padded to 4) between "fmt " and "data".
    const std::vector<std::uint8_t> extra = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is where the data chunk starts: 12 bytes of RIFF header plus 24 of "fmt ". The
    // chunk states a length of 3 but fills 4 bytes, so a reader that ignores the padding would
    // look for the next chunk one byte too early.
    bytes.insert(bytes.begin() + 36, extra.begin(), extra.end());
    // Changing the low byte alone is enough, because the whole file is far shorter than 256 bytes.
    bytes[4] = static_cast<std::uint8_t>(bytes[4] + extra.size());  // the RIFF length grows
    auto sound = Sound::fromBytes(bytes);
    EXPECT_EQ(sound->samples(), (std::vector<std::int16_t>{7, 8}));
}

TEST(WavDecode, ADataChunkCutShortKeepsTheFramesThatArrived) {
    // As an interrupted copy leaves it: the header promises 50 samples, 22 came.
    auto bytes = test::makeWav({1, 1, 1000, 16}, std::vector<std::uint8_t>(100, 1));
    // 44 bytes of headers and 44 of samples remain, and at 2 bytes a frame that is 22 frames.
    bytes.resize(88);
    auto sound = Sound::fromBytes(bytes);
    EXPECT_EQ(sound->frames(), 22u);
    EXPECT_EQ(sound->samples().front(), 0x0101);
}

TEST(WavDecode, ADataChunkClaimingGigabytesKeepsTheFramesThatArrived) {
    // A few bytes that promise a 2 GB data chunk read as what they hold (the fuzzer's
    // case: read as promised, they cost 2 GB).
    auto bytes = test::makeWav({1, 1, 1000, 16}, std::vector<std::uint8_t>(44, 1));
    // The size field is the 4 bytes just before the 44-byte body. The 44 here is the body length
    // passed above, not the header length that happens to match it.
    const std::size_t sizeAt = bytes.size() - 44 - 4;
    // Makes sure the offset is right before it is overwritten; otherwise the test could pass by
    // damaging some other field.
    ASSERT_EQ(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(sizeAt) - 4,
                          bytes.begin() + static_cast<std::ptrdiff_t>(sizeAt)),
              "data");
    // Little-endian 0x80800064, which is 2,155,872,356 bytes. It is also above the signed 32-bit
    // maximum, so reading it as a signed number would make it negative.
    const std::uint8_t huge[4] = {0x64, 0x00, 0x80, 0x80};
    std::copy(huge, huge + 4, bytes.begin() + static_cast<std::ptrdiff_t>(sizeAt));
    auto sound = Sound::fromBytes(bytes);
    EXPECT_EQ(sound->frames(), 22u);
    EXPECT_EQ(sound->samples().back(), 0x0101);
}

TEST(WavDecode, AcceptsExtensiblePcm) {
    // The RIFF length is left at 0, so loading may not depend on that field being right.
    std::vector<std::uint8_t> bytes = {'R', 'I', 'F', 'F', 0,   0,   0,  0, 'W', 'A',
                                       'V', 'E', 'f', 'm', 't', ' ', 40, 0, 0,   0};
    // The format tag 0xFFFE says that the real format is in the sub-format GUID, whose first two
    // bytes hold 1 for PCM. The rest describes mono at 1000 Hz (0x03E8), 2000 bytes a second, 2
    // bytes a frame and 16 bits, then a 22-byte extension.
    const std::uint8_t fmt[40] = {0xFE, 0xFF, 1, 0, 0xE8, 3, 0, 0, 0xD0, 7, 0, 0, 2, 0, 16, 0, 22,
                                  0, 16, 0, 4, 0, 0, 0,
                                  // sub-format GUID: PCM
                                  1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    bytes.insert(bytes.end(), fmt, fmt + 40);
    const std::vector<std::uint8_t> data = {'d', 'a', 't', 'a', 2, 0, 0, 0, 5, 0};
    bytes.insert(bytes.end(), data.begin(), data.end());
    auto sound = Sound::fromBytes(bytes);
    EXPECT_EQ(sound->samples(), (std::vector<std::int16_t>{5}));
    EXPECT_EQ(sound->sampleRate(), 1000);
}

struct BadCase {
    const char* label;
    std::vector<std::uint8_t> bytes;
    const char* reason;  // a piece of the error message
};

class MalformedSoundTest : public ::testing::TestWithParam<BadCase> {};

// Runs the same bytes through both ways of loading. The throwing one must give the reason and the
// quoted name; the other returns null and puts the reason in the error string.
TEST_P(MalformedSoundTest, IsAClearLoadError) {
    const BadCase& c = GetParam();
    try {
        Sound::fromBytes(c.bytes, "bad");
        FAIL() << "loaded a malformed sound";
    } catch (const SoundError& e) {
        EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("'bad'"), std::string::npos) << e.what();
    }
    std::string error;
    EXPECT_EQ(Sound::tryFromBytes(c.bytes, "bad", &error), nullptr);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
}

// The vector is taken by value, so the caller's bytes stay whole. A keep beyond the size would pad
// with zeros instead of cutting.
std::vector<std::uint8_t> truncated(std::vector<std::uint8_t> bytes, std::size_t keep) {
    bytes.resize(keep);
    return bytes;
}

std::vector<std::uint8_t> twoThirdsOf(std::vector<std::uint8_t> bytes) {
    return truncated(bytes, bytes.size() * 2 / 3);
}

std::vector<std::uint8_t> dataBeforeFormat() {
    auto wav = test::makeWav({1, 1, 1000, 16}, test::le16Bytes({1}));
    // Move the 24-byte "fmt " chunk behind the data chunk.
    std::vector<std::uint8_t> out(wav.begin(), wav.begin() + 12);
    // After the 12-byte RIFF header comes everything from offset 36, the data chunk, and then
    // bytes 12 to 36, the format chunk. One 16-bit sample keeps the data even in length, so no
    // padding is needed between the two.
    out.insert(out.end(), wav.begin() + 36, wav.end());
    out.insert(out.end(), wav.begin() + 12, wav.begin() + 36);
    return out;
}

std::vector<std::uint8_t> corruptedOgg() {
    auto ogg = test::encodeOgg(8000, 1, 4000);
    // Damage the identification header's body (the first page starts at 0).
    for (std::size_t i = 28; i < 40 && i < ogg.size(); ++i) ogg[i] = 0x55;
    return ogg;
}

// The reasons are fragments of the message, short enough to survive small changes in wording.
// Several format cases have an empty body, so the format has to be rejected on its own fields.
// NoData keeps 36 bytes, which is exactly the RIFF header and the format chunk. BadBlockAlign
// states 3 where a 16-bit stereo frame takes 4.
INSTANTIATE_TEST_SUITE_P(
    Inputs, MalformedSoundTest,
    ::testing::Values(
        BadCase{"Empty", {}, "not a WAV or Ogg"},
        BadCase{
            "Garbage", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "not a WAV or Ogg"},
        BadCase{"RiffNotWave", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, "not WAVE"},
        BadCase{"HeaderOnly", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, "fmt chunk"},
        BadCase{"DataBeforeFormat", dataBeforeFormat(), "after data"},
        BadCase{"NoData", truncated(test::makeWav({1, 1, 1000, 16}, {}), 36), "data chunk"},
        BadCase{"Adpcm", test::makeWav({2, 1, 8000, 4, 1}, {0}), "ADPCM"},
        BadCase{"SixChannels", test::makeWav({1, 6, 8000, 16}, {}), "6 channels"},
        BadCase{"ZeroChannels", test::makeWav({1, 0, 8000, 16, 2}, {}), "channels"},
        BadCase{"ZeroRate", test::makeWav({1, 1, 0, 16}, {}), "rate"},
        BadCase{"BadBlockAlign", test::makeWav({1, 2, 8000, 16, 3}, {}), "lign"},
        BadCase{"OggCapturePatternOnly", {'O', 'g', 'g', 'S'}, "Ogg Vorbis"},
        BadCase{"OggTruncatedHeaders", truncated(test::encodeOgg(8000, 1, 4000), 60), "Ogg Vorbis"},
        BadCase{"OggCorruptHeader", corruptedOgg(), "Ogg Vorbis"},
        // Cut mid-stream, as an interrupted copy leaves it.
        BadCase{"OggTruncatedAudio", twoThirdsOf(test::encodeOgg(22050, 1, 22050)), "Ogg Vorbis"}),
    [](const auto& p) { return std::string(p.param.label); });

struct OggCase {
    int rate;
    int channels;
    std::size_t frames;
};

class OggDecodeTest : public ::testing::TestWithParam<OggCase> {};

TEST_P(OggDecodeTest, DecodesRateChannelsAndLength) {
    const OggCase& c = GetParam();
    auto sound = Sound::fromBytes(test::encodeOgg(c.rate, c.channels, c.frames), "tone");
    EXPECT_EQ(sound->sampleRate(), c.rate);
    EXPECT_EQ(sound->channels(), c.channels);
    // Vorbis keeps the exact sample count through its granule positions.
    EXPECT_EQ(sound->frames(), c.frames);
    // For example, 22050 frames at 44100 Hz are 500 ms.
    EXPECT_NEAR(sound->lengthMs(), 1000.0 * static_cast<double>(c.frames) / c.rate, 1e-9);
    // A 0.5 amplitude tone is neither silent nor clipped.
    int peak = 0;
    // The peak should lie near 0.5 * 32767, about 16383. The limits are wide because Vorbis is
    // lossy and does not give back the exact samples.
    for (std::int16_t s : sound->samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 12000);
    EXPECT_LT(peak, 24000);
}

// The case names are built from rate and channels, so a new case must differ in one of the two;
// gtest does not accept duplicate names.
INSTANTIATE_TEST_SUITE_P(Streams, OggDecodeTest,
                         ::testing::Values(OggCase{44100, 2, 22050}, OggCase{22050, 1, 11025},
                                           OggCase{48000, 1, 4800}),
                         kh::test::caseNameBy(&OggCase::rate, &OggCase::channels));

TEST(SoundFile, LoadsFromFileAndReportsAMissingOne) {
    const TempFolder folder("reel-sound-test");
    const auto& dir = folder.path();
    const auto path = (dir / "beep.wav").string();
    {
        const auto wav = test::makeWav({1, 1, 1000, 16}, test::le16Bytes({1, 2, 3}));
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is read back.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()),
                   static_cast<std::streamsize>(wav.size()));
    }
    auto sound = Sound::fromFile(path);
    EXPECT_EQ(sound->frames(), 3u);
    // Loaded without a name of its own, the sound takes the path as its name.
    EXPECT_EQ(sound->name(), path);
    EXPECT_THROW(Sound::fromFile((dir / "missing.wav").string()), SoundError);
}

TEST(SoundPcm, RejectsImpossibleShapes) {
    EXPECT_THROW(Sound::fromPcm(1000, 3, {0, 0, 0}), SoundError);
    EXPECT_THROW(Sound::fromPcm(0, 1, {0}), SoundError);
    // Three samples do not fill whole stereo frames. Raw PCM is refused for this, whereas a WAV
    // file has its partial last frame dropped. No samples at all is valid and has length 0.
    EXPECT_THROW(Sound::fromPcm(1000, 2, {0, 0, 0}), SoundError);
    EXPECT_DOUBLE_EQ(Sound::fromPcm(1000, 2, {})->lengthMs(), 0.0);
}

}  // namespace
}  // namespace reel
