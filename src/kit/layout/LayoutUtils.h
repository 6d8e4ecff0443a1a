#pragma once

#include "kit/layout/GameObjInfo.h"
#include "reel/geom/Rectangle.h"

#include <cstdint>
#include <optional>
#include <string>

namespace reel {
class DisplayObject;
}

namespace kh {

class StatePart;

// Conversions between screen pixels and design-stage units, and resizing that keeps art
// undistorted on a stage stretched independently along each axis. Everything reads the
// metrics GameInfo measured.
class LayoutUtils {
  public:
    static void setGameObjInfo(const std::string& key, std::int32_t offsetX = 0,
                               std::int32_t offsetY = 0, std::int32_t scale = 1,
                               std::int32_t rotation = 0);
    static std::optional<GameObjInfo> getGameObjInfo(const std::string& key);

    // Shrinks the object along the more stretched axis, so that on screen it shows
    // uniformly scaled by the smaller stretch.
    static void adjustSize(reel::DisplayObject& object);
    // Proportions kept, `width` stage units wide, then compensated for the stretch.
    static void adjustWidthTo(reel::DisplayObject& object, double width);
    static void adjustHeightTo(reel::DisplayObject& object, double height);
    // Fits the object into `rect` (its parent's units), proportions kept, centred.
    static void adjustSizeToRec(reel::DisplayObject& object, const reel::Rectangle& rect);

    // Pure ratios, no offsets: points and lengths convert alike.
    static double screenXToStageX(double x);
    static double screenYToStageY(double y);
    static double screenWidthToStageWidth(double w);
    static double screenHeightToStageHeight(double h);
    static double stageWidthToScreenWidth(double w);
    static double stageHeightToScreenHeight(double h);
    static double stageXToScreenX(double x);
    static double stageYToScreenY(double y);

    // Forgets every stored record (tests call it between cases).
    static void reset();
    // This facade's part of the game state, for the state object to own.
    static StatePart makeState();
};

}  // namespace kh
