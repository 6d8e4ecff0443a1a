#pragma once

#include <functional>
#include <memory>
#include <string>

namespace reel {
class DisplayObject;
}

namespace kh {

// The one place that knows the engine's movies: a movie loaded by name from the
// application's movies folder, its root built by class name. Completion and failure
// arrive on a later tick of the loop, never inside load(). Destroying the link unloads
// the movie with everything that still runs in it and cancels a load under way.
class MovieLink {
  public:
    using Ready =
        std::function<void(std::shared_ptr<reel::DisplayObject> root, std::string className)>;
    using Failed = std::function<void(const std::string& reason)>;

    virtual ~MovieLink();

    // Starts loading `movieName`; exactly one of the callbacks runs later, unless the
    // link is destroyed first.
    static std::unique_ptr<MovieLink> load(const std::string& movieName, Ready ready,
                                           Failed failed);
    // Starts bringing in the files of `movieName` where they are fetched (a web page's
    // level packages), so that a load soon after finds them; nothing where they are on
    // hand.
    static void prefetch(const std::string& movieName);

    // A fresh root of a class of this movie's program, or null when it has none.
    virtual std::shared_ptr<reel::DisplayObject> create(const std::string& className) = 0;
};

}  // namespace kh
