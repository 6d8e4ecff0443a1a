/*
 * Builds picture data in memory for tests: a gradient image, its PNG encoding, a one-colour JPEG
 * made with libjpeg, and a hand-assembled PNG that ends after its header chunk.
 */
#pragma once

#include "reel/core/Image.h"
#include "reel/platform/ImageCodec.h"

#include <jpeglib.h>

#include <cstdio>
#include <string>
#include <vector>

// Small pictures made in code, so the tests carry no binary files.
inline reel::Image testImage(int width, int height) {
    reel::Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red runs from 0 to 255 across the width: five columns give 0, 63, 127, 191, 255. The
            // max keeps a one-pixel side from dividing by zero.
            const auto r = static_cast<std::uint32_t>(x * 255 / std::max(1, width - 1));
            const auto g = static_cast<std::uint32_t>(y * 255 / std::max(1, height - 1));
            image.at(x, y) = 0xFF000000u | (r << 16) | (g << 8) | 0x40u;
        }
    }
    return image;
}

inline std::string pngBytes(const reel::Image& image) {
    auto bytes = reel::encodePng(image);
    // A failed encoding becomes an empty string, so callers see no error of its own.
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// A plain grey-and-red JPEG of the given size (quality 95).
inline std::string jpegBytes(int width, int height) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler must be in place before jpeg_create_compress, which can already report
    // errors through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality comes after, or the
    // defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    for (int x = 0; x < width; ++x) {
        row[static_cast<std::size_t>(x) * 3] = 200;
        row[static_cast<std::size_t>(x) * 3 + 1] = 40;
        row[static_cast<std::size_t>(x) * 3 + 2] = 40;
    }
    // jpeg_write_scanlines advances next_scanline, which ends the loop; the same row serves for
    // every line.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // out and size are final only after jpeg_finish_compress. The library allocated the buffer, so
    // it is copied here and freed below.
    std::string bytes(reinterpret_cast<char*>(out), size);
    jpeg_destroy_compress(&info);
    free(out);
    return bytes;
}

// A PNG whose header claims the given size, with no pixel data: decoding it must stop at
// the header instead of taking memory for the pixels.
inline std::string pngHeaderClaiming(std::uint32_t width, std::uint32_t height) {
    auto crc = [](const std::string& data) {
        std::uint32_t c = 0xFFFFFFFFu;
        for (char byte : data) {
            // Without the cast, a negative char would sign-extend and disturb the upper 24 bits.
            c ^= static_cast<unsigned char>(byte);
            for (int k = 0; k < 8; ++k) {
                c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
        }
        return c ^ 0xFFFFFFFFu;
    };
    auto be32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    // The explicit length keeps the zero bytes, where a plain literal would stop at the first. Two
    // 4-byte sizes and these 5 bytes make the 13 declared below; the checksum also covers the type
    // name, but not the length.
    std::string ihdr = "IHDR" + be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(crc(ihdr));
}
