#pragma once

#include "data/IO.h"
#include "kit/api/PlatformFixture.h"

namespace kh::test {

// The platform fixture with the key-value store reset too.
class DataFixture : public PlatformFixture {
  protected:
    void resetFacades() override {
        IO::reset();
        PlatformFixture::resetFacades();
    }

    reel::SharedStore& fallback() { return platform->sharedStore(IO::FILE_NAME); }
};

}  // namespace kh::test
