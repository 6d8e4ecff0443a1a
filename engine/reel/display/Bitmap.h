#pragma once

#include "reel/display/BitmapData.h"
#include "reel/display/DisplayObject.h"

#include <memory>

namespace reel {

// Shows pixel data at (0, 0) to (width, height) of its own space; it is hit by that
// rectangle.
class Bitmap : public DisplayObject {
  public:
    explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr, bool smoothing = false);
    ~Bitmap() override;

    const std::shared_ptr<BitmapData>& bitmapData() const { return data_; }
    void setBitmapData(std::shared_ptr<BitmapData> data);
    // Whether scaled pixels are filtered (smooth) or picked (sharp).
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool v);

    Rectangle contentBounds(bool withStrokes) const override;
    bool contentHitTest(Point local) const override;

  private:
    friend class BitmapData;
    void dataChanged() { markContentChanged(); }

    std::shared_ptr<BitmapData> data_;
    bool smoothing_ = false;
};

}  // namespace reel
