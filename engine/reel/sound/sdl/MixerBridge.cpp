#include "reel/sound/sdl/MixerBridge.h"

#include "reel/core/Loop.h"

#include <mutex>

namespace reel {

namespace {

struct Target {
    std::mutex mutex;
    Loop* loop = nullptr;
    std::weak_ptr<MixerBridge::Handler> handler;
};

Target& target() {
    static Target t;
    return t;
}

}  // namespace

bool MixerBridge::claim(Loop& loop, const std::shared_ptr<Handler>& handler) {
    Target& t = target();
    std::lock_guard lock(t.mutex);
    if (t.loop) return false;
    t.loop = &loop;
    t.handler = handler;
    return true;
}

void MixerBridge::release() {
    Target& t = target();
    std::lock_guard lock(t.mutex);
    t.loop = nullptr;
    t.handler.reset();
}

bool MixerBridge::claimed() {
    Target& t = target();
    std::lock_guard lock(t.mutex);
    return t.loop != nullptr;
}

void MixerBridge::channelFinished(int mixerChannel) {
    Target& t = target();
    // Held while posting, so release() cannot let the loop go away mid-post. The mixer
    // calls this with its audio lock held; nothing under this lock calls the mixer.
    std::lock_guard lock(t.mutex);
    if (!t.loop) return;
    t.loop->post([handler = t.handler, mixerChannel] {
        if (auto h = handler.lock()) (*h)(mixerChannel);
    });
}

}  // namespace reel
