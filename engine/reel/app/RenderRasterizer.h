#pragma once

#include "reel/art/ArtContext.h"
#include "reel/render/Renderer.h"

#include <cmath>

namespace reel {

// Vector pictures of art libraries rasterised with a renderer (the game's, a tool's).
class RenderRasterizer final : public PictureRasterizer {
  public:
    explicit RenderRasterizer(Renderer& renderer) : renderer_(renderer) {}
    Image rasterize(const DisplayObject& art, const Rectangle& area, double scale) override {
        const Matrix toPixels{scale, 0, 0, scale, -area.x * scale, -area.y * scale};
        return renderer_.snapshot(art, static_cast<int>(std::ceil(area.width * scale)),
                                  static_cast<int>(std::ceil(area.height * scale)), toPixels);
    }

  private:
    Renderer& renderer_;
};

}  // namespace reel
