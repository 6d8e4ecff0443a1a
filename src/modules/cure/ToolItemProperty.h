#pragma once

namespace kh {

// Behaviour flags of a tool item, bits of one integer combined by bitwise OR. On a
// catch at most one of DISAPEAR_WHEN_CATCHED, ZOOM_OUT_WHEN_CATCHED and
// GO_BACK_WHEN_CATCHED acts (the first present in that order);
// HIDE_UNTILL_CLEANED_WHEN_CATCHED acts in addition.
struct ToolItemProperty {
    // A catch ends the drag where the tool is and takes its art off the display.
    static constexpr int DISAPEAR_WHEN_CATCHED = 1;
    // A caught spot cleaned during the drag sends the tool back to where the drag began.
    static constexpr int GO_BACK_WHEN_CLEANED = 2;
    // A catch sends the tool back to where the drag began.
    static constexpr int GO_BACK_WHEN_CATCHED = 4;
    // The tool becomes unavailable once every target has been cleaned.
    static constexpr int UNAVAILABLE_WHEN_ALL_CLEANED = 8;
    // A catch shrinks the tool into the spot and then takes its art off the display.
    static constexpr int ZOOM_OUT_WHEN_CATCHED = 16;
    // A catch hides the tool and sends it back; it fades in when the spot is clean.
    static constexpr int HIDE_UNTILL_CLEANED_WHEN_CATCHED = 32;
};

}  // namespace kh
