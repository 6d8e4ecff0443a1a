#pragma once

#include "data/IO.h"
#include "kit/api/PlatformFixture.h"

namespace kh::test {

// The platform fixture with a look at the key-value store's plain fallback.
class DataFixture : public PlatformFixture {
  protected:
    reel::SharedStore& fallback() { return platform->sharedStore(IO::FILE_NAME); }
};

}  // namespace kh::test
