/*
 * Joins uname's system name and release with a space; a failed call gives "Linux".
 */
#include "reel/platform/DeviceInfo.h"

#include <sys/utsname.h>

namespace reel {

std::string desktopOsDescription() {
    utsname info{};
    if (uname(&info) != 0) {
        return "Linux";
    }
    return std::string(info.sysname) + " " + info.release;
}

}  // namespace reel
