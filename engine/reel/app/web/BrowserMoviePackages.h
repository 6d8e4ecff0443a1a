#pragma once

#include "reel/art/MovieFiles.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace reel {

// A web page's movie files: what the start screen does not show comes in packages beside
// the page (see reel/platform/FilePackage.h), fetched through the browser when a movie is
// first wanted and unpacked into the application folder. Which packages a movie needs is
// read from a list in that folder:
//
//   {"movies": {"level_2": ["levels-common.khpack", "level_2.khpack"]}}
//
// A movie the list does not name has its files in place already. A package is fetched
// once however many movies or callers want it; one that failed is fetched again at the
// next request.
class BrowserMoviePackages final : public MovieFiles {
  public:
    using Log = std::function<void(const std::string& line)>;

    // `list`: the packages' list; `appDir`: where they are unpacked; `baseUrl`: where
    // they are fetched from, beside the page when empty.
    BrowserMoviePackages(const std::filesystem::path& list, std::filesystem::path appDir,
                         std::string baseUrl, Log log);
    ~BrowserMoviePackages() override;

    void fetch(const std::string& movie, Ready ready) override;
    void prefetch(const std::string& movie) override;

  private:
    struct Waiter;
    struct Package;
    void start(const std::string& name);
    void finished(const std::string& name, const std::string& error);

    std::filesystem::path appDir_;
    std::string baseUrl_;
    Log log_;
    std::map<std::string, std::vector<std::string>> movies_;
    std::map<std::string, std::unique_ptr<Package>> packages_;
    // Cleared when the object goes: a fetch that completes later finds nobody.
    std::shared_ptr<BrowserMoviePackages*> self_;
};

}  // namespace reel
