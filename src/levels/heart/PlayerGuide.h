#pragma once

#include "reel/display/Sprite.h"
#include "reel/geom/Point.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace reel {
class Event;
class DisplayObject;
}  // namespace reel

namespace kh {

// The hand that shows the child where to drag a tool: it glides from one point to
// another, fades back to the start and glides again, until the first press or release
// anywhere on the stage, and vanishes 1.2 s after that. One guide object per level
// program (instance()); its hand, move and points are class-wide (HeartClassState).
//
// Use: add instance() to a container, then showGuideHand(from, to, levelID).
class PlayerGuide : public reel::Sprite {
    struct Passkey {};

  public:
    static constexpr const char* HAND_SUFFIX = "_handTip";
    // Measured in seconds.
    static constexpr double MOVE_DELAY = 0.1;
    static constexpr double MOVE_SECONDS = 3;
    static constexpr double RETURN_SECONDS = 0.7;
    // From the first press or release on the stage to the end of the guide, in ms.
    static constexpr double END_DELAY_MS = 1200;

    explicit PlayerGuide(Passkey);
    ~PlayerGuide() override;

    // The guide object, made on first use.
    static const std::shared_ptr<PlayerGuide>& instance();

    // Starts (or restarts from `from`) the hand's loop between two stage points. The hand
    // is the "_handTip" symbol of `levelID`'s art, made when there is none; it sits on
    // the stage above everything. GameError when the guide is in no container or the art
    // has no hand.
    void showGuideHand(reel::Point from, reel::Point to, std::string_view levelID);
    // Ends the guide at once: the move stops, the hand leaves the stage and is forgotten,
    // the guide leaves its container. Harmless when repeated.
    void stopTween();

    // Class-wide state, for callers and tests.
    static const std::shared_ptr<reel::DisplayObject>& handMc();
    static reel::Point pointA();
    static reel::Point pointB();
    // Whether a hand is shown.
    static bool isGuiding();

  protected:
    void onStageLeft() override;

  private:
    void startMove();
    void againHandler();
    void restTween();
    void onStageClick(reel::Event& event);
    void stopStageListening();

    bool listeningStage_ = false;
    // Counts guides, so that an end timer armed for one guide leaves a later one alone.
    std::uint64_t generation_ = 0;
};

}  // namespace kh
