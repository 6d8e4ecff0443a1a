#pragma once

#include "reel/core/EventDispatcher.h"
#include "reel/geom/Point.h"

#include <limits>
#include <memory>
#include <string>

namespace reel {
class Event;
class MovieClip;
class Timer;
}  // namespace reel

namespace kh {

class CureEvent;
class CureModule;

// One spot on the patient that a tool cleans. Its clip is its progress: frame 1 is the
// untouched spot, the last frame the clean one, and while a tool holds the spot the
// clip plays one frame per tick. Tools drive it by announcing "dirtyAimed",
// "dirtyCatched" and "dirtyReleased" through it; it announces its progress on every
// tick of its playing clip and "dirtyCleaned" when the clip reaches its last frame.
// Only a cure module makes cure items, always owned by a shared pointer.
class CureItem : public reel::EventDispatcher {
  public:
    // The cure item's own reactions run before every other listener of its events.
    static constexpr int HIGHEST_PRIORITY = std::numeric_limits<int>::max();
    // Period of the stay check, in milliseconds.
    static constexpr double STAY_CHECK_MS = 500;
    // A pointer that moved less than this (stage units) between two samples rests.
    static constexpr double STAY_DISTANCE = 5;

    ~CureItem() override;

    const std::shared_ptr<reel::MovieClip>& ui() const { return ui_; }
    bool available() const { return available_; }
    // Shows or hides the spot at frame 1, stopped; status and count stay.
    void setAvailable(bool value);
    int propertyValue() const { return propertyValue_; }
    const std::string& status() const { return status_; }
    int cleanedTimes() const { return cleanedTimes_; }
    // The frame shown over the number of frames; 1 while unavailable.
    double cleanedProgress() const;
    // Cleaned at least once, not in the middle of another cleaning, and not the shown
    // half of a pair.
    bool cleaned() const;
    // Back to frame 1 and "normal", stopped; the count is kept.
    void reset();
    // Makes this spot available only once `other` has been cleaned; the two then take
    // turns. Throws GameError "不可以为空" without `other` and "You can not reset this
    // value!" when a predecessor is already set.
    void setAvailableAfter(const std::shared_ptr<CureItem>& other);
    const std::shared_ptr<CureItem>& availablePredecessor() const { return predecessor_; }
    // Whether the stay check runs (a caught spot with STOP_CLEAN_WHEN_STAY).
    bool stayCheckRunning() const { return checkMovingTimer_ != nullptr; }

  protected:
    CureItem(std::shared_ptr<reel::MovieClip> ui, int propertyValue);

    // Set-up: frame 1, stopped; the last-frame action; the own reactions subscribed.
    virtual void init();
    virtual void dirtyCatchedHandler(CureEvent& event);
    virtual void dirtyReleasedHandler(CureEvent& event);
    virtual void dirtyCleaneddHandler(CureEvent& event);

    // The module that registered this spot; null before that or once it is gone.
    CureModule* module() const { return module_; }
    bool hasFlag(int flag) const { return (propertyValue_ & flag) != 0; }
    void setStatus(const char* status) { status_ = status; }

  private:
    friend class CureModule;

    void dirtyAimedHandler(CureEvent& event);
    void uiEnterFrameHandler(reel::Event& event);
    void uiLastFrameHandler();
    void checkMoving(reel::Event& event);
    void startStayCheck();
    void stopStayCheck();
    void attachProgress();
    void detachProgress();
    reel::Point pointerOnStage() const;
    std::shared_ptr<CureItem> self();

    CureModule* module_ = nullptr;
    std::shared_ptr<reel::MovieClip> ui_;
    bool available_ = true;
    int propertyValue_ = 0;
    std::string status_;
    int cleanedTimes_ = 0;
    std::shared_ptr<CureItem> predecessor_;
    std::unique_ptr<reel::Timer> checkMovingTimer_;
    reel::Point currentStayPoint_{};
    bool progressAttached_ = false;
};

}  // namespace kh
