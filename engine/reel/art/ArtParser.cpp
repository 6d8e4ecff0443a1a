/*
 * Reads one art library file from JSON into an ArtLibraryData and reports problems as issues. The
 * text is parsed first, then the header (name, includes, extends, palette), then the symbols one
 * at a time through a Parser that knows the file's folder. Inside the Parser a problem is thrown
 * as a Fault, and the levels it passes through may add where it happened. A fault in the JSON or
 * header ends the parse, while a fault in a symbol drops just that symbol. Other libraries are not
 * opened here, so references to them are kept as names.
 */
#include "reel/art/ArtParser.h"

#include "reel/art/ArtJson.h"
#include "reel/platform/ImageCodec.h"
#include "reel/tween/Easing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace reel {

namespace {

using namespace artjson;

// Action verbs by their name in the file.
const std::pair<std::string_view, ArtAction::Verb> kVerbs[] = {
    {"stop", ArtAction::Verb::Stop},
    {"play", ArtAction::Verb::Play},
    {"gotoAndPlay", ArtAction::Verb::GotoAndPlay},
    {"gotoAndStop", ArtAction::Verb::GotoAndStop},
    {"event", ArtAction::Verb::Event},
    {"sound", ArtAction::Verb::Sound},
};

// The same names that symbolKindName gives back, including "bytes" for Data.
const std::pair<std::string_view, SymbolKind> kKinds[] = {
    {"clip", SymbolKind::Clip},       {"container", SymbolKind::Container},
    {"picture", SymbolKind::Picture}, {"sound", SymbolKind::Sound},
    {"bytes", SymbolKind::Data},
};

// Largest frame count of one clip: ten minutes at 60 frames a second.
constexpr int kMaxFrames = 36000;
// Largest file the art may name, in bytes (music tracks are the big ones).
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
// Largest picture side accepted, in pixels: a corrupt header must not make us allocate
// gigabytes.
constexpr int kMaxPictureSide = 8192;
// The product is worked out in size_t and comes to 67108864.
constexpr DecodeLimits kPictureLimits{kMaxPictureSide, kMaxPictureSide,
                                      std::size_t{kMaxPictureSide} * kMaxPictureSide};

std::string quote(std::string_view s) {
    return "'" + std::string(s) + "'";
}

class Parser {
  public:
    // Files named by the art are resolved against this folder. A bare name such as "ui.art.json"
    // has an empty parent path, which is replaced by "." so that lookups start in the current
    // folder.
    explicit Parser(const std::filesystem::path& file) {
        folder_ = file.parent_path();
        if (folder_.empty()) folder_ = ".";
    }

    // Builds one symbol or throws a Fault. The caller turns that into an issue under the symbol's
    // name, so messages here need not repeat it.
    ArtSymbol symbol(const std::string& name, const Json& def) {
        ArtSymbol s;
        s.name = name;
        if (!isValidArtName(name)) fail("bad symbol name " + quote(name));
        requireObject(def, "a symbol");
        // Tested before 'kind', because a symbol that uses another states no kind of its own.
        if (def.contains("use")) return useSymbol(s, def);
        const std::string kind = text(def, "kind");
        if (kind.empty()) fail("missing field 'kind' (clip, container, picture, sound or bytes)");
        // The flag is needed because s.kind already holds Container by default; without it a
        // misspelt kind would pass as a container.
        bool known = false;
        for (const auto& [key, k] : kKinds)
            if (key == kind) s.kind = k, known = true;
        if (!known)
            fail("unknown kind " + quote(kind) + " (clip, container, picture, sound or bytes)");
        switch (s.kind) {
            case SymbolKind::Container:
                checkFields(def, {"kind", "children"}, "a container");
                s.children =
                    children(def.contains("children") ? def["children"] : Json::array(), "");
                break;
            case SymbolKind::Clip:
                clip(s, def);
                break;
            case SymbolKind::Picture:
                picture(s, def);
                break;
            case SymbolKind::Sound:
            case SymbolKind::Data:
                checkFields(def, {"kind", "file"}, "a " + std::string(kind));
                s.file = text(def, "file");
                if (s.file.empty()) fail("missing field 'file'");
                s.bytes = std::make_shared<const Bytes>(readFile(s.file));
                break;
        }
        return s;
    }

  private:
    // Records the name of the used symbol and the changes to its children, without looking either
    // up. The kind of the result therefore stays at its default, Container, whatever the used
    // symbol turns out to be.
    ArtSymbol useSymbol(ArtSymbol& s, const Json& def) {
        checkFields(def, {"use", "set"}, "a symbol that uses another");
        s.use = text(def, "use");
        if (!isValidArtName(s.use)) fail("bad symbol name " + quote(s.use) + " in 'use'");
        if (!def.contains("set")) return s;
        const Json& set = requireObject(def["set"], "set");
        for (auto it = set.begin(); it != set.end(); ++it) {
            const Json& f = requireObject(it.value(), "set " + quote(it.key()));
            checkFields(f,
                        {"x", "y", "scaleX", "scaleY", "rotation", "alpha", "visible",
                         "mouseEnabled", "mouseChildren", "symbol"},
                        "set " + quote(it.key()));
            ArtSymbol::ChildPatch p;
            p.child = it.key();
            // A patch value is set just when its key is written, so an explicit 0 or false differs
            // from an absent one. With {"x": 0}, p.x holds 0 and p.y stays empty, meaning that y
            // is left alone.
            auto num = [&](const char* key, std::optional<double>& to) {
                if (f.contains(key)) to = number(f, key, 0);
            };
            auto flag = [&](const char* key, std::optional<bool>& to) {
                if (f.contains(key)) to = boolean(f, key, true);
            };
            num("x", p.x), num("y", p.y), num("scaleX", p.scaleX), num("scaleY", p.scaleY);
            num("rotation", p.rotation), num("alpha", p.alpha);
            flag("visible", p.visible), flag("mouseEnabled", p.mouseEnabled);
            flag("mouseChildren", p.mouseChildren);
            if (f.contains("symbol")) p.symbol = text(f, "symbol");
            s.patches.push_back(std::move(p));
        }
        return s;
    }

    void picture(ArtSymbol& s, const Json& def) {
        checkFields(def, {"kind", "file", "draw", "scale", "origin"}, "a picture");
        s.file = text(def, "file");
        const bool hasDraw = def.contains("draw");
        // True when both or neither are given. With 'file' alone the sides are false and true,
        // with 'draw' alone true and false, and both cases pass; with both they are false and
        // false, and with neither true and true, so it fails.
        if (s.file.empty() == !hasDraw)
            fail("a picture needs either 'file' (a PNG) or 'draw' (vector art)");
        if (def.contains("origin")) {
            auto o = numbers(def["origin"], "origin", 2);
            s.origin = {o[0], o[1]};
        }
        s.rasterScale = number(def, "scale", 1);
        if (s.rasterScale <= 0 || s.rasterScale > 8) fail("scale must be above 0 and at most 8");
        // Vector art stops here with image left null; the pixels are made later, when the symbol
        // is built. A picture from a file goes on to be decoded now.
        if (hasDraw) {
            s.drawings = drawings(def["draw"], "draw");
            return;
        }
        const Bytes bytes = readFile(s.file);
        std::string why;
        auto image = decodePng(bytes, &why, kPictureLimits);
        if (!image) fail("file " + quote(s.file) + ": " + why);
        s.image = std::make_shared<const Image>(std::move(*image));
    }

    // The order matters: the frame count comes first because keyframes, labels and actions are
    // checked against it, and labels come before actions because an action may name one.
    void clip(ArtSymbol& s, const Json& def) {
        checkFields(def, {"kind", "frames", "layers", "children", "labels", "actions"}, "a clip");
        ArtTimeline& t = s.timeline;
        t.frameCount = integer(def, "frames", 1);
        if (t.frameCount < 1 || t.frameCount > kMaxFrames)
            fail("frames must be from 1 to " + std::to_string(kMaxFrames));
        if (def.contains("children") && def.contains("layers"))
            fail("a clip has either 'children' (one still layer) or 'layers'");
        // The short form becomes an ordinary layer, so that readers of the timeline meet one
        // structure. The keyframe keeps its default frame, 1, and no tween.
        if (def.contains("children")) {
            ArtLayer layer;
            ArtKeyframe k;
            k.children = children(def["children"], "");
            layer.keyframes.push_back(std::move(k));
            t.layers.push_back(std::move(layer));
            t.still = true;
        } else if (def.contains("layers")) {
            const Json& layers = def["layers"];
            if (!layers.is_array()) fail("layers must be a list");
            for (std::size_t i = 0; i < layers.size(); ++i)
                t.layers.push_back(layer(layers[i], i, t.frameCount));
        }
        if (def.contains("labels")) {
            const Json& labels = requireObject(def["labels"], "labels");
            for (auto it = labels.begin(); it != labels.end(); ++it) {
                if (!it.value().is_number_integer())
                    fail("label " + quote(it.key()) + " must name a frame number");
                const int frame = it.value().get<int>();
                checkFrame(frame, t.frameCount, "label " + quote(it.key()));
                t.labels[it.key()] = frame;
            }
        }
        if (def.contains("actions")) actions(t, requireObject(def["actions"], "actions"));
    }

    void checkFrame(int frame, int count, const std::string& what) {
        if (frame < 1 || frame > count)
            fail(what + ": frame " + std::to_string(frame) + " is outside 1.." +
                 std::to_string(count));
    }

    // Resolves a goto target or an action key to a frame in 1..frameCount. Labels were
    // range-checked when they were read, so the frame found for one is returned as it is.
    int frameOrLabel(const ArtTimeline& t, const Json& v, const std::string& what) {
        if (v.is_number_integer()) {
            const int frame = v.get<int>();
            checkFrame(frame, t.frameCount, what);
            return frame;
        }
        if (v.is_string()) {
            auto it = t.labels.find(v.get<std::string>());
            if (it == t.labels.end()) fail(what + ": unknown label " + quote(v.get<std::string>()));
            return it->second;
        }
        fail(what + " must be a frame number or a label");
    }

    // Keys are frame numbers or labels, and a value is one action or a list. Because labels are
    // resolved to frames first, "5" and a label that stands for frame 5 add to the same list.
    void actions(ArtTimeline& t, const Json& actions) {
        for (auto it = actions.begin(); it != actions.end(); ++it) {
            const std::string& key = it.key();
            const std::string where = "actions " + quote(key);
            int frame = 0;
            // A key made wholly of digits is taken as a frame number, even if a label is spelled
            // the same. An empty key goes to the label branch.
            if (!key.empty() &&
                std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                // Longer keys skip std::stoi, which would throw on overflow, and become -1 for
                // checkFrame to refuse. Six digits are enough, since kMaxFrames has five;
                // "0000012" is refused too, for its length.
                frame = key.size() > 6 ? -1 : std::stoi(key);
                checkFrame(frame, t.frameCount, where);
            } else {
                frame = frameOrLabel(t, Json(key), where);
            }
            // A lone action is wrapped in a list of one, so "stop" and ["stop"] are read alike.
            const Json list = it.value().is_array() ? it.value() : Json::array({it.value()});
            for (const Json& a : list) t.actions[frame].push_back(action(t, a, where));
        }
    }

    // Accepts a bare verb or an object whose single key is the verb: {"gotoAndPlay": 1} gives the
    // verb "gotoAndPlay" and an arg pointing at the 1. The pointer refers into the caller's JSON
    // and is not kept after the call.
    ArtAction action(const ArtTimeline& t, const Json& a, const std::string& where) {
        ArtAction out;
        std::string verb;
        const Json* arg = nullptr;
        if (a.is_string()) {
            verb = a.get<std::string>();
        } else if (a.is_object() && a.size() == 1) {
            verb = a.begin().key();
            arg = &a.begin().value();
        } else {
            fail(where +
                 ": an action is \"stop\", \"play\" or an object of one verb, such as "
                 "{\"gotoAndPlay\": 1}");
        }
        bool known = false;
        for (const auto& [key, v] : kVerbs)
            if (key == verb) out.verb = v, known = true;
        if (!known)
            fail(where + ": unknown action " + quote(verb) +
                 " (stop, play, gotoAndPlay, gotoAndStop, event, sound)");
        // Stop and play stand alone; the others need a value. So {"stop": 1} and a bare
        // "gotoAndPlay" are both refused, and the cases below can use arg without a null check.
        const bool needsArg =
            out.verb != ArtAction::Verb::Stop && out.verb != ArtAction::Verb::Play;
        if (needsArg && !arg) fail(where + ": action " + quote(verb) + " needs a value");
        if (!needsArg && arg) fail(where + ": action " + quote(verb) + " takes no value");
        switch (out.verb) {
            case ArtAction::Verb::GotoAndPlay:
            case ArtAction::Verb::GotoAndStop:
                // The target is resolved to a frame at once. The label is kept beside it when the
                // file used one, so both are set in that case.
                out.frame = frameOrLabel(t, *arg, where + ": " + verb);
                if (arg->is_string()) out.label = arg->get<std::string>();
                break;
            case ArtAction::Verb::Event:
            case ArtAction::Verb::Sound:
                if (!arg->is_string() || arg->get<std::string>().empty())
                    fail(where + ": " + verb + " needs a name");
                // Just the name is stored; whether a sound symbol of that name exists is not
                // checked here.
                out.label = arg->get<std::string>();
                break;
            default:
                break;
        }
        return out;
    }

    // Reads one layer, keyframe by keyframe. Keyframes already in l are final, which lets a later
    // one copy children from them.
    ArtLayer layer(const Json& def, std::size_t index, int frameCount) {
        ArtLayer l;
        requireObject(def, "a layer");
        checkFields(def, {"name", "keyframes"}, "a layer");
        l.name = text(def, "name");
        const std::string where =
            "layer " + (l.name.empty() ? "#" + std::to_string(index + 1) : l.name);
        if (!def.contains("keyframes") || !def["keyframes"].is_array())
            throw Fault{where, "needs 'keyframes', a list"};
        int last = 0;
        for (const Json& kd : def["keyframes"]) {
            ArtKeyframe k;
            // The frame number is not known until it has been read, so faults before that point
            // are reported with "?".
            std::string kwhere = where + ": keyframe ?";
            try {
                requireObject(kd, "a keyframe");
                checkFields(kd, {"frame", "children", "tween"}, "a keyframe");
                // Without 'frame', a keyframe falls on the frame after the previous one: frames 1,
                // 10 and then none given put the third at 11. The first defaults to 1.
                k.frame = integer(kd, "frame", last + 1);
                kwhere = where + ": keyframe " + std::to_string(k.frame);
                checkFrame(k.frame, frameCount, "keyframe");
                // Equal frames fail as well as falling ones, so a layer has at most one keyframe
                // per frame and stays sorted without a sorting step.
                if (k.frame <= last) fail("keyframes must be in rising frame order");
                last = k.frame;
                k.tween = text(kd, "tween");
                if (!k.tween.empty() && !ease::byName(k.tween))
                    fail("unknown easing " + quote(k.tween) + " (known: " + ease::names() + ")");
                k.children = children(kd.contains("children") ? kd["children"] : Json::array(), "");
            } catch (Fault& f) {
                // Puts the layer and keyframe in front of any child path already there. The Fault
                // is caught by reference, so the bare throw passes on the changed object.
                f.where = kwhere + (f.where.empty() ? "" : ": " + f.where);
                throw;
            }
            // Stays outside the try block because its faults already start with kwhere and would
            // get that prefix twice. It also runs before k is added to the layer, so the search
            // sees earlier keyframes and not k itself.
            continueChildren(l, k, kd.contains("children") ? kd["children"] : Json::array(),
                             kwhere);
            l.keyframes.push_back(std::move(k));
        }
        // A tween runs to the next keyframe, so the last one cannot have any. This can be told
        // only once the whole list has been read.
        if (!l.keyframes.empty() && !l.keyframes.back().tween.empty())
            throw Fault{where + ": keyframe " + std::to_string(l.keyframes.back().frame),
                        "tweens, but no later keyframe follows to tween to"};
        return l;
    }

    // A named child without content carries on the child of that name from the layer's
    // earlier keyframes.
    void continueChildren(const ArtLayer& l, ArtKeyframe& k, const Json& defs,
                          const std::string& where) {
        // The index serves both lists: children() adds one entry per list element, in order, so
        // defs[i] is the JSON that k.children[i] came from.
        for (std::size_t i = 0; i < k.children.size(); ++i) {
            ArtChild& c = k.children[i];
            if (!c.continues) continue;
            const ArtChild* earlier = nullptr;
            // Searches from the newest keyframe back and stops at the first with a match.
            // Carried-on children were filled in when their own keyframe was read, so they serve
            // as sources too: a child placed at 1 and carried on at 5 and 9 takes its content at 9
            // from 5.
            for (auto it = l.keyframes.rbegin(); it != l.keyframes.rend() && !earlier; ++it)
                for (const ArtChild& e : it->children)
                    if (e.name == c.name) earlier = &e;
            if (!earlier)
                throw Fault{
                    where + ": child " + c.name,
                    "has no symbol, shape or text, and no earlier keyframe of the layer places it"};
            // These pass the check in transform(), because a child without content still has the
            // default kind, Instance, so they have to be refused here.
            if (defs[i].contains("frame") || defs[i].contains("play"))
                throw Fault{where + ": child " + c.name,
                            "'frame' and 'play' apply where a child is first placed, not where it "
                            "carries on"};
            c.kind = earlier->kind;
            c.symbol = earlier->symbol;
            c.drawings = earlier->drawings;
            c.text = earlier->text;
            c.children = earlier->children;
            inheritUnset(c, *earlier, defs[i]);
        }
    }

    // What a carried-on child does not say stays as the earlier keyframe had it.
    static void inheritUnset(ArtChild& c, const ArtChild& e, const Json& def) {
        // Asks the JSON and not the parsed child, since transform() has already filled absent
        // fields with defaults: an x of 0 there may be written or merely missing.
        auto has = [&def](const char* key) { return def.contains(key); };
        const bool placed = has("x") || has("y") || has("scale") || has("scaleX") ||
                            has("scaleY") || has("rotation") || has("matrix");
        // With no placement field at all the whole earlier transform is taken, its matrix
        // included. A newly written matrix is left as parsed, with nothing merged into it.
        if (!placed) {
            c.transform = e.transform;
        } else if (!has("matrix")) {
            ArtTransform& t = c.transform;
            const ArtTransform& from = e.transform;
            // Fields merge one by one: if the earlier child had x 10, y 20 and scaleX 2, then
            // {"x": 50} gives x 50, y 20 and scaleX 2. A written 'scale' counts for both axes, so
            // neither is inherited.
            if (!has("x")) t.x = from.x;
            if (!has("y")) t.y = from.y;
            if (!has("scale") && !has("scaleX")) t.scaleX = from.scaleX;
            if (!has("scale") && !has("scaleY")) t.scaleY = from.scaleY;
            if (!has("rotation")) t.rotation = from.rotation;
        }
        if (!has("alpha")) c.alpha = e.alpha;
        if (!has("visible")) c.visible = e.visible;
        if (!has("mouseEnabled")) c.mouseEnabled = e.mouseEnabled;
        if (!has("mouseChildren")) c.mouseChildren = e.mouseChildren;
    }

    // Reads a list of children in order, for containers, clips and groups alike. The path is empty
    // or ends in "/", and forms the start of the labels used in error messages.
    std::vector<ArtChild> children(const Json& list, const std::string& path) {
        if (!list.is_array()) fail("children must be a list");
        std::vector<ArtChild> out;
        std::set<std::string, std::less<>> names;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Children are known by position, counted from 1, until a usable name is found. The
            // second child of a group "panel" is "panel/#2", or "panel/title" if it is named
            // title.
            std::string label = path + "#" + std::to_string(i + 1);
            if (list[i].is_object() && list[i].contains("name") && list[i]["name"].is_string())
                label = path + list[i]["name"].get<std::string>();
            try {
                ArtChild c = child(list[i], label + "/");
                // Names must differ only within one list, and unnamed children are exempt.
                // Uniqueness matters to keyframes, where a child is carried on by its name.
                if (!c.name.empty() && !names.insert(c.name).second)
                    fail("two children are named " + quote(c.name));
                out.push_back(std::move(c));
            } catch (Fault& f) {
                // The innermost child names the path; outer ones only add to it.
                if (f.where.empty()) f.where = "child " + label;
                throw;
            }
        }
        return out;
    }

    // Reads one child, calling itself through children() for groups. Each form of content found
    // raises a counter and sets the kind; a mixture may overwrite the kind, but it is refused
    // before the child is returned.
    ArtChild child(const Json& def, const std::string& path) {
        requireObject(def, "a child");
        checkFields(def,
                    {"name",          "symbol",   "path",   "rect",   "roundRect", "circle",
                     "ellipse",       "polygon",  "fill",   "stroke", "fillRule",  "draw",
                     "text",          "font",     "size",   "bold",   "color",     "align",
                     "width",         "children", "x",      "y",      "scaleX",    "scaleY",
                     "scale",         "rotation", "matrix", "alpha",  "visible",   "mouseEnabled",
                     "mouseChildren", "frame",    "play"},
                    "a child");
        ArtChild c;
        c.name = text(def, "name");
        int contents = 0;
        if (def.contains("symbol")) {
            ++contents;
            c.kind = ArtChild::Kind::Instance;
            c.symbol = text(def, "symbol");
            if (!isValidArtName(c.symbol)) fail("bad symbol name " + quote(c.symbol));
        }
        if (hasGeometry(def) || def.contains("draw")) {
            ++contents;
            c.kind = ArtChild::Kind::Shape;
            ArtDrawing d;
            // The geometry written directly on the child goes first in the list, ahead of those
            // under 'draw'.
            if (drawing(def, d)) c.drawings.push_back(std::move(d));
            if (def.contains("draw")) {
                auto more = drawings(def["draw"], "draw");
                c.drawings.insert(c.drawings.end(), more.begin(), more.end());
            }
        } else if (def.contains("fill") || def.contains("stroke")) {
            fail(
                "fill and stroke need a geometry (path, rect, roundRect, circle, ellipse or "
                "polygon)");
        }
        if (def.contains("text")) {
            ++contents;
            c.kind = ArtChild::Kind::Text;
            textChild(c.text, def);
        }
        if (def.contains("children")) {
            ++contents;
            c.kind = ArtChild::Kind::Group;
            c.children = children(def["children"], path);
        }
        if (contents > 1)
            fail(
                "a child is one of: an instance ('symbol'), a shape, a text or a group "
                "('children')");
        // A name with no content means that the child continues one from an earlier keyframe.
        // Without a name there would be nothing to look it up by, so that is an error.
        if (contents == 0) {
            if (c.name.empty()) fail("a child needs a symbol, a shape, a text or children");
            c.continues = true;
        }
        transform(c, def);
        return c;
    }

    // Absent font and size fall back to the defaults already in ArtText, "DejaVu Sans" and 16, so
    // those are set in one place.
    void textChild(ArtText& t, const Json& def) {
        t.text = text(def, "text");
        t.font = text(def, "font", t.font);
        t.size = number(def, "size", t.size);
        if (t.size <= 0) fail("text size must be above 0");
        t.bold = boolean(def, "bold", false);
        t.color = def.contains("color") ? color(def["color"], "text") : ArtColor{};
        const std::string align = text(def, "align", "left");
        if (align == "left")
            t.align = ArtText::Align::Left;
        else if (align == "center")
            t.align = ArtText::Align::Center;
        else if (align == "right")
            t.align = ArtText::Align::Right;
        else
            fail("align must be left, center or right");
        t.width = number(def, "width", 0);
    }

    void transform(ArtChild& c, const Json& def) {
        ArtTransform& t = c.transform;
        t.x = number(def, "x", 0);
        t.y = number(def, "y", 0);
        // The common scale serves as the fallback for each axis, so a specific field wins:
        // {"scale": 2, "scaleY": 3} gives scaleX 2 and scaleY 3.
        const double scale = number(def, "scale", 1);
        t.scaleX = number(def, "scaleX", scale);
        t.scaleY = number(def, "scaleY", scale);
        t.rotation = number(def, "rotation", 0);
        if (def.contains("matrix")) {
            for (const char* k : {"x", "y", "scale", "scaleX", "scaleY", "rotation"})
                if (def.contains(k))
                    fail("a child has either 'matrix' or x, y, scale and rotation");
            auto m = numbers(def["matrix"], "matrix", 6);
            t.matrix = Matrix{m[0], m[1], m[2], m[3], m[4], m[5]};
            // The display tree places children by position, scale and rotation; a
            // skewed matrix cannot be shown faithfully.
            const double dot = m[0] * m[2] + m[1] * m[3];
            // The dot product of the columns is 0 when they are at right angles. A quarter turn 0,
            // 1, -1, 0 gives 0 and passes; 1, 0, 0.5, 1 gives 0.5 against a tolerance of 0.000003
            // and fails. The added 1 keeps the tolerance above zero when both diagonal entries are
            // 0.
            if (std::fabs(dot) > 1e-6 * (std::fabs(m[0]) + std::fabs(m[3]) + 1))
                fail("matrix must not skew (its columns must be at right angles)");
        }
        c.alpha = number(def, "alpha", 1);
        if (c.alpha < 0 || c.alpha > 1) fail("alpha must be from 0 to 1");
        c.visible = boolean(def, "visible", true);
        c.mouseEnabled = boolean(def, "mouseEnabled", true);
        c.mouseChildren = boolean(def, "mouseChildren", true);
        c.startFrame = integer(def, "frame", 0);
        // An absent frame is stored as 0, so the range is checked only when the field is written;
        // an explicit 0 is refused. Likewise, playing stays at -1 unless 'play' is given.
        if (def.contains("frame") && c.startFrame < 1) fail("frame counts from 1");
        if (def.contains("play")) c.playing = boolean(def, "play", true) ? 1 : 0;
        if ((def.contains("frame") || def.contains("play")) && c.kind != ArtChild::Kind::Instance)
            fail("'frame' and 'play' apply to instances of clips");
    }

    // Returns the whole file or throws a Fault. The size is checked before the buffer is
    // allocated, so an oversized file costs no memory; exactly 67108864 bytes is still accepted.
    Bytes readFile(const std::string& relative) {
        std::string error;
        auto path = resolveInsideFolder(folder_, relative, error);
        if (!error.empty()) fail(error);
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        if (ec) fail("file " + quote(relative) + " cannot be read: " + ec.message());
        if (size > kMaxFileBytes) fail("file " + quote(relative) + " is larger than 64 MB");
        std::ifstream in(path, std::ios::binary);
        Bytes bytes(static_cast<std::size_t>(size));
        // Catches a failed open as well as a short read, because reading from a stream that did
        // not open fails too. An empty file passes and yields no bytes.
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
            fail("file " + quote(relative) + " cannot be read");
        return bytes;
    }

    std::filesystem::path folder_;
};

std::pair<int, int> lineAndColumn(std::string_view text, std::size_t byte) {
    int line = 1, col = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n')
            ++line, col = 1;
        else
            ++col;
    }
    return {line, col};
}

}  // namespace

// Does not throw for faults in the content: they are appended to issues, and whatever was read so
// far is returned. A caller must therefore look at issues to tell a complete result from a partial
// one.
ArtLibraryData parseArtLibrary(std::string_view text, const std::filesystem::path& file,
                               std::vector<ArtIssue>& issues) {
    ArtLibraryData out;
    out.file = file;
    const std::string fileName = file.string();
    // Captures out by reference, so issues raised before the name is read carry an empty library
    // name and later ones the real one.
    auto issue = [&](std::string symbol, std::string where, std::string message) {
        issues.push_back(
            {fileName, out.name, std::move(symbol), std::move(where), std::move(message)});
    };
    Json root;
    try {
        root = Json::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::parse_error& e) {
        // The parser's byte position counts from 1, hence the step back; 0 is left as it is to
        // avoid wrapping around.
        auto [line, col] = lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0);
        std::string what = e.what();
        // nlohmann's text repeats the position; keep only its explanation.
        if (auto p = what.find(": syntax error"); p != std::string::npos) what = what.substr(p + 2);
        issue({}, {},
              "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(col) +
                  ": " + what);
        return out;
    }
    try {
        requireObject(root, "a library");
        checkFields(root, {"library", "include", "extends", "palette", "symbols"}, "the library");
        // Qualified because the parameter named text hides the function of that name.
        out.name = artjson::text(root, "library");
        if (!isValidArtName(out.name))
            fail("'library' must give the library's name (letters, digits, _ - .)");
        if (root.contains("include")) {
            const Json& inc = root["include"];
            if (!inc.is_array()) fail("include must be a list of library names");
            for (const Json& n : inc) {
                if (!n.is_string() || !isValidArtName(n.get<std::string>()))
                    fail("include must list library names (not paths)");
                out.includes.push_back(n.get<std::string>());
            }
        }
        out.extends = artjson::text(root, "extends");
        // Tests for the key itself, so leaving 'extends' out is fine but writing an empty name is
        // an error.
        if (root.contains("extends") && !isValidArtName(out.extends))
            fail("extends must name a library (not a path)");
        if (root.contains("palette")) {
            const Json& pal = requireObject(root["palette"], "palette");
            for (auto it = pal.begin(); it != pal.end(); ++it) {
                if (!isPaletteName(it.key())) fail("bad palette name '" + it.key() + "'");
                ArtColor c = color(it.value(), "palette '" + it.key() + "'");
                // A palette entry must be a literal colour and cannot name another entry, so
                // looking up a name takes one step and cannot go round in circles.
                if (c.isNamed())
                    fail("palette '" + it.key() + "' must be a colour such as #ff8800");
                out.palette[it.key()] = c;
            }
        }
    } catch (const Fault& f) {
        issue({}, f.where, f.message);
        return out;
    }
    if (!root.contains("symbols")) return out;
    const Json& symbols = root["symbols"];
    if (!symbols.is_object()) {
        issue({}, {}, "symbols must be an object of symbols by name");
        return out;
    }
    Parser parser(file);
    // The try block sits inside the loop, so one bad symbol does not hide problems in the next. A
    // symbol reports just its first fault, and is left out of the result.
    for (auto it = symbols.begin(); it != symbols.end(); ++it) {
        try {
            out.symbols.push_back(parser.symbol(it.key(), it.value()));
        } catch (const Fault& f) {
            issue(it.key(), f.where, f.message);
        }
    }
    return out;
}

// Opens the file in binary mode so that the byte offsets in JSON errors match the file itself. A
// file that cannot be opened gives one issue and a result holding just the path.
ArtLibraryData readArtLibrary(const std::filesystem::path& file, std::vector<ArtIssue>& issues) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        issues.push_back({file.string(), {}, {}, {}, "cannot open the library file"});
        ArtLibraryData out;
        out.file = file;
        return out;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseArtLibrary(text.str(), file, issues);
}

}  // namespace reel
