#pragma once
// The repository's folder, as the test main hands it to every test binary.
#include <cstdlib>
#include <filesystem>

namespace kh::test {

inline std::filesystem::path sourceDir() {
    const char* root = std::getenv("KH_SOURCE_DIR");
    return std::filesystem::path(root ? root : "");
}

}  // namespace kh::test
