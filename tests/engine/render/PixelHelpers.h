/*
 * Reads and compares the pixels of rendered images for the render tests. Checks of a single pixel
 * go through un-premultiplied channels, so an expected colour is written as it would be painted,
 * while comparisons of whole images work on the stored premultiplied channels directly.
 */
#pragma once

#include "reel/core/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>

namespace reel::test {

struct Rgba {
    int r, g, b, a;
};
// GoogleTest finds this by argument-dependent lookup when it prints a colour, so it has to stay in
// the namespace of Rgba.
inline void PrintTo(const Rgba& c, std::ostream* os) {
    *os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

// Un-premultiplied channels of a premultiplied ARGB32 pixel.
inline Rgba rgba(std::uint32_t p) {
    const int a = static_cast<int>(p >> 24);
    auto ch = [&](int shift) {
        const int v = static_cast<int>((p >> shift) & 0xFF);
        // Adding a / 2 rounds to the nearest: a stored 64 at alpha 128 gives (16320 + 64) / 128 =
        // 128. A clear pixel has no colour to recover and reads as all zeros.
        return a == 0 ? 0 : (v * 255 + a / 2) / a;
    };
    return {ch(16), ch(8), ch(0), a};
}

// The tolerance is inclusive and applies to each channel by itself, alpha included.
inline ::testing::AssertionResult near(const Image& img, int x, int y, Rgba want, int tol = 8) {
    const Rgba got = rgba(img.at(x, y));
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol &&
        std::abs(got.b - want.b) <= tol && std::abs(got.a - want.a) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << got.r << "," << got.g << "," << got.b << ","
           << got.a << " want " << want.r << "," << want.g << "," << want.b << "," << want.a;
}

// The largest difference of any channel between two images of the same size.
inline int maxDifference(const Image& a, const Image& b) {
    // One more than two channels can differ by, so images of unequal size fail any upper bound up
    // to 255.
    if (a.width != b.width || a.height != b.height) return 256;
    int worst = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
            const int d = std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                                   static_cast<int>((b.pixels[i] >> shift) & 0xFF));
            worst = std::max(worst, d);
        }
    }
    return worst;
}

// How many pixels differ by more than `threshold` in some channel.
inline int countDifferent(const Image& a, const Image& b, int threshold) {
    if (a.width != b.width || a.height != b.height) return -1;
    int count = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
            const int d = std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                                   static_cast<int>((b.pixels[i] >> shift) & 0xFF));
            // Strictly more: with a threshold of 8 a difference of 8 is not counted, and with 0
            // any difference is.
            if (d > threshold) {
                ++count;
                // One channel is enough; going on would count the same pixel again.
                break;
            }
        }
    }
    return count;
}

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

}  // namespace reel::test
