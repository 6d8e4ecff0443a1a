#include "reel/sound/sdl/QuietAlsa.h"

#include <dlfcn.h>

namespace reel {

namespace {

// ALSA's snd_lib_error_handler_t; the trailing arguments are a printf list.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetHandler = int (*)(AlsaErrorHandler);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quietAlsaErrors() {
    // Kept open for the run: the handler must outlive every ALSA call SDL makes.
    static void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(&ignoreAlsaError);
}

}  // namespace reel
