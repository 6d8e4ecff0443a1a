#pragma once

#include "reel/core/Event.h"
#include "reel/core/Value.h"

#include <string>

namespace kh {

// How the shell's scenes tell the shell what the player chose. It does not bubble: the
// shell listens on the scene objects themselves.
class GameCoreEvent : public reel::EventOf<GameCoreEvent> {
  public:
    static constexpr const char* START_GAME = "startGame";
    static constexpr const char* GO_BACK = "goBack";
    // Data: the pressed level button's name, "level_" and the level number.
    static constexpr const char* LEVEL_SELECTED = "levelSelected";

    explicit GameCoreEvent(std::string type, reel::Value data_ = nullptr, bool bubbles = false,
                           bool cancelable = true)
        : EventOf(std::move(type), bubbles, cancelable), data(std::move(data_)) {}
    GameCoreEvent(const GameCoreEvent&) = default;

    reel::Value data;
};

}  // namespace kh
