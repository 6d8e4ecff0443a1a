/*
 * Walks JSON text once, byte by byte, tracking open brackets, the line number and the line's
 * start. Strings and comments are consumed by inner loops, so brackets inside them don't count;
 * the first bracket past the limit ends the scan with its place.
 */
#include "reel/core/JsonNesting.h"

namespace reel {

std::optional<JsonNestingExcess> findJsonNestingBeyond(std::string_view json, int maxDepth) {
    int depth = 0;
    int line = 1;
    std::size_t lineStart = 0;
    const std::size_t n = json.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = json[i];
        if (c == '\n') {
            ++line;
            lineStart = i + 1;
        } else if (c == '"') {
            // A string runs to the next unescaped quote (or the end: the parser reports it).
            for (++i; i < n && json[i] != '"'; ++i) {
                if (json[i] == '\\')
                    ++i;
                else if (json[i] == '\n')
                    ++line, lineStart = i + 1;
            }
        } else if (c == '/' && i + 1 < n && json[i + 1] == '/') {
            while (i < n && json[i] != '\n') ++i;
            // The outer loop's ++i is about to step past this newline, so it must be counted here.
            if (i < n) ++line, lineStart = i + 1;
        } else if (c == '/' && i + 1 < n && json[i + 1] == '*') {
            for (i += 2; i < n && !(json[i] == '*' && i + 1 < n && json[i + 1] == '/'); ++i)
                if (json[i] == '\n') ++line, lineStart = i + 1;
            // Moves from the closing '*' to its '/'; the outer ++i then leaves the comment.
            ++i;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return JsonNestingExcess{i, line, static_cast<int>(i - lineStart) + 1};
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
        }
    }
    return std::nullopt;
}

std::string jsonNestingMessage(const JsonNestingExcess& excess, int maxDepth) {
    return "lists and records nested deeper than " + std::to_string(maxDepth) + " levels (line " +
           std::to_string(excess.line) + ", column " + std::to_string(excess.column) + ")";
}

}  // namespace reel
