/*
 * Keeps the loaded libraries in a list in load order and answers lookups by scanning it. Loading
 * first looks for the same file in the list, then hands the work to ArtLoader with options built
 * from the registry's defaults. A library joins the list only after its name is found unused, so a
 * load that throws leaves the list as it was.
 */
#include "reel/art/ArtRegistry.h"

#include <algorithm>

namespace reel {

std::shared_ptr<const ArtLibrary> ArtRegistry::load(const std::filesystem::path& file) {
    return load(file, nullptr);
}

std::shared_ptr<const ArtLibrary> ArtRegistry::load(
    const std::filesystem::path& file, std::shared_ptr<ArtContext> context,
    const std::vector<std::filesystem::path>& moreFolders) {
    std::error_code ec;
    // Both sides are made canonical, so two spellings of one path match. On a match the given
    // context and folders go unused.
    const auto wanted = std::filesystem::weakly_canonical(file, ec);
    for (const auto& l : libraries_)
        if (std::filesystem::weakly_canonical(l->file(), ec) == wanted) return l;
    ArtLoadOptions options = defaults_;
    // Inserted at the front of a copy, so these folders win for this load and defaults_ stays
    // unchanged.
    options.searchFolders.insert(options.searchFolders.begin(), moreFolders.begin(),
                                 moreFolders.end());
    // Only a context made here gets the registry's sink and rasterizer; one passed in is used as
    // it is.
    if (!context) {
        context = std::make_shared<ArtContext>();
        context->setSoundSink(sound_);
        context->setRasterizer(rasterizer_);
    }
    options.context = std::move(context);
    auto library = ArtLoader::load(file, options);
    // The name is known only once the file is loaded. The local variable hides the method of the
    // same name, hence this->.
    if (auto same = this->library(library->name()))
        throw ArtError(std::vector<ArtIssue>{
            {file.string(),
             library->name(),
             {},
             {},
             "a library of this name is already loaded from " + same->file().string()}});
    libraries_.push_back(library);
    return library;
}

std::shared_ptr<const ArtLibrary> ArtRegistry::loadNamed(std::string_view name) {
    if (!isValidArtName(name))
        throw ArtError("library name '" + std::string(name) + "' must be a plain name, not a path");
    for (const auto& folder : defaults_.searchFolders) {
        const auto file = folder / (std::string(name) + ".art.json");
        std::error_code ec;
        // Goes through load, so a file already in the list gives the existing library.
        if (std::filesystem::is_regular_file(file, ec)) return load(file);
    }
    throw ArtError("no library file " + std::string(name) + ".art.json in the art folders");
}

bool ArtRegistry::unload(std::string_view name) {
    return std::erase_if(libraries_, [name](const auto& l) { return l->name() == name; }) > 0;
}

std::shared_ptr<const ArtLibrary> ArtRegistry::library(std::string_view name) const {
    for (const auto& l : libraries_)
        if (l->name() == name) return l;
    return nullptr;
}

std::shared_ptr<const ArtLibrary> ArtRegistry::libraryOf(std::string_view symbol) const {
    for (const auto& l : libraries_)
        if (l->has(symbol)) return l;
    return nullptr;
}

void ArtRegistry::unknown(std::string_view symbol) const {
    throw ArtError("unknown symbol '" + std::string(symbol) + "': no loaded library has it");
}

std::shared_ptr<DisplayObject> ArtRegistry::create(std::string_view symbol) const {
    auto l = libraryOf(symbol);
    if (!l) unknown(symbol);
    return l->create(symbol);
}

std::shared_ptr<const Bytes> ArtRegistry::bytes(std::string_view symbol) const {
    auto l = libraryOf(symbol);
    if (!l) unknown(symbol);
    return l->bytes(symbol);
}

}  // namespace reel
