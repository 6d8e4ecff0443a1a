#pragma once

#include <functional>
#include <string>

namespace kh::host {

// Where the host reports what it does: every toast, alert, advert and refused command
// gets a line, so a headless run can be read afterwards.
using LogSink = std::function<void(const std::string& line)>;

// Wall time in ms since the Unix epoch. Notifications are due at a wall time (they must
// survive a restart); tests pass a clock of their own.
using WallClock = std::function<double()>;

WallClock systemWallClock();

}  // namespace kh::host
