#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kh {

// Marks mini-game content; it adds nothing to what an event source offers.
class ISmartGame {
  public:
    virtual ~ISmartGame() = default;
};

// The result of a mini-game: true for success.
using SmartGameCallback = std::function<void(bool)>;

// What a level's direct parent offers when it can open mini-games on top of the level.
class ISmartGameHost {
  public:
    virtual ~ISmartGameHost() = default;
    virtual void __enterSmartGame__(const std::string& id, SmartGameCallback callback = nullptr,
                                    std::optional<std::string> actionID = std::nullopt) = 0;
};

}  // namespace kh
