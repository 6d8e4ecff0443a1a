#pragma once

#include "reel/core/Image.h"

#include <cstdint>
#include <vector>

namespace reel {

class Bitmap;

// Pixel data shared by the bitmaps that show it: premultiplied ARGB32 (reel::Image).
// Every change bumps the version and tells the bitmaps showing it.
class BitmapData {
  public:
    BitmapData() = default;
    // Sizes below one make empty data.
    BitmapData(int width, int height, std::uint32_t fill = 0);
    explicit BitmapData(Image image);
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;
    ~BitmapData();

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    const Image& image() const { return image_; }
    std::uint64_t version() const { return version_; }

    // Premultiplied ARGB; 0 outside the data.
    std::uint32_t getPixel32(int x, int y) const;
    // Ignored outside the data.
    void setPixel32(int x, int y, std::uint32_t argb);
    void fill(std::uint32_t argb);
    void setImage(Image image);
    void changed();

  private:
    friend class Bitmap;

    Image image_;
    std::uint64_t version_ = 1;
    std::vector<Bitmap*> viewers_;
};

}  // namespace reel
