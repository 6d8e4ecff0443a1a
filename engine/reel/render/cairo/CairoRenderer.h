#pragma once

#include "reel/render/Renderer.h"
#include "reel/render/cairo/CairoHandles.h"
#include "reel/render/cairo/DamageRegion.h"
#include "reel/render/cairo/FontSet.h"
#include "reel/render/cairo/SceneCompositor.h"
#include "reel/render/cairo/SurfacePool.h"

#include <memory>

namespace reel::cairo {

class CairoTextMeasurer;

// The Cairo renderer: a persistent frame surface that is drawn again only where the
// display tree changed, from per-object caches of rasterised art.
class CairoRenderer final : public Renderer {
  public:
    explicit CairoRenderer(const RendererOptions& options);
    ~CairoRenderer() override;

    void setOutputSize(int width, int height) override;
    int outputWidth() const override { return width_; }
    int outputHeight() const override { return height_; }

    bool render(Stage& stage) override;
    void invalidate() override { everything_ = true; }
    FrameView frame() const override;
    const std::vector<PixelRect>& damage() const override { return damage_.rects(); }
    const FrameStats& lastStats() const override { return stats_; }
    Image frameImage() const override;

    Image snapshot(const DisplayObject& object, int width, int height,
                   const Matrix& transform) override;
    Image snapshotStage(const Stage& stage, int width, int height) override;
    Image snapshotCached(const DisplayObject& object, int width, int height,
                         const Matrix& transform) override;
    Image lastSeen(const DisplayObject& object, int width, int height,
                   const Matrix& transform) override;
    double cachedShare(const DisplayObject& object, const Matrix& transform) const override;
    bool drawingAhead() const override { return options_.caching && compositor_.aheadPending(); }

    bool writePng(const Image& image, const std::string& path,
                  std::string* error = nullptr) const override;

    std::shared_ptr<const TextMeasurer> textMeasurer() const override;
    const FontSet& fonts() const { return fonts_; }

  private:
    PaintContext contextFor(const Matrix& stageToDevice) const;
    // Copies the last frame into `picture` when it shows `object` alone at `transform`.
    // With `unchangedOnly`, only while the object stands unchanged since the drawing.
    bool copyFrameOf(const DisplayObject& object, const Matrix& transform, Image& picture,
                     bool unchangedOnly) const;

    RendererOptions options_;
    FontSet fonts_;
    std::shared_ptr<const CairoTextMeasurer> measurer_;
    int width_ = 0;
    int height_ = 0;
    SurfacePtr frame_;
    // Caches' surfaces: a pointer to it goes into every paint context.
    mutable SurfacePool pool_;
    SceneCompositor compositor_;
    DamageRegion damage_;
    FrameStats stats_;
    const Stage* stage_ = nullptr;
    std::uint64_t drawnSerial_ = 0;
    bool everything_ = true;
};

}  // namespace reel::cairo
