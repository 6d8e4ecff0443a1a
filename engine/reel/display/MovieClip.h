#pragma once

#include "reel/display/Sprite.h"
#include "reel/display/Timeline.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace reel {

// A sprite with numbered frames (from 1). A playing clip on the stage advances one frame
// per tick and wraps from its last frame to 1.
//
// Frame actions: the action of a frame runs at the first action step of the stage's
// tick after the clip reaches that frame, whether by playing or by a go-to from code.
// A go-to applies the target frame at once (its children exist when the call returns)
// and leaves its action for the action step (in the same tick when called from input,
// timers, tweens, enter-frame listeners or another frame action). A clip whose reached
// frame's action has not run yet does not advance. A clip added to the stage shows
// frame 1 and its frame-1 action runs at the next action step. A go-to the frame the
// clip already shows does not run that frame's action again.
class MovieClip : public Sprite {
  public:
    using FrameScript = std::function<void()>;

    MovieClip();
    explicit MovieClip(std::shared_ptr<const Timeline> timeline);
    ~MovieClip() override;

    int currentFrame() const { return currentFrame_; }
    int totalFrames() const { return totalFrames_; }
    // Without a timeline code sets the count (at least 1); the current frame is
    // clamped.
    void setTotalFrames(int frames);
    bool isPlaying() const { return playing_; }
    // The label in force at the current frame, or empty.
    std::string currentLabel() const;
    // The label of exactly the current frame, or empty.
    std::string currentFrameLabel() const;
    const std::map<std::string, int, std::less<>>& frameLabels() const;
    // Code may add labels to a clip without a timeline.
    void addFrameLabel(std::string label, int frame);

    void play();
    void stop();
    void gotoAndPlay(int frame);
    void gotoAndPlay(std::string_view label);
    void gotoAndStop(int frame);
    void gotoAndStop(std::string_view label);
    void nextFrame();
    void prevFrame();

    // The code action of a frame; it replaces the frame's own actions. Null removes it
    // (the frame then does nothing). Frames outside 1..totalFrames are ignored.
    void addFrameScript(int frame, FrameScript script);

    const std::shared_ptr<const Timeline>& timeline() const { return timeline_; }

    // Stage tick steps.
    // Moves a playing clip one frame on; false when it stayed where it is.
    bool advanceFrame();
    bool hasPendingAction() const { return pendingAction_; }
    // Runs the pending frame action, if any.
    void runPendingAction();

    // Adds "frame" (the current frame; setting it goes to that frame and stops).
    bool getField(std::string_view name, double& out) const override;
    bool setField(std::string_view name, double value) override;

    MovieClip* asMovieClip() override { return this; }

  protected:
    void onStageEntered() override;

  private:
    struct Owned {
        std::size_t layer = 0;
        std::string key;
        std::weak_ptr<DisplayObject> object;
        // The keyframe that last placed it: within one untweened keyframe the clip
        // leaves the child where code may have moved it.
        const Keyframe* keyframe = nullptr;
    };

    int resolveLabel(std::string_view label) const;
    // Shows `frame` (children, placements) and marks its action pending.
    void goTo(int frame);
    void applyTimeline();
    void runTimelineAction(const FrameAction& action);
    void requestAction();

    std::shared_ptr<const Timeline> timeline_;
    std::map<std::string, int, std::less<>> labels_;
    std::map<int, FrameScript> scripts_;
    std::vector<Owned> owned_;
    int currentFrame_ = 1;
    int totalFrames_ = 1;
    bool playing_ = true;
    bool pendingAction_ = true;
};

}  // namespace reel
