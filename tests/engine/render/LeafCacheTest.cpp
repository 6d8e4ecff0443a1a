#include "reel/display/Shape.h"
#include "reel/render/cairo/LeafCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace reel::cairo {
namespace {

// Two opaque blocks with a gap between them, placed half a pixel off the grid so that
// their left and right edges are soft: a square of the cache may be clear, opaque or
// partly either.
class LeafCacheSquaresTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 400, kHeight = 200;
    Shape shape;
    LeafCache cache;
    PixelRect at;

    void SetUp() override {
        shape.graphics().beginFill(0x3366CC);
        shape.graphics().drawRect(0, 0, 100, 150);
        shape.graphics().drawRect(200, 0, 100, 150);
        const Matrix toDevice = Matrix::translation(20.5, 30);
        ASSERT_TRUE(
            cache.rasterise(shape, shape.contentVersion(), toDevice, PaintContext{}, 1 << 20));
        ASSERT_TRUE(cache.placement(toDevice, at));
        cache.measure();
        ASSERT_TRUE(cache.measured());
    }

    // The cache composited into a clear frame clipped to `clip`, as the compositor does.
    std::vector<std::uint32_t> composited(const std::vector<PixelRect>& clip) {
        SurfacePtr frame = makeSurface(kWidth, kHeight);
        ContextPtr cr(cairo_create(frame.get()));
        for (const PixelRect& r : clip) cairo_rectangle(cr.get(), r.x, r.y, r.width, r.height);
        cairo_clip(cr.get());
        cache.composite(cr.get(), Matrix::translation(20.5, 30), 1);
        cr.reset();
        cairo_surface_flush(frame.get());
        std::vector<std::uint32_t> px(static_cast<std::size_t>(kWidth * kHeight));
        const int stride = cairo_image_surface_get_stride(frame.get());
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&px[static_cast<std::size_t>(y * kWidth)],
                        cairo_image_surface_get_data(frame.get()) + y * stride, kWidth * 4);
        return px;
    }
};

struct SquaresCase {
    const char* name;
    PixelRect rect;
    bool opaque;
    bool visible;
};

class LeafCacheSquaresCaseTest : public LeafCacheSquaresTest,
                                 public ::testing::WithParamInterface<SquaresCase> {};

// Whatever the squares say, the pixels the visible parts leave out add nothing: the
// cache composited over them alone is the cache composited over all of the rectangle.
TEST_P(LeafCacheSquaresCaseTest, SaysWhereThePixelsAreOpaqueAndWhereTheyAddNothing) {
    const SquaresCase& c = GetParam();
    EXPECT_EQ(cache.opaqueOver(at, c.rect), c.opaque);
    std::vector<PixelRect> parts;
    cache.visibleParts(at, c.rect, parts);
    EXPECT_EQ(!parts.empty(), c.visible);
    for (const PixelRect& p : parts) {
        EXPECT_GE(p.x, c.rect.x);
        EXPECT_GE(p.y, c.rect.y);
        EXPECT_LE(p.x + p.width, c.rect.x + c.rect.width);
        EXPECT_LE(p.y + p.height, c.rect.y + c.rect.height);
    }
    EXPECT_TRUE(composited(parts) == composited({c.rect}));
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, LeafCacheSquaresCaseTest,
    ::testing::Values(
        // The blocks cover x 20.5-120.5 and 220.5-320.5, y 30-180; the squares are of
        // 32 pixels from the cache's corner.
        SquaresCase{"InsideABlock", {40, 50, 60, 100}, true, true},
        SquaresCase{"InTheGap", {155, 40, 40, 120}, false, false},
        SquaresCase{"OverASoftEdge", {100, 50, 30, 20}, false, true},
        SquaresCase{"OverBothBlocks", {60, 60, 220, 40}, false, true},
        SquaresCase{"ReachingPastThePixels", {30, 150, 40, 45}, false, true},
        SquaresCase{"AboveTheBlocks", {30, 0, 300, 25}, false, false},
        SquaresCase{"EveryOpaquePixelOfABlocksEdgeColumn", {21, 30, 99, 150}, true, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LeafCacheSquaresTest, DrawnAnewItIsMeasuredAgain) {
    EXPECT_TRUE(cache.opaqueOver(at, {40, 50, 60, 100}));
    shape.graphics().clear();
    shape.graphics().beginFill(0x3366CC, 0.5);
    shape.graphics().drawRect(0, 0, 100, 150);
    ASSERT_TRUE(cache.rasterise(shape, shape.contentVersion(), Matrix::translation(20.5, 30),
                                PaintContext{}, 1 << 20));
    EXPECT_FALSE(cache.measured());
    EXPECT_FALSE(cache.opaqueOver(at, {40, 50, 60, 100}));
    cache.measure();
    EXPECT_FALSE(cache.opaqueOver(at, {40, 50, 60, 100}));
}

}  // namespace
}  // namespace reel::cairo
