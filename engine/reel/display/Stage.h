#pragma once

#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/TextMeasurer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace reel {

class MovieClip;
class Sprite;

// The root of the display tree, with a fixed design size (375 x 512 for the game). It
// takes the pointer in stage coordinates (the runners convert from the window), runs
// the per-tick display steps, and keeps the change serial the renderer reads.
class Stage : public DisplayObjectContainer {
  public:
    Stage(double width, double height);
    ~Stage() override;

    double stageWidth() const { return width_; }
    double stageHeight() const { return height_; }

    // One display tick (Loop::Phase::Display); see Stage.cpp for the order of steps.
    // Enter- and exit-frame notices reach the stage and the objects on it, not objects
    // off the stage.
    void tick();
    std::uint64_t frameCount() const { return frames_; }

    // Pointer input, one pointer, in stage coordinates.
    void pointerDown(double x, double y);
    void pointerMove(double x, double y);
    void pointerUp(double x, double y);
    double mouseX() const { return mouse_.x; }
    double mouseY() const { return mouse_.y; }
    // The innermost object that takes the pointer at stage point (x, y), or the stage.
    DisplayObject* hitTarget(double x, double y);

    // The object following the pointer, or null.
    Sprite* dragTarget() const;

    // Change tracking: every pixel-affecting change is stamped with the current serial.
    // A renderer draws, then calls closeSerial(); after that, changedSince(closed) on
    // any object tells whether its subtree changed since that drawing.
    std::uint64_t serial() const { return serial_; }
    std::uint64_t closeSerial() { return serial_++; }

    void setTextMeasurer(std::shared_ptr<const TextMeasurer> measurer);
    const std::shared_ptr<const TextMeasurer>& textMeasurer() const { return measurer_; }

    // Clips call these; the stage keeps only weak handles.
    void queueFrameAction(MovieClip& clip);
    // Whether a tick would do anything on the stage: a clip on it playing or with a frame
    // action due, or an object on it (the stage included) listening for the frame notices.
    bool needsTicks();

    // Guards against art whose frame actions send each other back and forth forever.
    static constexpr int kMaxActionRounds = 32;

  private:
    friend class DisplayObject;
    friend class DisplayObjectContainer;
    friend class Sprite;

    void beginDrag(Sprite& sprite);
    void endDrag(const Sprite& sprite);
    void updateDrag();
    void runFrameActions();
    void broadcast(const char* type, const std::vector<std::weak_ptr<DisplayObject>>& to,
                   bool stageListens);
    // The tick lists, in drawing order, from one walk of the tree.
    void rebuildTickLists();
    void dispatchPointer(const char* type, DisplayObject* target);

    double width_;
    double height_;
    std::uint64_t frames_ = 0;
    std::uint64_t serial_ = 1;
    Point mouse_{};
    bool pointerIsDown_ = false;
    std::weak_ptr<DisplayObject> pressTarget_;
    // The stage itself may not be owned by a shared pointer.
    bool pressOnStage_ = false;
    std::weak_ptr<DisplayObject> dragObject_;
    Point dragOffset_{};
    std::vector<std::weak_ptr<EventDispatcher>> actionQueue_;
    // Objects visited by a tick step, reused between ticks.
    std::vector<std::shared_ptr<DisplayObject>> scratch_;
    // What a tick visits: the clips on the stage and the objects on it that listen for
    // the frame notices (the stage's own listeners aside), in drawing order. Rebuilt
    // when the tree on the stage or those listeners change, not walked every tick.
    std::vector<std::weak_ptr<DisplayObject>> tickClips_;
    std::vector<std::weak_ptr<DisplayObject>> enterFrameListeners_;
    std::vector<std::weak_ptr<DisplayObject>> exitFrameListeners_;
    bool tickListsDirty_ = true;
    std::shared_ptr<const TextMeasurer> measurer_;
};

}  // namespace reel
