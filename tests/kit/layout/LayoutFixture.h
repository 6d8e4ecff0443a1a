#pragma once

#include "kit/api/PlatformFixture.h"

namespace kh::test {

// The platform fixture, for the device metrics and the layout records.
using LayoutFixture = PlatformFixture;

}  // namespace kh::test
