/*
 * Turns PNG and JPEG bytes into images of premultiplied 32-bit pixels, and images back into PNG
 * bytes. decodePicture chooses a decoder by the first bytes of the data. Both decoders read the
 * header, hold its size against the limits before making room for pixels, and then pass each pixel
 * through premultiplied. PNG goes through libpng's simplified interface, after a zlib step that
 * cuts off surplus image data; JPEG goes through libjpeg, whose errors come back by longjmp. A
 * failure gives nullopt, with the reason in the caller's error string if there is one.
 */
#include "reel/platform/ImageCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <zlib.h>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <jerror.h>

namespace reel {

namespace {

void setError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

// Both decoders call this right after reading the header, since the buffers they make later grow
// with the size stated there.
bool withinLimits(std::uint64_t width, std::uint64_t height, const DecodeLimits& limits,
                  std::string* error) {
    if (width == 0 || height == 0) {
        setError(error, "picture has no pixels");
        return false;
    }
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (width > static_cast<std::uint64_t>(limits.maxWidth) ||
        height > static_cast<std::uint64_t>(limits.maxHeight)) {
        setError(error, "picture size " + size + " is more than " +
                            std::to_string(limits.maxWidth) + "x" +
                            std::to_string(limits.maxHeight));
        return false;
    }
    // Each side may pass its own limit while the area does not. Both sides come from 32-bit header
    // fields, so the 64-bit product cannot overflow.
    if (width * height > limits.maxPixels) {
        setError(error, "picture size " + size + " is more than " +
                            std::to_string(limits.maxPixels) + " pixels");
        return false;
    }
    return true;
}

// Packs a pixel with alpha in the top byte, then red, green and blue, each colour scaled by alpha.
std::uint32_t premultiplied(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    // Rounded division by 255, exact for every 8-bit product.
    auto mul = [a](std::uint32_t c) {
        // For c = 200 and a = 128, t is 25728; adding t >> 8 (100) gives 25828, and the last shift
        // leaves 100, the rounded value of 100.39.
        const std::uint32_t t = c * a + 128;
        return (t + (t >> 8)) >> 8;
    };
    return (a << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

// Reads a big-endian number, as PNG stores them. The caller must have checked that four bytes
// follow at.
std::uint32_t be32(std::span<const std::uint8_t> s, std::size_t at) {
    return (std::uint32_t{s[at]} << 24) | (std::uint32_t{s[at + 1]} << 16) |
           (std::uint32_t{s[at + 2]} << 8) | std::uint32_t{s[at + 3]};
}

// Writes a PNG chunk: length, type, data, checksum. The type must point at four characters.
void appendChunk(Bytes& out, const char* type, std::span<const std::uint8_t> data) {
    const auto size = static_cast<std::uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(size >> shift));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The length counts the data alone, while the checksum covers the type and the data, hence the
    // start at typeAt.
    const uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(crc >> shift));
}

// The bytes of image data a PNG of this size needs: a filter byte and the row, for
// each row of each interlace pass.
std::uint64_t neededImageBytes(std::uint32_t width, std::uint32_t height, unsigned bitsPerPixel,
                               bool interlaced) {
    auto rows = [&](std::uint64_t w, std::uint64_t h) {
        // Rows are padded to whole bytes: 10 pixels of 1 bit take 2 bytes, 3 with the filter byte.
        // A pass without pixels has no rows and so no filter bytes.
        return w == 0 || h == 0 ? 0 : h * (1 + (w * bitsPerPixel + 7) / 8);
    };
    if (!interlaced) return rows(width, height);
    // Each pass of PNG's interlacing is given as first column, first row, column step and row
    // step.
    static constexpr std::uint32_t kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8},
                                                    {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2},
                                                    {0, 1, 1, 2}};
    std::uint64_t total = 0;
    for (const auto& pass : kPasses) {
        // Counts the columns a pass touches, rounding up. For the second pass, width 5 gives (5 -
        // 4 + 7) / 8 = 1, while width 4 gives 0; the test also keeps the unsigned subtraction from
        // wrapping.
        const std::uint64_t w = width > pass[0] ? (width - pass[0] + pass[2] - 1) / pass[2] : 0;
        const std::uint64_t h = height > pass[1] ? (height - pass[1] + pass[3] - 1) / pass[3] : 0;
        total += rows(w, h);
    }
    return total;
}

// libpng inflates a PNG's image data to its very end, however far past the picture's
// last row it goes (a 1x1 picture with 2 MB of compressed zeros: seconds of work). When
// the data goes on past what the size needs, the picture is handed over with only the
// data it needs, compressed again; otherwise (or when the file is not a sound PNG:
// libpng tells what is wrong) nothing is done.
// The header read here must be the one libpng read and checked against the limits, or a
// second header could ask for gigabytes of rows.
std::optional<Bytes> withOnlyTheNeededImageData(std::span<const std::uint8_t> bytes,
                                                std::uint32_t width, std::uint32_t height) {
    constexpr std::size_t kSignature = 8;
    // The header chunk takes 25 bytes: 13 of data and 12 for length, type and checksum.
    if (bytes.size() < kSignature + 25) return std::nullopt;
    std::size_t at = kSignature;
    std::size_t firstData = 0;
    std::vector<std::span<const std::uint8_t>> data;
    std::uint64_t needed = 0;
    while (at + 12 <= bytes.size()) {
        const std::uint32_t size = be32(bytes, at);
        // The loop condition guarantees 12 bytes from at, so the subtraction cannot wrap.
        if (size > bytes.size() - at - 12) return std::nullopt;
        const auto type = bytes.subspan(at + 4, 4);
        const auto body = bytes.subspan(at + 8, size);
        if (std::memcmp(type.data(), "IHDR", 4) == 0 && size == 13) {
            // A non-zero needed means that a header was already read, so a second one ends the
            // attempt.
            if (needed != 0 || be32(body, 0) != width || be32(body, 4) != height)
                return std::nullopt;
            // Channels per pixel by PNG colour type; 0 marks the numbers the format leaves
            // undefined. Type 3 has one channel, the palette index.
            static constexpr unsigned kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
            const unsigned colorType = body[9];
            if (colorType > 6 || kChannels[colorType] == 0) return std::nullopt;
            // Byte 8 of the header is the bit depth and byte 12 the interlace method.
            needed = neededImageBytes(be32(body, 0), be32(body, 4), kChannels[colorType] * body[8],
                                      body[12] != 0);
        } else if (std::memcmp(type.data(), "IDAT", 4) == 0) {
            if (firstData == 0) firstData = at;
            data.push_back(body);
        } else if (firstData != 0) {
            break;  // the image data ended
        }
        at += 12 + size;
    }
    if (needed == 0 || data.empty() || needed > (std::uint64_t{1} << 32)) return std::nullopt;

    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    // The one spare byte is the test: it gets filled only if the data runs past the last row. A
    // 1x1 picture of 8-bit RGBA needs 5 bytes, so a sixth shows a surplus.
    Bytes rows(static_cast<std::size_t>(needed) + 1);
    z.next_out = rows.data();
    z.avail_out = static_cast<uInt>(rows.size());
    int rc = Z_OK;
    // The chunks form one zlib stream that may be split at any byte, so the same inflate state
    // runs through all of them.
    for (const auto& part : data) {
        z.next_in = const_cast<Bytef*>(part.data());
        z.avail_in = static_cast<uInt>(part.size());
        while (z.avail_in > 0 && z.avail_out > 0 && rc == Z_OK) rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK || z.avail_out == 0) break;
    }
    // Data of the right length leaves the spare byte unfilled, and a broken stream leaves rc at an
    // error; both keep the original bytes.
    const bool goesOn = z.avail_out == 0 && rc == Z_OK;
    inflateEnd(&z);
    if (!goesOn) return std::nullopt;

    rows.pop_back();
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    Bytes packed(packedSize);
    // Level 1 is zlib's fastest, enough for a copy that is decoded once and dropped.
    if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), 1) !=
        Z_OK) {
        return std::nullopt;
    }
    packed.resize(packedSize);
    // Everything ahead of the image data is kept as it was, including the header and any palette
    // or transparency; chunks after it are left out.
    Bytes out(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(firstData));
    appendChunk(out, "IDAT", packed);
    appendChunk(out, "IEND", {});
    return out;
}

}  // namespace

std::optional<Image> decodePng(std::span<const std::uint8_t> bytes, std::string* error,
                               const DecodeLimits& limits) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) {
        setError(error, std::string("not a readable PNG: ") + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    if (!withinLimits(png.width, png.height, limits, error)) {
        png_image_free(&png);
        return std::nullopt;
    }
    // The size passed in is the one that just met the limits, so the trimmed copy cannot bring in
    // another.
    const std::optional<Bytes> trimmed = withOnlyTheNeededImageData(bytes, png.width, png.height);
    if (trimmed) {
        png_image_free(&png);
        // The first read is over, and libpng wants a cleared structure with its version set before
        // a new one begins. It reads straight from the trimmed bytes, which must therefore outlive
        // finish_read.
        std::memset(&png, 0, sizeof png);
        png.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_memory(&png, trimmed->data(), trimmed->size()) == 0) {
            setError(error, std::string("not a readable PNG: ") + png.message);
            png_image_free(&png);
            return std::nullopt;
        }
    }
    // Asking for RGBA makes libpng convert every colour type and depth to four 8-bit channels,
    // with alpha not yet multiplied in.
    png.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr) == 0) {
        setError(error, std::string("damaged PNG: ") + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    Image image(static_cast<int>(png.width), static_cast<int>(png.height));
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint8_t* p = &rgba[i * 4];
        image.pixels[i] = premultiplied(p[0], p[1], p[2], p[3]);
    }
    png_image_free(&png);
    return image;
}

namespace {

// base must stay the first member: libjpeg knows only its address, and jpegFail casts that back to
// the whole structure.
struct JpegFailure {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Stands in for libjpeg's own error handler, which would end the process. The message is stored in
// the failure structure, so it is still there after the jump.
[[noreturn]] void jpegFail(j_common_ptr info) {
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    (*info->err->format_message)(info, failure->message);
    std::longjmp(failure->jump, 1);
}

void jpegMessage(j_common_ptr info, int level) {
    // A file that ends early would decode as grey rows: that is a failed picture.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
        jpegFail(info);
    }
}

// Everything that longjmp may skip lives outside this function (no destructors run).
bool decodeJpegInto(std::span<const std::uint8_t> bytes, const DecodeLimits& limits,
                    jpeg_decompress_struct& info, JpegFailure& failure, Image& image,
                    std::vector<std::uint8_t>& row, std::string& reason) {
    // jpeg_std_error fills in the whole table, so the two handlers must be replaced after it.
    info.err = jpeg_std_error(&failure.base);
    failure.base.error_exit = jpegFail;
    failure.base.emit_message = jpegMessage;
    failure.message[0] = '\0';
    // Returns 0 when first passed and 1 when jpegFail jumps back. It must come before the first
    // libjpeg call that can fail, or the jump would have no target.
    if (setjmp(failure.jump) != 0) {
        reason = std::string("damaged JPEG: ") + failure.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (!withinLimits(info.image_width, info.image_height, limits, &reason)) {
        return false;
    }
    // Must stand between reading the header, which sets a default colour space, and starting,
    // which fixes it. The row buffer relies on three bytes per pixel.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image = Image(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    row.resize(static_cast<std::size_t>(info.output_width) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[] = {row.data()};
        // Taken before the read, because jpeg_read_scanlines moves output_scanline on.
        const auto y = static_cast<int>(info.output_scanline);
        jpeg_read_scanlines(&info, rows, 1);
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = &row[static_cast<std::size_t>(x) * 3];
            // JPEG has no alpha; with 255 the colours stay unchanged and are only packed.
            image.at(x, y) = premultiplied(p[0], p[1], p[2], 255);
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

std::optional<Image> decodeJpeg(std::span<const std::uint8_t> bytes, std::string* error,
                                const DecodeLimits& limits) {
    jpeg_decompress_struct info;
    // Cleared so that jpeg_destroy_decompress finds a null memory manager if creation itself
    // fails.
    std::memset(&info, 0, sizeof info);
    JpegFailure failure;
    Image image;
    std::vector<std::uint8_t> row;
    std::string reason;
    const bool ok = decodeJpegInto(bytes, limits, info, failure, image, row, reason);
    // Runs on success, on a refused size and after a jump alike, and needs failure still alive
    // because info.err points into it.
    jpeg_destroy_decompress(&info);
    if (!ok) {
        setError(error, reason);
        return std::nullopt;
    }
    return image;
}

}  // namespace

PictureFormat detectPictureFormat(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0) {
        return PictureFormat::Png;
    }
    // The start-of-image marker FF D8 and the first byte of the marker that follows it.
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        return PictureFormat::Jpeg;
    }
    return PictureFormat::Unknown;
}

std::optional<Image> decodePicture(std::span<const std::uint8_t> bytes, std::string* error,
                                   const DecodeLimits& limits) {
    switch (detectPictureFormat(bytes)) {
        case PictureFormat::Png:
            return decodePng(bytes, error, limits);
        case PictureFormat::Jpeg:
            return decodeJpeg(bytes, error, limits);
        case PictureFormat::Unknown:
            break;
    }
    setError(error, "not a PNG or JPEG picture");
    return std::nullopt;
}

std::optional<Bytes> encodePng(const Image& image, std::string* error) {
    // The loops and libpng trust width and height, so the pixel count must agree with them.
    if (image.empty() || image.pixels.size() != Image::pixelCount(image.width, image.height)) {
        setError(error, "no pixels to write");
        return std::nullopt;
    }
    std::vector<std::uint8_t> rgba(image.pixels.size() * 4);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint32_t p = image.pixels[i];
        const std::uint32_t a = p >> 24;
        auto straight = [a](std::uint32_t c) {
            // Undoes the premultiplying, with rounding. A colour of 200 at alpha 128 was stored as
            // 100 and comes back as 199, so faint pixels lose some precision. Alpha 0 gives black
            // instead of dividing by zero, and the cap catches a colour larger than its alpha.
            return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a);
        };
        rgba[i * 4 + 0] = static_cast<std::uint8_t>(straight((p >> 16) & 0xFF));
        rgba[i * 4 + 1] = static_cast<std::uint8_t>(straight((p >> 8) & 0xFF));
        rgba[i * 4 + 2] = static_cast<std::uint8_t>(straight(p & 0xFF));
        rgba[i * 4 + 3] = static_cast<std::uint8_t>(a);
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer given, libpng only reports the size needed; the second call does the writing.
    if (png_image_write_to_memory(&png, nullptr, &size, 0, rgba.data(), 0, nullptr) == 0) {
        setError(error, std::string("cannot write PNG: ") + png.message);
        return std::nullopt;
    }
    Bytes out(size);
    if (png_image_write_to_memory(&png, out.data(), &size, 0, rgba.data(), 0, nullptr) == 0) {
        setError(error, std::string("cannot write PNG: ") + png.message);
        return std::nullopt;
    }
    // size now holds the count of bytes really written.
    out.resize(size);
    return out;
}

}  // namespace reel
