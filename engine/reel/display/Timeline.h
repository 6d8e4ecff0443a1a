#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace reel {

class DisplayObject;
class MovieClip;

// One thing a frame does when the clip reaches it. Frames and labels name the target
// of a go-to; a label wins when both are set.
struct FrameAction {
    enum class Kind { Stop, Play, GotoAndPlay, GotoAndStop, DispatchEvent, Callback };
    Kind kind = Kind::Stop;
    int frame = 0;
    std::string label;
    // DispatchEvent: the type of the plain event raised on the stage.
    std::string eventType;
    // Callback: what the art loader installs (for example "play a sound").
    std::function<void(MovieClip&)> callback;
};

// A child's placement at a keyframe, in the clip's space.
struct Placement {
    double x = 0, y = 0;
    double scaleX = 1, scaleY = 1;
    double rotation = 0;  // degrees
    double alpha = 1;
};

// A child on one layer from `frame` for `duration` frames.
struct Keyframe {
    using Factory = std::function<std::shared_ptr<DisplayObject>()>;
    int frame = 1;
    int duration = 1;
    // The child's instance name; children keep their identity across keyframes of a
    // layer by name (or, when unnamed, by symbol).
    std::string name;
    std::string symbol;
    Factory factory;
    Placement placement;
    bool visible = true;
    // Interpolate placement and alpha towards the next keyframe of the layer.
    bool tweened = false;
};

struct Layer {
    std::string name;
    // Sorted by frame, not overlapping.
    std::vector<Keyframe> keyframes;
};

// A clip's frames as the art describes them: shared between every clip of a symbol and
// immutable once built. Layers are listed bottom to top.
struct Timeline {
    int totalFrames = 1;
    std::map<std::string, int, std::less<>> labels;
    // Actions by frame number.
    std::map<int, std::vector<FrameAction>> actions;
    std::vector<Layer> layers;

    // The frame a label names, or 0.
    int frameOfLabel(std::string_view label) const;
    // The label in force at `frame` (the latest at or before it), or empty.
    std::string labelAt(int frame) const;
};

}  // namespace reel
