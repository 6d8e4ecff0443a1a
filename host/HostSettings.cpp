/*
 * Turns host flags and their values into HostSettings fields. applyHostFlag finds the flag by
 * exact name in a fixed table, whose entries pair the name with the wording for an error and a
 * setter. The setter checks the value and writes the field only when it is usable, so a refused
 * value leaves the settings as they were. An empty result means success; otherwise the text is the
 * error to report.
 */
#include "host/HostSettings.h"

#include <array>
#include <charconv>
#include <functional>

namespace kh::host {

std::optional<AdMode> parseAdMode(std::string_view text) {
    if (text == "off") return AdMode::Off;
    if (text == "placeholder") return AdMode::Placeholder;
    return std::nullopt;
}

// The outer optional is empty for unusable text, the inner one for "never". So "250" gives 250.0,
// "never" gives a present but empty delay, and "-5" or "" gives no result.
std::optional<std::optional<double>> parseInstallDelay(std::string_view text) {
    if (text == "never") return std::optional<double>{};
    long long ms = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, ms);
    // from_chars stops at the first character that is not part of the number, so without the ptr
    // check "10ms" would pass as 10. A number too large for long long is reported through ec.
    if (text.empty() || ec != std::errc() || ptr != end || ms < 0) return std::nullopt;
    return std::optional<double>(static_cast<double>(ms));
}

namespace {

using FlagSetter = std::function<bool(HostSettings&, std::string_view)>;

struct Flag {
    std::string_view name;
    std::string_view expects;
    FlagSetter set;
};

bool setPath(std::string& field, std::string_view value) {
    if (value.empty()) return false;
    field = std::string(value);
    return true;
}

const std::array<Flag, 5>& flags() {
    static const std::array<Flag, 5> table = {{
        {"--analytics-log", "a file",
         [](HostSettings& s, std::string_view v) { return setPath(s.analyticsLog, v); }},
        {"--host-config", "a file",
         [](HostSettings& s, std::string_view v) { return setPath(s.configFile, v); }},
        {"--data-dir", "a folder",
         [](HostSettings& s, std::string_view v) { return setPath(s.dataDir, v); }},
        {"--ads", "off or placeholder",
         [](HostSettings& s, std::string_view v) {
             auto mode = parseAdMode(v);
             if (mode) s.ads = *mode;
             return mode.has_value();
         }},
        {"--host-delay", "a whole number of ms or never",
         [](HostSettings& s, std::string_view v) {
             auto delay = parseInstallDelay(v);
             // This may store an empty delay: "never" parses successfully and clears the field.
             if (delay) s.installDelayMs = *delay;
             return delay.has_value();
         }},
    }};
    return table;
}

}  // namespace

std::optional<std::string> applyHostFlag(HostSettings& settings, std::string_view flag,
                                         std::string_view value) {
    for (const Flag& f : flags()) {
        if (f.name != flag) continue;
        if (f.set(settings, value)) return std::nullopt;
        return std::string(flag) + " expects " + std::string(f.expects) + ", not \"" +
               std::string(value) + "\"";
    }
    return "unknown host flag " + std::string(flag);
}

}  // namespace kh::host
