#pragma once

#include <string>

namespace kh {

// Which levels the child has played to their end, kept in the key-value store under
// KEY_PREFIX + level id, so that the level list can show it in every later run.
class LevelProgress {
  public:
    static constexpr const char* KEY_PREFIX = "LEVEL_FINISHED__";

    static void markFinished(const std::string& levelId);
    static bool isFinished(const std::string& levelId);
};

}  // namespace kh
