/*
 * Keeps the device facts handed over at start and derives a locale code from the environment. Only
 * the screen size and density can change later, through setWindowMetrics.
 */
#include "reel/platform/DeviceInfo.h"

#include <algorithm>
#include <cctype>

namespace reel {

DeviceInfo::DeviceInfo(DeviceProfile profile, std::string localeCode, std::string descriptorText)
    : profile_(std::move(profile)),
      locale_(std::move(localeCode)),
      descriptor_(std::move(descriptorText)) {}

void DeviceInfo::setWindowMetrics(int width, int height, double dpi) {
    // A size that is not positive drops the whole report, density included.
    if (!profile_.followsWindow || width <= 0 || height <= 0) {
        return;
    }
    profile_.screenWidth = width;
    profile_.screenHeight = height;
    if (dpi > 0.0) {
        profile_.dpi = dpi;
    }
}

std::string localeCodeFromEnvironment(const EnvLookup& env) {
    std::string raw;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // An empty lookup function counts as nothing set, and an empty variable falls through to
        // the next name.
        if (auto value = env ? env(name) : std::nullopt; value && !value->empty()) {
            raw = *value;
            break;
        }
    }
    // "zh_CN.UTF-8@variant": drop the encoding and modifier first.
    raw = raw.substr(0, raw.find_first_of(".@"));
    std::string language;
    std::size_t i = 0;
    while (i < raw.size() && std::isalpha(static_cast<unsigned char>(raw[i])) != 0) {
        language.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(raw[i]))));
        ++i;
    }
    // The letters before the first other character must number two or three; "C" has one and
    // "POSIX" five.
    if (language.size() < 2 || language.size() > 3) {
        return "en";  // "C", "POSIX", empty or unreadable
    }
    if (language == "zh" && i < raw.size() && (raw[i] == '_' || raw[i] == '-')) {
        std::string region;
        for (++i; i < raw.size() && std::isalpha(static_cast<unsigned char>(raw[i])) != 0; ++i) {
            region.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(raw[i]))));
        }
        // Only a two-letter region is kept: "zh_Hant_TW" reads "HANT" and gives plain "zh".
        if (region.size() == 2) {
            return language + "-" + region;
        }
    }
    return language;
}

}  // namespace reel
