// Pictures of a subtree from the compositor's caches (SceneCompositor::paintFromCaches).

#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/Stage.h"
#include "reel/render/cairo/SceneCompositor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace reel::cairo {

namespace {

// An expired reference locks to null, which equals no object's address, so a new object built
// where a dead one stood is not mistaken for it.
bool isObject(const std::weak_ptr<DisplayObject>& ref, const DisplayObject& object) {
    const std::shared_ptr<DisplayObject> held = ref.lock();
    return held.get() == &object;
}

}  // namespace

const SceneCompositor::Node* SceneCompositor::mirrorOf(const DisplayObject& object) const {
    // Drawn ahead while hidden: its own mirror holds what was rasterised so far.
    for (const Ahead& a : ahead_) {
        if (a.tree && isObject(a.ref, object)) return a.tree.get();
    }
    // Apart from art drawn ahead, only objects on the mirrored stage have a node; null sends the
    // callers to the vectors.
    if (!root_ || !stage_ || object.stage() != stage_) return nullptr;
    // The chain is gathered upwards, object first, then walked backwards down from root_. For a
    // paw inside a cat on the stage it holds paw, cat, and the descent matches cat, then paw. A
    // level without a match ends it with null.
    std::vector<const DisplayObject*> chain;
    for (const DisplayObject* o = &object; o && o != stage_; o = o->parent()) chain.push_back(o);
    const Node* node = root_.get();
    for (auto it = chain.rbegin(); it != chain.rend() && node; ++it) {
        const Node* next = nullptr;
        for (const auto& child : node->children) {
            if (isObject(child->ref, **it)) {
                next = child.get();
                break;
            }
        }
        node = next;
    }
    return node;
}

double SceneCompositor::cachedShare(const DisplayObject& object, const Matrix& toPicture,
                                    std::uint64_t drawn) const {
    double cached = 0, total = 0;
    measureCached(mirrorOf(object), object, toPicture, drawn, true, cached, total);
    // Areas are summed part by part, so overlapping parts count separately: 300 cached pixels of
    // 400 give 0.75. With no area to draw nothing needs the vectors, hence 1.
    return total > 0 ? cached / total : 1;
}

// Follows paintCachedNode's choices, adding up areas instead of drawing.
void SceneCompositor::measureCached(const Node* node, const DisplayObject& object,
                                    const Matrix& toPicture, std::uint64_t drawn, bool asRoot,
                                    double& cached, double& total) const {
    // The root's own visibility, alpha and mask are ignored here as in the painting; below it,
    // parts that would not be painted add no area.
    if (!asRoot && (!object.visible() || object.alpha() <= 0 || object.maskOwner())) return;
    if (!node || (!asRoot && object.mask())) {
        // Without a usable mirror the whole subtree is painted from the vectors, so its bounds
        // raise only the total and its children are not visited.
        const Rectangle b = subtreeDeviceBounds(object, toPicture);
        total += b.width * b.height;
        return;
    }
    const double tolerance = settings_.rescaleTolerance;
    if (!asRoot && node->grouped() && !node->group.empty() && !object.changedSince(drawn) &&
        node->group.fits(node->interiorSync, toPicture, tolerance)) {
        // A fitting group stands for the subtree in one copy, so descending further would count
        // the same art twice.
        const Rectangle b = node->group.deviceBounds(toPicture);
        cached += b.width * b.height;
        total += b.width * b.height;
        return;
    }
    const ContentKind kind = contentKind(object);
    if (kind != ContentKind::None) {
        const Rectangle b = contentDeviceBounds(object, toPicture);
        const double area = b.width * b.height;
        total += area;
        // Bitmaps are pixels already: a copy either way.
        if (kind == ContentKind::Bitmap ||
            (!node->cache.empty() &&
             node->cache.fits(object.contentVersion(), toPicture, tolerance)))
            cached += area;
    }
    const DisplayObjectContainer* container = object.asContainer();
    if (!container) return;
    const auto& mirrored = node->children;
    for (const auto& child : container->children()) {
        const Node* kid = nullptr;
        for (const auto& m : mirrored) {
            if (isObject(m->ref, *child)) {
                kid = m.get();
                break;
            }
        }
        measureCached(kid, *child, child->transformMatrix().then(toPicture), drawn, false, cached,
                      total);
    }
}

// Walks from root_ down to the object, refusing as soon as something else shown touches the area.
// The object's own content and children are not tested, since the loop ends on reaching it.
bool SceneCompositor::aloneOnScreen(const DisplayObject& object, const Matrix& toDevice,
                                    const Rectangle& area) const {
    if (!root_ || !stage_ || object.stage() != stage_) return false;
    std::vector<const DisplayObject*> chain;
    for (const DisplayObject* o = &object; o && o != stage_; o = o->parent()) chain.push_back(o);
    const Node* node = root_.get();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // What the ancestor draws itself, and every other shown part beside the chain,
        // must leave the area to the object.
        if (node != root_.get() && node->kind != ContentKind::None &&
            node->ownBounds.intersects(area))
            return false;
        const Node* next = nullptr;
        for (const auto& child : node->children) {
            if (isObject(child->ref, **it)) {
                // The search goes on after the match, because siblings later in the list can cover
                // the area too.
                next = child.get();
            } else if (child->shown() && child->subtreeBounds.intersects(area)) {
                return false;
            }
        }
        // A hidden or translucent step means the frame does not hold the object's plain pixels.
        if (!next || !next->shown() || next->alpha != 1) return false;
        node = next;
    }
    // The frame's pixels serve only if the object was drawn with this very mapping; the tolerance
    // absorbs rounding in multiplied matrices, not a visible shift.
    const Matrix& m = node->toDevice;
    constexpr double e = 1e-9;
    return node->worldAlpha == 1 && std::abs(m.a - toDevice.a) < e &&
           std::abs(m.b - toDevice.b) < e && std::abs(m.c - toDevice.c) < e &&
           std::abs(m.d - toDevice.d) < e && std::abs(m.tx - toDevice.tx) < e &&
           std::abs(m.ty - toDevice.ty) < e;
}

bool SceneCompositor::aheadPending() const {
    return std::any_of(ahead_.begin(), ahead_.end(), [](const Ahead& a) { return !a.done; });
}

void SceneCompositor::paintFromCaches(cairo_t* cr, const DisplayObject& object,
                                      const Matrix& toPicture, const PaintContext& ctx,
                                      std::uint64_t drawn) const {
    // Starts at alpha 1 and as root, so the object's own alpha, visibility and mask stay out. A
    // null mirror is allowed and paints everything from the vectors.
    paintCachedNode(cr, mirrorOf(object), object, toPicture, 1, ctx, drawn, true);
}

// Takes the cheapest source that still matches: the subtree's group cache, else the object's own
// cache, else the vectors, then recurses into the children. measureCached mirrors these choices,
// so a change to a condition here belongs there too.
void SceneCompositor::paintCachedNode(cairo_t* cr, const Node* node, const DisplayObject& object,
                                      const Matrix& toPicture, double alpha,
                                      const PaintContext& ctx, std::uint64_t drawn,
                                      bool asRoot) const {
    // A quarter of the int range keeps both the edges and the doubled width, about 1.07 billion,
    // within int while clipping nothing in practice.
    constexpr double kHuge = std::numeric_limits<int>::max() / 4.0;
    const Rectangle everywhere{-kHuge, -kHuge, 2 * kHuge, 2 * kHuge};
    // Nothing kept for it, or a mask over it (caches hold no masks): the vectors.
    if (!node || (!asRoot && object.mask())) {
        // Here alpha is still the factor handed down by the parent; the object's own is multiplied
        // in only further below.
        paintSubtree(cr, object, toPicture, alpha, ctx, everywhere, asRoot);
        return;
    }
    if (!asRoot) {
        if (!object.visible() || object.maskOwner()) return;
        alpha *= object.alpha();
    }
    if (alpha <= 0) return;
    const double tolerance = settings_.rescaleTolerance;
    // One cache of the whole subtree, if nothing in it changed since it was drawn.
    if (!asRoot && node->grouped() && !node->group.empty() && !object.changedSince(drawn) &&
        node->group.fits(node->interiorSync, toPicture, tolerance)) {
        node->group.composite(cr, toPicture, alpha);
        return;
    }
    const DisplayObjectContainer* container = object.asContainer();
    const bool hasChildren = container && container->numChildren() > 0;
    // A translucent parent is flattened before fading, or overlapping children would show through
    // each other: two opaque ones at 0.5 each would cover 0.75 where they overlap instead of 0.5.
    // Inside the layer parts are drawn at 1; without children alpha goes straight to the content.
    const bool layer = alpha < 1 && hasChildren;
    const double inner = layer ? 1.0 : alpha;
    if (layer) cairo_push_group(cr);

    const ContentKind kind = contentKind(object);
    if ((kind == ContentKind::Graphics || kind == ContentKind::Text) && !node->cache.empty() &&
        node->cache.fits(object.contentVersion(), toPicture, tolerance)) {
        node->cache.composite(cr, toPicture, inner);
    } else if (kind != ContentKind::None) {
        // The cache is handed toPicture itself, while paintContent draws in the object's own space
        // and needs it as Cairo's matrix. Setting replaces the current matrix instead of
        // multiplying, and the restore brings it back for what follows.
        const cairo_matrix_t m = toCairo(toPicture);
        cairo_save(cr);
        cairo_set_matrix(cr, &m);
        paintContent(cr, object, inner, ctx);
        cairo_restore(cr);
    }
    if (hasChildren) {
        const auto children = container->children();
        const auto& mirrored = node->children;
        for (std::size_t i = 0; i < children.size(); ++i) {
            const DisplayObject& child = *children[i];
            // The mirror follows the children's order while the tree stands; a hidden
            // part's mirror may be older than its children.
            const Node* kid = nullptr;
            // Trying the same index first avoids a search per child. If neither finds a mirror,
            // kid stays null and that child alone comes from the vectors.
            if (i < mirrored.size() && isObject(mirrored[i]->ref, child)) {
                kid = mirrored[i].get();
            } else {
                for (const auto& m : mirrored) {
                    if (isObject(m->ref, child)) {
                        kid = m.get();
                        break;
                    }
                }
            }
            // The child's own matrix applies first, then the parent's: a child at x 10 under a
            // scale of 2 lands at 20. It gets `inner`, as a layer applies alpha once at its end.
            paintCachedNode(cr, kid, child, child.transformMatrix().then(toPicture), inner, ctx,
                            drawn, false);
        }
    }
    if (layer) {
        // Pairs with the push above; a return added between them would leave the group open and
        // later drawing lost in it.
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
}

}  // namespace reel::cairo
