/*
 * Checks how a pool of Cairo image surfaces hands out pixel buffers and takes them back. A surface
 * made by the pool returns its buffer when its pointer is reset; the pool may then keep it idle,
 * give it to a later surface, or free it. The tests follow this through the pool's statistics and
 * the address of the pixel data.
 */
#include "reel/render/cairo/SurfacePool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>

namespace reel::cairo {
namespace {

unsigned char* pixels(const SurfacePtr& s) {
    // Cairo may still hold drawing back; the flush brings it into memory before the bytes are read
    // directly.
    cairo_surface_flush(s.get());
    return cairo_image_surface_get_data(s.get());
}

std::size_t bytesOf(const SurfacePtr& s) {
    // Counts by stride, so padding at the end of a row is included.
    return static_cast<std::size_t>(cairo_image_surface_get_stride(s.get())) *
           static_cast<std::size_t>(cairo_image_surface_get_height(s.get()));
}

bool allClear(const SurfacePtr& s) {
    const unsigned char* p = pixels(s);
    for (std::size_t i = 0; i < bytesOf(s); ++i)
        if (p[i]) return false;
    return true;
}

// Paints the whole surface opaque, as a cache would be drawn into.
void paintOver(const SurfacePtr& s) {
    ContextPtr cr(cairo_create(s.get()));
    cairo_set_source_rgb(cr.get(), 1, 0.5, 0.25);
    cairo_paint(cr.get());
}

TEST(SurfacePool, AGivenBackBufferServesTheNextSurfaceOfAboutItsSizeCleared) {
    SurfacePool pool;
    SurfacePtr first = pool.make(40, 30);
    ASSERT_TRUE(first);
    paintOver(first);
    // Kept only to compare addresses; it is not read through after the surface is gone.
    const unsigned char* buffer = pixels(first);
    first.reset();
    EXPECT_EQ(pool.stats().idleBytes, 40u * 4 * 30);

    // One row fewer still uses most of the buffer.
    SurfacePtr second = pool.make(40, 29);
    ASSERT_TRUE(second);
    EXPECT_EQ(pixels(second), buffer);
    EXPECT_EQ(cairo_image_surface_get_height(second.get()), 29);
    EXPECT_TRUE(allClear(second)) << "a reused buffer comes transparent";
    EXPECT_EQ(pool.stats().reused, 1u);
    // A surface built on a reused buffer counts as made too: two made, one of them reused.
    EXPECT_EQ(pool.stats().made, 2u);
    EXPECT_EQ(pool.stats().idleBytes, 0u);
}

// The size asked for after a 100 x 100 buffer of 40000 bytes was given back. Bytes decide, not
// shape: 120 x 80 needs 38400 and fits though it is wider, 100 x 101 needs 40400 and does not, and
// 50 x 50 would use only a quarter.
struct FitCase {
    const char* name;
    int width, height;
    bool reused;
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name << " " << c.width << "x" << c.height;
}

class SurfacePoolFit : public testing::TestWithParam<FitCase> {};

TEST_P(SurfacePoolFit, OnlyABufferLargeEnoughAndNotMuchLargerIsTaken) {
    SurfacePool pool;
    pool.make(100, 100).reset();
    SurfacePtr s = pool.make(GetParam().width, GetParam().height);
    ASSERT_TRUE(s);
    EXPECT_EQ(pool.stats().reused, GetParam().reused ? 1u : 0u);
    EXPECT_TRUE(allClear(s));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SurfacePoolFit,
                         testing::Values(FitCase{"Same", 100, 100, true},
                                         FitCase{"ALittleSmaller", 100, 85, true},
                                         FitCase{"MuchSmaller", 50, 50, false},
                                         FitCase{"Larger", 100, 101, false},
                                         FitCase{"WiderButFewerRows", 120, 80, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(SurfacePool, KeepsLittleAndNotForLong) {
    SurfacePool::Settings settings;
    // Room for exactly three buffers of 100 x 10 at 4 bytes a pixel, 12000 bytes in all.
    settings.maxIdleBytes = 3 * 100 * 4 * 10;
    settings.maxIdleFrames = 2;
    SurfacePool pool(settings);
    // Four buffers given back: the oldest goes past the byte limit.
    {
        SurfacePtr a = pool.make(100, 10), b = pool.make(100, 10), c = pool.make(100, 10),
                   d = pool.make(100, 10);
    }
    EXPECT_EQ(pool.stats().idleBytes, settings.maxIdleBytes);
    // One too large to keep at all is freed at once.
    pool.make(100, 40).reset();
    // The refused buffer of 16000 bytes must not push out the three already idle.
    EXPECT_EQ(pool.stats().idleBytes, settings.maxIdleBytes);

    pool.endFrame();
    pool.endFrame();
    EXPECT_EQ(pool.stats().idleBytes, settings.maxIdleBytes);
    pool.endFrame();
    EXPECT_EQ(pool.stats().idleBytes, 0u) << "unused for more than two frames";
}

TEST(SurfacePool, ASurfaceMayOutliveItsPool) {
    SurfacePtr kept;
    {
        SurfacePool pool;
        kept = pool.make(8, 8);
        // Leaves an idle buffer behind, so the pool ends with one buffer idle and another still in
        // use.
        pool.make(8, 8).reset();
    }
    ASSERT_TRUE(kept);
    paintOver(kept);
    // The alpha byte of the first pixel on a little-endian machine; opaque paint makes it 0xFF.
    EXPECT_EQ(pixels(kept)[3], 0xFF);
    kept.reset();
}

TEST(SurfacePool, UndrawableSizesGiveNoSurface) {
    SurfacePool pool;
    EXPECT_FALSE(pool.make(0, 10));
    EXPECT_FALSE(pool.make(10, -1));
    EXPECT_FALSE(pool.make(1 << 20, 1 << 20)) << "past Cairo's limit";
    // Refused sizes are not counted as made.
    EXPECT_EQ(pool.stats().made, 0u);
}

}  // namespace
}  // namespace reel::cairo
