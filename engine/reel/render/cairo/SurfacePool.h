#pragma once

#include "reel/render/cairo/CairoHandles.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace reel::cairo {

// The pixel buffers of cached art's surfaces, kept when a surface is destroyed so that
// the next surface of about that size takes one instead of asking the allocator again:
// a cache drawn again a pixel larger, or the caches of a screen that closed serving the
// art of the next. Only a little is kept, and not for long, so that the memory's peak
// stays where it was. Surfaces it made may outlive it (their buffers are then freed).
class SurfacePool {
  public:
    struct Settings {
        // Idle buffers kept at most, in bytes; the oldest go first.
        std::size_t maxIdleBytes = 2u << 20;
        // A buffer unused for more frames than this is freed.
        std::uint64_t maxIdleFrames = 120;
        // A buffer is taken for a surface that needs at least this share of it.
        double minUse = 0.8;
    };
    struct Stats {
        // Surfaces made, and how many of them took a kept buffer.
        std::uint64_t made = 0;
        std::uint64_t reused = 0;
        std::size_t idleBytes = 0;
    };

    SurfacePool();
    explicit SurfacePool(Settings settings);
    ~SurfacePool();
    SurfacePool(const SurfacePool&) = delete;
    SurfacePool& operator=(const SurfacePool&) = delete;

    // A transparent ARGB32 surface; null when the size is not drawable.
    SurfacePtr make(int width, int height);
    // Called once a frame: buffers kept too long go.
    void endFrame();
    Stats stats() const;

    // Shared with the surfaces it made, which give their buffers back to it.
    struct State;

  private:
    std::shared_ptr<State> state_;
};

// From `pool` when there is one, else a new surface of its own.
SurfacePtr makeSurface(SurfacePool* pool, int width, int height);

}  // namespace reel::cairo
