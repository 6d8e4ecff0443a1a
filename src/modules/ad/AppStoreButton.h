#pragma once

#include "modules/ad/PromoButtonBase.h"
#include "reel/core/Value.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace reel {
class Event;
class Shape;
class Timer;
}  // namespace reel

namespace kh {

class PictureLoader;

// The more-games button: a small square with curved corners that shows, one after the
// other, the icons of the games the host's app wall offers, breathes gently and opens
// the wall when clicked. It asks the host for the list until a non-empty one arrives:
// once a second at first, then less and less often (a wall that is not there after a
// few seconds rarely comes soon, and each ask wakes a still screen). Once it has icons
// it breathes and turns to the next one every 4 s while it is on the stage, in the
// rhythm of its arrival there; without icons it shows nothing, so nothing moves.
class AppStoreButton : public PromoButtonBase {
    struct Token {
        explicit Token() = default;
    };

  public:
    static constexpr const char* INIT_EVENT = "uappwall_init";
    static constexpr const char* CLICK_EVENT = "uappwall_click";
    // The action the parental gate lets through: opening the wall.
    static constexpr const char* GATE_ACTION = "appwall";
    // The host's list is cut to this many icons.
    static constexpr std::size_t MAX_ICONS = 5;
    // Measured in milliseconds.
    static constexpr double POLL_MS = 1000;
    // After POLL_FAST_COUNT empty answers each wait doubles, up to POLL_MAX_MS.
    static constexpr int POLL_FAST_COUNT = 5;
    static constexpr double POLL_MAX_MS = 32000;
    static constexpr double ROTATION_MS = 4000;
    // Measured in seconds.
    static constexpr double FADE_SECONDS = 0.3;
    // The mask is drawn at this side and corner (stage units) and scaled to the icon
    // size, so the corner stays 15/42 of the side at every size.
    static constexpr double MASK_SIDE = 42;
    static constexpr double MASK_CORNER = 15;

    static std::shared_ptr<AppStoreButton> create(int iconSize = DEFAULT_ICON_SIZE);

    AppStoreButton(Token, int iconSize);
    ~AppStoreButton() override;

    bool initialized() const { return initialized_; }
    const std::shared_ptr<reel::Shape>& iconMasker() const { return iconMasker_; }
    const std::vector<std::shared_ptr<PictureLoader>>& icons() const { return icons_; }
    std::size_t currentIconIndex() const { return currentIconIndex_; }
    const std::shared_ptr<PictureLoader>& currentIcon() const { return currentIcon_; }
    bool isPolling() const;
    bool isRotating() const;
    // The wait before the next ask, in ms; 0 when not polling.
    double pollDelayMs() const;

    void dispose() override;

  protected:
    void layout() override;

  private:
    void onAddedToStage(reel::Event& event);
    void onRemovedFromStage(reel::Event& event);
    void initialize();
    void onPollTick(reel::Event& event);
    void onRotationTick(reel::Event& event);
    void onClick(reel::Event& event);
    void startRotation();
    // Starts the rotation timer, keeping the rhythm of the arrival on the stage.
    void startRotationTimer();
    void stopRotation();
    void showNextIcon();
    void stopPolling();

    bool initialized_ = false;
    std::shared_ptr<reel::Shape> iconMasker_;
    std::vector<std::shared_ptr<PictureLoader>> icons_;
    std::size_t currentIconIndex_ = 0;
    std::shared_ptr<PictureLoader> currentIcon_;
    reel::Value data_;
    std::unique_ptr<reel::Timer> poll_;
    std::unique_ptr<reel::Timer> rotation_;
    int emptyPolls_ = 0;
    // Game time of the last arrival on the stage, in ms.
    double onStageSinceMs_ = 0;
};

}  // namespace kh
