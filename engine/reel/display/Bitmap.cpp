/*
 * Keeps a bitmap registered with the pixel data it shows, so that a change to the data reaches it.
 * The constructor, setter and destructor together maintain one viewer entry per bitmap.
 */
#include "reel/display/Bitmap.h"

#include <algorithm>

namespace reel {

Bitmap::Bitmap(std::shared_ptr<BitmapData> data, bool smoothing) : smoothing_(smoothing) {
    setBitmapData(std::move(data));
}

Bitmap::~Bitmap() {
    if (data_) std::erase(data_->viewers_, this);
}

void Bitmap::setBitmapData(std::shared_ptr<BitmapData> data) {
    if (data == data_) return;
    // Must come before data_ is replaced: the old data holds a raw pointer to this bitmap.
    if (data_) std::erase(data_->viewers_, this);
    data_ = std::move(data);
    if (data_) data_->viewers_.push_back(this);
    markContentChanged();
}

void Bitmap::setSmoothing(bool v) {
    if (v == smoothing_) return;
    smoothing_ = v;
    markContentChanged();
}

Rectangle Bitmap::contentBounds(bool) const {
    if (!data_) return {};
    return {0, 0, static_cast<double>(data_->width()), static_cast<double>(data_->height())};
}

bool Bitmap::contentHitTest(Point local) const {
    return contentBounds(false).contains(local);
}

}  // namespace reel
