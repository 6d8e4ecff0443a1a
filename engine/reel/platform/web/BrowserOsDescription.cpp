#include "reel/platform/DeviceInfo.h"
#include "reel/platform/web/BrowserFacts.h"

namespace reel {

// In a browser the machine is the one the page reports, not the virtual one.
std::string desktopOsDescription() {
    return browserOsDescription();
}

}  // namespace reel
