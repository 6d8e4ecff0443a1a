#include "reel/display/BitmapData.h"

#include "reel/display/Bitmap.h"

#include <algorithm>

namespace reel {

BitmapData::BitmapData(int width, int height, std::uint32_t fillArgb)
    : image_(std::max(width, 0), std::max(height, 0)) {
    if (fillArgb) std::fill(image_.pixels.begin(), image_.pixels.end(), fillArgb);
}

BitmapData::BitmapData(Image image) : image_(std::move(image)) {
    // A picture whose pixel count does not match its size would be read out of bounds.
    if (image_.pixels.size() != Image::pixelCount(image_.width, image_.height)) image_ = Image{};
}

// Bitmaps hold their data by shared pointer, so none is left showing it here.
BitmapData::~BitmapData() = default;

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return 0;
    return image_.at(x, y);
}

void BitmapData::setPixel32(int x, int y, std::uint32_t argb) {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    image_.at(x, y) = argb;
    changed();
}

void BitmapData::fill(std::uint32_t argb) {
    std::fill(image_.pixels.begin(), image_.pixels.end(), argb);
    changed();
}

void BitmapData::setImage(Image image) {
    if (image.pixels.size() != Image::pixelCount(image.width, image.height)) image = Image{};
    image_ = std::move(image);
    changed();
}

void BitmapData::changed() {
    ++version_;
    for (Bitmap* b : viewers_) b->dataChanged();
}

}  // namespace reel
