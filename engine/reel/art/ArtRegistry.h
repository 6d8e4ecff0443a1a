#pragma once

#include "reel/art/ArtLoader.h"

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace reel {

// The libraries the game has loaded, and symbols by full name across them. Creating a
// symbol gives a fresh object each time. Unloading a library stops new objects from
// being made from it; objects already made stay valid.
class ArtRegistry {
  public:
    ArtRegistry() = default;
    explicit ArtRegistry(ArtLoadOptions defaults) : defaults_(std::move(defaults)) {}
    ArtRegistry(const ArtRegistry&) = delete;
    ArtRegistry& operator=(const ArtRegistry&) = delete;

    // Loads a library file (with its includes). Loading the file of a library that is
    // already loaded gives that library. Throws ArtError with every fault, or when
    // another file already loaded a library of the same name.
    std::shared_ptr<const ArtLibrary> load(const std::filesystem::path& file);
    // `moreFolders` are searched for included libraries before the registry's own.
    std::shared_ptr<const ArtLibrary> load(
        const std::filesystem::path& file, std::shared_ptr<ArtContext> context,
        const std::vector<std::filesystem::path>& moreFolders = {});
    // Loads "<name>.art.json" from the first search folder that has it. Throws ArtError
    // when none has, or the name is not a plain name.
    std::shared_ptr<const ArtLibrary> loadNamed(std::string_view name);
    bool unload(std::string_view library);
    void unloadAll() { libraries_.clear(); }

    std::shared_ptr<const ArtLibrary> library(std::string_view name) const;
    const std::vector<std::shared_ptr<const ArtLibrary>>& libraries() const { return libraries_; }

    // The first loaded library (in load order) that has the symbol, or null.
    std::shared_ptr<const ArtLibrary> libraryOf(std::string_view symbol) const;
    bool has(std::string_view symbol) const { return libraryOf(symbol) != nullptr; }
    // Throws ArtError when no loaded library has the symbol or it is not art.
    std::shared_ptr<DisplayObject> create(std::string_view symbol) const;
    std::shared_ptr<const Bytes> bytes(std::string_view symbol) const;

    // Used by libraries loaded after this call.
    void setSoundSink(std::shared_ptr<ArtSoundSink> sink) { sound_ = std::move(sink); }
    void setRasterizer(std::shared_ptr<PictureRasterizer> r) { rasterizer_ = std::move(r); }
    const std::vector<std::filesystem::path>& searchFolders() const {
        return defaults_.searchFolders;
    }
    void addSearchFolder(std::filesystem::path folder) {
        defaults_.searchFolders.push_back(std::move(folder));
    }

  private:
    [[noreturn]] void unknown(std::string_view symbol) const;

    ArtLoadOptions defaults_;
    std::shared_ptr<ArtSoundSink> sound_;
    std::shared_ptr<PictureRasterizer> rasterizer_;
    std::vector<std::shared_ptr<const ArtLibrary>> libraries_;
};

}  // namespace reel
