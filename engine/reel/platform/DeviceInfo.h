#pragma once

#include "reel/platform/DeviceProfile.h"
#include "reel/platform/Environment.h"

#include <string>

namespace reel {

// Device facts as the game reads them: OS description, full-screen pixel size, density,
// locale code and the application descriptor text.
class DeviceInfo {
  public:
    DeviceInfo(DeviceProfile profile, std::string localeCode, std::string descriptorText);

    const DeviceProfile& profile() const { return profile_; }
    const std::string& osDescription() const { return profile_.osDescription; }
    int screenWidth() const { return profile_.screenWidth; }
    int screenHeight() const { return profile_.screenHeight; }
    double dpi() const { return profile_.dpi; }
    const std::string& locale() const { return locale_; }
    // The raw XML text of the application descriptor; empty when none could be read.
    const std::string& applicationDescriptor() const { return descriptor_; }

    // The window runner reports its drawable size (and the display's density, when it
    // knows one: dpi <= 0 keeps the current value). Ignored by fixed device profiles.
    void setWindowMetrics(int width, int height, double dpi = 0.0);

  private:
    DeviceProfile profile_;
    std::string locale_;
    std::string descriptor_;
};

// The locale code from LC_ALL, then LC_MESSAGES, then LANG: the language code in lower
// case ("de_DE.UTF-8" -> "de"), except Chinese, which keeps its region the way devices
// report it ("zh_CN" -> "zh-CN", "zh_TW" -> "zh-TW"). "C", "POSIX" or nothing -> "en".
std::string localeCodeFromEnvironment(const EnvLookup& env);

// "Linux 6.1.0" style text of the machine we run on (uname).
std::string desktopOsDescription();

}  // namespace reel
