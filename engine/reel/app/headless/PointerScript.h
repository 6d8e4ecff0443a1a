#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reel {

// A small script of pointer input, one command a line ('#' starts a comment):
//   press X Y | move X Y | release X Y   pointer input in stage coordinates
//   wait N ticks | wait N ms             let time pass (ms round up to whole ticks)
//   screenshot FILE                      write the frame as PNG
// Input, as from a window, takes effect at the next tick.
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
    std::vector<ScriptCommand> commands;

    // Null (with the line and reason in `error`) when a line is not understood; nothing
    // of a bad script runs.
    static std::optional<PointerScript> parse(std::string_view text, double tickMs,
                                              std::string* error = nullptr);
    static std::optional<PointerScript> load(const std::string& path, double tickMs,
                                             std::string* error = nullptr);
};

}  // namespace reel
