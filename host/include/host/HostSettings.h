#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kh::host {

enum class AdMode { Off, Placeholder };

// How the desktop host behaves. The application maps its command-line flags onto these
// fields; every default is what a player running the game plainly expects.
struct HostSettings {
    // Analytics events, one JSON line each. Empty: "analytics.jsonl" in the private folder.
    std::string analyticsLog;
    // The host's settings file (platform facts, the more-games list, the remote
    // configuration). Empty: the built-in defaults.
    std::string configFile;
    AdMode ads = AdMode::Off;
    // When the service function goes into the named slot, in ms of the game clock after
    // start(): 0 at once, nullopt never (to watch the game's bridge queue and give up).
    std::optional<double> installDelayMs = 0.0;
    // The private folder the host keeps its files in. Empty: the platform's own.
    std::string dataDir;
    // Where home-screen shortcuts go. Empty: $XDG_DATA_HOME/applications, else
    // ~/.local/share/applications.
    std::string applicationsDir;
    // How long after the game registers its handler the remote configuration arrives,
    // in ms of the game clock: a real host fetches it over the network first.
    double remoteConfigDelayMs = 500.0;
    // Size of the stage the host's layer covers, in stage units.
    double stageWidth = 375.0;
    double stageHeight = 512.0;
};

// Sets the field behind one of the host's command-line flags: "--analytics-log FILE",
// "--host-config FILE", "--ads off|placeholder", "--host-delay MS|never", "--data-dir DIR".
// Returns an error text for an unknown flag or a value it cannot use, else nullopt.
std::optional<std::string> applyHostFlag(HostSettings& settings, std::string_view flag,
                                         std::string_view value);

// Readers for the flag values; each gives nullopt for a value it does not understand,
// so the application can report the flag and its value.
std::optional<AdMode> parseAdMode(std::string_view text);
// "never", or a whole number of milliseconds (0 and up).
std::optional<std::optional<double>> parseInstallDelay(std::string_view text);

}  // namespace kh::host
