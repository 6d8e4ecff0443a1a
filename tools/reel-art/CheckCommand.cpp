/*
 * Loads art libraries, prints the issues the loader reports and turns the outcome into an exit
 * code. checkCommand gathers its files first, then passes each one through loadForTool, which the
 * other commands also call to open a library. A null result counts as a bad library.
 */
#include "ArtTool.h"

#include <cstdio>

namespace reel::tool {

namespace {

namespace fs = std::filesystem;

bool isLibraryFile(const fs::path& p) {
    const std::string name = p.filename().string();
    // The suffix is nine characters long, so a file named just .art.json is refused.
    return name.size() > 9 && name.ends_with(".art.json");
}

}  // namespace

std::shared_ptr<ArtLibrary> loadForTool(const fs::path& file, const ToolOptions& options,
                                        std::shared_ptr<ArtContext> context) {
    ArtLoadOptions load;
    load.searchFolders = options.artFolders;
    load.context = std::move(context);
    std::vector<ArtIssue> issues;
    auto library = ArtLoader::load(file, load, issues);
    for (const ArtIssue& i : issues) std::fprintf(stderr, "%s\n", i.toString().c_str());
    return library;
}

int checkCommand(const std::vector<std::string>& paths, const ToolOptions& options) {
    std::vector<fs::path> files;
    for (const std::string& p : paths) {
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            for (const auto& entry : fs::recursive_directory_iterator(p, ec))
                if (entry.is_regular_file() && isLibraryFile(entry.path()))
                    files.push_back(entry.path());
        } else {
            // A path that is no directory skips the suffix test, so a missing file also reaches
            // the loader.
            files.emplace_back(p);
        }
    }
    int bad = 0;
    for (const fs::path& f : files) {
        if (!loadForTool(f, options)) ++bad;
    }
    if (bad > 0) {
        std::fprintf(stderr, "reel-art check: %d of %zu libraries have errors\n", bad,
                     files.size());
        return 1;
    }
    std::printf("reel-art check: %zu libraries ok\n", files.size());
    // With no file found, as in an empty folder, the result is 1 although no load failed.
    return files.empty() ? 1 : 0;
}

}  // namespace reel::tool
