#pragma once

#include "reel/geom/Matrix.h"
#include "reel/geom/Rectangle.h"
#include "reel/render/Renderer.h"
#include "reel/render/cairo/CairoHandles.h"
#include "reel/render/cairo/LeafCache.h"
#include "reel/render/cairo/VectorPainter.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace reel {
class DisplayObject;
class Stage;
}  // namespace reel

namespace reel::cairo {

class DamageRegion;

struct CompositorSettings {
    double rescaleTolerance = 0.05;
    // Stretched pixels of art still moving are sampled from the nearest pixel.
    bool fastMotionFilter = true;
    // Content whose cache would be larger than this is painted directly (device pixels).
    long long maxCachePixels = 8 * 1024 * 1024;
    // Device pixels of cached art a frame may rasterise again for a change of scale
    // (art that is new or changed is always drawn).
    long long rasterBudgetPixels = 60 * 1000;
    // A container whose inside has not changed for this many drawings is cached whole
    // (one surface instead of a layer for each of its parts), up to this share of the
    // output's pixels.
    int groupSettleFrames = 10;
    double maxGroupShare = 0.25;
    // Device pixels of containers a drawing may newly cache whole (at least one a
    // drawing): the groups of a screen that settled together form over several frames.
    long long groupBudgetPixels = 400 * 1000;
    // Device pixels of hidden art waiting to show (DisplayObject::setDrawAhead) a frame
    // may rasterise ahead (at least one piece a frame).
    long long aheadBudgetPixels = 400 * 1000;
};

// Keeps a mirror of the display tree with what each object drew where (in device
// pixels) and its cached pixels. sync() walks only the parts of the tree that changed
// since the last drawing and records the areas to draw again; draw() composites what
// touches those areas.
//
// The still art at the bottom of the picture (a room, a bed) is kept flattened, with the
// background, in one surface of the output's size: a damaged area starts as a copy of
// it instead of the background and a layer for each of those pieces.
//
// The damage is cut into pieces that do not overlap; where still art is opaque over a
// piece (a screen's own background over the one under it, a panel's card), nothing under
// it is drawn there: the pieces hidden by the same art are drawn in one pass from it up,
// the others from the bottom (and the flattened run). Large still art adds nothing where its pixels
// are transparent: those squares are not composited (LeafCache::measure).
//
// A container that only moves, turns or scales as a whole (a carried tool, a breathing
// body) is drawn from one cache of its subtree: its parts are neither walked nor
// composited one by one while its inside stays as it is. Cached art composited
// stretched stays on screen as drawn until its edges would move by kVisibleShiftPx.
class SceneCompositor {
  public:
    explicit SceneCompositor(CompositorSettings settings) : settings_(settings) {}

    // `since` is the stage serial of the last drawing; `everything` ignores it.
    void sync(const Stage& stage, const Matrix& stageToDevice, std::uint64_t since, bool everything,
              DamageRegion& damage);
    // Fills the damaged areas (`cr` clipped to them) from the background (0xRRGGBB) up.
    void draw(cairo_t* cr, const DamageRegion& damage, const PaintContext& ctx,
              std::uint32_t background, FrameStats& stats);
    // Rasterises, within the frame's budget, the caches of hidden art that will show
    // (DisplayObject::setDrawAhead); it takes them over when it shows. After sync().
    void prepare(const PaintContext& ctx, FrameStats& stats);
    void clear();
    // Paints `object` and its children as a snapshot does (its own place, alpha,
    // visibility and mask left out) at `toPicture`, each part from its cache where the
    // cache stands for it there, the rest from the vectors. `drawn` is the stage serial
    // of the last drawing. Leaves everything it keeps as it was (CachedPicture.cpp).
    void paintFromCaches(cairo_t* cr, const DisplayObject& object, const Matrix& toPicture,
                         const PaintContext& ctx, std::uint64_t drawn) const;
    // The share of the subtree's art area paintFromCaches would take from caches.
    double cachedShare(const DisplayObject& object, const Matrix& toPicture,
                       std::uint64_t drawn) const;
    // Whether the last drawing showed `object` at `toDevice` with nothing else drawn in
    // `area` (device pixels) but the background: the frame there is its picture.
    bool aloneOnScreen(const DisplayObject& object, const Matrix& toDevice,
                       const Rectangle& area) const;
    // Whether hidden art noted to draw ahead is not all drawn yet.
    bool aheadPending() const;

  private:
    // Where a node of the mirror stands in the picture.
    enum class Presence {
        // Not synced yet: everything about it is new.
        Unseen,
        // Draws nothing (hidden, transparent or a mask); its caches stay for when it
        // shows again, when every part of it is drawn as new.
        Hidden,
        // Drawn from its own content and its children, one by one.
        Parts,
        // Drawn from one cache of its whole subtree (a container whose inside stands).
        Group,
    };
    // What stands on screen for the node's cached art (its own, or its group's).
    enum class Pixels {
        // Nothing kept as placed: not drawn yet, drawn anew this sync, or painted from the
        // source (a bitmap, art too large to cache).
        Painted,
        // The cache copied one to one to `placedAt`.
        Copied,
        // The cache composited stretched, to `shownAt`.
        Stretched,
    };

    struct Node {
        std::weak_ptr<DisplayObject> ref;
        const DisplayObject* object = nullptr;
        Presence presence = Presence::Unseen;
        bool shown() const { return presence == Presence::Parts || presence == Presence::Group; }
        bool grouped() const { return presence == Presence::Group; }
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
        // The transform the pixels on screen were drawn with: toDevice, or an earlier one
        // the object has not visibly moved from.
        Matrix shownAt;
        Pixels pixels = Pixels::Painted;
        // Stretched with the fast filter while it moved: composited smoothly once still.
        bool rough = false;
        // Where the cache was last copied to, while `pixels` is Copied.
        PixelRect placedAt;
        void copy(PixelRect at) {
            pixels = Pixels::Copied;
            placedAt = at;
        }
        bool copiedTo(PixelRect at) const { return pixels == Pixels::Copied && placedAt == at; }
        // The sync (SceneCompositor::syncs_) at which its transform last changed: art that
        // is still changing scale is stretched from its cache, within the tolerance, and
        // drawn anew once it has settled.
        std::uint64_t movedSync = 0;
        // Drawn anew at its settled transform in this drawing.
        bool settling = false;
        // Rasterisations of `cache` so far, and the sync at which the own content last
        // changed.
        std::uint64_t rasters = 0;
        std::uint64_t contentSync = 0;
        // Drawn by the backdrop in this drawing.
        bool inBackdrop = false;
        // The whole subtree as one cache (containers only), standing for the children
        // while grouped; its version is interiorSync.
        LeafCache group;
        // The subtree's bounds in its own space while grouped (its inside stands).
        Rectangle groupLocal;
        // Masks on this object or below (a cache of the subtree could not follow them).
        bool masksBelow = false;
        // The sync (SceneCompositor::syncs_) at which the children or the own content last
        // changed, and how many syncs without a change make the subtree a group (more
        // each time the inside changed again).
        std::uint64_t interiorSync = 0;
        int groupSettle = 0;
        // The cache was drawn ahead for the resting transform of an object above
        // (DisplayObject::setRestingTransform): while the art moves there it is composited
        // from it however much smaller it is drawn.
        bool restingCache = false;
        // The resting transform whose caches the subtree took over.
        std::optional<Matrix> restingTaken;
        std::vector<std::unique_ptr<Node>> children;
    };

    void syncNode(Node& node, const DisplayObject& object, const Matrix& toDevice,
                  double parentAlpha, bool force, DamageRegion& damage);
    void syncChildren(Node& node, const DisplayObject& object, const Matrix& toDevice,
                      double worldAlpha, bool force, DamageRegion& damage);
    // Whether the children (their list, order or anything below them) or the own content
    // changed since the last drawing.
    bool interiorChanged(const Node& node, const DisplayObject& object, ContentKind kind) const;
    bool groupable(const Node& node) const;
    // Whether a group of `bounds` may form in this sync, taking it from the budget.
    bool takeGroupBudget(const Rectangle& bounds);
    // A grouped subtree moved as a whole: damages it where its pixels would visibly move.
    void syncGroup(Node& node, const DisplayObject& object, bool alphaChanged,
                   DamageRegion& damage);
    // Back to drawing the children one by one (they are drawn whole, as new).
    void ungroup(Node& node, DamageRegion& damage);
    void drawGroup(cairo_t* cr, Node& node, const DisplayObject& object, double alpha,
                   const PaintContext& ctx, FrameStats& stats);
    // Re-rasterises `cache` at the node's shownAt where it no longer stands for the art and
    // the frame's budget allows; false when the art cannot be kept as pixels.
    bool refresh(LeafCache& cache, Node& node, const DisplayObject& object, std::uint64_t version,
                 const PaintContext& ctx, LeafCache::Scope scope, FrameStats& stats);
    // Appends to `pieces` the still, opaque-placed art that paints first; false where the
    // run of it ends.
    bool collectBackdrop(Node& node, std::vector<Node*>& pieces) const;
    // Finds the last art in painting order that is opaque over every rectangle of rects_
    // (cover_), and the containers it lies in (coverPath_).
    void findCover(Node& node, const PixelRect& damageBox, std::vector<Node*>& path);
    bool onCoverPath(const Node& node) const;
    // Whether `cache` of the node, copied to `at` as it stands, has its squares measured:
    // measures large still art within the drawing's budget.
    bool measuredFor(const Node& node, LeafCache& cache, std::uint64_t changedSync);
    // Composites the cache copied to `at`, only where its pixels add something to the
    // damaged areas (all of them when not measured).
    void copyVisible(cairo_t* cr, Node& node, LeafCache& cache, std::uint64_t changedSync,
                     const PixelRect& at, double alpha);
    // Whether the backdrop holds exactly `pieces` as they are placed now; otherwise
    // builds it anew from them when `mayRebuild`.
    bool backdropFor(const std::vector<Node*>& pieces, std::uint32_t background, int width,
                     int height, bool mayRebuild);
    // One pass of the drawing: the damaged pieces rects_ (clipped to), from cover_ or
    // the bottom up.
    void drawPass(cairo_t* cr, const PaintContext& ctx, std::uint32_t background, int width,
                  int height, bool mayRebuild, FrameStats& stats);
    static void disjointPieces(const std::vector<PixelRect>& rects, std::vector<PixelRect>& out);
    // Whether `area` touches the pieces of the pass under way.
    bool touches(const Rectangle& area) const;
    // How far cached pixels may be stretched to stand for the art: further while it is
    // moving, the blur of a stretch being lost in the motion.
    double stretchReach(const Node& node) const;
    // Whether the node's transform changed within the last kSettleFrames syncs.
    bool moving(const Node& node) const { return syncs_ - node.movedSync < kSettleFrames; }
    // The filter stretched pixels of the node are composited with now.
    LeafCache::Filter stretchFilter(const Node& node) const;
    // Nodes on screen stretched with the fast filter.
    int countRough(const Node& node) const;
    // Finds art left stretched on screen that has stopped moving, and has it drawn anew
    // (damaged whole) within the frame's budget of pixels.
    void settle(Node& node, DamageRegion& damage, long long& budget);
    bool syncMask(Node& node, const DisplayObject& object);
    // Marks a subtree that went off screen as not drawn, so that it is drawn whole when
    // it shows again.
    void forgetShown(Node& node);
    void drawNode(cairo_t* cr, Node& node, double alpha, const PaintContext& ctx,
                  FrameStats& stats);
    void drawContent(cairo_t* cr, Node& node, const DisplayObject& object, double alpha,
                     const PaintContext& ctx, FrameStats& stats);
    // Notes a hidden object to draw ahead; a node shown for the first time takes over
    // what was drawn ahead of it.
    void noteAhead(const Node& node);
    void adoptAhead(Node& node);
    // A shown object on its way to a resting transform: its art is drawn ahead for that
    // place, and the subtree takes the caches over once they are all drawn.
    void noteResting(Node& node, const DisplayObject& object);
    static void takeCaches(Node& live, Node& ahead);
    // Rasterises the caches of the subtree as it would be drawn at `toDevice`, while
    // `budget` lasts; true once all of it is.
    bool drawAheadNode(Node& node, const DisplayObject& object, const Matrix& toDevice,
                       const PaintContext& ctx, long long& budget, FrameStats& stats);

    // The mirror of `object` (in the tree or among what is drawn ahead), or null.
    const Node* mirrorOf(const DisplayObject& object) const;
    void measureCached(const Node* node, const DisplayObject& object, const Matrix& toPicture,
                       std::uint64_t drawn, bool asRoot, double& cached, double& total) const;
    void paintCachedNode(cairo_t* cr, const Node* node, const DisplayObject& object,
                         const Matrix& toPicture, double alpha, const PaintContext& ctx,
                         std::uint64_t drawn, bool asRoot) const;

    CompositorSettings settings_;
    std::unique_ptr<Node> root_;
    const Stage* stage_ = nullptr;
    std::uint64_t since_ = 0;
    Matrix stageToDevice_;
    long long rasterBudget_ = 0;
    long long maxGroupPixels_ = 0;
    // The output, in device pixels.
    Rectangle screen_;
    // What is left of groupBudgetPixels in this sync.
    long long groupBudget_ = 0;
    // Drawings so far.
    std::uint64_t frame_ = 0;
    // Syncs without a change of transform after which stretched art counts as settled.
    static constexpr std::uint64_t kSettleFrames = 6;
    // Times the rescale tolerance art still moving may be stretched (a shock's bounce of
    // a tenth is stretched, not drawn anew at its peak).
    static constexpr double kMotionStretch = 3;
    // Opacity groups open while drawing.
    int layerGroups_ = 0;
    // Whether the last drawing left any art stretched.
    bool anyStretched_ = false;
    // The flattened bottom of the picture, what it holds and the background under it.
    struct BackdropPiece {
        std::weak_ptr<DisplayObject> ref;
        std::uint64_t version = 0;
        std::uint64_t rasters = 0;
        PixelRect at;
    };
    SurfacePtr backdrop_;
    std::vector<BackdropPiece> backdropPieces_;
    std::uint32_t backdropBackground_ = 0;
    std::vector<Node*> pieces_;
    // The damaged pieces of the pass under way.
    const std::vector<PixelRect>* rects_ = nullptr;
    // The damage without overlaps, and the passes drawing it: each the pieces hidden under
    // the same art (none: from the bottom).
    std::vector<PixelRect> areas_;
    struct Pass {
        Node* cover = nullptr;
        std::vector<Node*> path;
        std::vector<PixelRect> rects;
        long long pixels = 0;
    };
    std::vector<Pass> passes_;
    // The opaque art hiding the pieces of the pass, the containers above it, and whether
    // the walk of the pass has not reached it yet.
    Node* cover_ = nullptr;
    std::vector<Node*> coverPath_;
    bool beforeCover_ = false;
    // What is left of the drawing's budget for measuring squares (device pixels).
    long long measureBudget_ = 0;
    std::vector<PixelRect> parts_;
    // Cached art smaller than this is composited whole, never measured: the squares
    // would not save what measuring costs.
    static constexpr long long kMeasureMinPixels = 256 * 256;
    // Pixels a drawing may measure (at least one cache): a screen of new art is measured
    // over a few drawings.
    static constexpr long long kMeasureBudgetPixels = 1024 * 1024;
    // Boxes of a damaged rectangle a copy is clipped to, at most.
    static constexpr std::size_t kMaxClipParts = 8;
    // Syncs a piece of art stays unchanged before it joins the backdrop.
    static constexpr std::uint64_t kBackdropSettle = 30;
    // Syncs so far (one a render, drawn or not).
    std::uint64_t syncs_ = 0;
    // Hidden art drawn ahead: the mirror of its subtree with the caches drawn so far.
    struct Ahead {
        std::weak_ptr<DisplayObject> ref;
        std::unique_ptr<Node> tree;
        bool done = false;
        // Drawn for the object's resting transform (it is shown meanwhile).
        bool resting = false;
        // The sync that asked for it.
        std::uint64_t since = 0;
    };
    std::vector<Ahead> ahead_;
    // Inside a subtree on its way to a resting transform while syncing: nothing in it is
    // cached whole.
    int restingDepth_ = 0;
    // Stretched art whose edges would move by less than this (device pixels) is left on
    // screen as it was drawn.
    static constexpr double kVisibleShiftPx = 0.5;
    // The longest a subtree that keeps changing inside waits before it is grouped again
    // (syncs).
    static constexpr int kMaxGroupSettle = 600;
};

}  // namespace reel::cairo
