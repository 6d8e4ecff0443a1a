#include "reel/render/cairo/SurfacePool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>

namespace reel::cairo {

struct SurfacePool::State {
    struct Buffer {
        unsigned char* data = nullptr;
        std::size_t capacity = 0;
        // The frame it was given back in.
        std::uint64_t frame = 0;
    };
    Settings settings;
    Stats stats;
    std::uint64_t frame = 0;
    // Oldest first.
    std::deque<Buffer> idle;

    ~State() {
        for (const Buffer& b : idle) std::free(b.data);
    }

    // The smallest kept buffer that holds `bytes` without wasting much of itself.
    unsigned char* take(std::size_t bytes, std::size_t& capacity) {
        auto best = idle.end();
        for (auto it = idle.begin(); it != idle.end(); ++it) {
            if (it->capacity < bytes ||
                static_cast<double>(bytes) < settings.minUse * static_cast<double>(it->capacity))
                continue;
            if (best == idle.end() || it->capacity < best->capacity) best = it;
        }
        if (best == idle.end()) return nullptr;
        unsigned char* data = best->data;
        capacity = best->capacity;
        stats.idleBytes -= capacity;
        idle.erase(best);
        return data;
    }

    void give(unsigned char* data, std::size_t capacity) {
        if (capacity > settings.maxIdleBytes) {
            std::free(data);
            return;
        }
        idle.push_back({data, capacity, frame});
        stats.idleBytes += capacity;
        while (stats.idleBytes > settings.maxIdleBytes) dropOldest();
    }

    void dropOldest() {
        stats.idleBytes -= idle.front().capacity;
        std::free(idle.front().data);
        idle.pop_front();
    }

    void endFrame() {
        ++frame;
        while (!idle.empty() && frame - idle.front().frame > settings.maxIdleFrames) dropOldest();
    }
};

namespace {

// What a pooled surface carries: its buffer goes back to the pool when it is destroyed.
struct Lease {
    std::shared_ptr<SurfacePool::State> state;
    unsigned char* data = nullptr;
    std::size_t capacity = 0;
};

const cairo_user_data_key_t kLeaseKey{};

}  // namespace

SurfacePool::SurfacePool() : SurfacePool(Settings{}) {}

SurfacePool::SurfacePool(Settings settings) : state_(std::make_shared<State>()) {
    state_->settings = settings;
}

SurfacePool::~SurfacePool() = default;

void SurfacePool::endFrame() {
    state_->endFrame();
}

SurfacePool::Stats SurfacePool::stats() const {
    return state_->stats;
}

SurfacePtr SurfacePool::make(int width, int height) {
    // Cairo draws on nothing wider or taller than this; asking the allocator first would
    // reserve a buffer no surface can use (and a sanitizer stops the program at the ask).
    constexpr int kMaxSide = 32767;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (stride <= 0) return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    std::size_t capacity = bytes;
    unsigned char* data = state_->take(bytes, capacity);
    if (data) {
        std::memset(data, 0, bytes);
        ++state_->stats.reused;
    } else {
        // Fresh pages come cleared from the system.
        data = static_cast<unsigned char*>(std::calloc(bytes, 1));
        if (!data) return nullptr;
    }
    SurfacePtr s(
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, stride));
    auto* lease = new Lease{state_, data, capacity};
    const auto giveBack = [](void* p) {
        std::unique_ptr<Lease> held(static_cast<Lease*>(p));
        held->state->give(held->data, held->capacity);
    };
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(s.get(), &kLeaseKey, lease, giveBack) != CAIRO_STATUS_SUCCESS) {
        s.reset();
        delete lease;
        std::free(data);
        return nullptr;
    }
    ++state_->stats.made;
    return s;
}

SurfacePtr makeSurface(SurfacePool* pool, int width, int height) {
    return pool ? pool->make(width, height) : makeSurface(width, height);
}

}  // namespace reel::cairo
