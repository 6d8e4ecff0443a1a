#pragma once

#include "reel/art/MovieScope.h"

#include <filesystem>
#include <memory>
#include <string>

namespace reel {

class ArtLibrary;
class ArtRegistry;
class DisplayObject;

// What a movie's manifest (movie.json) says.
struct MovieManifest {
    std::string rootClass;
    std::string module;  // module name; empty for a movie of art only
    std::string art;     // library file, relative to the movie's folder
    Value params;
};

// A loaded movie: its root object, its art and the scope everything of it runs in.
class Movie {
  public:
    Movie(std::string name, std::filesystem::path folder, MovieManifest manifest,
          std::unique_ptr<MovieScope> scope, ArtRegistry& registry);
    ~Movie();
    Movie(const Movie&) = delete;
    Movie& operator=(const Movie&) = delete;

    const std::string& name() const { return name_; }
    const std::filesystem::path& folder() const { return folder_; }
    const MovieManifest& manifest() const { return manifest_; }
    const std::string& rootClass() const { return manifest_.rootClass; }
    const std::shared_ptr<DisplayObject>& root() const { return root_; }
    const std::shared_ptr<const ArtLibrary>& art() const { return art_; }
    MovieScope& scope() { return *scope_; }

    // Stops every clip, timer, delay and sound of the movie, takes the root off its
    // parent and releases the art (its symbols can no longer be created by name).
    // Harmless when repeated.
    void unload();
    bool loaded() const { return loaded_; }

  private:
    friend class MovieLoader;

    std::string name_;
    std::filesystem::path folder_;
    MovieManifest manifest_;
    std::unique_ptr<MovieScope> scope_;
    ArtRegistry& registry_;
    std::shared_ptr<const ArtLibrary> art_;
    std::shared_ptr<DisplayObject> root_;
    bool loaded_ = true;
};

}  // namespace reel
