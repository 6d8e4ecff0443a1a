// The heart level program's entry: the root class of the four heart movies, built with
// the level id its manifest names.
#include "levels/heart/HeartLevel.h"
#include "reel/art/ArtLibrary.h"
#include "reel/art/ClassRegistry.h"
#include "reel/art/ModuleEntry.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// A movie whose art cannot build its level is refused while it loads (the game then
// reports the failed load) rather than failing once the level is on the stage.
void checkLevelArt(const reel::MovieContext& context, const std::string& levelID) {
    if (!context.art) throw std::runtime_error("the movie has no art for " + levelID);
    for (const char* suffix :
         {kh::HeartLevel::BG_SUFFIX, kh::HeartLevel::BED_SUFFIX, kh::HeartLevel::BODY_SUFFIX,
          kh::HeartLevel::TRAY_SUFFIX, kh::HeartLevel::DOCTOR_SUFFIX, kh::HeartLevel::HOME_SUFFIX,
          kh::HeartLevel::RECORD_SUFFIX}) {
        if (!context.art->has(levelID + suffix))
            throw std::runtime_error("the movie's art lacks " + levelID + suffix);
    }
}

}  // namespace

REEL_MODULE_ENTRY(kh_heart_level) {
    registry.registerClass("HeartLevel", [](const reel::MovieContext& context) {
        const reel::Value& id = context.params.get("levelID");
        if (!id.isText() || id.toText().empty())
            throw std::runtime_error("the manifest names no levelID");
        const std::string levelID = id.toText();
        checkLevelArt(context, levelID);
        return std::make_shared<kh::HeartLevel>(levelID);
    });
}
