#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace reel {
class DisplayObject;
}  // namespace reel

namespace kh {

// The list of finished tools shared by the level's stages, and the record panel that
// shows it. Class-wide: the list lives in HeartClassState for the whole run; the level's
// quit and end empty it.
class RecordToolOver {
  public:
    static constexpr const char* PANEL_SUFFIX = "_recordPanel";
    static constexpr const char* OPEN_SOUND_SUFFIX = "_sound_panel";
    static constexpr const char* POPUP_KEY = "recordPanel";
    static constexpr const char* CLOSE_BUTTON = "closeBtn";
    // A finished tool's record shows this frame of its "record_" + number clip.
    static constexpr int FINISHED_FRAME = 2;
    // Share of the design stage the panel is fitted to.
    static constexpr double POPUP_SCALE = 0.7;

    // Icon bounce after a new record (recordPushName), measured in seconds.
    static constexpr double BOUNCE_DELAY = 0.6;
    static constexpr double BOUNCE_SECONDS = 0.2;
    static constexpr double BOUNCE_SCALE = 0.6;

    RecordToolOver() = delete;

    // The names of the finished tools, in finishing order.
    static std::vector<std::string>& toolOverArr();
    static bool hasTool(std::string_view name);
    // Empties the list.
    static void ToolOverFalse();
    // Removes the first entry of `name`; false when it is not there.
    static bool removeToolName(std::string_view name);

    // Appends `name` unless it is already recorded, and then bounces `recordIcon` (which
    // takes no pointer input until the bounce ends): 0.6 s still, 0.2 s down to 0.6 of
    // its scale, 0.2 s back to its size with an elastic ease. False when the name was
    // already there (no bounce). A null icon records without the bounce.
    static bool recordPushName(const std::string& name,
                               const std::shared_ptr<reel::DisplayObject>& recordIcon);

    // Opens the record panel of `levelID`'s art as the popup "recordPanel", every
    // recorded tool's clip at its finished frame; its close button removes the popup.
    // Returns the panel art. GameError when the art lacks the panel, its close button or
    // the record clip of a recorded tool.
    static std::shared_ptr<reel::DisplayObject> GetToolData(std::string_view levelID);
};

}  // namespace kh
