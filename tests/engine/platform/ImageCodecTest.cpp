#include "TestPictures.h"
#include "reel/platform/ImageCodec.h"

#include <gtest/gtest.h>

namespace reel {
namespace {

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
            for (int shift = 0; shift < 32; shift += 8) {
                const int ca = static_cast<int>((a >> shift) & 0xFF);
                const int cb = static_cast<int>((b >> shift) & 0xFF);
                EXPECT_LE(std::abs(ca - cb), 1) << x << "," << y;
            }
        }
    }
}

TEST(ImageCodec, JpegDecodesOpaque) {
    const std::string jpeg = jpegBytes(16, 8);
    ASSERT_EQ(detectPictureFormat(spanOf(jpeg)), PictureFormat::Jpeg);
    auto image = decodePicture(spanOf(jpeg));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 8);
    const std::uint32_t p = image->at(3, 3);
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
    tight.maxPixels = 40 * 30 - 1;
    EXPECT_FALSE(decodePicture(spanOf(png), nullptr, tight));
    tight.maxPixels = 40 * 30;
    EXPECT_TRUE(decodePicture(spanOf(png), nullptr, tight));
}

TEST(ImageCodec, EncodingNothingFails) {
    std::string error;
    EXPECT_FALSE(encodePng(Image(), &error));
    Image broken(4, 4);
    broken.pixels.resize(3);
    EXPECT_FALSE(encodePng(broken, &error));
}

}  // namespace
}  // namespace reel
