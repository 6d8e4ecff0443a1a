/*
 * Lets the art loader turn vector pictures into images by taking snapshots with a renderer it
 * borrows, which must outlive it.
 */
#pragma once

#include "art/ArtContext.h"
#include "render/Renderer.h"

namespace reel::tool {

// Vector pictures rasterised with the tool's renderer.
class RenderRasterizer final : public PictureRasterizer {
  public:
    explicit RenderRasterizer(Renderer& renderer) : renderer_(renderer) {}
    Image rasterize(const DisplayObject& art, const Rectangle& area, double scale) override {
        // Moves the area's corner to pixel 0. Sizes round up: 10.2 units at scale 2 take 21
        // pixels.
        const Matrix toPixels{scale, 0, 0, scale, -area.x * scale, -area.y * scale};
        return renderer_.snapshot(art, static_cast<int>(std::ceil(area.width * scale)),
                                  static_cast<int>(std::ceil(area.height * scale)), toPixels);
    }

  private:
    Renderer& renderer_;
};

}  // namespace reel::tool
