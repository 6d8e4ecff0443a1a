#pragma once

#include "kit/api/PlatformFixture.h"

namespace kh::test {

// The platform fixture, for the device metrics and the layout records.
using LayoutFixture = PlatformFixture;

// An application descriptor asking for the portrait screen.
constexpr const char* kPortrait = "<id>a.b</id><aspectRatio>portrait</aspectRatio>";
// How near two computed coordinates must be to count as one.
constexpr double kEps = 1e-9;

}  // namespace kh::test
