// The heart level program's entry: the root class of the four heart movies, built with
// the level id its manifest names.
#include "art/ClassRegistry.h"
#include "art/ModuleEntry.h"
#include "levels/heart/HeartLevel.h"

#include <memory>
#include <string>

REEL_MODULE_ENTRY(kh_heart_level) {
    registry.registerClass("HeartLevel", [](const reel::MovieContext& context) {
        // A manifest without a level id is a movie of level 1's art.
        const std::string levelID = context.params.get("levelID").toText("QB207_heart_1");
        return std::make_shared<kh::HeartLevel>(levelID);
    });
}
