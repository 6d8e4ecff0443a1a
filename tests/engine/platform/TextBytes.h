#pragma once
// A text's bytes, for the stores and files the platform tests write.
#include "reel/core/Value.h"

#include <string_view>

namespace reel::test {

inline Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

}  // namespace reel::test
