#pragma once

#include <memory>
#include <optional>
#include <string>

namespace reel {
class BitmapData;
class MovieClip;
}  // namespace reel

namespace kh {

// Game-wide chores: emptying clips, snapshots of the whole stage, this game's store page
// and the photo library.
class GameUtils {
  public:
    // Host names of the store pages the rating link leads to.
    static constexpr const char* APP_STORE_HOST = "itunes.apple.com";
    static constexpr const char* AMAZON_HOST = "www.amazon.com";
    static constexpr const char* GOOGLE_PLAY_HOST = "play.google.com";

    // Stops the clip and takes every child off it, topmost first: nested clips are
    // emptied the same way, pictures drop their pixels and shapes their drawing. A null
    // clip is left alone.
    static std::shared_ptr<reel::MovieClip> clearMc(const std::shared_ptr<reel::MovieClip>& clip);
    static void distoryMc(const std::shared_ptr<reel::MovieClip>& clip);

    // The whole stage drawn into a transparent picture of the screen's size in pixels.
    // Objects excluded from snapshots hide while it is drawn (they hear
    // "startStageSnapshot" and "endStageSnapshot" on the global dispatcher).
    static std::shared_ptr<reel::BitmapData> getStageSnapshot();

    // The link to this game's store page, by platform; none on iOS without a platform
    // id, and on Android when the app's package id is unknown. Ids are percent-encoded,
    // so a strange host answer cannot change where the link leads.
    static std::optional<std::string> getDownloadURL();
    // Opens the store page through the system's link opener; without a link the host is
    // asked to show the app's page itself.
    static void gotoRateMe();
    // Whether the picture was added to the device's photo library.
    static bool saveImage(const reel::BitmapData& image);
};

}  // namespace kh
