#pragma once

#include "reel/geom/Point.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace reel {
class DisplayObject;
class Timer;
}  // namespace reel

namespace kh {

class StatePart;

// One named hint: a picture over its target ("uiTip") or the target hopping ("jumpTip").
struct TipData {
    std::string name;
    std::string type;
    // Held weakly: a hint never keeps the art it points at alive.
    std::weak_ptr<reel::DisplayObject> target;
    // The hint picture (picture hints only); the hint owns it until it has faded out.
    std::shared_ptr<reel::DisplayObject> tip;
    // Milliseconds after which the hint ends by itself; 0 or less means never.
    int showTime = 0;
    // Hop hints: the target's x and y when the hopping began.
    reel::Point data{};
    // A delayed picture hint's one-shot timer while it waits; null otherwise.
    std::shared_ptr<reel::Timer> delayTimer;
};

// Named hints that point the player at something. At most one hint is active per name;
// showing a name again replaces it. A name can be suppressed for this run (in memory) or
// for good (the store flag "TIP__" + name). Timers run on the runtime's loop and tweens on
// its tween manager, so both must be installed while hints are shown.
class TipManager {
  public:
    static constexpr const char* UI_TIP = "uiTip";
    static constexpr const char* JUMP_TIP = "jumpTip";
    // Store key prefix of the never-again flag of a picture hint.
    static constexpr const char* STORE_PREFIX = "TIP__";

    // Lays `tip` over the centre of `target`, after `delay` ms when that is above 0.
    // Nothing happens when the target is off the stage or the name is suppressed.
    static void showTip(const std::string& name, const std::shared_ptr<reel::DisplayObject>& target,
                        const std::shared_ptr<reel::DisplayObject>& tip, int showTime = 0,
                        bool notAgain = false, int delay = 0);
    // Makes `target` hop ten times.
    static void jumpTip(const std::string& name, const std::shared_ptr<reel::DisplayObject>& target,
                        int showTime = 0, bool notAgain = false);
    // Ends the hint of that name: a waiting one never shows, a picture fades out, a
    // hopping target lands where it started.
    static void removeTip(const std::string& name, bool neverShowAgain = false);
    static void removeAllTip();

    // Names not to be shown again during this run.
    static const std::set<std::string>& doNotShowAgainTipMap();
    // The active hints (shown or waiting for their delay) by name.
    static const std::map<std::string, std::shared_ptr<TipData>>& nameToTipMap();

    // Forgets every hint, suppression and pending timer without touching the display
    // (tests call it between cases, while the loop still exists).
    static void reset();
    // This facade's part of the game state, for the state object to own.
    static StatePart makeState();
};

}  // namespace kh
