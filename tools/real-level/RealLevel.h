#pragma once

#include "reel/render/Renderer.h"

namespace reel {
class Stage;
}

#include <memory>
#include <vector>

namespace kh::bench {

// What the child does in the frames a real-level case measures.
enum class RealPath {
    // Carries tool 1 in loops over the breathing cat, away from its spot.
    Carry,
    // Holds tool 1 over its spot, wiggling, until the spot has cleaned.
    Clean,
    // The level's root fading in after the movie has loaded.
    FadeIn,
};

// Frame and tick costs of one run, in milliseconds.
struct RealFrameTimes {
    std::vector<double> render;
    std::vector<double> tick;
    long long damagedPixels = 0;
};

// The game as the shell runs it at 60 ticks a second: the interface art, the level
// module loading the real level movie (program and art) through the movie loader, a
// renderer of the given size and caching, and pointer input along a real path. Every
// frame, measured or not, is a tick and a render.
class RealLevel {
  public:
    // `fastMotionFilter`: RendererOptions::fastMotionFilter of the screen's renderer.
    RealLevel(int width, int height, bool caching, int level = 1, bool fastMotionFilter = true);
    ~RealLevel();
    RealLevel(const RealLevel&) = delete;
    RealLevel& operator=(const RealLevel&) = delete;

    // Brings the level to the first frame of `path` (entering it anew when the last
    // path ran out), then ticks and draws `frames` frames of it, timing each.
    void run(RealPath path, int frames, RealFrameTimes& times);

    // The level played into the state where `path` starts, without timing (the pixel
    // tests compare frames from here).
    void prepare(RealPath path);
    // One tick and one render along `path`; false when the path has run out.
    bool frame(RealPath path, double* tickMs = nullptr, double* renderMs = nullptr);

    reel::Renderer& renderer();
    reel::Stage& stage();
    // Leaves the level (as the home button does), entering it again at the next prepare.
    void leave();
    // Leaves the level, lets a few frames pass and counts the owners that still hold the
    // art libraries the level's movie brought (its own and the level library it extends).
    long artOwnersAfterLeaving();

  private:
    struct World;
    std::unique_ptr<World> world_;
};

// Median and 95th percentile of `values` (sorted in place).
double percentile(std::vector<double>& values, double p);

}  // namespace kh::bench
