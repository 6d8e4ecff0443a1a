/*
 * Turns the issues found in an art library into one text: each issue's known parts are joined with
 * ": ", and the issues with line breaks.
 */
#include "reel/art/ArtError.h"

namespace reel {

namespace {

std::string joined(const std::vector<ArtIssue>& issues) {
    std::string out;
    for (const ArtIssue& issue : issues) {
        if (!out.empty()) out += '\n';
        out += issue.toString();
    }
    return out;
}

}  // namespace

std::string ArtIssue::toString() const {
    std::string out;
    auto part = [&out](const std::string& text) {
        if (text.empty()) return;
        if (!out.empty()) out += ": ";
        out += text;
    };
    part(file);
    if (!library.empty()) part("library " + library);
    if (!symbol.empty()) part("symbol " + symbol);
    part(where);
    part(message);
    return out;
}

// The base is initialised before the member, so the text is built before `issues` is moved from.
ArtError::ArtError(std::vector<ArtIssue> issues)
    : std::runtime_error(joined(issues)), issues_(std::move(issues)) {}

}  // namespace reel
