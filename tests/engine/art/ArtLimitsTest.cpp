/*
 * Holds the art loader to its size limits and to its handling of order and repeated names. Each
 * test writes a small or generated library into a scratch folder and loads it, then looks at the
 * resulting symbols or at the text of the issues. The oversized inputs are otherwise well formed,
 * so that the limit under test is what refuses them. Vector art is the exception among the limits:
 * a drawing too large for pixels still loads and is kept as vectors.
 */
#include "ArtTestSupport.h"
#include "reel/art/ArtRegistry.h"
#include "reel/display/Bitmap.h"
#include "reel/display/DisplayObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>
#include <zlib.h>

namespace reel {
namespace {

using ::testing::HasSubstr;

// `count` container symbols named from the end of the alphabet back, so file order and
// name order differ.
std::string manySymbols(int count) {
    // manySymbols(3) lists S3, S2, S1. The comma is left out after S1, since JSON allows none
    // before a closing brace.
    std::string out = R"({"library": "many", "symbols": {)";
    for (int i = count; i > 0; --i) {
        out += "\"S" + std::to_string(i) + R"(": {"kind": "container"})";
        if (i > 1) out += ",";
    }
    return out + "}}";
}

TEST(ArtLimits, SymbolsKeepTheirFileOrderInALargeLibrary) {
    test::ArtFolder folder;
    folder.write("many.art.json", manySymbols(20000));
    std::vector<ArtIssue> issues;
    auto library = ArtLoader::load(folder.path("many.art.json"), {}, issues);
    // The streamed message is evaluated only when the assertion fails, so issues.front() is not
    // touched on an empty list after a good load.
    ASSERT_TRUE(library) << issues.front().toString();
    const auto names = library->symbolNames();
    ASSERT_EQ(names.size(), 20000u);
    EXPECT_EQ(names.front(), "S20000");
    // Sorting by name would put "S1" first and "S10" next, so these positions can come only from
    // the order in the file.
    EXPECT_EQ(names[1], "S19999");
    EXPECT_EQ(names.back(), "S1");
}

TEST(ArtLimits, ANameWrittenTwiceIsReadOnceInItsFirstPlaceWithItsLastDefinition) {
    test::ArtFolder folder;
    folder.write("twice.art.json", R"({"library": "twice", "symbols": {
        "B": {"kind": "container"}, "A": {"kind": "clip", "frames": 2},
        "B": {"kind": "clip", "frames": 3}}})");
    std::vector<ArtIssue> issues;
    auto library = ArtLoader::load(folder.path("twice.art.json"), {}, issues);
    ASSERT_TRUE(library);
    EXPECT_EQ(library->symbolNames(), (std::vector<std::string>{"B", "A"}));
    // Three frames belong to the second "B"; the first one was a container. The place in the list
    // comes from the first writing, the content from the last.
    EXPECT_EQ(library->find("B").symbol->timeline.frameCount, 3);
}

TEST(ArtLimits, TooManySymbolsAreRefused) {
    test::ArtFolder folder;
    // One symbol above the limit, to pin the boundary itself.
    folder.write("many.art.json", manySymbols(50001));
    EXPECT_THAT(
        test::loadIssues(folder.path("many.art.json")),
        HasSubstr("many.art.json: library many: the library has 50001 symbols; at most 50000 "
                  "are allowed"));
}

TEST(ArtLimits, ALibraryLargerThanSixteenMegabytesIsRefusedUnread) {
    test::ArtFolder folder;
    // 16u << 20 is 16777216 bytes, and the spaces alone exceed that by one. Trailing white space
    // is valid JSON, so nothing but the size can be at fault.
    folder.write("big.art.json",
                 R"({"library": "big", "symbols": {}})" + std::string((16u << 20) + 1, ' '));
    EXPECT_THAT(test::loadIssues(folder.path("big.art.json")),
                HasSubstr("big.art.json: the library is larger than 16 MB"));
}

// A PNG whose header claims `width` x `height`: the decoder must refuse it from the
// header, before it allocates the pixels.
std::string pngClaiming(png_uint_32 width, png_uint_32 height) {
    // Starts from a real picture of one pixel, so the chunks are well formed and just the header
    // has to be altered.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 1;
    image.height = 1;
    image.format = PNG_FORMAT_RGBA;
    const std::uint8_t pixel[4] = {255, 0, 0, 255};
    png_alloc_size_t size = 0;
    // With a null buffer libpng reports the size needed; the second call then fills a string of
    // that size.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixel, 0, nullptr);
    std::string bytes(size, '\0');
    png_image_write_to_memory(&image, bytes.data(), &size, 0, pixel, 0, nullptr);
    // IHDR follows the 8-byte signature: length, "IHDR", width, height, ..., CRC.
    auto put32 = [&bytes](std::size_t at, png_uint_32 v) {
        // PNG stores its integers with the highest byte first, so i = 0 takes bits 24 to 31.
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
    };
    // The width is at 16: 8 signature bytes, 4 of length and 4 of chunk type come before it. The
    // height follows at 20.
    put32(16, width);
    put32(20, height);
    // The checksum covers the 4 type bytes and 13 data bytes, 17 from offset 12, and is stored
    // right after them at 29. It must be computed after both sizes are written; with a stale one
    // the decoder could reject the file as damaged before its size is judged.
    const auto* ihdr = reinterpret_cast<const Bytef*>(bytes.data() + 12);
    put32(29, static_cast<png_uint_32>(crc32(crc32(0, nullptr, 0), ihdr, 17)));
    return bytes;
}

TEST(ArtLimits, APictureOfMoreThanSixteenMillionPixelsIsRefused) {
    test::ArtFolder folder;
    // 8192 x 8192 is 67108864 pixels, four times the limit, though the file itself holds data for
    // one.
    folder.write("huge.png", pngClaiming(8192, 8192));
    folder.write("pics.art.json", R"({"library": "pics", "symbols": {
        "Huge": {"kind": "picture", "file": "huge.png"}}})");
    EXPECT_THAT(test::loadIssues(folder.path("pics.art.json")),
                HasSubstr("symbol Huge: file 'huge.png': picture size 8192x8192 is more than "
                          "16777216 pixels"));
}

// Vector art is rasterised at its scale, unless the pixels would be too many.
TEST(ArtLimits, VectorArtTooLargeForPixelsStaysVector) {
    // Stands in for a real renderer: it draws nothing, counts its calls and returns an image of
    // the scaled size.
    struct Counting : PictureRasterizer {
        int calls = 0;
        Image rasterize(const DisplayObject&, const Rectangle& area, double scale) override {
            ++calls;
            return Image(static_cast<int>(area.width * scale),
                         static_cast<int>(area.height * scale));
        }
    };
    auto rasterizer = std::make_shared<Counting>();
    test::ArtFolder folder;
    // "Small" needs 10 x 10 pixels; "Vast" at scale 8 would need 7200000 on each side.
    folder.write("vec.art.json", R"({"library": "vec", "symbols": {
        "Small": {"kind": "picture", "draw": [{"rect": [0, 0, 10, 10], "fill": "#000"}]},
        "Vast": {"kind": "picture", "scale": 8, "draw": [{"rect": [0, 0, 900000, 900000], "fill": "#000"}]}}})");
    ArtRegistry registry;
    registry.setRasterizer(rasterizer);
    registry.load(folder.path("vec.art.json"));
    EXPECT_TRUE(std::dynamic_pointer_cast<Bitmap>(registry.create("Small")));
    EXPECT_EQ(rasterizer->calls, 1);
    EXPECT_FALSE(std::dynamic_pointer_cast<Bitmap>(registry.create("Vast")));
    // An unchanged count shows that "Vast" was turned down before the rasterizer was asked, not
    // after an image had been made.
    EXPECT_EQ(rasterizer->calls, 1);
}

}  // namespace
}  // namespace reel
