#pragma once
// A folder of the fuzz process's own for the files a target writes, made at the first
// call: `kh-fuzz-<name>-<pid>` under the system's temporary folder, removed when the
// process ends normally (a crash leaves it beside the crash's input).
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace kh::fuzz {

inline std::filesystem::path scratchFolder(std::string_view name) {
    struct Folders {
        std::map<std::string, std::filesystem::path, std::less<>> made;
        ~Folders() {
            std::error_code ec;
            for (const auto& [_, path] : made) std::filesystem::remove_all(path, ec);
        }
    };
    // Every fuzz run and regression run makes its own; left behind they filled the disk.
    static Folders folders;
    auto found = folders.made.find(name);
    if (found == folders.made.end()) {
        found = folders.made
                    .emplace(std::string(name), std::filesystem::temp_directory_path() /
                                                    ("kh-fuzz-" + std::string(name) + "-" +
                                                     std::to_string(::getpid())))
                    .first;
    }
    std::filesystem::create_directories(found->second);
    return found->second;
}

}  // namespace kh::fuzz
