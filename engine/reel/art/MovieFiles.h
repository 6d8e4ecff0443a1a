#pragma once

#include <functional>
#include <string>

namespace reel {

// Where a movie's files are not all on hand at start (a web page fetches each level's
// package when it is needed): brings them in before the movie loader reads them. Without
// one the loader reads the movies folder as it stands.
class MovieFiles {
  public:
    // Empty when the files are there, else why they could not be brought in.
    using Ready = std::function<void(const std::string& error)>;

    virtual ~MovieFiles() = default;

    // Brings in the files of `movie`; `ready` runs once, possibly inside this call, when
    // they are in place or cannot be. A failed fetch is tried again at the next call.
    virtual void fetch(const std::string& movie, Ready ready) = 0;
    // Starts bringing them in ahead of need; no answer.
    virtual void prefetch(const std::string& movie) { fetch(movie, {}); }
};

}  // namespace reel
