/*
 * Feeds pictures held in memory to decodePicture and checks the result: pixels for a good PNG or
 * JPEG, an empty result for a bad one. The inputs come from helpers or are put together here chunk
 * by chunk with zlib. Pixels are 32-bit values with alpha in the top byte, then red, green and
 * blue, the colours premultiplied by alpha. The last tests cover the caller's pixel limit and
 * images the encoder must refuse.
 */
#include "TestPictures.h"
#include "reel/platform/ImageCodec.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace reel {
namespace {

// The span views the string's own bytes without a copy, so the string must stay alive and
// unchanged while the span is in use.
std::span<const std::uint8_t> spanOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(ImageCodec, PngRoundTripKeepsPremultipliedPixels) {
    Image image = testImage(5, 4);
    image.at(0, 0) = 0x00000000u;  // fully transparent
    image.at(1, 0) = 0x80400000u;  // half-transparent red, premultiplied
    const std::string png = pngBytes(image);
    ASSERT_EQ(detectPictureFormat(spanOf(png)), PictureFormat::Png);
    std::string error;
    auto back = decodePicture(spanOf(png), &error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->width, 5);
    ASSERT_EQ(back->height, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            const std::uint32_t a = image.at(x, y);
            const std::uint32_t b = back->at(x, y);
            // PNG stores colours without premultiplication, so a round trip divides by alpha and
            // multiplies again, and rounding can move a channel by one. Red 64 at alpha 128 is
            // 127.5 before rounding; stored as 128, it comes back as 128 * 128 / 255, about 64.
            for (int shift = 0; shift < 32; shift += 8) {
                const int ca = static_cast<int>((a >> shift) & 0xFF);
                const int cb = static_cast<int>((b >> shift) & 0xFF);
                EXPECT_LE(std::abs(ca - cb), 1) << x << "," << y;
            }
        }
    }
}

// A picture of a few pixels whose image data goes on for megabytes past its last row
// (inflated, 32 MB of zeros): decoded from the data its size needs, the rest unread.
class PngWithDataPastItsRows : public ::testing::TestWithParam<bool> {};

TEST_P(PngWithDataPastItsRows, DecodesFromWhatItsSizeNeeds) {
    // Two plain rows take 18 bytes, each a filter byte and two 4-byte pixels. Interlaced, the top
    // left pixel, the top right pixel and the bottom row come in separate passes of 5, 5 and 9
    // bytes, 19 in all. The string lengths are explicit because the data contains zero bytes.
    const bool interlaced = GetParam();
    // 2x2 RGBA: the rows (each with its filter byte) as the picture needs them; an
    // interlaced picture has a pass for each of its four pixels' positions.
    std::string raw = interlaced
                          ? std::string("\0\xff\0\0\xff", 5) + std::string("\0\0\xff\0\xff", 5) +
                                std::string("\0\0\0\xff\xff\0\0\0\0", 9)
                          : std::string("\0\xff\0\0\xff\0\xff\0\xff", 9) +
                                std::string("\0\0\0\xff\xff\0\0\0\0", 9);
    raw.append(32u << 20, '\0');
    // compressBound gives the most room compress2 can need. compress2 then overwrites size with
    // the length it really used, and the buffer is cut to that.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    ASSERT_EQ(
        compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9),
        Z_OK);
    packed.resize(size);
    std::string png = pngHeaderClaiming(2, 2);
    // Byte 28 is the interlace method, the last of IHDR's 13 data bytes, which start at 16.
    // Changing it makes the header's CRC stale, so it is computed again over bytes 12 to 28, the
    // type and data, and written highest byte first at 29 to 32.
    png[28] = interlaced ? '\1' : '\0';
    const std::string ihdr = png.substr(12, 17);
    const uLong ihdrCrc = crc32(0, reinterpret_cast<const Bytef*>(ihdr.data()), 17);
    png.replace(29, 4,
                std::string{static_cast<char>(ihdrCrc >> 24), static_cast<char>(ihdrCrc >> 16),
                            static_cast<char>(ihdrCrc >> 8), static_cast<char>(ihdrCrc)});
    // Builds one PNG chunk: length, type, body, CRC, with both numbers highest byte first. The
    // length counts the body alone, while the CRC covers type and body together.
    auto chunk = [](const std::string& type, const std::string& body) {
        std::string out;
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(body.size() >> shift);
        const std::string typed = type + body;
        const uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
        out += typed;
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(crc >> shift);
        return out;
    };
    png += chunk("IDAT", packed) + chunk("IEND", "");
    std::string error;
    const auto image = decodePicture(spanOf(png), &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->at(0, 0), 0xffff0000u);
    EXPECT_EQ(image->at(1, 0), 0xff00ff00u);
    EXPECT_EQ(image->at(0, 1), 0xff0000ffu);
    EXPECT_EQ(image->at(1, 1), 0x00000000u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PngWithDataPastItsRows, ::testing::Values(false, true),
                         [](const auto& p) {
                             return std::string(p.param ? "Interlaced" : "RowByRow");
                         });

TEST(ImageCodec, JpegDecodesOpaque) {
    const std::string jpeg = jpegBytes(16, 8);
    ASSERT_EQ(detectPictureFormat(spanOf(jpeg)), PictureFormat::Jpeg);
    auto image = decodePicture(spanOf(jpeg));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 8);
    const std::uint32_t p = image->at(3, 3);
    // JPEG carries no alpha, so this must be exactly opaque; its colours are lossy, so red and
    // green only have to come within 6 of 200 and 40.
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 200, 6);
    EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 40, 6);
}

struct BadPictureCase {
    const char* name;
    std::string bytes;
};

class ImageCodecRefuses : public ::testing::TestWithParam<BadPictureCase> {};

TEST_P(ImageCodecRefuses, WithAReasonAndNoPixels) {
    std::string error;
    EXPECT_FALSE(decodePicture(spanOf(GetParam().bytes), &error));
    EXPECT_FALSE(error.empty());
}

std::string truncated(std::string bytes, std::size_t keep) {
    return bytes.substr(0, keep);
}

// The Gif literal ends at its first zero byte, leaving 7 bytes that still include the signature.
// JpegMagicOnly starts as a JPEG does, so it has to be refused for what follows rather than for
// its first bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageCodecRefuses,
    ::testing::Values(BadPictureCase{"Empty", ""},
                      BadPictureCase{"Html", "<html>not a picture</html>"},
                      BadPictureCase{"Gif", "GIF89a\x01\x00\x01\x00"},
                      BadPictureCase{"HugePngHeader", pngHeaderClaiming(100000, 100000)},
                      BadPictureCase{"WidePngHeader", pngHeaderClaiming(9000, 1)},
                      BadPictureCase{"TruncatedPng", truncated(pngBytes(testImage(64, 64)), 80)},
                      BadPictureCase{"TruncatedJpeg", truncated(jpegBytes(64, 64), 300)},
                      BadPictureCase{"JpegMagicOnly", std::string("\xFF\xD8\xFF\xE0garbage", 10)}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ImageCodec, LimitsAreTheCallersToChoose) {
    const std::string png = pngBytes(testImage(40, 30));
    DecodeLimits tight;
    // The picture has 1200 pixels. A limit of 1199 refuses it and 1200 accepts it, so the limit is
    // inclusive. The null error pointer shows that the text is optional.
    tight.maxPixels = 40 * 30 - 1;
    EXPECT_FALSE(decodePicture(spanOf(png), nullptr, tight));
    tight.maxPixels = 40 * 30;
    EXPECT_TRUE(decodePicture(spanOf(png), nullptr, tight));
}

TEST(ImageCodec, EncodingNothingFails) {
    std::string error;
    EXPECT_FALSE(encodePng(Image(), &error));
    Image broken(4, 4);
    // A 4 by 4 image needs 16 pixels. With 3 left, an encoder going by width and height would read
    // past the vector's end, so the mismatch has to be refused.
    broken.pixels.resize(3);
    EXPECT_FALSE(encodePng(broken, &error));
}

}  // namespace
}  // namespace reel
