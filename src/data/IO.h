#pragma once

#include "reel/core/Value.h"

#include <optional>
#include <string>

namespace kh {

class StatePart;

// The game's persistent key-value store and whole-file access to the app's private
// folder. Values go to the encrypted store; where that store is missing they go to the
// plain shared store instead, one operation at a time. Every key is stored under
// FILE_NAME + key, in both stores.
class IO {
  public:
    static constexpr const char* FILE_NAME = "__plumtoy__";
    // The warning a store wipe shows, 5000 ms after the host is there.
    static constexpr const char* WIPE_WARNING = "发布时请勿调用 IO.deleteAllData 方法";
    static constexpr const char* WIPE_WARNING_TITLE = "提示";
    static constexpr double WIPE_WARNING_DELAY_MS = 5000;

    static void writeData(const std::string& key, const reel::Value& value);
    // The stored value, or null.
    static reel::Value readData(const std::string& key);
    // Throws GameError for an empty key.
    static void deleteData(const std::string& key);
    // Removes every entry and warns the developer that a published build must not.
    static void deleteAllData();

    // Names are relative to the private folder; a name that would leave it is refused.
    static bool writeFile(const std::string& name, const reel::Bytes& bytes);
    static std::optional<reel::Bytes> readFile(const std::string& name);
    static bool deleteFile(const std::string& name);

    // Forgets the fallback store and any pending warning (tests call it between cases).
    static void reset();
    // This facade's part of the game state, for the state object to own.
    static StatePart makeState();
};

}  // namespace kh
