#pragma once

#include "reel/core/Value.h"

namespace kh {

// The host's more-games wall and its badge.
class AppWallAPI {
  public:
    static void showLogo();
    static void hideLogo();
    static void open();
    // The promoted apps, a list of records each with an `icon` address; null when the
    // host is missing or answers something that is not a list.
    static reel::Value getData();
};

}  // namespace kh
