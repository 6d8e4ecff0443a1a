#include "kit/layout/LayoutUtils.h"

#include "kit/layout/GameInfo.h"
#include "reel/display/DisplayObject.h"
#include "runtime/StateSlot.h"

#include <algorithm>
#include <map>

namespace kh {

namespace {
StateSlot<std::map<std::string, GameObjInfo, std::less<>>> slot("LayoutUtils");

std::map<std::string, GameObjInfo, std::less<>>& records() {
    return slot.get();
}
}  // namespace

void LayoutUtils::setGameObjInfo(const std::string& key, std::int32_t offsetX, std::int32_t offsetY,
                                 std::int32_t scale, std::int32_t rotation) {
    records()[key] = GameObjInfo{offsetX, offsetY, scale, rotation};
}

std::optional<GameObjInfo> LayoutUtils::getGameObjInfo(const std::string& key) {
    auto it = records().find(key);
    if (it == records().end()) return std::nullopt;
    return it->second;
}

void LayoutUtils::adjustSize(reel::DisplayObject& object) {
    const double sx = GameInfo::stageScaleX();
    const double sy = GameInfo::stageScaleY();
    if (sx > sy) {
        object.setWidth(object.width() * sy / sx);
    } else {
        object.setHeight(object.height() * sx / sy);
    }
}

void LayoutUtils::adjustWidthTo(reel::DisplayObject& object, double width) {
    object.setScaleX(1);
    object.setScaleY(1);
    const double natural = object.width();
    if (natural > 0) object.setScale(width / natural);
    object.setHeight(object.height() * GameInfo::stageScaleX() / GameInfo::stageScaleY());
}

void LayoutUtils::adjustHeightTo(reel::DisplayObject& object, double height) {
    object.setScaleX(1);
    object.setScaleY(1);
    const double natural = object.height();
    if (natural > 0) object.setScale(height / natural);
    object.setWidth(object.width() * GameInfo::stageScaleY() / GameInfo::stageScaleX());
}

void LayoutUtils::adjustSizeToRec(reel::DisplayObject& object, const reel::Rectangle& rect) {
    const reel::Rectangle b = object.getBounds(&object);
    // Art without extent has nothing to fit.
    if (b.width <= 0 || b.height <= 0) return;
    object.setScale(std::min(rect.width / b.width, rect.height / b.height));
    adjustSize(object);

    const double sx = object.width() / b.width;
    const double sy = object.height() / b.height;
    const double left = b.left() * sx;
    const double top = b.top() * sy;
    const double scaledWidth = b.right() * sx - left;
    const double scaledHeight = b.bottom() * sy - top;
    object.setX(rect.x + (rect.width - scaledWidth) / 2 - left);
    object.setY(rect.y + (rect.height - scaledHeight) / 2 - top);
}

double LayoutUtils::screenXToStageX(double x) {
    return GameInfo::stageOriginalWidth() * (x / GameInfo::screenWidth());
}
double LayoutUtils::screenYToStageY(double y) {
    return GameInfo::stageOriginalHeight() * y / GameInfo::screenHeight();
}
double LayoutUtils::screenWidthToStageWidth(double w) {
    return w / GameInfo::screenWidth() * GameInfo::stageOriginalWidth();
}
double LayoutUtils::screenHeightToStageHeight(double h) {
    return h / GameInfo::screenHeight() * GameInfo::stageOriginalHeight();
}
double LayoutUtils::stageWidthToScreenWidth(double w) {
    return w / GameInfo::stageOriginalWidth() * GameInfo::screenWidth();
}
double LayoutUtils::stageHeightToScreenHeight(double h) {
    return h / GameInfo::stageOriginalHeight() * GameInfo::screenHeight();
}
double LayoutUtils::stageXToScreenX(double x) {
    return x / GameInfo::stageOriginalWidth() * GameInfo::screenWidth();
}
double LayoutUtils::stageYToScreenY(double y) {
    return y / GameInfo::stageOriginalHeight() * GameInfo::screenHeight();
}

void LayoutUtils::reset() {
    records().clear();
}

StatePart LayoutUtils::makeState() {
    return slot.make();
}

}  // namespace kh
