#include "reel/platform/web/BrowserFacts.h"

#include <cstdlib>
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

}  // namespace reel
