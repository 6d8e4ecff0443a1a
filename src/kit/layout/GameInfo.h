#pragma once

#include <optional>
#include <string>

namespace reel {
class Stage;
}

namespace kh {

class StatePart;

// Device metrics, measured once at start-up and read by everything that places art. The
// design stage is stretched over the whole screen independently along each axis;
// stageScaleX and stageScaleY are those stretches in screen pixels per stage unit.
class GameInfo {
  public:
    // What init measures from the platform.
    struct DeviceFacts {
        std::string osDescription;
        double fullScreenWidth = 0;   // pixels
        double fullScreenHeight = 0;  // pixels
        double dpi = 0;               // dots per inch
        std::string locale;
        // The application descriptor's XML text; missing when it cannot be read.
        std::optional<std::string> descriptor;
    };

    // Only the first call has any effect. The debug flag defaults to true, so a release
    // build passes false; with it the key-value store is wiped at start.
    static void init(reel::Stage* stage, int designWidth, int designHeight, bool debug = true);
    // The same with the facts given rather than read from the platform.
    static void init(reel::Stage* stage, int designWidth, int designHeight, bool debug,
                     const DeviceFacts& facts);

    static reel::Stage* stage();
    // The stage, or null when no game state stands (a destructor running after it).
    static reel::Stage* findStage();
    static bool isPC();
    static bool isiOS();
    static bool isPad();
    static bool isCN();
    static double stageOriginalWidth();
    static double stageOriginalHeight();
    static double screenWidth();
    static double screenHeight();
    static double screenSizeInInch();
    static const std::optional<std::string>& appAspectRatio();
    static const std::optional<std::string>& appPackageID();
    static const std::optional<std::string>& appVersion();
    static bool debug();
    static double stageScaleX();
    static double stageScaleY();
    static double dpiScaleFactor();
    static double screenScaleFactor();

    // Reads the platform's facts; a platform that is not installed gives empty ones.
    static DeviceFacts readDeviceFacts();

    // Back to the state before init (tests call it between cases).
    static void reset();
    // This facade's part of the game state, for the state object to own.
    static StatePart makeState();
};

}  // namespace kh
