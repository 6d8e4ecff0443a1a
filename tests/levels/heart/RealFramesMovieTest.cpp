// The real level as the game runs it (the movie, its art, a pointer path at 60 ticks a
// second): cached frames against full redraws, and what is left of the movie's art once
// the level has been left.
#include "RealLevel.h"
#include "reel/app/sdl/FrameCopy.h"
#include "reel/display/Stage.h"
#include "reel/render/Renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace kh::test {
namespace {

using bench::RealLevel;
using bench::RealPath;

struct FrameDifference {
    // Pixels off by more than an edge's anti-aliasing can be (some channel over 100).
    int far = 0;
    // Pixels off at all (some channel over 24).
    int near = 0;
};

FrameDifference compare(const reel::Image& a, const reel::Image& b) {
    FrameDifference d;
    if (a.width != b.width || a.height != b.height) return {a.width * a.height, 0};
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        int worst = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            worst = std::max(worst, std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                                             static_cast<int>((b.pixels[i] >> shift) & 0xFF)));
        }
        d.far += worst > 100;
        d.near += worst > 24;
    }
    return d;
}

struct PathCase {
    const char* name;
    RealPath path;
};

class RealFramesTest : public ::testing::TestWithParam<PathCase> {};

// Cached art is copied to whole pixels and lags a change of scale by up to a pixel:
// edges may differ, in a thin rim of them; stale or misplaced art would cover areas.
// Art stretched while it moves takes the nearest pixel's colour, which moves its edges
// by up to half a pixel more: that rim may be twice as wide, while it moves.
// Four seconds of play take in a breath of the cat, a shock and its bounce, and parts
// drawn as one piece and then part by part again.
TEST_P(RealFramesTest, CachedFramesMatchAFullRedrawWithinTheEdges) {
    constexpr int kWidth = 750, kHeight = 1024;
    RealLevel level(kWidth, kHeight, true);
    reel::RendererOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.caching = false;
    const auto full = reel::createRenderer(options);
    level.prepare(GetParam().path);
    int compared = 0;
    for (int frame = 1; frame <= 240; ++frame) {
        if (!level.frame(GetParam().path)) break;
        if (frame % 10 != 0) continue;
        full->invalidate();
        full->render(level.stage());
        const FrameDifference d = compare(level.renderer().frameImage(), full->frameImage());
        EXPECT_LE(d.far, kWidth * kHeight / 1000) << "frame " << frame;
        const bool moving = level.renderer().lastStats().rough > 0;
        EXPECT_LE(d.near, kWidth * kHeight / (moving ? 50 : 100)) << "frame " << frame;
        ++compared;
    }
    EXPECT_GE(compared, 2);
}

// The window takes only the damaged rectangles of each frame: after every frame of real
// play its pixels are exactly those of a whole copy, with the picture placed inside a
// larger window (a letterboxed picture) as well as filling it.
TEST_P(RealFramesTest, DamagedRectanglesInTheWindowMatchAWholeCopyExactly) {
    constexpr int kWidth = 750, kHeight = 1024;
    RealLevel level(kWidth, kHeight, true);
    level.prepare(GetParam().path);
    struct Window {
        reel::PictureOffset at;
        int width, height;
        std::vector<std::uint32_t> rects, whole;
        reel::FrameCopy copy;
        reel::PixelTarget target(std::vector<std::uint32_t>& px) {
            px.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
            return {px.data(), width, height, width * 4};
        }
    };
    Window windows[] = {{{0, 0}, kWidth, kHeight, {}, {}, {}},
                        {{60, 16}, kWidth + 120, kHeight + 32, {}, {}, {}}};
    level.renderer().render(level.stage());
    for (Window& w : windows)
        w.copy.copy(level.renderer().frame(), {}, true, w.target(w.rects), w.at);
    int partial = 0;
    for (int frame = 1; frame <= 240; ++frame) {
        if (!level.frame(GetParam().path)) break;
        const reel::FrameView f = level.renderer().frame();
        const auto& damage = level.renderer().damage();
        if (damage.empty()) continue;
        ++partial;
        for (Window& w : windows) {
            w.copy.copy(f, damage, false, w.target(w.rects), w.at);
            reel::FrameCopy whole;
            whole.copy(f, {}, true, w.target(w.whole), w.at);
            ASSERT_TRUE(w.rects == w.whole) << "frame " << frame << ", picture at " << w.at.x;
        }
    }
    EXPECT_GE(partial, 10);
}

INSTANTIATE_TEST_SUITE_P(Paths, RealFramesTest,
                         ::testing::Values(PathCase{"Carry", RealPath::Carry},
                                           PathCase{"Clean", RealPath::Clean},
                                           PathCase{"FadeIn", RealPath::FadeIn}),
                         [](const auto& p) { return std::string(p.param.name); });

// Leaving the level lets go of everything built from the movie's art: nothing in the
// game's process-wide registries keeps a clip, a picture or a sound of it.
TEST(RealLevelMemoryTest, NothingHoldsTheMovieArtOnceTheLevelIsLeft) {
    RealLevel level(375, 512, true);
    level.prepare(RealPath::Clean);
    for (int frame = 0; frame < 300 && level.frame(RealPath::Clean); ++frame) {
    }
    level.prepare(RealPath::Carry);
    for (int frame = 0; frame < 60; ++frame) level.frame(RealPath::Carry);
    EXPECT_EQ(level.artOwnersAfterLeaving(), 0);
    // And a second play of the level lets go the same way.
    level.prepare(RealPath::Carry);
    for (int frame = 0; frame < 30; ++frame) level.frame(RealPath::Carry);
    EXPECT_EQ(level.artOwnersAfterLeaving(), 0);
}

}  // namespace
}  // namespace kh::test
