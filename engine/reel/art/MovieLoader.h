#pragma once

#include "reel/art/ClassRegistry.h"
#include "reel/art/Movie.h"
#include "reel/art/MovieFiles.h"
#include "reel/art/ProgramModules.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace reel {

class ArtRegistry;
class Loop;
class SoundSystem;

struct MovieLoaderSettings {
    // Holds one folder per movie: <moviesFolder>/<name>/movie.json.
    std::filesystem::path moviesFolder = "movies";
    // Where program modules (lib<module>.so) are looked for after the movie's own folder.
    std::vector<std::filesystem::path> moduleFolders;
    // Where a movie's library, when its folder has none, and the libraries it extends
    // are looked for after its folder.
    std::vector<std::filesystem::path> artFolders;
    // The manifest's file name inside a movie's folder.
    std::string manifestName = "movie.json";
    // Brings a movie's files in before it loads (a web page's level packages); null: the
    // movies folder holds them already.
    std::shared_ptr<MovieFiles> files;
};

// Finds movies by name, loads their program modules (once for the run), art and root
// object. Results arrive on a later tick of the loop, as an asynchronous load would.
class MovieLoader {
  public:
    using Done = std::function<void(std::shared_ptr<Movie> movie, const std::string& error)>;
    using RequestId = std::uint64_t;

    MovieLoader(Loop& loop, ArtRegistry& art, MovieLoaderSettings settings,
                SoundSystem* sound = nullptr);
    ~MovieLoader();
    MovieLoader(const MovieLoader&) = delete;
    MovieLoader& operator=(const MovieLoader&) = delete;

    ClassRegistry& classes() { return classes_; }
    ProgramModules& modules() { return modules_; }
    const MovieLoaderSettings& settings() const { return settings_; }

    // A module linked into the program, used wherever a manifest names `module`.
    void registerStaticModule(std::string module, ModuleEntryFn entry);

    // Starts loading the movie; `done` runs at the next tick with the movie, or with
    // null and the reason. Returns an id for cancel().
    // Where the movie's files must be fetched first, `done` runs on the tick after they
    // came, or with the reason they could not.
    RequestId load(std::string_view name, Done done);
    bool cancel(RequestId id);
    // Starts bringing in the movie's files ahead of a load, where they are fetched.
    void prefetch(std::string_view name);
    // Loads at once (tools, and the load behind load()). Throws MovieError.
    std::shared_ptr<Movie> loadNow(std::string_view name);

  private:
    void loadPending(RequestId id, const std::string& movie, const std::string& filesError);
    MovieManifest readManifest(const std::string& name, const std::filesystem::path& folder) const;
    ModuleEntryFn moduleEntry(const std::string& name, const MovieManifest& manifest,
                              const std::filesystem::path& folder);

    Loop& loop_;
    ArtRegistry& art_;
    MovieLoaderSettings settings_;
    SoundSystem* sound_;
    ClassRegistry classes_;
    ProgramModules modules_;
    // Entry functions already called into this loader's class registry.
    std::vector<ModuleEntryFn> registered_;
    std::map<RequestId, Done> pending_;
    RequestId nextRequest_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A movie that cannot be loaded, with the reason.
class MovieError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads a movie's manifest text (the movie's name goes into the messages). Throws
// MovieError for anything but an object of root, module, art and params.
MovieManifest parseMovieManifest(const std::string& name, std::string_view text);

}  // namespace reel
