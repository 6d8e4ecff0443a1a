#pragma once

#include "reel/core/Event.h"
#include "reel/core/Value.h"

#include <string>

namespace kh {

// How game modules tell the framework above them what happened. Unlike plain events it
// bubbles and is cancelable unless the sender says otherwise, so a level's outcome
// climbs through its loader module up to the main module.
class GameEvent : public reel::EventOf<GameEvent> {
  public:
    static constexpr const char* LEVEL_GO_HOME = "ge_levelGoHome";
    static constexpr const char* LEVEL_QUIT = "ge_levelQuit";
    static constexpr const char* LEVEL_RESET = "ge_levelReset";
    static constexpr const char* NEXT_LEVEL = "ge_nextLevel";
    static constexpr const char* LEVEL_COMPLETE = "ge_levelComplete";
    static constexpr const char* LEVEL_PRE_COMPLETE = "ge_levelPreComplete";
    static constexpr const char* SMART_GAME_START = "ge_smartGameStart";
    static constexpr const char* SMART_GAME_EXIT = "ge_smartGameExit";
    static constexpr const char* SMART_GAME_SUCCESS = "ge_smartGameSuccess";
    static constexpr const char* SMART_GAME_FAIL = "ge_smartGameFail";

    explicit GameEvent(std::string type, reel::Value data_ = nullptr, bool bubbles = true,
                       bool cancelable = true)
        : EventOf(std::move(type), bubbles, cancelable), data(std::move(data_)) {}
    GameEvent(const GameEvent&) = default;

    reel::Value data;
};

}  // namespace kh
