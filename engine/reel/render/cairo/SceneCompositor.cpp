#include "reel/render/cairo/SceneCompositor.h"

#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/Stage.h"
#include "reel/render/cairo/DamageRegion.h"

#include <algorithm>
#include <cmath>

namespace reel::cairo {

namespace {

bool sameObject(const std::weak_ptr<DisplayObject>& ref, const std::shared_ptr<DisplayObject>& p) {
    // Compares ownership, not addresses: a new object at a freed one's address is new.
    return !ref.owner_before(p) && !p.owner_before(ref);
}

// The farthest a point of `local` lands under `q` from where it lands under `p` (device
// pixels). The distance is convex in the point, so a corner is the farthest.
double shiftBetween(const Matrix& p, const Matrix& q, const Rectangle& local) {
    const Point corners[] = {{local.left(), local.top()},
                             {local.right(), local.top()},
                             {local.left(), local.bottom()},
                             {local.right(), local.bottom()}};
    double worst = 0;
    for (const Point& c : corners) {
        const Point a = p.apply(c), b = q.apply(c);
        worst = std::max(worst, std::hypot(a.x - b.x, a.y - b.y));
    }
    return worst;
}

// An opaque 0xRRGGBB as the source.
void setSourceColour(cairo_t* cr, std::uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
}

Rectangle toRectangle(const PixelRect& r) {
    return {static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.width),
            static_cast<double>(r.height)};
}

}  // namespace

void SceneCompositor::clear() {
    root_.reset();
    ahead_.clear();
    stage_ = nullptr;
    backdrop_.reset();
    backdropPieces_.clear();
}

void SceneCompositor::sync(const Stage& stage, const Matrix& stageToDevice, std::uint64_t since,
                           bool everything, DamageRegion& damage) {
    if (stage_ != &stage || !root_) {
        root_ = std::make_unique<Node>();
        ahead_.clear();
        stage_ = &stage;
        everything = true;
    }
    if (!(stageToDevice == stageToDevice_)) everything = true;
    stageToDevice_ = stageToDevice;
    since_ = since;
    ++syncs_;
    screen_ = {0, 0, static_cast<double>(damage.width()), static_cast<double>(damage.height())};
    maxGroupPixels_ = std::min(
        settings_.maxCachePixels,
        static_cast<long long>(settings_.maxGroupShare * damage.width() * damage.height()));
    if (everything) damage.addAll();
    groupBudget_ = settings_.groupBudgetPixels;
    Node& root = *root_;
    const bool changed = everything || stage.changedSince(since);
    if (changed) {
        root.object = &stage;
        root.presence = Presence::Parts;
        root.toDevice = stageToDevice;
        syncChildren(root, stage, stageToDevice, 1, everything, damage);
    }
    if (anyStretched_) {
        anyStretched_ = false;
        long long budget = settings_.rasterBudgetPixels;
        for (const auto& c : root.children) settle(*c, damage, budget);
    }
    if (!changed && !anyStretched_) return;
    root.subtreeBounds = {};
    root.leaves = 0;
    for (const auto& c : root.children) {
        root.subtreeBounds = root.subtreeBounds.united(c->subtreeBounds);
        root.leaves += c->leaves;
    }
}

void SceneCompositor::settle(Node& node, DamageRegion& damage, long long& budget) {
    if (!node.shown()) return;
    if (node.pixels == Pixels::Stretched) {
        anyStretched_ = true;
        LeafCache& cache = node.grouped() ? node.group : node.cache;
        const std::uint64_t version = node.grouped() ? node.interiorSync : node.contentVersion;
        const std::shared_ptr<DisplayObject> object = node.ref.lock();
        // One piece a frame however large, more while they fit the budget.
        const bool affordable = cache.pixels() <= budget || budget == settings_.rasterBudgetPixels;
        const bool still = !moving(node);
        if (object && budget > 0 && affordable && still &&
            !cache.fits(version, node.toDevice, settings_.rescaleTolerance)) {
            budget -= cache.pixels();
            node.settling = true;
            node.shownAt = node.toDevice;
            Rectangle& drawn = node.grouped() ? node.subtreeBounds : node.ownBounds;
            damage.add(drawn);
            drawn = drawn.united(node.grouped() ? subtreeDeviceBounds(*object, node.toDevice)
                                                : contentDeviceBounds(*object, node.toDevice));
            damage.add(drawn);
            node.subtreeBounds = node.subtreeBounds.united(drawn);
        } else if (still && node.rough) {
            // Pixels that stand as they are (a turn) but were sampled roughly while moving
            // are composited again, smoothly.
            damage.add(node.grouped() ? node.subtreeBounds : node.ownBounds);
        }
    }
    if (node.grouped()) return;
    for (const auto& c : node.children) {
        settle(*c, damage, budget);
        node.subtreeBounds = node.subtreeBounds.united(c->subtreeBounds);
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

void SceneCompositor::forgetShown(Node& node) {
    // Nothing of the subtree is on screen now, and it is not looked at while hidden: when
    // it shows again, every part of it is new, however long it stayed hidden and whatever
    // changed meanwhile.
    node.presence = Presence::Hidden;
    node.pixels = Pixels::Painted;
    node.ownBounds = {};
    node.subtreeBounds = {};
    node.leaves = 0;
    for (const auto& c : node.children) {
        if (c->shown()) forgetShown(*c);
    }
}

void SceneCompositor::syncNode(Node& node, const DisplayObject& object, const Matrix& toDevice,
                               double parentAlpha, bool force, DamageRegion& damage) {
    // A mask's changes, wherever the mask sits, stamp the object it masks.
    const bool seen = node.presence != Presence::Unseen;
    if (!force && seen && !object.changedSince(since_)) return;

    const double worldAlpha = parentAlpha * object.alpha();
    const bool show = object.visible() && worldAlpha > 0 && !object.maskOwner();
    bool moved = !seen || !(toDevice == node.toDevice) || worldAlpha != node.worldAlpha ||
                 show != node.shown();
    const bool wasShown = node.shown();
    const double oldAlpha = node.worldAlpha;
    const ContentKind kind = contentKind(object);
    if (!seen || interiorChanged(node, object, kind)) node.interiorSync = syncs_;
    const bool inside = node.interiorSync == syncs_;
    if (!(toDevice == node.toDevice) || !seen) node.movedSync = syncs_;
    node.object = &object;
    node.toDevice = toDevice;
    node.alpha = object.alpha();
    node.worldAlpha = worldAlpha;
    if (!show) {
        // Hidden: what it drew goes; its nodes (and caches) stay for when it shows again.
        if (node.shown()) {
            damage.add(node.subtreeBounds);
            forgetShown(node);
        }
        node.presence = Presence::Hidden;
        // Hidden by itself, under shown parents, and never drawn: drawn ahead.
        if (object.drawAhead() && parentAlpha > 0 && !object.maskOwner() && node.children.empty())
            noteAhead(node);
        else if (object.restingTransform() && parentAlpha > 0 && !object.maskOwner())
            noteResting(node, object);
        return;
    }
    if (node.presence != Presence::Group) node.presence = Presence::Parts;
    if (!wasShown && node.children.empty() && !ahead_.empty()) adoptAhead(node);

    if (node.grouped()) {
        // A mask set on it since is drawn by the parts again.
        if (!inside && !node.group.empty() && !object.mask()) {
            syncGroup(node, object, worldAlpha != oldAlpha, damage);
            return;
        }
        ungroup(node, damage);
        moved = true;
    }
    const bool resting = object.restingTransform().has_value();
    if (resting) noteResting(node, object);

    const std::uint64_t version = object.contentVersion();
    // What is on screen stands for the content, however its transform moved: cached
    // pixels that would be copied to the very place they were copied to last, or that
    // were stretched and would not visibly move.
    bool samePixels = false;
    if (moved && kind == node.kind && version == node.contentVersion && wasShown &&
        worldAlpha == oldAlpha && !node.cache.empty()) {
        PixelRect at;
        if (node.cache.placement(toDevice, at)) {
            samePixels = node.copiedTo(at);
        } else {
            samePixels =
                node.pixels == Pixels::Stretched &&
                shiftBetween(node.shownAt, toDevice, object.contentBounds(true)) < kVisibleShiftPx;
        }
    }
    if (samePixels) {
        // Its own content stands; its children are looked at below. A copy lands where it
        // did; stretched pixels stay drawn at the transform they were drawn with.
        if (node.pixels == Pixels::Copied) node.shownAt = toDevice;
    } else if (moved || kind != node.kind || version != node.contentVersion) {
        const Rectangle own =
            kind == ContentKind::None ? Rectangle{} : contentDeviceBounds(object, toDevice);
        damage.add(node.ownBounds);
        damage.add(own);
        node.ownBounds = own;
        node.shownAt = toDevice;
        node.pixels = Pixels::Painted;
        if (kind != node.kind || version != node.contentVersion) node.contentSync = syncs_;
        node.kind = kind;
        node.contentVersion = version;
        if (kind == ContentKind::None || kind == ContentKind::Bitmap) node.cache.clear();
    }

    const Rectangle before = node.subtreeBounds;
    const bool maskChanged = syncMask(node, object);
    if (resting) ++restingDepth_;
    syncChildren(node, object, toDevice, worldAlpha, moved, damage);
    if (resting) --restingDepth_;

    node.subtreeBounds = node.ownBounds;
    node.leaves = kind == ContentKind::None ? 0 : 1;
    node.masksBelow = node.hadMask || object.maskOwner() != nullptr;
    for (const auto& c : node.children) {
        node.subtreeBounds = node.subtreeBounds.united(c->subtreeBounds);
        node.leaves += c->leaves;
        node.masksBelow = node.masksBelow || c->masksBelow;
    }
    if (maskChanged) {
        damage.add(before);
        damage.add(node.subtreeBounds);
    }
    // Art on its way to a resting transform is composited from the caches drawn for it
    // there: a cache of the whole would be drawn anew at every step of a growth.
    if (!resting && restingDepth_ == 0 && groupable(node) && takeGroupBudget(node.subtreeBounds)) {
        // From now on one cache stands for the parts; it is drawn whole once, so that
        // nothing of the parts' own placing shows beside it.
        node.presence = Presence::Group;
        node.groupLocal = object.getBounds(&object);
        node.shownAt = toDevice;
        node.pixels = Pixels::Painted;
        node.subtreeBounds = node.subtreeBounds.united(subtreeDeviceBounds(object, toDevice));
        damage.add(node.subtreeBounds);
    }
}

void SceneCompositor::noteAhead(const Node& node) {
    for (const Ahead& a : ahead_) {
        if (!a.ref.owner_before(node.ref) && !node.ref.owner_before(a.ref)) return;
    }
    ahead_.push_back({node.ref, std::make_unique<Node>(), false});
}

void SceneCompositor::adoptAhead(Node& node) {
    for (auto it = ahead_.begin(); it != ahead_.end(); ++it) {
        if (it->resting || it->ref.owner_before(node.ref) || node.ref.owner_before(it->ref))
            continue;
        // Unseen nodes with their caches: syncChildren takes them as its own and each is
        // drawn whole, from pixels that are ready.
        node.children = std::move(it->tree->children);
        node.cache = std::move(it->tree->cache);
        ahead_.erase(it);
        return;
    }
}

void SceneCompositor::noteResting(Node& node, const DisplayObject& object) {
    const Matrix& resting = *object.restingTransform();
    if (node.restingTaken && *node.restingTaken == resting) return;
    for (auto it = ahead_.begin(); it != ahead_.end(); ++it) {
        if (it->ref.owner_before(node.ref) || node.ref.owner_before(it->ref)) continue;
        if (!it->resting || !it->done) return;
        takeCaches(node, *it->tree);
        node.restingTaken = resting;
        ahead_.erase(it);
        return;
    }
    ahead_.push_back({node.ref, std::make_unique<Node>(), false, true, syncs_});
}

void SceneCompositor::takeCaches(Node& live, Node& ahead) {
    if (!ahead.cache.empty()) {
        live.cache = std::move(ahead.cache);
        live.restingCache = true;
        // Other pixels: a flattened backdrop holding the old ones is built again.
        ++live.rasters;
    }
    for (auto& a : ahead.children) {
        Node* match = nullptr;
        for (const auto& c : live.children) {
            if (!c->ref.owner_before(a->ref) && !a->ref.owner_before(c->ref)) {
                match = c.get();
                break;
            }
        }
        if (match) {
            takeCaches(*match, *a);
        } else {
            // Not synced yet: syncChildren finds it by its object, with its caches.
            Node fresh;
            fresh.ref = a->ref;
            takeCaches(fresh, *a);
            live.children.push_back(std::make_unique<Node>(std::move(fresh)));
        }
    }
}

void SceneCompositor::prepare(const PaintContext& ctx, FrameStats& stats) {
    long long budget = settings_.aheadBudgetPixels;
    for (auto it = ahead_.begin(); it != ahead_.end();) {
        const std::shared_ptr<DisplayObject> object = it->ref.lock();
        // Gone, taken off, shown without taking over what was drawn, or no longer on its
        // way anywhere: nothing to keep.
        const bool keep = object && object->stage() == stage_ &&
                          (it->resting ? object->restingTransform().has_value()
                                       : !(object->visible() && object->alpha() > 0));
        if (!keep) {
            it = ahead_.erase(it);
            continue;
        }
        // The frame that brings a popup in is the one that changed most (a backdrop over
        // the whole screen): its art is drawn ahead from the next one.
        const bool later = it->resting && it->since == syncs_;
        if (!it->done && budget > 0 && !later) {
            Matrix toDevice = object->concatenatedMatrix().then(stageToDevice_);
            if (it->resting) {
                const DisplayObjectContainer* parent = object->parent();
                toDevice = object->restingTransform()
                               ->then(parent ? parent->concatenatedMatrix() : Matrix{})
                               .then(stageToDevice_);
            }
            it->done = drawAheadNode(*it->tree, *object, toDevice, ctx, budget, stats);
        }
        ++it;
    }
}

bool SceneCompositor::drawAheadNode(Node& node, const DisplayObject& object, const Matrix& toDevice,
                                    const PaintContext& ctx, long long& budget, FrameStats& stats) {
    const ContentKind kind = contentKind(object);
    // Art off the screen is drawn when it comes on (most never does: a tray's next
    // screens, a panel waiting outside).
    if ((kind == ContentKind::Graphics || kind == ContentKind::Text) &&
        contentDeviceBounds(object, toDevice).intersects(screen_) &&
        !node.cache.fits(object.contentVersion(), toDevice, settings_.rescaleTolerance)) {
        if (budget <= 0) return false;
        // Large art goes in bands over several frames; art that cannot be kept is painted
        // from its vectors when it shows.
        const LeafCache::Progress p = node.cache.rasteriseStep(
            object, object.contentVersion(), toDevice, ctx, settings_.maxCachePixels, budget);
        if (p == LeafCache::Progress::Partly) return false;
        if (p == LeafCache::Progress::Drawn) {
            ++node.rasters;
            ++stats.rasterised;
        }
    }
    const DisplayObjectContainer* container = object.asContainer();
    if (!container) return true;
    // The mirror follows the children in their order, keeping what was drawn of each.
    std::vector<std::unique_ptr<Node>> old = std::move(node.children);
    node.children.clear();
    bool done = true;
    for (const auto& kid : container->children()) {
        std::unique_ptr<Node> child;
        for (auto& o : old) {
            if (o && sameObject(o->ref, kid)) {
                child = std::move(o);
                break;
            }
        }
        if (!child) {
            child = std::make_unique<Node>();
            child->ref = kid;
        }
        if (done && kid->visible() && kid->alpha() > 0 && !kid->maskOwner())
            done = drawAheadNode(*child, *kid, kid->transformMatrix().then(toDevice), ctx, budget,
                                 stats);
        node.children.push_back(std::move(child));
    }
    return done;
}

bool SceneCompositor::interiorChanged(const Node& node, const DisplayObject& object,
                                      ContentKind kind) const {
    if (kind != node.kind || object.contentVersion() != node.contentVersion) return true;
    const DisplayObjectContainer* container = object.asContainer();
    if (!container) return false;
    const auto& kids = container->children();
    if (kids.size() != node.children.size()) return true;
    for (std::size_t i = 0; i < kids.size(); ++i) {
        if (!sameObject(node.children[i]->ref, kids[i]) || kids[i]->changedSince(since_))
            return true;
    }
    return false;
}

bool SceneCompositor::groupable(const Node& node) const {
    if (node.grouped() || node.children.empty() || node.leaves < 2 || node.masksBelow) return false;
    const int settle = std::max(node.groupSettle, settings_.groupSettleFrames);
    if (syncs_ - node.interiorSync < static_cast<std::uint64_t>(settle)) return false;
    const Rectangle& b = node.subtreeBounds;
    return !b.isEmpty() && b.width * b.height <= static_cast<double>(maxGroupPixels_);
}

bool SceneCompositor::takeGroupBudget(const Rectangle& bounds) {
    // A group is rasterised from the vectors of all its parts: many at once (a screen
    // that settled together) would make one long frame. One a drawing at least.
    const auto pixels = static_cast<long long>(bounds.width * bounds.height);
    if (groupBudget_ < settings_.groupBudgetPixels && pixels > groupBudget_) return false;
    groupBudget_ -= pixels;
    return true;
}

void SceneCompositor::syncGroup(Node& node, const DisplayObject& object, bool alphaChanged,
                                DamageRegion& damage) {
    const Matrix& toDevice = node.toDevice;
    bool same = false;
    if (!alphaChanged && node.group.stretchable(node.interiorSync, toDevice, stretchReach(node))) {
        PixelRect at;
        if (node.group.placement(toDevice, at)) {
            same = node.copiedTo(at);
        } else {
            same = node.pixels == Pixels::Stretched &&
                   shiftBetween(node.shownAt, toDevice, node.groupLocal) < kVisibleShiftPx;
        }
    }
    if (same) {
        if (node.pixels == Pixels::Copied) node.shownAt = toDevice;
        return;
    }
    damage.add(node.subtreeBounds);
    node.shownAt = toDevice;
    node.pixels = Pixels::Painted;
    // Where it lands now, whether the cache is copied, stretched or drawn anew.
    node.subtreeBounds =
        subtreeDeviceBounds(object, toDevice).united(node.group.deviceBounds(toDevice));
    damage.add(node.subtreeBounds);
}

void SceneCompositor::ungroup(Node& node, DamageRegion& damage) {
    damage.add(node.subtreeBounds);
    node.presence = Presence::Parts;
    node.pixels = Pixels::Painted;
    node.ownBounds = {};
    // An inside that changes again waits longer before it is grouped again.
    node.groupSettle =
        std::min(kMaxGroupSettle, std::max(settings_.groupSettleFrames, node.groupSettle * 2));
    for (const auto& c : node.children) {
        if (c->shown()) forgetShown(*c);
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
                           std::uint32_t background, FrameStats& stats) {
    if (!root_ || damage.empty()) return;
    rasterBudget_ = settings_.rasterBudgetPixels;
    // Where most of the screen is drawn anyway (a screen change, a fade) the clear squares
    // save little and measuring would add to a long frame: art is measured in the
    // partial drawings that follow.
    measureBudget_ = 2LL * damage.area() > static_cast<long long>(damage.width()) * damage.height()
                         ? 0
                         : kMeasureBudgetPixels;
    ++frame_;
    // The damage in pieces that do not overlap, gathered by the art that hides everything
    // under them: one pass of drawing for each such art (and one for the rest).
    disjointPieces(damage.rects(), areas_);
    passes_.clear();
    for (const PixelRect& r : areas_) {
        const std::vector<PixelRect> one{r};
        rects_ = &one;
        cover_ = nullptr;
        coverPath_.clear();
        std::vector<Node*> path;
        for (auto& c : root_->children) findCover(*c, r, path);
        auto pass = std::find_if(passes_.begin(), passes_.end(),
                                 [&](const Pass& p) { return p.cover == cover_; });
        if (pass == passes_.end()) {
            passes_.push_back({cover_, coverPath_, {}, 0});
            pass = passes_.end() - 1;
        }
        pass->rects.push_back(r);
        pass->pixels += static_cast<long long>(r.width) * r.height;
    }
    // The largest pass may build the flattened backdrop anew; the others use it as it is.
    std::stable_sort(passes_.begin(), passes_.end(),
                     [](const Pass& x, const Pass& y) { return x.pixels > y.pixels; });
    for (std::size_t i = 0; i < passes_.size(); ++i) {
        const Pass& pass = passes_[i];
        rects_ = &pass.rects;
        cover_ = pass.cover;
        coverPath_ = pass.path;
        if (passes_.size() > 1) {
            cairo_save(cr);
            cairo_reset_clip(cr);
            for (const PixelRect& r : pass.rects) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
            cairo_clip(cr);
        }
        drawPass(cr, ctx, background, damage.width(), damage.height(), i == 0, stats);
        if (passes_.size() > 1) cairo_restore(cr);
    }
    rects_ = nullptr;
    if (anyStretched_) stats.rough = countRough(*root_);
}

void SceneCompositor::drawPass(cairo_t* cr, const PaintContext& ctx, std::uint32_t background,
                               int width, int height, bool mayRebuild, FrameStats& stats) {
    pieces_.clear();
    for (auto& c : root_->children) {
        if (!collectBackdrop(*c, pieces_)) break;
    }
    // The backdrop holds the bottom run alone (a run from a cover would take turns with
    // it, frame by frame, as the damage moves on and off the cover). A cover within that
    // run is in it: one copy draws everything up to the run's end.
    if (cover_ && std::find(pieces_.begin(), pieces_.end(), cover_) != pieces_.end())
        cover_ = nullptr;
    const bool covered = cover_ != nullptr;
    if (covered) pieces_.clear();
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (covered) {
        // The cover paints every damaged pixel opaquely: nothing to start from.
    } else if (!pieces_.empty() && backdropFor(pieces_, background, width, height, mayRebuild)) {
        for (Node* n : pieces_) n->inBackdrop = true;
        cairo_set_source_surface(cr, backdrop_.get(), 0, 0);
    } else {
        if (pieces_.empty() && mayRebuild && !cover_) {
            // Nothing still at the bottom: the pixels and the pieces go (the pieces' art
            // may be on its way out).
            backdrop_.reset();
            backdropPieces_.clear();
        }
        pieces_.clear();
        setSourceColour(cr, background);
    }
    if (!covered) cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    beforeCover_ = cover_ != nullptr;
    for (auto& c : root_->children) drawNode(cr, *c, 1, ctx, stats);
    for (Node* n : pieces_) n->inBackdrop = false;
}

void SceneCompositor::disjointPieces(const std::vector<PixelRect>& rects,
                                     std::vector<PixelRect>& out) {
    out.clear();
    std::vector<PixelRect> left, next;
    for (const PixelRect& r : rects) {
        // What of `r` no earlier piece holds: each piece cuts the rest into up to four.
        left.assign(1, r);
        for (const PixelRect& s : out) {
            next.clear();
            for (const PixelRect& q : left) {
                const int x0 = std::max(q.x, s.x), y0 = std::max(q.y, s.y);
                const int x1 = std::min(q.x + q.width, s.x + s.width);
                const int y1 = std::min(q.y + q.height, s.y + s.height);
                if (x1 <= x0 || y1 <= y0) {
                    next.push_back(q);
                    continue;
                }
                if (q.y < y0) next.push_back({q.x, q.y, q.width, y0 - q.y});
                if (y1 < q.y + q.height) next.push_back({q.x, y1, q.width, q.y + q.height - y1});
                if (q.x < x0) next.push_back({q.x, y0, x0 - q.x, y1 - y0});
                if (x1 < q.x + q.width) next.push_back({x1, y0, q.x + q.width - x1, y1 - y0});
            }
            left.swap(next);
        }
        out.insert(out.end(), left.begin(), left.end());
    }
}

bool SceneCompositor::touches(const Rectangle& area) const {
    for (const PixelRect& d : *rects_) {
        if (area.intersects({static_cast<double>(d.x), static_cast<double>(d.y),
                             static_cast<double>(d.width), static_cast<double>(d.height)}))
            return true;
    }
    return false;
}

int SceneCompositor::countRough(const Node& node) const {
    if (node.presence != Presence::Parts && node.presence != Presence::Group) return 0;
    int n = node.rough && node.pixels == Pixels::Stretched ? 1 : 0;
    if (node.grouped()) return n;
    for (const auto& c : node.children) n += countRough(*c);
    return n;
}

bool SceneCompositor::onCoverPath(const Node& node) const {
    return std::find(coverPath_.begin(), coverPath_.end(), &node) != coverPath_.end();
}

bool SceneCompositor::measuredFor(const Node& node, LeafCache& cache, std::uint64_t changedSync) {
    if (cache.measured()) return true;
    // Art that changes or moves would be measured for one drawing only.
    const long long pixels = cache.pixels();
    if (pixels < kMeasureMinPixels || syncs_ - node.movedSync < kSettleFrames ||
        syncs_ - changedSync < kSettleFrames)
        return false;
    if (measureBudget_ <= 0 || (measureBudget_ < kMeasureBudgetPixels && pixels > measureBudget_))
        return false;
    measureBudget_ -= pixels;
    cache.measure();
    return cache.measured();
}

void SceneCompositor::findCover(Node& node, const PixelRect& damageBox, std::vector<Node*>& path) {
    // Only what is drawn straight onto the frame can hide what is under it: not inside a
    // mask's or a translucent container's layer.
    if (!node.shown() || node.hadMask || node.worldAlpha < 1 || node.ref.expired()) return;
    const Rectangle& b = node.subtreeBounds;
    if (b.left() > damageBox.x || b.top() > damageBox.y ||
        b.right() < damageBox.x + damageBox.width || b.bottom() < damageBox.y + damageBox.height)
        return;
    LeafCache* cache = nullptr;
    std::uint64_t changed = node.contentSync;
    if (node.grouped()) {
        cache = &node.group;
        changed = node.interiorSync;
    } else if (node.kind == ContentKind::Graphics || node.kind == ContentKind::Text) {
        cache = &node.cache;
    }
    PixelRect at;
    if (cache && node.pixels == Pixels::Copied && cache->placement(node.shownAt, at) &&
        node.copiedTo(at) && measuredFor(node, *cache, changed)) {
        bool all = true;
        for (const PixelRect& r : *rects_) all = all && cache->opaqueOver(at, r);
        if (all) {
            cover_ = &node;
            coverPath_ = path;
        }
    }
    if (node.grouped()) return;
    path.push_back(&node);
    for (const auto& c : node.children) findCover(*c, damageBox, path);
    path.pop_back();
}

void SceneCompositor::copyVisible(cairo_t* cr, Node& node, LeafCache& cache,
                                  std::uint64_t changedSync, const PixelRect& at, double alpha) {
    if (&node == cover_ && alpha >= 1) {
        // Opaque over every piece of the pass: a plain copy does the same, faster.
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cache.composite(cr, node.shownAt, 1);
        cairo_restore(cr);
        return;
    }
    if (!measuredFor(node, cache, changedSync)) {
        cache.composite(cr, node.shownAt, alpha);
        return;
    }
    parts_.clear();
    for (const PixelRect& r : *rects_) {
        const std::size_t first = parts_.size();
        cache.visibleParts(at, r, parts_);
        if (parts_.size() - first <= kMaxClipParts) continue;
        // A clip of many boxes costs more to composite through than the clear squares
        // between them would: their bounds instead.
        int x0 = r.x + r.width, y0 = r.y + r.height, x1 = r.x, y1 = r.y;
        for (std::size_t i = first; i < parts_.size(); ++i) {
            x0 = std::min(x0, parts_[i].x);
            y0 = std::min(y0, parts_[i].y);
            x1 = std::max(x1, parts_[i].x + parts_[i].width);
            y1 = std::max(y1, parts_[i].y + parts_[i].height);
        }
        parts_.resize(first);
        parts_.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    if (parts_.empty()) return;
    cairo_save(cr);
    for (const PixelRect& p : parts_) cairo_rectangle(cr, p.x, p.y, p.width, p.height);
    cairo_clip(cr);
    cache.composite(cr, node.shownAt, alpha);
    cairo_restore(cr);
}

bool SceneCompositor::collectBackdrop(Node& node, std::vector<Node*>& pieces) const {
    // Hidden art paints nothing: the run goes on past it.
    if (!node.shown()) return true;
    if (node.grouped() || node.hadMask || node.worldAlpha < 1) return false;
    if (node.kind != ContentKind::None) {
        const bool still = node.kind != ContentKind::Bitmap && node.pixels == Pixels::Copied &&
                           syncs_ - node.movedSync >= kBackdropSettle &&
                           syncs_ - node.contentSync >= kBackdropSettle;
        if (!still) return false;
        pieces.push_back(&node);
    }
    for (const auto& c : node.children) {
        if (!collectBackdrop(*c, pieces)) return false;
    }
    return true;
}

bool SceneCompositor::backdropFor(const std::vector<Node*>& pieces, std::uint32_t background,
                                  int width, int height, bool mayRebuild) {
    bool same = backdrop_ && cairo_image_surface_get_width(backdrop_.get()) == width &&
                cairo_image_surface_get_height(backdrop_.get()) == height &&
                backdropBackground_ == background && backdropPieces_.size() == pieces.size();
    for (std::size_t i = 0; same && i < pieces.size(); ++i) {
        const BackdropPiece& b = backdropPieces_[i];
        const Node& n = *pieces[i];
        same = !b.ref.owner_before(n.ref) && !n.ref.owner_before(b.ref) &&
               b.version == n.contentVersion && b.rasters == n.rasters && b.at == n.placedAt;
    }
    if (same) return true;
    if (!mayRebuild) return false;

    if (!backdrop_ || cairo_image_surface_get_width(backdrop_.get()) != width ||
        cairo_image_surface_get_height(backdrop_.get()) != height) {
        backdrop_ = makeSurface(width, height);
        if (!backdrop_) return false;
    }
    ContextPtr cr(cairo_create(backdrop_.get()));
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    setSourceColour(cr.get(), background);
    cairo_paint(cr.get());
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
    backdropPieces_.clear();
    for (const Node* n : pieces) {
        // As drawContent would copy it: the same pixels to the same place.
        n->cache.composite(cr.get(), n->shownAt, 1);
        backdropPieces_.push_back({n->ref, n->contentVersion, n->rasters, n->placedAt});
    }
    cr.reset();
    cairo_surface_flush(backdrop_.get());
    backdropBackground_ = background;
    return true;
}

void SceneCompositor::drawNode(cairo_t* cr, Node& node, double alpha, const PaintContext& ctx,
                               FrameStats& stats) {
    if (!node.shown() || !touches(node.subtreeBounds)) return;
    if (beforeCover_) {
        if (&node == cover_) {
            beforeCover_ = false;
        } else {
            // Under the cover: only what lies in the containers on its way is looked at.
            if (onCoverPath(node)) {
                for (auto& c : node.children) drawNode(cr, *c, alpha, ctx, stats);
            }
            return;
        }
    }
    const std::shared_ptr<DisplayObject> object = node.ref.lock();
    if (!object) return;
    if (node.grouped()) {
        drawGroup(cr, node, *object, alpha * node.alpha, ctx, stats);
        return;
    }
    const std::shared_ptr<DisplayObject> mask = object->mask();
    const bool group = mask || (node.alpha < 1 && node.leaves > 1);
    const double inner = group ? 1.0 : alpha * node.alpha;
    if (group) {
        // Whole pixels keep the clip a set of boxes (a fractional edge would make it a mask
        // for everything drawn inside); the bounds have a margin around the art.
        const Rectangle& b = node.subtreeBounds;
        const double x0 = std::floor(b.left()), y0 = std::floor(b.top());
        cairo_save(cr);
        cairo_rectangle(cr, x0, y0, std::ceil(b.right()) - x0, std::ceil(b.bottom()) - y0);
        cairo_clip(cr);
        cairo_push_group(cr);
        ++layerGroups_;
    }
    if (node.kind != ContentKind::None && !node.inBackdrop && touches(node.ownBounds)) {
        drawContent(cr, node, *object, inner, ctx, stats);
    }
    for (auto& c : node.children) drawNode(cr, *c, inner, ctx, stats);
    if (!group) return;

    --layerGroups_;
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

double SceneCompositor::stretchReach(const Node& node) const {
    return settings_.rescaleTolerance * (moving(node) ? kMotionStretch : 1);
}

LeafCache::Filter SceneCompositor::stretchFilter(const Node& node) const {
    return settings_.fastMotionFilter && moving(node) ? LeafCache::Filter::Fast
                                                      : LeafCache::Filter::Smooth;
}

bool SceneCompositor::refresh(LeafCache& cache, Node& node, const DisplayObject& object,
                              std::uint64_t version, const PaintContext& ctx,
                              LeafCache::Scope scope, FrameStats& stats) {
    const double tolerance = settings_.rescaleTolerance;
    // A change of scale is drawn anew for a budget of pixels a frame, and not while the
    // art is still changing scale (a pulse, a throb, a bounce): that is stretched from its
    // cache meanwhile, and drawn anew once it settles.
    // Pixels drawn for where the art comes to rest stand for it, shrunk, on its way there.
    const bool standsIn =
        cache.stretchable(version, node.shownAt, stretchReach(node)) ||
        (node.restingCache && moving(node) && cache.shrinkable(version, node.shownAt, tolerance));
    const bool wait = !node.settling &&
                      (cache.pixels() > rasterBudget_ || syncs_ - node.movedSync < kSettleFrames) &&
                      standsIn;
    node.settling = false;
    if (!wait && !cache.fits(version, node.shownAt, tolerance)) {
        const bool had = !cache.empty();
        if (!cache.rasterise(object, version, node.shownAt, ctx, settings_.maxCachePixels, scope))
            return false;
        node.restingCache = false;
        ++stats.rasterised;
        ++node.rasters;
        if (had) rasterBudget_ -= cache.pixels();
    }
    return !cache.empty();
}

void SceneCompositor::drawGroup(cairo_t* cr, Node& node, const DisplayObject& object, double alpha,
                                const PaintContext& ctx, FrameStats& stats) {
    ++stats.composited;
    if (!refresh(node.group, node, object, node.interiorSync, ctx, LeafCache::Scope::Subtree,
                 stats)) {
        // Too large to keep: drawn from the vectors this time, and part by part again from
        // the next sync (an empty group cache ungroups).
        node.groupSettle = kMaxGroupSettle;
        paintSubtree(cr, object, node.shownAt, alpha, ctx, node.subtreeBounds, true);
        return;
    }
    PixelRect at;
    const bool stretched = !node.group.placement(node.shownAt, at);
    if (stretched && alpha < 1 && layerGroups_ > 0) markGroupDrawn(cr);
    const LeafCache::Filter filter = stretchFilter(node);
    if (stretched)
        node.group.composite(cr, node.shownAt, alpha, filter);
    else
        copyVisible(cr, node, node.group, node.interiorSync, at, alpha);
    node.rough = stretched && filter == LeafCache::Filter::Fast;
    if (stretched) {
        anyStretched_ = true;
        node.pixels = Pixels::Stretched;
    } else {
        node.copy(at);
    }
}

void SceneCompositor::drawContent(cairo_t* cr, Node& node, const DisplayObject& object,
                                  double alpha, const PaintContext& ctx, FrameStats& stats) {
    ++stats.composited;
    if (node.kind != ContentKind::Bitmap && refresh(node.cache, node, object, node.contentVersion,
                                                    ctx, LeafCache::Scope::Content, stats)) {
        PixelRect at;
        const bool copied = node.cache.placement(node.shownAt, at);
        if (!copied && alpha < 1 && layerGroups_ > 0) markGroupDrawn(cr);
        const LeafCache::Filter filter = stretchFilter(node);
        if (copied)
            copyVisible(cr, node, node.cache, node.contentSync, at, alpha);
        else
            node.cache.composite(cr, node.shownAt, alpha, filter);
        node.rough = !copied && filter == LeafCache::Filter::Fast;
        if (copied) {
            // The copy may reach past the content's exact bounds by the rounding: what it
            // covers is what goes when it moves.
            node.copy(at);
            node.ownBounds = node.ownBounds.united(toRectangle(at));
        } else {
            node.pixels = Pixels::Stretched;
            anyStretched_ = true;
        }
        return;
    }
    node.pixels = Pixels::Painted;
    // Pixels already (bitmaps), or too large to keep: paint from the source.
    const cairo_matrix_t m = toCairo(node.shownAt);
    cairo_save(cr);
    cairo_set_matrix(cr, &m);
    paintContent(cr, object, alpha, ctx);
    cairo_restore(cr);
}

}  // namespace reel::cairo
