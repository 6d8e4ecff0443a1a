/*
 * Turns the layers, keyframes and frame actions of an art clip into a Timeline for display.
 * tracksOf() first splits each art layer into tracks, one per child followed through the
 * keyframes, and buildTimeline() makes every track a display layer of its own. Children are not
 * built here: each keyframe carries a factory that builds its child on demand. The factories hold
 * plain pointers to the ArtChild entries, so the clip's art data must live as long as the timeline
 * is used.
 */
#include "art/ArtFactory.h"
#include "display/MovieClip.h"
#include "display/Timeline.h"
#include "tween/Easing.h"

#include <cmath>
#include <numbers>

namespace reel::artfactory {

namespace {

// One child's life on a layer: the keyframes that place it.
struct Track {
    std::string name;
    std::vector<std::pair<std::size_t, const ArtChild*>> at;  // art keyframe index, child
};

// Reduces a child's transform to position, scale and rotation. From a matrix, the x axis gives
// scaleX and the rotation, and the determinant gives scaleY with its sign, so a mirrored child
// gets a negative scaleY. For a = 0, b = 2, c = -3, d = 0 this gives scaleX 2, scaleY 6 / 2 = 3
// and a rotation of 90 degrees. A skew cannot be expressed and is lost.
Placement placementOf(const ArtChild& c) {
    Placement p;
    const ArtTransform& t = c.transform;
    if (t.matrix) {
        const Matrix& m = *t.matrix;
        p.x = m.tx, p.y = m.ty;
        p.scaleX = std::hypot(m.a, m.b);
        // An x axis of zero length would mean dividing by zero, so the length of the y axis is
        // taken instead, without a sign.
        p.scaleY = p.scaleX == 0 ? std::hypot(m.c, m.d) : m.determinant() / p.scaleX;
        p.rotation = std::atan2(m.b, m.a) * 180 / std::numbers::pi;
    } else {
        p.x = t.x, p.y = t.y, p.scaleX = t.scaleX, p.scaleY = t.scaleY, p.rotation = t.rotation;
    }
    p.alpha = c.alpha;
    return p;
}

// Rotation is interpolated as written, so 0 to 360 turns once round.
Placement mix(const Placement& a, const Placement& b, double t) {
    auto lerp = [t](double x, double y) { return x + (y - x) * t; };
    return {lerp(a.x, b.x),
            lerp(a.y, b.y),
            lerp(a.scaleX, b.scaleX),
            lerp(a.scaleY, b.scaleY),
            lerp(a.rotation, b.rotation),
            lerp(a.alpha, b.alpha)};
}

// Groups a layer's children by name, in order of first appearance. A child named "arm" in
// keyframes 0 and 2 gives one track with two entries; a child without a name starts a new track
// each time, so it is never matched with a later keyframe. The entries point into `layer`, which
// must outlive them.
std::vector<Track> tracksOf(const ArtLayer& layer) {
    std::vector<Track> tracks;
    for (std::size_t k = 0; k < layer.keyframes.size(); ++k) {
        for (const ArtChild& c : layer.keyframes[k].children) {
            Track* track = nullptr;
            if (!c.name.empty())
                for (Track& t : tracks)
                    if (t.name == c.name) track = &t;
            if (!track) track = &tracks.emplace_back(Track{c.name, {}});
            // The pointer is used before the vector can grow again, which could move the tracks.
            track->at.push_back({k, &c});
        }
    }
    return tracks;
}

FrameAction actionOf(const ArtAction& a, const std::shared_ptr<const ArtLibrary>& scope) {
    FrameAction f;
    switch (a.verb) {
        case ArtAction::Verb::Stop:
            f.kind = FrameAction::Kind::Stop;
            break;
        case ArtAction::Verb::Play:
            f.kind = FrameAction::Kind::Play;
            break;
        case ArtAction::Verb::GotoAndPlay:
        case ArtAction::Verb::GotoAndStop:
            f.kind = a.verb == ArtAction::Verb::GotoAndPlay ? FrameAction::Kind::GotoAndPlay
                                                            : FrameAction::Kind::GotoAndStop;
            f.frame = a.frame;
            f.label = a.label;
            break;
        case ArtAction::Verb::Event:
            f.kind = FrameAction::Kind::DispatchEvent;
            f.eventType = a.label;
            break;
        case ArtAction::Verb::Sound: {
            f.kind = FrameAction::Kind::Callback;
            auto found = scope->find(a.label);
            // The bytes are looked up once, when the timeline is built, and shared with the
            // callback. An unknown symbol gives null bytes, which are still passed on to
            // playSound().
            std::shared_ptr<const Bytes> bytes = found ? found.symbol->bytes : nullptr;
            std::weak_ptr<const ArtLibrary> library = scope;
            // The callback holds the library weakly, so it does not keep it alive by itself; once
            // the library is gone, the action does nothing.
            f.callback = [library, name = a.label, bytes](MovieClip&) {
                if (auto l = library.lock()) l->context().playSound(name, bytes);
            };
            break;
        }
    }
    return f;
}

}  // namespace

std::shared_ptr<const Timeline> buildTimeline(const ArtSymbol& clip,
                                              const std::shared_ptr<const ArtLibrary>& scope) {
    auto out = std::make_shared<Timeline>();
    const ArtTimeline& t = clip.timeline;
    out->totalFrames = t.frameCount;
    out->labels = t.labels;
    for (const auto& [frame, list] : t.actions)
        for (const ArtAction& a : list) out->actions[frame].push_back(actionOf(a, scope));

    // Counts across all layers, so that no two inline shapes of the clip get the same generated
    // key by chance.
    int contentSerial = 0;
    for (const ArtLayer& layer : t.layers) {
        const auto& kfs = layer.keyframes;
        for (const Track& track : tracksOf(layer)) {
            Layer shown;
            // A child "hand" on layer "arm" is shown as "arm/hand"; a track without a name keeps
            // the plain layer name.
            shown.name = layer.name + (track.name.empty() ? "" : "/" + track.name);
            std::string key;
            for (std::size_t i = 0; i < track.at.size(); ++i) {
                // k counts the layer's keyframes while i counts the track's entries. They differ
                // when the child is missing from some keyframes.
                const auto [k, child] = track.at[i];
                // Children keep their object while name and key stay: an inline shape
                // gets a key of its own unless it carries on an earlier one.
                if (child->kind == ArtChild::Kind::Instance)
                    key = child->symbol;
                else if (!child->continues || key.empty())
                    key = "@" + std::to_string(++contentSerial);
                const int start = kfs[k].frame;
                // A keyframe lasts until the frame before the layer's next one, even if this child
                // is not in that one: keyframes at 1 and 10 give frames 1 to 9, a duration of 9.
                // The last keyframe runs to the end of the clip.
                const int end = k + 1 < kfs.size() ? kfs[k + 1].frame - 1 : t.frameCount;
                Keyframe base;
                base.name = child->name;
                base.symbol = key;
                // A copy: a structured binding cannot be captured by clang before 16.
                base.factory = [scope, art = child] { return buildChild(*art, scope); };
                base.placement = placementOf(*child);
                base.visible = child->visible;
                base.frame = start;
                base.duration = end - start + 1;

                const ArtChild* next = nullptr;
                // A tween needs a target in the very next keyframe. If the child skips that one,
                // it is off the stage in between and there is nothing to move towards.
                if (i + 1 < track.at.size() && track.at[i + 1].first == k + 1) {
                    const ArtChild* n = track.at[i + 1].second;
                    // The target must also be the same object under the key rule above; a
                    // different symbol replaces the child, so the old one holds its place until
                    // then.
                    const bool sameObject =
                        n->kind == ArtChild::Kind::Instance ? n->symbol == key : n->continues;
                    if (sameObject) next = n;
                }
                const std::string& ease = kfs[k].tween;
                if (ease.empty() || !next) {
                    shown.keyframes.push_back(std::move(base));
                } else if (ease == "linear") {
                    // Linear tweens stay one keyframe with a flag, and the frames in between are
                    // not worked out here.
                    base.tweened = true;
                    shown.keyframes.push_back(std::move(base));
                } else {
                    // Eased tweens are sampled once per frame here; the clip then only
                    // places them.
                    const Easing fn = ease::byName(ease);
                    const Placement to = placementOf(*next);
                    // With keyframes at 1 and 5 the span is 4, and frames 1 to 4 get t = 0, 0.25,
                    // 0.5 and 0.75; frame 5 is the next keyframe's own. An easing name that is not
                    // found falls back to the plain fraction.
                    const double span = kfs[k + 1].frame - start;
                    for (int f = start; f <= end; ++f) {
                        // Copied from base, so the samples share name and key and the child stays
                        // one object throughout the tween.
                        Keyframe step = base;
                        step.frame = f;
                        step.duration = 1;
                        step.placement = mix(base.placement, to,
                                             fn ? fn((f - start) / span) : (f - start) / span);
                        shown.keyframes.push_back(std::move(step));
                    }
                }
            }
            out->layers.push_back(std::move(shown));
        }
    }
    return out;
}

}  // namespace reel::artfactory
