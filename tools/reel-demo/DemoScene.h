#pragma once

#include "reel/geom/Point.h"

#include <memory>
#include <vector>

namespace reel {
class DisplayObject;
class Shape;
class Sprite;
class Stage;
}  // namespace reel

namespace reel::demo {

// A friendly examination-room scene built in code on a 375 x 512 stage: eight layers
// (room, furniture, patient, spots, doctor, tools, speech bubble, sparkles) of about
// seventy shapes with gradients, lines, text, a picture and transparency.
struct DemoScene {
    std::vector<Sprite*> layers;
    // Where each layer rests.
    std::vector<Point> layerHome;
    // The tool that is carried across the patient, and the spot that cleans itself.
    Sprite* tool = nullptr;
    Shape* spot = nullptr;
    int shapeCount = 0;
};

DemoScene buildDemoScene(Stage& stage);

// One frame of play: the tool follows a path over the patient and the spot shrinks and
// fades back (`frame` counts ticks).
void animateTypical(DemoScene& scene, int frame);
// Every layer sways a little, every frame.
void animateMoving(DemoScene& scene, int frame);

}  // namespace reel::demo
