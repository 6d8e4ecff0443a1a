/*
 * Joins files into one package string and turns such a string back into files on disk. pack writes
 * the index first and then the contents in the same order. unpack works in two passes: the first
 * checks the whole index and finds where each file's bytes lie, and the second writes them through
 * writeInside. The disk is not touched until the first pass is over, so a package refused there
 * leaves the folder as it was.
 */
#include "reel/platform/FilePackage.h"

#include "reel/platform/PathGuard.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <system_error>

namespace reel::file_package {

namespace {

using Json = nlohmann::json;

constexpr std::size_t kLengthBytes = 4;
// A level's index names a few hundred files; anything near this is no index.
constexpr std::uint32_t kMaxIndexBytes = 1u << 20;

[[noreturn]] void damaged(const std::string& why) {
    throw std::runtime_error("damaged package: " + why);
}

// A relative path of plain steps: no root, no "." or "..", no empty step, no NUL.
bool plainRelative(const std::string& path) {
    // A backslash is refused too, because some platforms take it as a separator while the loop
    // below splits only at '/'.
    if (path.empty() || path.front() == '/' || path.back() == '/' ||
        path.find('\0') != std::string::npos || path.find('\\') != std::string::npos)
        return false;
    std::size_t from = 0;
    // Takes one step per turn: "art//a.json" gives "art" and then an empty step, which is refused.
    while (from <= path.size()) {
        const std::size_t slash = path.find('/', from);
        const std::string step =
            path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        if (step.empty() || step == "." || step == "..") return false;
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    return true;
}

}  // namespace

std::string pack(const std::vector<std::pair<std::string, std::string>>& files) {
    Json list = Json::array();
    for (const auto& [path, bytes] : files)
        list.push_back({{"path", path}, {"size", bytes.size()}});
    // dump() throws when a path is not valid UTF-8.
    const std::string index = Json{{"files", list}}.dump();
    std::string out(kMagic);
    const auto length = static_cast<std::uint32_t>(index.size());
    // Lowest byte first: a length of 300 (0x12C) is written as 2C 01 00 00.
    for (std::size_t i = 0; i < kLengthBytes; ++i)
        out.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
    out += index;
    for (const auto& file : files) out += file.second;
    return out;
}

std::vector<std::string> unpack(std::string_view package, const std::filesystem::path& folder) {
    if (package.size() < kMagic.size() + kLengthBytes || package.substr(0, kMagic.size()) != kMagic)
        damaged("it does not start as a package does");
    std::uint32_t length = 0;
    for (std::size_t i = 0; i < kLengthBytes; ++i)
        length |= static_cast<std::uint32_t>(static_cast<unsigned char>(package[kMagic.size() + i]))
                  << (8 * i);
    const std::size_t indexAt = kMagic.size() + kLengthBytes;
    // The size test at the top keeps this subtraction from wrapping below zero.
    if (length > kMaxIndexBytes || length > package.size() - indexAt)
        damaged("its index is longer than the package");
    // With exceptions turned off, bad JSON comes back as a discarded value, tested next.
    const Json index = Json::parse(package.substr(indexAt, length), nullptr, false);
    if (index.is_discarded() || !index.is_object() || !index.contains("files") ||
        !index["files"].is_array())
        damaged("its index is not a list of files");

    struct Entry {
        std::string path;
        std::size_t at;
        std::size_t size;
    };
    std::vector<Entry> entries;
    std::size_t at = indexAt + length;
    for (const Json& file : index["files"]) {
        // The unsigned test turns away negative and fractional sizes before they are read as
        // 64-bit numbers.
        if (!file.is_object() || !file.contains("path") || !file["path"].is_string() ||
            !file.contains("size") || !file["size"].is_number_unsigned())
            damaged("an entry of its index is not a path and a size");
        const std::string path = file["path"].get<std::string>();
        if (!plainRelative(path)) damaged("the path '" + path + "' leaves its folder");
        const auto size = file["size"].get<std::uint64_t>();
        // Comparing with what is left, rather than adding size to at, cannot overflow. It also
        // keeps at within the package, so the next subtraction cannot wrap either.
        if (size > package.size() - at) damaged("'" + path + "' runs past the package's end");
        entries.push_back({path, at, static_cast<std::size_t>(size)});
        at += static_cast<std::size_t>(size);
    }
    if (at != package.size()) damaged("bytes follow the last file");

    std::vector<std::string> written;
    for (const Entry& e : entries) {
        if (!writeInside(folder, e.path, package.substr(e.at, e.size))) {
            // errno is taken before the removals below, which may change it.
            const std::error_code why(errno, std::generic_category());
            std::error_code ec;
            for (const std::string& path : written) std::filesystem::remove(folder / path, ec);
            throw std::runtime_error("'" + e.path + "' could not be written under " +
                                     folder.string() + ": " + why.message());
        }
        written.push_back(e.path);
    }
    return written;
}

}  // namespace reel::file_package
