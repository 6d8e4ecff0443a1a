#pragma once

// The engine's one UTF-8 decoder and encoder, by the names the text code uses.
#include "reel/core/Utf8.h"

namespace reel::cairo {

using reel::appendUtf8;
using reel::decodeUtf8;
using reel::kReplacementChar;

}  // namespace reel::cairo
