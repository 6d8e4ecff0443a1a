/*
 * Turns script text into a list of commands that a runner can execute without further checks of
 * syntax. Loading reads the whole file and hands it to the parser, which takes one line at a time,
 * cuts the comment, splits the rest into words and checks them by verb. The first bad line ends
 * the parse and discards the commands gathered so far. Waits are stored in ticks, so the tick
 * length given here must be that of the engine that plays the script.
 */
#include "reel/app/headless/PointerScript.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace reel {

namespace {

// A wait longer than this (about four hours at 60 ticks a second) is a typo.
constexpr std::int64_t kMaxWaitTicks = 1'000'000;

// Accepts a word only if strtod consumes it whole: "12px" stops at 'p' and fails. errno is cleared
// first because strtod sets it on a range error but never resets it, and isfinite turns away "inf"
// and "nan", which strtod reads happily.
bool number(const std::string& word, double& out) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    // A carriage return is whitespace to the stream, so lines ending in CRLF split like the
    // others.
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

std::optional<PointerScript> PointerScript::parse(std::string_view text, double tickMs,
                                                  std::string* error) {
    PointerScript script;
    std::istringstream in{std::string(text)};
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& why) -> std::optional<PointerScript> {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // The cut is made wherever '#' stands, even inside a word, so a file name cannot contain
        // one.
        const std::size_t hash = raw.find('#');
        const std::vector<std::string> w =
            words(hash == std::string::npos ? raw : raw.substr(0, hash));
        if (w.empty()) continue;
        ScriptCommand cmd;
        cmd.line = lineNo;
        const std::string& verb = w[0];
        if (verb == "press" || verb == "move" || verb == "release") {
            if (w.size() != 3 || !number(w[1], cmd.x) || !number(w[2], cmd.y))
                return fail(verb + " needs two numbers: " + verb + " X Y");
            cmd.kind = verb == "press"  ? ScriptCommand::Kind::Press
                       : verb == "move" ? ScriptCommand::Kind::Move
                                        : ScriptCommand::Kind::Release;
        } else if (verb == "wait") {
            double n = 0;
            if (w.size() != 3 || !number(w[1], n) || n < 0)
                return fail("wait needs a count and a unit: wait N ticks | wait N ms");
            // Held as a double until the limit is checked. With 20 ms ticks, 50 ms is 2.5 and
            // becomes 3 ticks, while 40 ms stays at 2.
            double ticks = 0;
            if (w[2] == "ticks" || w[2] == "tick") {
                if (n != std::floor(n)) return fail("a tick count must be whole");
                ticks = n;
            } else if (w[2] == "ms") {
                // Round up: a wait is never shorter than asked (1e-9 absorbs the
                // rounding of the tick length).
                ticks = std::ceil(n / tickMs - 1e-9);
            } else {
                return fail("unknown unit '" + w[2] + "' (ticks or ms)");
            }
            // Must come before the cast below: converting a double too large for the integer type
            // is undefined.
            if (ticks > static_cast<double>(kMaxWaitTicks)) return fail("wait is too long");
            cmd.kind = ScriptCommand::Kind::Wait;
            cmd.ticks = static_cast<std::int64_t>(ticks);
        } else if (verb == "screenshot") {
            if (w.size() != 2) return fail("screenshot needs one file name");
            cmd.kind = ScriptCommand::Kind::Screenshot;
            cmd.file = w[1];
        } else {
            return fail("unknown command '" + verb + "'");
        }
        script.commands.push_back(std::move(cmd));
    }
    return script;
}

std::optional<PointerScript> PointerScript::load(const std::string& path, double tickMs,
                                                 std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    // An empty file gives empty text, which parses to a script with no commands rather than an
    // error.
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str(), tickMs, error);
}

}  // namespace reel
