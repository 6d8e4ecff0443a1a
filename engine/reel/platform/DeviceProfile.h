#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reel {

// How a device reports itself: operating-system text, full-screen size in pixels (in
// the device's natural orientation) and density. The desktop profile follows the
// window's drawable size instead of fixed numbers.
struct DeviceProfile {
    std::string name;
    std::string osDescription;
    int screenWidth = 0;   // pixels
    int screenHeight = 0;  // pixels
    double dpi = 96.0;     // dots per inch
    bool followsWindow = false;
};

// Profiles selectable by name: "desktop" (the default), "phone", "tablet", "iphone",
// "ipad".
const std::vector<DeviceProfile>& deviceProfiles();
std::optional<DeviceProfile> findDeviceProfile(std::string_view name);

}  // namespace reel
