#pragma once

namespace kh {

// The states of a tool item.
struct ToolItemStatus {
    // Idle and available: a press on its art starts a drag.
    static constexpr const char* NORMAL = "normal";
    // Cannot be picked up: its drag behaviour is detached.
    static constexpr const char* UNAVAILABLE = "unavailable";
    // Being dragged, holding no cure item.
    static constexpr const char* DRAGGING = "dragging";
    // Being dragged and holding a cure item.
    static constexpr const char* CLEANING = "cleaning";
};

}  // namespace kh
