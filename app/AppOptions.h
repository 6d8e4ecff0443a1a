#pragma once

#include "AutoplaySettings.h"
#include "host/HostSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kh::app {

// Everything the command line can set. Defaults are what a player running the game
// with no flags expects: a window, sound on, the device's own screen.
struct AppOptions {
    bool headless = false;
    bool fullscreen = false;
    int windowWidth = 750;
    int windowHeight = 1024;
    int ticksPerSecond = 60;
    // Headless: how many ticks to run when no script is given.
    std::int64_t ticks = 600;
    std::string script;
    // Headless: a picture of the last frame.
    std::string screenshot;
    // Window: each frame's tick, render and present times as lines.
    std::string frameStats;
    // Headless: the pointer input played, written as a script (to play it in a window).
    std::string recordScript;
    std::string device = "desktop";
    // "en" or "zh"; empty: as the locale says.
    std::string language;
    // The game without the play aids (the doctor's voice, the shell screens' music, the
    // growing idle hints), as its design first described it.
    bool classic = false;
    bool silent = false;
    // The game's debug flag: wipes the store at start, shortens reminders.
    bool debug = false;
    std::string dataDir;
    kh::host::HostSettings host;
    bool help = false;
    bool version = false;
    // Headless play by pointer input from the start screen through the chosen levels.
    bool autoplay = false;
    AutoplaySettings autoplaySettings;
};

// Reads the arguments after the program name; an error text names the flag at fault.
std::optional<std::string> parseArguments(const std::vector<std::string>& args,
                                          AppOptions& options);
std::string usageText();

}  // namespace kh::app
