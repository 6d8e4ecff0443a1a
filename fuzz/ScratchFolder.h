#pragma once
// A folder of the fuzz process's own for the files a target writes, made at the first
// call: `kh-fuzz-<name>-<pid>` under the system's temporary folder.
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace kh::fuzz {

inline std::filesystem::path scratchFolder(std::string_view name) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("kh-fuzz-" + std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace kh::fuzz
