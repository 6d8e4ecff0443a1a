#include "reel/app/web/DrawingDensity.h"

#include <gtest/gtest.h>

namespace reel {
namespace {

constexpr double kInterval = 1000.0 / 60;
constexpr double kFast = 5;
constexpr double kSlow = 15;  // over four fifths of the interval
constexpr double kLowest = 0.5;

// Runs `frames` frames, the first `slow` of every window slow; whether the scale went
// down at any of them.
bool run(DrawingDensity& d, int frames, int slowPerWindow) {
    bool lowered = false;
    for (int i = 0; i < frames; ++i) {
        const double work = i % DrawingDensity::kWindowFrames < slowPerWindow ? kSlow : kFast;
        lowered = d.frame(work, kInterval, kLowest) || lowered;
    }
    return lowered;
}

TEST(DrawingDensity, AFastDeviceKeepsItsDensity) {
    DrawingDensity d;
    EXPECT_FALSE(run(d, 6000, DrawingDensity::kSlowFrames - 1));
    EXPECT_EQ(d.scale(), 1);
}

TEST(DrawingDensity, TheFirstFramesAfterAStartOrAChangeAreNotCounted) {
    DrawingDensity d;
    EXPECT_FALSE(run(d, DrawingDensity::kSettleFrames, DrawingDensity::kWindowFrames));
    EXPECT_EQ(d.scale(), 1);
    EXPECT_TRUE(run(d, DrawingDensity::kWindowFrames, DrawingDensity::kWindowFrames));
    d.settle();
    EXPECT_FALSE(run(d, DrawingDensity::kSettleFrames, DrawingDensity::kWindowFrames));
}

TEST(DrawingDensity, ASlowDeviceStepsDownToOneCanvasPixelPerCssPixelAndStays) {
    DrawingDensity d;
    run(d, DrawingDensity::kSettleFrames, 0);
    EXPECT_TRUE(run(d, DrawingDensity::kWindowFrames, DrawingDensity::kSlowFrames));
    EXPECT_DOUBLE_EQ(d.scale(), DrawingDensity::kStep);
    // Each step settles first, then counts a window.
    const int perStep = DrawingDensity::kSettleFrames + DrawingDensity::kWindowFrames;
    run(d, 20 * perStep, DrawingDensity::kWindowFrames);
    EXPECT_DOUBLE_EQ(d.scale(), kLowest);
    // Fast again, it is not raised: the density was too slow once.
    EXPECT_FALSE(run(d, 20 * perStep, 0));
    EXPECT_DOUBLE_EQ(d.scale(), kLowest);
}

TEST(DrawingDensity, OneLongFrameIsNoSlowDevice) {
    DrawingDensity d;
    run(d, DrawingDensity::kSettleFrames, 0);
    // A level's art read in one frame of half a second.
    EXPECT_FALSE(d.frame(500, kInterval, kLowest));
    EXPECT_FALSE(run(d, 10 * DrawingDensity::kWindowFrames, 0));
    EXPECT_EQ(d.scale(), 1);
}

}  // namespace
}  // namespace reel
