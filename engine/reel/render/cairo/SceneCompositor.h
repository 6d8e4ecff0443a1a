#pragma once

#include "reel/geom/Matrix.h"
#include "reel/geom/Rectangle.h"
#include "reel/render/Renderer.h"
#include "reel/render/cairo/LeafCache.h"
#include "reel/render/cairo/VectorPainter.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace reel {
class DisplayObject;
class Stage;
}  // namespace reel

namespace reel::cairo {

class DamageRegion;

struct CompositorSettings {
    double rescaleTolerance = 0.05;
    // Content whose cache would be larger than this is painted directly (device pixels).
    long long maxCachePixels = 8 * 1024 * 1024;
};

// Keeps a mirror of the display tree with what each object drew where (in device
// pixels) and its cached pixels. sync() walks only the parts of the tree that changed
// since the last drawing and records the areas to draw again; draw() composites what
// touches those areas.
class SceneCompositor {
  public:
    explicit SceneCompositor(CompositorSettings settings) : settings_(settings) {}

    // `since` is the stage serial of the last drawing; `everything` ignores it.
    void sync(const Stage& stage, const Matrix& stageToDevice, std::uint64_t since, bool everything,
              DamageRegion& damage);
    void draw(cairo_t* cr, const DamageRegion& damage, const PaintContext& ctx, FrameStats& stats);
    void clear();

  private:
    struct Node {
        std::weak_ptr<DisplayObject> ref;
        const DisplayObject* object = nullptr;
        bool synced = false;
        bool shown = false;
        ContentKind kind = ContentKind::None;
        std::uint64_t contentVersion = 0;
        Matrix toDevice;
        double alpha = 1;
        double worldAlpha = 1;
        Rectangle ownBounds;
        Rectangle subtreeBounds;
        int leaves = 0;
        std::weak_ptr<DisplayObject> mask;
        Matrix maskPlace;
        bool hadMask = false;
        LeafCache cache;
        std::vector<std::unique_ptr<Node>> children;
    };

    void syncNode(Node& node, const DisplayObject& object, const Matrix& toDevice,
                  double parentAlpha, bool force, DamageRegion& damage);
    void syncChildren(Node& node, const DisplayObject& object, const Matrix& toDevice,
                      double worldAlpha, bool force, DamageRegion& damage);
    bool syncMask(Node& node, const DisplayObject& object);
    void drawNode(cairo_t* cr, Node& node, double alpha, const DamageRegion& damage,
                  const PaintContext& ctx, FrameStats& stats);
    void drawContent(cairo_t* cr, Node& node, const DisplayObject& object, double alpha,
                     const PaintContext& ctx, FrameStats& stats);

    CompositorSettings settings_;
    std::unique_ptr<Node> root_;
    const Stage* stage_ = nullptr;
    std::uint64_t since_ = 0;
    Matrix stageToDevice_;
};

}  // namespace reel::cairo
