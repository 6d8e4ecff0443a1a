/*
 * Mirrors a tool's status in its clip and closes the art to the pointer while the tool is
 * unavailable. The base class settles the status and the drag first, and the art follows.
 */
#include "modules/cure/MCToolItem.h"

#include "modules/cure/ToolItemStatus.h"
#include "reel/display/MovieClip.h"

#include <array>
#include <string_view>

namespace kh {

namespace {

// The status each of the clip's first four frames shows.
constexpr std::array<std::string_view, 4> kFrameStatus = {
    ToolItemStatus::NORMAL, ToolItemStatus::UNAVAILABLE, ToolItemStatus::DRAGGING,
    ToolItemStatus::CLEANING};

}  // namespace

MCToolItem::MCToolItem(std::shared_ptr<reel::MovieClip> ui, int propertyValue)
    : ToolItem(std::move(ui), propertyValue) {}

int MCToolItem::frameOf(const std::string& status) {
    // Frames count from 1 and the table from 0: "dragging" at index 2 gives frame 3.
    for (std::size_t i = 0; i < kFrameStatus.size(); ++i)
        if (kFrameStatus[i] == status) return static_cast<int>(i) + 1;
    return 1;
}

reel::MovieClip& MCToolItem::clip() const {
    return *static_cast<reel::MovieClip*>(ui().get());
}

void MCToolItem::init() {
    ToolItem::init();
    clip().gotoAndStop(1);
}

// The base returns early on an unchanged status, yet the frame and pointer flags are still written
// here.
void MCToolItem::setStatus(const std::string& status) {
    ToolItem::setStatus(status);
    reel::MovieClip& art = clip();
    art.setMouseEnabled(true);
    art.setMouseChildren(true);
    art.gotoAndStop(frameOf(status));
    if (status == ToolItemStatus::UNAVAILABLE) {
        art.setMouseEnabled(false);
        art.setMouseChildren(false);
    }
}

}  // namespace kh
