/*
 * Looks up symbols and palette colours across a library, the one it extends and those it includes,
 * and serves display objects, bytes, timelines and rasters from them. Each lookup of a symbol
 * gives both the symbol and the scope in which its content resolves, and create passes both to the
 * factory. Timelines and rasters are cached by symbol address, so data_.symbols must not be
 * reallocated once they are in use.
 */
#include "reel/art/ArtLibrary.h"

#include "reel/art/ArtError.h"
#include "reel/art/ArtFactory.h"
#include "reel/display/DisplayObject.h"
#include "reel/display/Shape.h"
#include "reel/display/Timeline.h"

#include <set>

namespace reel {

ArtLibrary::ArtLibrary(ArtLibraryData data, std::shared_ptr<ArtContext> context)
    : data_(std::move(data)), context_(std::move(context)) {
    reindex();
}

// Stores positions, so it must run again if symbols are added, removed or reordered. emplace keeps
// the first of two equal names.
void ArtLibrary::reindex() {
    index_.clear();
    for (std::size_t i = 0; i < data_.symbols.size(); ++i) index_.emplace(data_.symbols[i].name, i);
}

const ArtSymbol* ArtLibrary::own(std::string_view symbol) const {
    auto it = index_.find(symbol);
    return it == index_.end() ? nullptr : &data_.symbols[it->second];
}

// scope travels unchanged down the base chain, while an include starts afresh with find. If B
// extends A and overrides knob, B finds A's panel with scope B, so that panel uses B's knob.
ArtLibrary::Found ArtLibrary::findIn(std::string_view symbol, const ArtLibrary* scope) const {
    if (const ArtSymbol* s = own(symbol)) return {s, scope};
    if (base_)
        if (Found f = base_->findIn(symbol, scope)) return f;
    for (const auto& inc : includes_)
        if (Found f = inc->find(symbol)) return f;
    return {};
}

ArtLibrary::Found ArtLibrary::find(std::string_view symbol) const {
    return findIn(symbol, this);
}

const ArtColor* ArtLibrary::paletteColor(std::string_view name) const {
    if (auto it = data_.palette.find(name); it != data_.palette.end()) return &it->second;
    if (base_)
        if (const ArtColor* c = base_->paletteColor(name)) return c;
    for (const auto& inc : includes_)
        if (const ArtColor* c = inc->paletteColor(name)) return c;
    return nullptr;
}

std::vector<std::string> ArtLibrary::symbolNames() const {
    std::vector<std::string> out;
    // The walk visits libraries in the order findIn does, so the first appearance of a name is the
    // symbol that find returns.
    std::set<std::string, std::less<>> seen;
    auto walk = [&](const ArtLibrary& l, auto& self) -> void {
        for (const ArtSymbol& s : l.data_.symbols)
            if (seen.insert(s.name).second) out.push_back(s.name);
        if (l.base_) self(*l.base_, self);
        for (const auto& inc : l.includes_) self(*inc, self);
    };
    walk(*this, walk);
    return out;
}

void ArtLibrary::failLookup(std::string_view symbol, std::string_view why) const {
    throw ArtError(std::vector<ArtIssue>{
        {{}, name(), {}, {}, "symbol '" + std::string(symbol) + "' " + std::string(why)}});
}

std::shared_ptr<DisplayObject> ArtLibrary::create(std::string_view symbol) const {
    Found f = find(symbol);
    if (!f) failLookup(symbol, "is unknown");
    // shared_from_this requires the scope library to be owned by a shared_ptr.
    return artfactory::buildSymbol(*f.symbol, f.scope->shared_from_this());
}

std::shared_ptr<const Bytes> ArtLibrary::bytes(std::string_view symbol) const {
    Found f = find(symbol);
    if (!f) failLookup(symbol, "is unknown");
    if (!f.symbol->bytes) failLookup(symbol, "is art, not a sound or bytes");
    return f.symbol->bytes;
}

SymbolKind ArtLibrary::kindOf(std::string_view symbol) const {
    Found f = find(symbol);
    if (!f) failLookup(symbol, "is unknown");
    return f.symbol->kind;
}

std::shared_ptr<const Timeline> ArtLibrary::timelineOf(const ArtSymbol& clip) const {
    // The reference stays valid even if building adds other entries, since std::map insertions do
    // not move existing ones.
    auto& slot = timelines_[&clip];
    if (auto alive = slot.lock()) return alive;
    auto built = artfactory::buildTimeline(clip, shared_from_this());
    slot = built;
    return built;
}

std::shared_ptr<const Image> ArtLibrary::rasterOf(const ArtSymbol& picture) const {
    const auto& rasterizer = context_->rasterizer();
    if (!rasterizer) return nullptr;
    auto& slot = rasters_[&picture];
    if (slot) return slot;
    Shape shape;
    artfactory::drawInto(shape.graphics(), picture.drawings, *this);
    const Rectangle area = shape.graphics().bounds();
    // Nothing is stored for an empty picture, so a later call measures it again.
    if (area.isEmpty()) return nullptr;
    slot = std::make_shared<const Image>(rasterizer->rasterize(shape, area, picture.rasterScale));
    return slot;
}

}  // namespace reel
