/*
 * Puts the first heart level's room on a given stage and moves it frame by frame for the render
 * benchmarks. buildLevelScene loads the art, adds the layers from back to front and records each
 * one with its resting place. The two animate functions then compute positions from the frame
 * number, so equal numbers give equal pictures.
 */
#include "LevelScene.h"

#include "reel/art/ArtRegistry.h"
#include "reel/display/DisplayObject.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/Stage.h"

#include <cmath>
#include <string>

namespace kh::bench {

namespace {

// Counts the object itself and then, for a container, everything below it; a leaf counts as 1.
int countObjects(const reel::DisplayObject& object) {
    int n = 1;
    if (const auto* c = object.asContainer())
        for (const auto& child : c->children()) n += countObjects(*child);
    return n;
}

}  // namespace

LevelScene buildLevelScene(reel::Stage& stage, reel::ArtRegistry& art,
                           const std::filesystem::path& artFolder) {
    art.load(artFolder / "levels" / "heart_1.art.json");
    LevelScene scene;
    auto add = [&](const std::string& symbol, double x, double y) {
        std::shared_ptr<reel::DisplayObject> object = art.create(symbol);
        object->setPosition(x, y);
        stage.addChild(object);
        // Plain pointers are enough while the stage holds the objects, so the scene must not be
        // used after the stage has gone. This list and layerHome grow together, because
        // animateMoving pairs them by index.
        scene.layers.push_back(object.get());
        scene.layerHome.push_back({x, y});
        return object.get();
    };
    add("QB207_heart_1_bg1", 0, 0);
    add("QB207_heart_1_bed", 0, 0);
    add("QB207_heart_1_body", 0, 0);
    scene.spot = add("Spot_dirty1_1", 170, 250);
    add("Spot_dirty2_1", 210, 290);
    add("QB207_heart_1_doctor", 0, 0);
    const char* tools[] = {"ToolSponge", "ToolSpray", "ToolTweezers", "ToolOintment"};
    for (int i = 0; i < 4; ++i) add(tools[i], 40.0 + 80.0 * i, 460);
    // Indices 0 to 5 are the room, bed, body, two spots and doctor, so 6 is ToolSponge. A layer
    // added before the tools shifts this index.
    scene.tool = scene.layers[6];
    for (const auto* layer : scene.layers) scene.objectCount += countObjects(*layer);
    return scene;
}

void animateTypical(LevelScene& scene, int frame) {
    const double t = frame * 0.05;
    // The path stays within x 110 to 230 and y 220 to 300, around the spot at (170, 250).
    scene.tool->setPosition(170 + 60 * std::cos(t), 260 + 40 * std::sin(2 * t));
    scene.spot->setAlpha(0.5 + 0.5 * std::cos(t / 3));
}

void animateMoving(LevelScene& scene, int frame) {
    for (std::size_t i = 0; i < scene.layers.size(); ++i) {
        // The index shifts the phase, so the layers don't move in step. Offsets start from the
        // resting place and not the current position, so no drift builds up.
        const double phase = frame * 0.1 + static_cast<double>(i);
        scene.layers[i]->setPosition(scene.layerHome[i].x + 3 * std::sin(phase),
                                     scene.layerHome[i].y + 2 * std::cos(phase));
    }
}

}  // namespace kh::bench
