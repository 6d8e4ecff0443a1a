#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace reel {

// A bundle of files fetched in one piece (a level's art and sounds for a web page):
//
//   "KHPACK1\n", the index's length (4 bytes, little-endian), the index as JSON
//   {"files": [{"path": "art/levels/a.art.json", "size": 1234}, ...]}, then the files'
//   bytes one after the other in the index's order, and nothing after them.
//
// Paths are relative, '/'-separated, inside the folder the package is unpacked into.
namespace file_package {

inline constexpr std::string_view kMagic = "KHPACK1\n";

// The package of `files` (relative path, bytes), in that order.
std::string pack(const std::vector<std::pair<std::string, std::string>>& files);

// Writes every file of `package` under `folder`, replacing files of the same path, and
// answers the paths written. Nothing is written from a package that is damaged (its
// index, its sizes, a path leaving the folder); a write that fails takes back the files
// written before it. Throws std::runtime_error with the reason.
std::vector<std::string> unpack(std::string_view package, const std::filesystem::path& folder);

}  // namespace file_package

}  // namespace reel
