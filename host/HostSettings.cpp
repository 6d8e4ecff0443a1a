#include "host/HostSettings.h"

#include <charconv>

namespace kh::host {

std::optional<AdMode> parseAdMode(std::string_view text) {
    if (text == "off") return AdMode::Off;
    if (text == "placeholder") return AdMode::Placeholder;
    return std::nullopt;
}

std::optional<std::optional<double>> parseInstallDelay(std::string_view text) {
    if (text == "never") return std::optional<double>{};
    long long ms = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, ms);
    if (text.empty() || ec != std::errc() || ptr != end || ms < 0) return std::nullopt;
    return std::optional<double>(static_cast<double>(ms));
}

}  // namespace kh::host
