#pragma once

#include "reel/core/Value.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace reel {

// Value <-> CBOR. Flags, ints, reals, texts, bytes (CBOR byte strings), lists and
// records round-trip exactly (an int stays an int, 1.0 stays a real). Callables cannot
// be serialised: encoding one fails with a reason.
std::optional<Bytes> encodeValue(const Value& value, std::string* error = nullptr);
// Fails (with a reason) on malformed CBOR, map keys that are not texts, or nesting
// deeper than kMaxValueDepth.
std::optional<Value> decodeValue(std::span<const std::uint8_t> cbor, std::string* error = nullptr);

// Deeper nesting than this is refused on decoding, so a hostile file cannot exhaust the
// stack; stored game objects are a few levels deep.
inline constexpr int kMaxValueDepth = 64;

}  // namespace reel
