/*
 * Turns a level list such as "2-3,1" into level numbers, part by part between commas, and refuses
 * the whole list at its first bad part.
 */
#include "AutoplaySettings.h"

#include <charconv>

namespace kh::app {

namespace {

std::optional<int> parseLevel(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Parsing stops at the first character that is no digit, so "3x" leaves ptr short of end; an
    // empty part sets ec.
    if (ec != std::errc() || ptr != end || value < 1 || value > kLevelCount) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::vector<int>> parseLevelList(std::string_view text) {
    std::vector<int> levels;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view part = text.substr(0, comma);
        const std::size_t dash = part.find('-');
        const auto first = parseLevel(part.substr(0, dash));
        if (!first) return std::nullopt;
        int last = *first;
        if (dash != std::string_view::npos) {
            const auto to = parseLevel(part.substr(dash + 1));
            if (!to || *to < *first) return std::nullopt;
            last = *to;
        }
        for (int level = *first; level <= last; ++level) levels.push_back(level);
        if (comma == std::string_view::npos) break;
        // After "2-3" has given 2 and 3, this leaves "1"; a trailing comma leaves an empty part,
        // which is refused.
        text.remove_prefix(comma + 1);
    }
    return levels;
}

}  // namespace kh::app
