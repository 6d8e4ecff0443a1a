/*
 * Picks the sound backend: one asked for by name is built or its exception reaches the caller,
 * while Auto tries SDL and settles for silence on a SoundError.
 */
#include "reel/sound/SoundFactory.h"

#include "reel/sound/SoundError.h"
#include "reel/sound/sdl/SdlSoundSystem.h"
#include "reel/sound/silent/SilentSoundSystem.h"

namespace reel {

std::unique_ptr<SoundSystem> makeSoundSystem(Loop& loop, SoundBackend backend,
                                             std::string* fallbackReason) {
    switch (backend) {
        case SoundBackend::Silent:
            return std::make_unique<SilentSoundSystem>(loop);
        case SoundBackend::Sdl:
            return std::make_unique<SdlSoundSystem>(loop);
        case SoundBackend::Auto:
            break;
    }
    try {
        return std::make_unique<SdlSoundSystem>(loop);
    } catch (const SoundError& e) {
        // Written only on this path, so the caller's string keeps its old content when SDL opens.
        if (fallbackReason) *fallbackReason = e.what();
        return std::make_unique<SilentSoundSystem>(loop);
    }
}

}  // namespace reel
