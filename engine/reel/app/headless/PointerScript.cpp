#include "reel/app/headless/PointerScript.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

namespace reel {

namespace {

// A wait longer than this (about four hours at 60 ticks a second) is a typo.
constexpr std::int64_t kMaxWaitTicks = 1'000'000;

bool number(const std::string& word, double& out) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

// Units of a wait, the bare count first: ticks.
enum class WaitUnit { Ticks, Ms };
struct UnitWord {
    std::string_view word;
    WaitUnit unit;
};
constexpr UnitWord kWaitUnits[] = {{"", WaitUnit::Ticks},
                                   {"ticks", WaitUnit::Ticks},
                                   {"tick", WaitUnit::Ticks},
                                   {"ms", WaitUnit::Ms}};

const UnitWord* unitNamed(std::string_view word) {
    for (const UnitWord& u : kWaitUnits)
        if (u.word == word) return &u;
    return nullptr;
}

// "100ms" is "100" in ms; a count without letters has no unit.
std::pair<std::string, std::string> splitCount(const std::string& word) {
    std::size_t end = word.size();
    while (end > 0 && std::isalpha(static_cast<unsigned char>(word[end - 1]))) --end;
    return {word.substr(0, end), word.substr(end)};
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

const std::vector<PointerScript::Form>& PointerScript::forms() {
    static const std::vector<Form> kForms = {
        {"press X Y", "the pointer goes down at stage point (X, Y)"},
        {"move X Y", "the pointer moves to (X, Y)"},
        {"release X Y", "the pointer comes up at (X, Y)"},
        {"wait N", "N ticks pass (also: wait N ticks)"},
        {"wait Nms", "N milliseconds pass, rounded up to whole ticks (also: wait N ms)"},
        {"screenshot FILE", "the frame is written to FILE as PNG"},
    };
    return kForms;
}

std::string PointerScript::usage() {
    std::string out;
    for (const Form& f : forms()) {
        if (!out.empty()) out += ", ";
        out += f.usage;
    }
    return out;
}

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
            static const std::string kForms = "wait N | wait Nms | wait N ticks | wait N ms";
            if (w.size() < 2 || w.size() > 3) return fail("wait needs a count: " + kForms);
            auto [count, unitWord] = splitCount(w[1]);
            if (w.size() == 3) {
                if (!unitWord.empty()) return fail("wait has two units: " + kForms);
                unitWord = w[2];
            }
            double n = 0;
            if (!number(count, n) || n < 0)
                return fail("wait needs a count of zero or more: " + kForms);
            const UnitWord* unit = unitNamed(unitWord);
            if (!unit) return fail("unknown unit '" + unitWord + "' (ticks or ms): " + kForms);
            double ticks = 0;
            if (unit->unit == WaitUnit::Ticks) {
                if (n != std::floor(n)) return fail("a tick count must be whole");
                ticks = n;
            } else {
                // Round up: a wait is never shorter than asked (1e-9 absorbs the
                // rounding of the tick length).
                ticks = std::ceil(n / tickMs - 1e-9);
            }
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
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str(), tickMs, error);
}

}  // namespace reel
