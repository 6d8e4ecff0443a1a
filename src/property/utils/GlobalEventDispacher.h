#pragma once

#include "reel/core/EventDispatcher.h"

#include <memory>

namespace kh {

class StatePart;

// The process-wide event source for game-wide notices that have no display object to
// travel on, such as the start and end of a stage snapshot. One instance per game state,
// made on first use of instance(); only the class can make the token its constructor
// takes, so no second instance can exist.
class GlobalEventDispacher : public reel::EventDispatcher {
  public:
    // Raised just before and just after the whole stage is drawn into an image.
    static constexpr const char* START_STAGE_SNAPSHOT = "startStageSnapshot";
    static constexpr const char* END_STAGE_SNAPSHOT = "endStageSnapshot";

    class Token {
        Token() = default;
        friend class GlobalEventDispacher;
    };

    explicit GlobalEventDispacher(Token) {}

    // Owned by a shared pointer so that listeners may subscribe weakly through it.
    static GlobalEventDispacher& instance();
    static std::shared_ptr<GlobalEventDispacher> sharedInstance();

    // Drops every listener; the instance stays (it goes with the game state).
    static void reset();
    // This facade's part of the game state, for the state object to own.
    static StatePart makeState();
};

}  // namespace kh
