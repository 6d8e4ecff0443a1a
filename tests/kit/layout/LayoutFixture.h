#pragma once

#include "data/IO.h"
#include "kit/api/PlatformFixture.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"

namespace kh::test {

// The platform fixture with the device metrics, the layout records and the store reset
// too.
class LayoutFixture : public PlatformFixture {
  protected:
    void resetFacades() override {
        LayoutUtils::reset();
        GameInfo::reset();
        IO::reset();
        PlatformFixture::resetFacades();
    }
};

}  // namespace kh::test
