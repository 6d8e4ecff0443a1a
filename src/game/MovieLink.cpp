/*
 * Loads a movie through the engine's loader, or reports a failure where none is installed. Both
 * kinds of link answer from a later tick and hold a shared flag that their callbacks watch through
 * a weak pointer: once the link is destroyed the flag expires and the caller's callbacks are not
 * run.
 */
#include "game/MovieLink.h"

#include "reel/art/MovieLoader.h"
#include "reel/core/Loop.h"
#include "runtime/Runtime.h"

namespace kh {

namespace {

class EngineMovieLink final : public MovieLink {
  public:
    EngineMovieLink(reel::MovieLoader& loader, const std::string& movieName, Ready ready,
                    Failed failed)
        : loader_(loader) {
        // The loader answers on a later tick; the link may be gone by then.
        std::weak_ptr<bool> alive = alive_;
        request_ = loader_.load(
            movieName, [this, alive, ready = std::move(ready), failed = std::move(failed)](
                           std::shared_ptr<reel::Movie> movie, const std::string& error) {
                // Tested before anything reached through `this`, which may dangle here. A movie
                // that still arrives has no link to own it, so it is unloaded on the spot.
                if (alive.expired()) {
                    if (movie) movie->unload();
                    return;
                }
                // The request is answered, so the destructor has nothing left to cancel.
                request_ = 0;
                if (!movie) {
                    failed(error.empty() ? "the movie could not be loaded" : error);
                    return;
                }
                // Stored before ready() runs, so that the callback can already call create().
                movie_ = std::move(movie);
                ready(movie_->root(), movie_->rootClass());
            });
    }

    ~EngineMovieLink() override {
        // The flag goes first, so that an answer given during the cancel or the unload finds the
        // link gone.
        alive_.reset();
        if (request_) loader_.cancel(request_);
        if (movie_) movie_->unload();
    }

    std::shared_ptr<reel::DisplayObject> create(const std::string& className) override {
        // Null until the movie has arrived, and again once it is no longer loaded.
        if (!movie_ || !movie_->loaded()) return nullptr;
        reel::MovieContext context;
        context.movieName = movie_->name();
        context.art = movie_->art();
        context.registry = Runtime::get().art;
        context.scope = &movie_->scope();
        context.params = movie_->manifest().params;
        return loader_.classes().create(className, context);
    }

  private:
    reel::MovieLoader& loader_;
    reel::MovieLoader::RequestId request_ = 0;
    std::shared_ptr<reel::Movie> movie_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Where no movie loader is installed every load fails, on the next tick as a real one
// would, so a loader module never sees its answer inside its own call.
class MissingMovieLink final : public MovieLink {
  public:
    MissingMovieLink(const std::string& movieName, Failed failed) {
        reel::Loop* loop = Runtime::get().loop;
        std::string reason = "no movie loader for " + movieName;
        if (!loop) return;
        std::weak_ptr<bool> alive = alive_;
        task_ = loop->scheduler().after(0, [alive, failed = std::move(failed), reason] {
            if (!alive.expired()) failed(reason);
        });
    }
    // If the loop is already gone the task is not cancelled, but alive_ dies with the link and
    // keeps it silent.
    ~MissingMovieLink() override {
        if (task_ && Runtime::get().loop) Runtime::get().loop->scheduler().cancel(task_);
    }
    std::shared_ptr<reel::DisplayObject> create(const std::string&) override { return nullptr; }

  private:
    reel::TaskId task_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

MovieLink::~MovieLink() = default;

std::unique_ptr<MovieLink> MovieLink::load(const std::string& movieName, Ready ready,
                                           Failed failed) {
    // Chosen anew at each call, so a loader installed later serves the next load.
    if (reel::MovieLoader* loader = Runtime::get().movies)
        return std::make_unique<EngineMovieLink>(*loader, movieName, std::move(ready),
                                                 std::move(failed));
    return std::make_unique<MissingMovieLink>(movieName, std::move(failed));
}

void MovieLink::prefetch(const std::string& movieName) {
    if (reel::MovieLoader* loader = Runtime::get().movies) loader->prefetch(movieName);
}

}  // namespace kh
