#include "host/HostLog.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace kh::host {

WallClock systemWallClock() {
    return [] {
        using namespace std::chrono;
        return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
    };
}

std::string isoTime(double wallMs) {
    // Times past the year 9999 (a notification due in 1e300 seconds) are shown as its
    // end rather than overflowing the conversion to whole seconds.
    constexpr double kLastMs = 253402300799999.0;
    if (!std::isfinite(wallMs)) wallMs = 0;
    wallMs = std::clamp(wallMs, -kLastMs, kLastMs);
    const auto whole = static_cast<long long>(std::floor(wallMs / 1000.0));
    const auto millis = static_cast<int>(wallMs - static_cast<double>(whole) * 1000.0);
    const auto seconds = static_cast<std::time_t>(whole);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return buf;
}

}  // namespace kh::host
