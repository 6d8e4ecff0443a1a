#pragma once

#include "property/inner/PropertyBase.h"

#include <optional>

namespace reel {
class DisplayObject;
class Event;
}  // namespace reel

namespace kh {

class StatePart;

// Hides its object while the stage is drawn into an image: it hides on
// "startStageSnapshot" of GlobalEventDispacher and restores the former visibility on
// "endStageSnapshot". Only the first exclusion attached to an object is active; a later
// one on the same object stays inactive, so nothing is hidden or restored twice.
class ExcludeSnapshotProperty : public PropertyBase {
  public:
    ExcludeSnapshotProperty() = default;
    ~ExcludeSnapshotProperty() override;

    // Whether this property is the active exclusion of its object.
    bool active() const { return active_; }
    // Whether `object` has an active exclusion.
    static bool isExcluded(const reel::DisplayObject* object);
    // Forgets every active exclusion (tests call it between cases).
    static void reset();
    // This facade's part of the game state, for the state object to own.
    static StatePart makeState();

  protected:
    void init() override;
    void dispose() override;

  private:
    void onStartSnapshot(reel::Event& event);
    void onEndSnapshot(reel::Event& event);
    void leaveSet();

    bool active_ = false;
    // The visibility from before the snapshot, while one is under way.
    std::optional<bool> remembered_;
};

}  // namespace kh
