// Art libraries: the text is loaded as a library file (parsed, its uses joined, checked)
// and every symbol of a library that loads is built.
#include "FuzzTarget.h"
#include "reel/art/ArtError.h"
#include "reel/art/ArtLibrary.h"
#include "reel/art/ArtLoader.h"
#include "reel/display/DisplayObject.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::filesystem::path scratchFile() {
    static const std::filesystem::path file = [] {
        const auto dir =
            std::filesystem::temp_directory_path() / ("kh-fuzz-art-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir / "fuzz.art.json";
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = scratchFile();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<reel::ArtIssue> issues;
    auto library = reel::ArtLoader::load(file, {}, issues);
    if (!library) return 0;
    for (const std::string& name : library->symbolNames()) {
        const reel::SymbolKind kind = library->kindOf(name);
        if (kind == reel::SymbolKind::Sound || kind == reel::SymbolKind::Data) continue;
        try {
            library->create(name);
        } catch (const reel::ArtError&) {
        }
    }
    return 0;
}
