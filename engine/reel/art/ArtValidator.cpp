/*
 * Checks a loaded library, together with the bases it extends, for references that do not resolve
 * or do not fit where they are used. A first pass examines the contents of the symbols, a second
 * follows instances from symbol to symbol to find one placed inside itself. Names in the first
 * pass are looked up from the library being validated, even for symbols that come from a base, so
 * an override is what gets checked. Faults are appended to the caller's list and checking goes on;
 * symbol_ carries the name of the symbol they are reported under.
 */
#include "reel/art/ArtLoader.h"

#include <algorithm>
#include <functional>
#include <set>

namespace reel {

namespace {

std::string quote(std::string_view s) {
    return "'" + std::string(s) + "'";
}

// Holds only references, so the library and the issue list must outlive it.
class Validator {
  public:
    Validator(const ArtLibrary& library, std::vector<ArtIssue>& issues)
        : library_(library), issues_(issues) {}

    void run() {
        // The library's own symbols and the base symbols it does not override, all
        // resolving in this library.
        std::set<std::string, std::less<>> done;
        for (const ArtLibrary* l = &library_; l; l = l->base().get()) {
            for (const ArtSymbol& s : l->ownSymbols()) {
                // The name is recorded before `use` is tested, so a symbol with `use` set is
                // skipped itself and still hides a base symbol of the same name.
                if (!done.insert(s.name).second || !s.use.empty()) continue;
                // issue() reads this, so it has to be set before the checks run.
                symbol_ = s.name;
                checkSymbol(s);
            }
        }
        // Starts only from symbols that a lookup in this library leads back to by address; an
        // overridden base symbol is therefore no starting point.
        for (const ArtLibrary* l = &library_; l; l = l->base().get())
            for (const ArtSymbol& s : l->ownSymbols())
                if (library_.find(s.name).symbol == &s) findCycles(s, &library_);
    }

  private:
    void issue(const std::string& where, std::string message) {
        issues_.push_back(
            {library_.file().string(), library_.name(), symbol_, where, std::move(message)});
    }

    void checkSymbol(const ArtSymbol& s) {
        switch (s.kind) {
            case SymbolKind::Container:
                for (std::size_t i = 0; i < s.children.size(); ++i)
                    checkChild(s.children[i], i, "");
                break;
            case SymbolKind::Clip:
                checkClip(s.timeline);
                break;
            case SymbolKind::Picture:
                for (const ArtDrawing& d : s.drawings) checkDrawing(d, "draw");
                break;
            default:
                break;
        }
    }

    void checkClip(const ArtTimeline& t) {
        for (std::size_t li = 0; li < t.layers.size(); ++li) {
            const ArtLayer& l = t.layers[li];
            // Unnamed layers are numbered from one: index 0 is reported as "layer #1".
            const std::string lw =
                "layer " + (l.name.empty() ? "#" + std::to_string(li + 1) : l.name);
            // A still timeline drops the layer and keyframe from the label, so its faults read
            // "child #1" rather than "layer bg: keyframe 5: child #1".
            for (const ArtKeyframe& k : l.keyframes)
                for (std::size_t i = 0; i < k.children.size(); ++i)
                    checkChild(k.children[i], i,
                               t.still ? "" : lw + ": keyframe " + std::to_string(k.frame) + ": ");
        }
        for (const auto& [frame, list] : t.actions) {
            for (const ArtAction& a : list) {
                // For this verb the label holds the name of a symbol, which must exist and be a
                // sound.
                if (a.verb != ArtAction::Verb::Sound) continue;
                auto found = library_.find(a.label);
                const std::string where = "actions " + std::to_string(frame);
                if (!found)
                    issue(where, "unknown sound symbol " + quote(a.label));
                else if (found.symbol->kind != SymbolKind::Sound)
                    issue(where, "symbol " + quote(a.label) + " is a " +
                                     std::string(symbolKindName(found.symbol->kind)) +
                                     ", not a sound");
            }
        }
    }

    void checkChild(const ArtChild& c, std::size_t index, const std::string& prefix) {
        const std::string label =
            prefix + "child " + (c.name.empty() ? "#" + std::to_string(index + 1) : c.name);
        checkChildAt(c, label);
    }

    // Calls itself for groups, extending the label with a slash at each level: the second, unnamed
    // child of a group "box" is reported as "child box/#2".
    void checkChildAt(const ArtChild& c, const std::string& where) {
        switch (c.kind) {
            case ArtChild::Kind::Instance: {
                auto found = library_.find(c.symbol);
                if (!found) {
                    issue(where, "unknown symbol " + quote(c.symbol));
                    return;
                }
                const SymbolKind k = found.symbol->kind;
                // The first fault that applies is the only one reported for an instance. A
                // startFrame of 0 or less and a negative playing count as not given. For a clip of
                // 10 frames, startFrame 10 passes and 12 gives "frame 12 is outside 1..10".
                if (k == SymbolKind::Sound || k == SymbolKind::Data) {
                    issue(where, "symbol " + quote(c.symbol) + " is " +
                                     std::string(symbolKindName(k)) +
                                     ", not art that can be placed");
                } else if ((c.startFrame > 0 || c.playing >= 0) && k != SymbolKind::Clip) {
                    issue(where, "'frame' and 'play' need a clip, but " + quote(c.symbol) +
                                     " is a " + std::string(symbolKindName(k)));
                } else if (c.startFrame > found.symbol->timeline.frameCount &&
                           k == SymbolKind::Clip) {
                    issue(where, "frame " + std::to_string(c.startFrame) + " is outside 1.." +
                                     std::to_string(found.symbol->timeline.frameCount) + " of " +
                                     quote(c.symbol));
                }
                break;
            }
            case ArtChild::Kind::Shape:
                for (const ArtDrawing& d : c.drawings) checkDrawing(d, where);
                break;
            case ArtChild::Kind::Text:
                checkColor(c.text.color, where);
                break;
            case ArtChild::Kind::Group:
                for (std::size_t i = 0; i < c.children.size(); ++i) {
                    const ArtChild& inner = c.children[i];
                    checkChildAt(
                        inner, where + "/" +
                                   (inner.name.empty() ? "#" + std::to_string(i + 1) : inner.name));
                }
                break;
        }
    }

    void checkDrawing(const ArtDrawing& d, const std::string& where) {
        checkPaint(d.fill, where);
        if (d.stroke) checkPaint(d.stroke->paint, where);
    }
    void checkPaint(const ArtPaint& p, const std::string& where) {
        // The paint's own colour matters only for a solid fill, while gradient stops are checked
        // for every kind.
        if (p.kind == ArtPaint::Kind::Solid) checkColor(p.color, where);
        for (const GradientStop& s : p.stops) checkColor(s.color, where);
    }
    void checkColor(const ArtColor& c, const std::string& where) {
        // Only colours given by name need the palette; the lookup starts from the validated
        // library, also for drawings in base symbols.
        if (c.isNamed() && !library_.paletteColor(c.name))
            issue(where, "unknown palette colour " + quote(c.name));
    }

    // Instances of symbols, depth first, looking for a symbol inside itself.
    void findCycles(const ArtSymbol& root, const ArtLibrary* scope) {
        // A symbol is paired with the library its instance names are looked up in, because the
        // same symbol can lead to different children in another scope.
        struct Frame {
            const ArtSymbol* symbol;
            const ArtLibrary* scope;
        };
        // The path from the root to the symbol being visited; meeting a pair that is already on it
        // means a cycle.
        std::vector<Frame> stack;
        std::function<void(const ArtSymbol&, const ArtLibrary*)> visit = [&](const ArtSymbol& s,
                                                                             const ArtLibrary* sc) {
            // done_ lasts for the whole run, so a symbol shared by many others is walked once.
            // After A -> B -> A is reported from A, a later start at B returns here and does not
            // report it again.
            if (done_.count({&s, sc})) return;
            for (const Frame& f : stack) {
                if (f.symbol == &s && f.scope == sc) {
                    std::string text;
                    bool on = false;
                    for (const Frame& g : stack) {
                        // Stays true once the repeated symbol is reached, which cuts off the way
                        // in: with R -> A -> B on the stack and A met again, the text becomes "A
                        // -> B -> A".
                        on = on || (g.symbol == &s && g.scope == sc);
                        if (on) text += g.symbol->name + " -> ";
                    }
                    const std::string saved = symbol_;
                    // symbol_ still holds the last name from the first pass, so the walk's root is
                    // put in for this one issue.
                    symbol_ = stack.front().symbol->name;
                    issue({}, "instance cycle " + text + s.name);
                    symbol_ = saved;
                    return;
                }
            }
            stack.push_back({&s, sc});
            // Names that do not resolve are passed over. The scope returned by the lookup goes
            // down with the symbol, so its own instances are looked up from there.
            forEachInstance(s, [&](const std::string& name) {
                if (auto f = sc->find(name)) visit(*f.symbol, f.scope);
            });
            stack.pop_back();
            // Marked only after its children are walked: marked any earlier, the test at the top
            // would return before the stack is searched, and no cycle would be found.
            done_.insert({&s, sc});
        };
        visit(root, scope);
    }

    template <class Fn>
    static void forEachInstanceOf(const std::vector<ArtChild>& children, Fn& fn) {
        // Groups are not symbols, so they are opened here and the instances inside them count as
        // placed directly by the symbol.
        for (const ArtChild& c : children) {
            if (c.kind == ArtChild::Kind::Instance) fn(c.symbol);
            if (c.kind == ArtChild::Kind::Group) forEachInstanceOf(c.children, fn);
        }
    }
    template <class Fn>
    static void forEachInstance(const ArtSymbol& s, Fn fn) {
        forEachInstanceOf(s.children, fn);
        for (const ArtLayer& l : s.timeline.layers)
            for (const ArtKeyframe& k : l.keyframes) forEachInstanceOf(k.children, fn);
    }

    const ArtLibrary& library_;
    std::vector<ArtIssue>& issues_;
    std::string symbol_;
    std::set<std::pair<const ArtSymbol*, const ArtLibrary*>> done_;
};

}  // namespace

void validateArtLibrary(const ArtLibrary& library, std::vector<ArtIssue>& issues) {
    Validator(library, issues).run();
}

}  // namespace reel
