#include "kit/api/GameSettings.h"

#include "kit/api/API.h"
#include "kit/api/HostCommand.h"

namespace kh {

bool GameSettings::setting(const char* field, bool fallback) {
    if (!API::isReady()) return fallback;
    const reel::Value answer = API::apiCall(HostCommand::GAME_SETTINGS);
    if (!answer.isRecord()) return fallback;
    const reel::Value& value = answer.get(field);
    return value.isBool() ? value.toBool(fallback) : fallback;
}

bool GameSettings::parentalGate() {
    return setting(PARENTAL_GATE, true);
}

bool GameSettings::embedUIAds() {
    return setting(EMBED_UI_ADS, false);
}

bool GameSettings::returnAfterFailedLoad() {
    return setting(RETURN_AFTER_FAILED_LOAD, true);
}

bool GameSettings::finishedLevelMarks() {
    return setting(FINISHED_LEVEL_MARKS, true);
}

}  // namespace kh
