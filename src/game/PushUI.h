#pragma once

#include "reel/display/Sprite.h"

#include <memory>
#include <vector>

namespace reel {
class Bitmap;
}

namespace kh {

// One entry of the main module's screen stack: it wraps a screen and slides it in and
// out. While it moves the player sees a still picture of the screen, and the live
// screen neither shows nor takes touches (unless the entry was made to move in live).
class PushUI : public reel::Sprite {
  public:
    // Every slide takes this long, in seconds.
    static constexpr double SLIDE_SECONDS = 0.4;
    // The share of a screen's art the renderer must hold as pixels for its picture to be
    // taken from them at the screen's own pixels.
    static constexpr double kScreenPixelsShare = 0.75;

    explicit PushUI(std::shared_ptr<reel::DisplayObject> ui, bool snapshot = true);
    ~PushUI() override;

    const std::shared_ptr<reel::DisplayObject>& ui() const { return ui_; }
    // Whether moveInFromRight shows a picture (the construction's snapshot flag).
    void setSnapshotOnEnter(bool on) { snapshotOnEnter_ = on; }

    void moveInFromRight();
    void moveInFromLeft();
    void moveOutToRight();
    void moveOutToLeft();

    // Whether it stands where it is, with no movement under way.
    bool resting() const;
    // The still picture shown while moving, or null.
    const std::shared_ptr<reel::Bitmap>& snapshotBitmap() const { return snapshot_; }
    // Entries that leave the parent together with this one when its slide out ends (the
    // hidden entries a multi-step pop drops), so their screens leave the stage in the
    // order they were covered.
    void leaveWith(std::shared_ptr<PushUI> entry);

  private:
    void slide(double fromX, double toX, bool takeSnapshot);
    // `leaving`: it moves out from where it rests, and the last frame may show it.
    void takeSnapshot(bool leaving);
    void dropSnapshot();
    void finish();

    std::shared_ptr<reel::DisplayObject> ui_;
    bool snapshotOnEnter_ = true;
    std::shared_ptr<reel::Bitmap> snapshot_;
    bool removeWhenDone_ = false;
    bool hideWhenDone_ = false;
    std::vector<std::shared_ptr<PushUI>> followers_;
};

}  // namespace kh
