/*
 * Gives a wall clock that reads the system time afresh on each call, as fractional milliseconds
 * since the Unix epoch.
 */
#include "host/HostLog.h"

#include <chrono>

namespace kh::host {

WallClock systemWallClock() {
    return [] {
        using namespace std::chrono;
        return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
    };
}

}  // namespace kh::host
