#pragma once

#include "reel/geom/Point.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace reel {
class ArtRegistry;
class DisplayObject;
class Stage;
}  // namespace reel

namespace kh::bench {

// The first heart level's room as the player sees it, from the game's own art: the
// room, the bed, the cat's body with its dirty spots, the doctor and the tool tray, on
// a 375 x 512 stage.
struct LevelScene {
    std::vector<reel::DisplayObject*> layers;
    // Where each layer rests.
    std::vector<reel::Point> layerHome;
    // The tool that is carried across the cat, and the spot it cleans.
    reel::DisplayObject* tool = nullptr;
    reel::DisplayObject* spot = nullptr;
    // Display objects in the scene, all levels down.
    int objectCount = 0;
};

// The game's art folder in the source tree (art/), where heart_1.art.json lives.
LevelScene buildLevelScene(reel::Stage& stage, reel::ArtRegistry& art,
                           const std::filesystem::path& artFolder);

// One frame of play: the tool follows a path over the cat and the spot fades and comes
// back (`frame` counts ticks).
void animateTypical(LevelScene& scene, int frame);
// Every layer sways a little, every frame.
void animateMoving(LevelScene& scene, int frame);

}  // namespace kh::bench
