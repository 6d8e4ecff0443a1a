#pragma once

#include <memory>
#include <string>

namespace reel {

class Loop;
class SoundSystem;

enum class SoundBackend {
    Auto,    // SDL_mixer when an audio device opens, else silent
    Sdl,     // SDL_mixer or a SoundError
    Silent,  // never audible, exact state for tests and headless runs
};

// The one place that picks a backend (defined with the SDL backend). With Auto, the
// reason SDL_mixer could not be opened goes to `fallbackReason` when given, so the
// caller can log it; the game then runs silently instead of stopping.
std::unique_ptr<SoundSystem> makeSoundSystem(Loop& loop, SoundBackend backend = SoundBackend::Auto,
                                             std::string* fallbackReason = nullptr);

}  // namespace reel
