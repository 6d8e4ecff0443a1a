/*
 * Prints the symbols of an art library as an indented tree of their named children. listLines
 * starts one tree per symbol; listChild and listChildren then call each other, passing down the
 * depth and the library scope in which names are looked up. The lines are collected in a vector,
 * so the text can be had without printing it.
 */
#include "ArtTool.h"

#include <cstdio>
#include <set>

namespace reel::tool {

namespace {

// Pairs a name with a borrowed pointer into the symbol's own child lists, so it must not outlive
// that symbol.
struct Named {
    std::string name;
    const ArtChild* child;
};

// The named children of a symbol, each once, in the order they first appear.
std::vector<Named> namedChildren(const ArtSymbol& s) {
    // The set drops repeats: a child named "arm" in three keyframes is listed once, as it is in
    // the first. Unnamed children are left out together with what they contain.
    std::vector<Named> out;
    std::set<std::string> seen;
    auto add = [&](const std::vector<ArtChild>& list) {
        for (const ArtChild& c : list)
            if (!c.name.empty() && seen.insert(c.name).second) out.push_back({c.name, &c});
    };
    add(s.children);
    for (const ArtLayer& l : s.timeline.layers)
        for (const ArtKeyframe& k : l.keyframes) add(k.children);
    return out;
}

std::string describe(const ArtSymbol& s) {
    std::string out(symbolKindName(s.kind));
    if (s.kind == SymbolKind::Clip) out += ", " + std::to_string(s.timeline.frameCount) + " frames";
    if (s.bytes) out += ", " + std::to_string(s.bytes->size()) + " bytes";
    if (s.image)
        out += ", " + std::to_string(s.image->width) + "x" + std::to_string(s.image->height);
    return out;
}

void listChildren(const std::vector<Named>& children, const ArtLibrary& scope, int depth,
                  std::vector<std::string>& lines);

void listChild(const Named& n, const ArtLibrary& scope, int depth,
               std::vector<std::string>& lines) {
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    const ArtChild& c = *n.child;
    switch (c.kind) {
        case ArtChild::Kind::Instance: {
            // The symbol's children are looked up in found.scope, not in the caller's scope, since
            // the symbol may come from another library than the one that places it.
            auto found = scope.find(c.symbol);
            if (!found) {
                lines.push_back(indent + n.name + ": unknown symbol " + c.symbol);
                return;
            }
            lines.push_back(indent + n.name + ": " + describe(*found.symbol) + " (" + c.symbol +
                            ")");
            // Validation refused cycles; the depth limit only guards a broken caller.
            if (depth < 32)
                listChildren(namedChildren(*found.symbol), *found.scope, depth + 1, lines);
            return;
        }
        case ArtChild::Kind::Shape:
            lines.push_back(indent + n.name + ": shape");
            return;
        case ArtChild::Kind::Text:
            lines.push_back(indent + n.name + ": text");
            return;
        case ArtChild::Kind::Group: {
            lines.push_back(indent + n.name + ": container");
            std::vector<Named> inner;
            for (const ArtChild& g : c.children)
                if (!g.name.empty()) inner.push_back({g.name, &g});
            // A group belongs to the symbol that holds it, so the scope stays the same and only
            // the indent grows.
            listChildren(inner, scope, depth + 1, lines);
            return;
        }
    }
}

void listChildren(const std::vector<Named>& children, const ArtLibrary& scope, int depth,
                  std::vector<std::string>& lines) {
    for (const Named& n : children) listChild(n, scope, depth, lines);
}

}  // namespace

std::vector<std::string> listLines(const ArtLibrary& library) {
    std::vector<std::string> lines;
    for (const std::string& name : library.symbolNames()) {
        // The name comes from the library itself, so the result is used without a check for a
        // missing symbol.
        auto found = library.find(name);
        lines.push_back(name + ": " + describe(*found.symbol));
        listChildren(namedChildren(*found.symbol), *found.scope, 1, lines);
    }
    return lines;
}

int listCommand(const std::string& file, const ToolOptions& options) {
    auto library = loadForTool(file, options);
    if (!library) return 1;
    for (const std::string& line : listLines(*library)) std::printf("%s\n", line.c_str());
    return 0;
}

}  // namespace reel::tool
