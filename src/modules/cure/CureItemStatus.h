#pragma once

namespace kh {

// The states of a cure item.
struct CureItemStatus {
    // Not being cleaned: untouched, paused with its progress kept, or reset.
    static constexpr const char* NORMAL = "normal";
    // Caught: its clip plays toward the last frame.
    static constexpr const char* CLEANING = "cleaning";
    // Its clip reached the last frame.
    static constexpr const char* CLEANED = "cleaned";
};

}  // namespace kh
