#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kh::app {

// What `--autoplay` plays: the levels in order, the whole round `replays` times, each
// level allowed `levelBoundSeconds` of game time to reach its end panel.
struct AutoplaySettings {
    std::vector<int> levels{1, 2, 3, 4};
    int replays = 1;
    // Pictures of each screen on the first round, when set.
    std::string screenshotDir;
    // A child finishes a level in about a minute and a half of play; four times that
    // still ends a run whose level is stuck.
    double levelBoundSeconds = 600;
    // Waits for the doctor to finish speaking before her OK, as a child who cannot read
    // listens to her (the mix's measurement hears her whole voice).
    bool listenToDoctor = false;
    // The finger's small wobbles are drawn from this seed, so a run can be repeated.
    std::uint32_t seed = 1;
};

// The game's levels, 1 to this number.
constexpr int kLevelCount = 4;

// "1-4", "3", "1,3" or "2-3,1": the levels in the order given; nothing for a level
// outside 1..kLevelCount, a reversed range or stray text.
std::optional<std::vector<int>> parseLevelList(std::string_view text);

}  // namespace kh::app
