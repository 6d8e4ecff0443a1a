#pragma once

namespace kh {

// Behaviour flags of a cure item, bits of one integer combined by bitwise OR.
struct CureItemProperty {
    // Once caught, the spot goes on cleaning after its tool leaves it.
    static constexpr int AUTO_CLEAN_WHEN_CATCHED = 1;
    // After each counted cleaning the spot goes back to frame 1, cleanable again.
    static constexpr int RESET_WHEN_CLEANED = 2;
    // A drag of a tool that targets the spot sends it back to frame 1.
    static constexpr int RESET_WHEN_AIMED = 4;
    // While caught, the cleaning pauses whenever the pointer rests.
    static constexpr int STOP_CLEAN_WHEN_STAY = 8;
};

}  // namespace kh
