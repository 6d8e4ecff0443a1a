/*
 * Builds named, filled boxes for the display tests and logs which listener heard which event.
 */
#pragma once

#include "reel/display/Shape.h"
#include "reel/display/Sprite.h"
#include "reel/display/Stage.h"

#include <memory>
#include <string>
#include <vector>

namespace reel::test {

inline std::shared_ptr<Sprite> boxSprite(std::string name, double x, double y, double w, double h) {
    auto s = std::make_shared<Sprite>();
    s->setName(std::move(name));
    s->setPosition(x, y);
    s->graphics().beginFill(0x336699);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    return s;
}

// Unlike in boxSprite, x and y go into the drawn rect and the position is left alone, so setX
// later shifts the box from there.
inline std::shared_ptr<Shape> boxShape(std::string name, double x, double y, double w, double h) {
    auto s = std::make_shared<Shape>();
    s->setName(std::move(name));
    s->graphics().beginFill(0x996633);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

// Records "<type>:<listener's name>" for every event heard.
struct Recorder {
    std::vector<std::string> log;
    void listen(DisplayObject& o, const std::string& type) {
        // The listener holds this and o by address, so the recorder must neither move nor die
        // while o can still send events.
        o.addEventListener(type,
                           [this, type, &o](Event&) { log.push_back(type + ":" + o.name()); });
    }
};

}  // namespace reel::test
