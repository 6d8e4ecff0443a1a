#include "shell/LevelProgress.h"

#include "data/IO.h"

namespace kh {

void LevelProgress::markFinished(const std::string& levelId) {
    if (levelId.empty() || isFinished(levelId)) return;
    IO::writeData(KEY_PREFIX + levelId, true);
}

bool LevelProgress::isFinished(const std::string& levelId) {
    if (levelId.empty()) return false;
    // Anything but a stored true (nothing, or an entry damaged) reads as not finished.
    const reel::Value stored = IO::readData(KEY_PREFIX + levelId);
    return stored.isBool() && stored.toBool(false);
}

}  // namespace kh
