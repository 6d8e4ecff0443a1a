#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reel {

// A small script of pointer input, one command a line ('#' starts a comment); forms()
// lists the commands, and help texts take them from there. Input, as from a window,
// takes effect at the next tick.
struct ScriptCommand {
    enum class Kind { Press, Move, Release, Wait, Screenshot };
    Kind kind = Kind::Wait;
    double x = 0;
    double y = 0;
    std::int64_t ticks = 0;
    std::string file;
    int line = 0;
};

struct PointerScript {
    // One form of a command as help shows it, with what it does.
    struct Form {
        const char* usage;
        const char* meaning;
    };
    // Every command form, in the order help lists them. `wait N ticks` and `wait N ms`
    // are accepted too, as the long spellings of `wait N` and `wait Nms`.
    static const std::vector<Form>& forms();
    // The forms' usages joined with ", ", for one-line help.
    static std::string usage();

    std::vector<ScriptCommand> commands;

    // Null (with the line and reason in `error`) when a line is not understood; nothing
    // of a bad script runs.
    static std::optional<PointerScript> parse(std::string_view text, double tickMs,
                                              std::string* error = nullptr);
    static std::optional<PointerScript> load(const std::string& path, double tickMs,
                                             std::string* error = nullptr);
};

}  // namespace reel
