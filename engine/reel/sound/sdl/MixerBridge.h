#pragma once

#include <functional>
#include <memory>

namespace reel {

class Loop;

// SDL_mixer reports a finished channel through one process-wide C callback without user
// data, on the audio thread. This is the one place that holds who listens: the callback
// posts the channel number onto the owner's loop, so the handler runs on the loop's
// thread. Only one owner at a time, since the mixer itself is one per process.
class MixerBridge {
  public:
    using Handler = std::function<void(int mixerChannel)>;

    // Makes `loop` and `handler` the receivers; false when another owner holds the bridge.
    // The handler is held weakly: once it is gone, notices already posted do nothing.
    static bool claim(Loop& loop, const std::shared_ptr<Handler>& handler);
    static void release();
    static bool claimed();

    // The callback given to Mix_ChannelFinished; safe on any thread.
    static void channelFinished(int mixerChannel);
};

}  // namespace reel
