#pragma once

#include "reel/core/Value.h"

#include <nlohmann/json.hpp>

namespace kh::host {

// Values in the host's JSON files. Byte arrays become {"$bytes": "<base64>"} so that
// they come back as bytes; callables cannot be stored and become null; non-finite
// reals become null (JSON has no NaN).
nlohmann::json toJson(const reel::Value& value);
reel::Value fromJson(const nlohmann::json& json);

// One line of JSON; invalid UTF-8 in a text is replaced rather than throwing, since the
// texts come from the game and must never stop a log line.
std::string dumpLine(const nlohmann::json& json);

std::string base64Encode(const reel::Bytes& bytes);
// Nullopt when `text` is not valid base64.
std::optional<reel::Bytes> base64Decode(std::string_view text);

}  // namespace kh::host
