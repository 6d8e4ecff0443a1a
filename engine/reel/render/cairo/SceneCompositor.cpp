#include "reel/render/cairo/SceneCompositor.h"

#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/Stage.h"
#include "reel/render/cairo/DamageRegion.h"

#include <algorithm>

namespace reel::cairo {

namespace {

bool sameObject(const std::weak_ptr<DisplayObject>& ref, const std::shared_ptr<DisplayObject>& p) {
    // Compares ownership, not addresses: a new object at a freed one's address is new.
    return !ref.owner_before(p) && !p.owner_before(ref);
}

}  // namespace

void SceneCompositor::clear() {
    root_.reset();
    stage_ = nullptr;
}

void SceneCompositor::sync(const Stage& stage, const Matrix& stageToDevice, std::uint64_t since,
                           bool everything, DamageRegion& damage) {
    if (stage_ != &stage || !root_) {
        root_ = std::make_unique<Node>();
        stage_ = &stage;
        everything = true;
    }
    if (!(stageToDevice == stageToDevice_)) everything = true;
    stageToDevice_ = stageToDevice;
    since_ = since;
    if (everything) damage.addAll();
    Node& root = *root_;
    const bool changed = everything || stage.changedSince(since);
    if (!changed) return;
    root.object = &stage;
    root.synced = true;
    root.shown = true;
    root.toDevice = stageToDevice;
    syncChildren(root, stage, stageToDevice, 1, everything, damage);
    root.subtreeBounds = {};
    root.leaves = 0;
    for (const auto& c : root.children) {
        root.subtreeBounds = root.subtreeBounds.united(c->subtreeBounds);
        root.leaves += c->leaves;
    }
}

bool SceneCompositor::syncMask(Node& node, const DisplayObject& object) {
    const std::shared_ptr<DisplayObject>& mask = object.mask();
    if (!mask) {
        const bool had = node.hadMask;
        node.mask.reset();
        node.hadMask = false;
        return had;
    }
    const Matrix place = mask->concatenatedMatrix();
    const bool changed = !sameObject(node.mask, mask) || !(place == node.maskPlace) ||
                         mask->changedSince(since_) || !node.hadMask;
    node.mask = mask;
    node.maskPlace = place;
    node.hadMask = true;
    return changed;
}

void SceneCompositor::syncNode(Node& node, const DisplayObject& object, const Matrix& toDevice,
                               double parentAlpha, bool force, DamageRegion& damage) {
    // A mask's changes, wherever the mask sits, stamp the object it masks.
    if (!force && node.synced && !object.changedSince(since_)) return;

    const double worldAlpha = parentAlpha * object.alpha();
    const bool show = object.visible() && worldAlpha > 0 && !object.maskOwner();
    const bool moved = !node.synced || !(toDevice == node.toDevice) ||
                       worldAlpha != node.worldAlpha || show != node.shown;
    node.synced = true;
    node.object = &object;
    node.toDevice = toDevice;
    node.alpha = object.alpha();
    node.worldAlpha = worldAlpha;
    if (!show) {
        // Hidden: what it drew goes; its nodes (and caches) stay for when it shows again.
        if (node.shown) damage.add(node.subtreeBounds);
        node.shown = false;
        node.ownBounds = {};
        node.subtreeBounds = {};
        node.leaves = 0;
        return;
    }
    node.shown = true;

    const ContentKind kind = contentKind(object);
    const std::uint64_t version = object.contentVersion();
    if (moved || kind != node.kind || version != node.contentVersion) {
        const Rectangle own =
            kind == ContentKind::None ? Rectangle{} : contentDeviceBounds(object, toDevice);
        damage.add(node.ownBounds);
        damage.add(own);
        node.ownBounds = own;
        node.kind = kind;
        node.contentVersion = version;
        if (kind == ContentKind::None || kind == ContentKind::Bitmap) node.cache.clear();
    }

    const Rectangle before = node.subtreeBounds;
    const bool maskChanged = syncMask(node, object);
    syncChildren(node, object, toDevice, worldAlpha, moved, damage);

    node.subtreeBounds = node.ownBounds;
    node.leaves = kind == ContentKind::None ? 0 : 1;
    for (const auto& c : node.children) {
        node.subtreeBounds = node.subtreeBounds.united(c->subtreeBounds);
        node.leaves += c->leaves;
    }
    if (maskChanged) {
        damage.add(before);
        damage.add(node.subtreeBounds);
    }
}

void SceneCompositor::syncChildren(Node& node, const DisplayObject& object, const Matrix& toDevice,
                                   double worldAlpha, bool force, DamageRegion& damage) {
    const DisplayObjectContainer* container = object.asContainer();
    std::vector<std::unique_ptr<Node>> old = std::move(node.children);
    node.children.clear();
    if (container) {
        const auto& kids = container->children();
        node.children.reserve(kids.size());
        for (std::size_t i = 0; i < kids.size(); ++i) {
            const auto& kid = kids[i];
            std::unique_ptr<Node> child;
            bool samePlace = false;
            // Most frames keep the order: look at the same place first.
            if (i < old.size() && old[i] && sameObject(old[i]->ref, kid)) {
                child = std::move(old[i]);
                samePlace = true;
            } else {
                for (auto& o : old) {
                    if (o && sameObject(o->ref, kid)) {
                        child = std::move(o);
                        break;
                    }
                }
            }
            // A child that changed places may now be covered or uncovered differently.
            const bool reordered = child && !samePlace;
            if (!child) {
                child = std::make_unique<Node>();
                child->ref = kid;
            }
            syncNode(*child, *kid, kid->transformMatrix().then(toDevice), worldAlpha,
                     force || reordered, damage);
            if (reordered) damage.add(child->subtreeBounds);
            node.children.push_back(std::move(child));
        }
    }
    // Children that left: what they drew goes with them.
    for (const auto& o : old) {
        if (o) damage.add(o->subtreeBounds);
    }
}

void SceneCompositor::draw(cairo_t* cr, const DamageRegion& damage, const PaintContext& ctx,
                           FrameStats& stats) {
    if (!root_ || damage.empty()) return;
    for (auto& c : root_->children) drawNode(cr, *c, 1, damage, ctx, stats);
}

void SceneCompositor::drawNode(cairo_t* cr, Node& node, double alpha, const DamageRegion& damage,
                               const PaintContext& ctx, FrameStats& stats) {
    if (!node.shown || !damage.intersects(node.subtreeBounds)) return;
    const std::shared_ptr<DisplayObject> object = node.ref.lock();
    if (!object) return;
    const std::shared_ptr<DisplayObject> mask = object->mask();
    const bool group = mask || (node.alpha < 1 && node.leaves > 1);
    const double inner = group ? 1.0 : alpha * node.alpha;
    if (group) {
        const Rectangle& b = node.subtreeBounds;
        cairo_save(cr);
        cairo_rectangle(cr, b.x, b.y, b.width, b.height);
        cairo_clip(cr);
        cairo_push_group(cr);
    }
    if (node.kind != ContentKind::None && damage.intersects(node.ownBounds)) {
        drawContent(cr, node, *object, inner, ctx, stats);
    }
    for (auto& c : node.children) drawNode(cr, *c, inner, damage, ctx, stats);
    if (!group) return;

    PatternPtr content(cairo_pop_group(cr));
    if (mask) {
        cairo_push_group(cr);
        cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
        paintSubtree(cr, *mask, mask->concatenatedMatrix().then(stageToDevice_), 1, ctx,
                     node.subtreeBounds, true);
        PatternPtr coverage(cairo_pop_group(cr));
        cairo_set_source(cr, content.get());
        cairo_mask(cr, coverage.get());
        content.reset(cairo_pop_group(cr));
    }
    cairo_set_source(cr, content.get());
    cairo_paint_with_alpha(cr, alpha * node.alpha);
    cairo_restore(cr);
}

void SceneCompositor::drawContent(cairo_t* cr, Node& node, const DisplayObject& object,
                                  double alpha, const PaintContext& ctx, FrameStats& stats) {
    ++stats.composited;
    if (node.kind != ContentKind::Bitmap) {
        if (!node.cache.fits(node.contentVersion, node.toDevice, settings_.rescaleTolerance)) {
            if (node.cache.rasterise(object, node.contentVersion, node.toDevice, ctx,
                                     settings_.maxCachePixels))
                ++stats.rasterised;
        }
        if (!node.cache.empty()) {
            node.cache.composite(cr, node.toDevice, alpha);
            return;
        }
    }
    // Pixels already (bitmaps), or too large to keep: paint from the source.
    const cairo_matrix_t m = toCairo(node.toDevice);
    cairo_save(cr);
    cairo_set_matrix(cr, &m);
    paintContent(cr, object, alpha, ctx);
    cairo_restore(cr);
}

}  // namespace reel::cairo
