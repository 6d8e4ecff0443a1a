/*
 * Passes a fetch to the platform and turns its result into a bitmap for the callback. Without a
 * platform it returns false and the callback is dropped uncalled.
 */
#include "modules/ad/RemotePicture.h"

#include "reel/display/Bitmap.h"
#include "reel/display/BitmapData.h"
#include "reel/platform/Platform.h"
#include "runtime/Runtime.h"

namespace kh {

bool RemotePicture::fetch(std::string_view address, Callback callback) {
    reel::Platform* platform = Runtime::get().platform;
    if (!platform) return false;
    platform->pictures().fetch(address,
                               [callback = std::move(callback)](const reel::FetchResult& result) {
                                   if (!callback) return;
                                   // A fetch that succeeds but yields an empty image counts as
                                   // failed, so callers need only test for null.
                                   if (!result.ok || result.image.empty()) {
                                       callback(nullptr);
                                       return;
                                   }
                                   auto data = std::make_shared<reel::BitmapData>(result.image);
                                   callback(std::make_shared<reel::Bitmap>(std::move(data), true));
                               });
    // True means only that the fetch was handed over; failure can still follow through the
    // callback.
    return true;
}

}  // namespace kh
