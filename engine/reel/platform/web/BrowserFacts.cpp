#include "reel/platform/web/BrowserFacts.h"

#include <algorithm>
#include <cstdlib>
#include <emscripten/html5.h>
#include <memory>

// In web/library_kh.js: texts the page's navigator gives, as strings the caller frees.
extern "C" char* kh_browser_os();
extern "C" char* kh_browser_language();

namespace reel {

namespace {

std::string fromJs(char* text) {
    std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    return owned ? std::string(owned.get()) : std::string();
}

}  // namespace

std::string browserOsDescription() {
    return fromJs(kh_browser_os());
}

std::string browserLanguage() {
    return fromJs(kh_browser_language());
}

double browserDrawingRatio() {
    return std::clamp(emscripten_get_device_pixel_ratio(), 0.5, kMaxDrawingRatio);
}

}  // namespace reel
