#pragma once

#include "host/DesktopHost.h"

namespace reel {
class Loop;
class Platform;
}  // namespace reel

namespace kh::host {

// The host's environment on the engine's platform: its private folder, its link opener
// and the process-wide service slot. `log` empty: lines go to standard error.
HostEnvironment platformEnvironment(reel::Platform& platform, reel::Loop& loop, LogSink log = {});

}  // namespace kh::host
