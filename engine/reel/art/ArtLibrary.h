#pragma once

#include "reel/art/ArtContext.h"
#include "reel/art/ArtModel.h"
#include "reel/art/ArtParser.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace reel {

class DisplayObject;
struct Timeline;

// A loaded, validated art library with the libraries it includes and extends.
//
// Names resolve late, in the library the art is created through: its own symbols first,
// then those of the library it extends (so overriding a symbol changes every drawing of
// the base that uses it), then each included library, whose symbols keep resolving in
// their own library. Palette names resolve the same way.
class ArtLibrary : public std::enable_shared_from_this<ArtLibrary> {
  public:
    ArtLibrary(ArtLibraryData data, std::shared_ptr<ArtContext> context);
    ArtLibrary(const ArtLibrary&) = delete;
    ArtLibrary& operator=(const ArtLibrary&) = delete;

    const std::string& name() const { return data_.name; }
    const std::filesystem::path& file() const { return data_.file; }
    const std::vector<ArtSymbol>& ownSymbols() const { return data_.symbols; }
    const std::shared_ptr<const ArtLibrary>& base() const { return base_; }
    const std::vector<std::shared_ptr<const ArtLibrary>>& includes() const { return includes_; }
    ArtContext& context() const { return *context_; }

    struct Found {
        const ArtSymbol* symbol = nullptr;
        // The library whose names the symbol's content resolves in.
        const ArtLibrary* scope = nullptr;
        explicit operator bool() const { return symbol != nullptr; }
    };
    Found find(std::string_view symbol) const;
    bool has(std::string_view symbol) const { return static_cast<bool>(find(symbol)); }
    const ArtColor* paletteColor(std::string_view name) const;
    // Every symbol name this library can create, own first, in file order.
    std::vector<std::string> symbolNames() const;

    // A fresh display object for a clip, container or picture symbol. Throws ArtError
    // for an unknown name or a symbol that is not art (a sound, bytes).
    std::shared_ptr<DisplayObject> create(std::string_view symbol) const;
    // The bytes of a sound or bytes symbol. Throws ArtError like create().
    std::shared_ptr<const Bytes> bytes(std::string_view symbol) const;
    SymbolKind kindOf(std::string_view symbol) const;

    // Building internals (the factory and the timelines it makes).
    std::shared_ptr<const Timeline> timelineOf(const ArtSymbol& clip) const;
    std::shared_ptr<const Image> rasterOf(const ArtSymbol& picture) const;
    [[noreturn]] void failLookup(std::string_view symbol, std::string_view why) const;

  private:
    friend class ArtUnitLoader;

    Found findIn(std::string_view symbol, const ArtLibrary* scope) const;
    const ArtSymbol* own(std::string_view symbol) const;
    void reindex();

    ArtLibraryData data_;
    std::map<std::string, std::size_t, std::less<>> index_;
    std::shared_ptr<const ArtLibrary> base_;
    std::vector<std::shared_ptr<const ArtLibrary>> includes_;
    std::shared_ptr<ArtContext> context_;
    // Shared by the clips of a symbol while any is alive; rebuilt after the last goes.
    mutable std::map<const ArtSymbol*, std::weak_ptr<const Timeline>> timelines_;
    mutable std::map<const ArtSymbol*, std::shared_ptr<const Image>> rasters_;
};

}  // namespace reel
