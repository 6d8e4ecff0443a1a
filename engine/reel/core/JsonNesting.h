#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace reel {

// Where a JSON text first opens more nested lists and records than a reader allows.
struct JsonNestingExcess {
    std::size_t byte = 0;
    int line = 1;
    int column = 1;
};

// Readers that walk a JSON tree recurse once per level, so a hostile file of a hundred
// thousand nested lists would exhaust the stack. This scans the text without recursion
// (strings and // or /* */ comments skipped) before any tree is built.
std::optional<JsonNestingExcess> findJsonNestingBeyond(std::string_view json, int maxDepth);

// "lists and records nested deeper than 64 levels (line 3, column 17)".
std::string jsonNestingMessage(const JsonNestingExcess& excess, int maxDepth);

}  // namespace reel
