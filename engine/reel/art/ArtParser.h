#pragma once

#include "reel/art/ArtError.h"
#include "reel/art/ArtModel.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace reel {

// One library file as written, before its includes are joined to it.
struct ArtLibraryData {
    std::string name;
    std::filesystem::path file;
    std::vector<std::string> includes;  // library names
    std::string extends;                // library name or empty
    std::map<std::string, ArtColor, std::less<>> palette;
    std::vector<ArtSymbol> symbols;  // in file order
};

// Parses a library's text. Pictures, sounds and bytes are read from files below
// `file`'s folder. Faults go to `issues` (each symbol is checked on its own, so one bad
// symbol does not hide the faults of the others); the symbols that parsed are returned.
ArtLibraryData parseArtLibrary(std::string_view text, const std::filesystem::path& file,
                               std::vector<ArtIssue>& issues);

// Reads and parses a library file.
ArtLibraryData readArtLibrary(const std::filesystem::path& file, std::vector<ArtIssue>& issues);

// `relative` inside `folder`, or an error message: art names its files by relative
// paths that may not climb out of the library's folder (nor through a link).
std::filesystem::path resolveInsideFolder(const std::filesystem::path& folder,
                                          std::string_view relative, std::string& error);

// Whether `name` can name a library or symbol: letters, digits, '_', '-', '.'; no
// path separators.
bool isValidArtName(std::string_view name);

}  // namespace reel
