#pragma once

#include <string>
#include <vector>

namespace reel::cairo {

// What text needs of a font: its families in order of preference and the languages it
// must cover ("en", "zh-cn"), regular or bold.
struct FontRequest {
    std::vector<std::string> families;
    std::vector<std::string> languages;
    bool bold = false;
    // Folders to look in instead of the system's fonts (for a game that brings its own);
    // empty: the fonts fontconfig knows.
    std::vector<std::string> folders;
};

struct FoundFont {
    std::string file;
    // The face inside the file (a collection such as a .ttc holds several).
    int index = 0;
    std::string family;
    // The face is a regular one standing in for the bold asked for: embolden it.
    bool emboldened = false;
};

// The font the system's font configuration chooses for `request`: the first family that
// is installed and covers the languages, else any installed font that covers them (on a
// system without the families named, Chinese still finds a Chinese font). Empty when no
// font covers the languages, or where the build has no font configuration (the browser
// finds its fonts where its package put them).
std::vector<FoundFont> findFonts(const FontRequest& request);
inline FoundFont findFont(const FontRequest& request) {
    auto found = findFonts(request);
    return found.empty() ? FoundFont{} : found.front();
}

}  // namespace reel::cairo
