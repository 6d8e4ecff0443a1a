#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace reel {
class Bitmap;
}

namespace kh {

// Fetches a picture from a network address (or a file inside the application's folder)
// through the platform's picture fetcher and hands it back as a smoothed bitmap on the
// loop's thread. Only pictures are decoded: whatever else arrives is a failed fetch.
class RemotePicture {
  public:
    // Called with the bitmap, or null when the fetch or the decoding failed.
    using Callback = std::function<void(std::shared_ptr<reel::Bitmap>)>;

    // False, without a call back, when no platform is installed to fetch with; otherwise
    // the callback runs later, never before this returns.
    static bool fetch(std::string_view address, Callback callback);
};

}  // namespace kh
