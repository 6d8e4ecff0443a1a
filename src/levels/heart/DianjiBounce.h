#pragma once

#include <memory>

namespace reel {
class DisplayObject;
}  // namespace reel

namespace kh {

// The patient's bounce at each shock of the pacemaker (the stage event "dianji"): the
// body's "cat" widens by 10 % and heightens by 5 % and comes back. The first shock stops
// the breathing, the bounce of the third starts it again; later shocks only bounce. One
// per level object, which listens for "dianji" and calls onDianji.
class DianjiBounce {
  public:
    static constexpr const char* DIANJI = "dianji";
    static constexpr const char* CAT = "cat";
    // Measured in seconds, each way.
    static constexpr double BOUNCE_SECONDS = 0.1;
    static constexpr double BOUNCE_WIDTH = 1.1;
    static constexpr double BOUNCE_HEIGHT = 1.05;
    static constexpr int STOP_BREATHING_AT = 1;
    static constexpr int RESTART_BREATHING_AT = 3;

    DianjiBounce() = default;
    DianjiBounce(const DianjiBounce&) = delete;
    DianjiBounce& operator=(const DianjiBounce&) = delete;

    // How many shocks this level has received; never reset.
    int dianjiInt() const { return *dianjiInt_; }

    // One shock on `bodyMc`, the body clip that breathes and holds "cat". GameError when
    // the body has no "cat".
    void onDianji(const std::shared_ptr<reel::DisplayObject>& bodyMc);

  private:
    // Shared with the running bounce, which reads it when its way back ends.
    std::shared_ptr<int> dianjiInt_ = std::make_shared<int>(0);
};

}  // namespace kh
