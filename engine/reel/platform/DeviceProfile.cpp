#include "reel/platform/DeviceProfile.h"

#include "reel/platform/DeviceInfo.h"

namespace reel {

const std::vector<DeviceProfile>& deviceProfiles() {
    // Sizes in the devices' natural (portrait) orientation, as their full-screen
    // queries report them.
    static const std::vector<DeviceProfile> profiles = {
        {"desktop", "", 750, 1024, 96.0, true},
        // A 6.1-inch Android phone.
        {"phone", "Android 13", 1080, 1920, 420.0, false},
        // A 10-inch Android tablet.
        {"tablet", "Android 13", 1620, 2160, 264.0, false},
        // iPhone 8-class: 750 x 1334 at 326 dpi.
        {"iphone", "iPhone OS 16.6 iPhone10,4", 750, 1334, 326.0, false},
        // 9.7-inch iPad: 1536 x 2048 at 264 dpi.
        {"ipad", "iPhone OS 16.6 iPad7,5", 1536, 2048, 264.0, false},
    };
    return profiles;
}

std::optional<DeviceProfile> findDeviceProfile(std::string_view name) {
    for (const DeviceProfile& profile : deviceProfiles()) {
        if (profile.name == name) {
            DeviceProfile found = profile;
            // The desktop reports the machine it really runs on.
            if (found.followsWindow && found.osDescription.empty()) {
                found.osDescription = desktopOsDescription();
            }
            return found;
        }
    }
    return std::nullopt;
}

}  // namespace reel
