#pragma once

#include "reel/core/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace reel {

class ArtLibrary;
class ArtRegistry;
class DisplayObject;
class MovieScope;

// What a movie's root class is built with.
struct MovieContext {
    std::string movieName;
    // The movie's own art library (also reachable by symbol name through `registry`).
    std::shared_ptr<const ArtLibrary> art;
    ArtRegistry* registry = nullptr;
    // Owns the movie's timers, delays and sounds; unloading the movie stops them.
    MovieScope* scope = nullptr;
    // The manifest's "params" record (a level id, say), null when it has none.
    Value params;
};

// Root classes of the loaded program modules, by name. A module registers its classes
// from its entry function; the movie loader builds a movie's root through it.
class ClassRegistry {
  public:
    using Factory = std::function<std::shared_ptr<DisplayObject>(const MovieContext&)>;

    // A second registration of a name replaces the first (a module registering again).
    void registerClass(std::string name, Factory factory);
    bool has(std::string_view name) const;
    // Null when the name is unknown.
    std::shared_ptr<DisplayObject> create(std::string_view name, const MovieContext& context) const;
    std::vector<std::string> names() const;

  private:
    std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace reel
