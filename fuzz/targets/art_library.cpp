// Art libraries: the text is loaded as a library file (parsed, its uses joined, checked)
// and every symbol of a library that loads is built. Pictures the seeds name lie beside
// the file, so a library reaches picture loading: "picture.png" (4x3), "tiny.png" (1x1),
// "icon.png" (a picture's bytes), and "broken.png" (a PNG cut short).
#include "FuzzTarget.h"
#include "ScratchFolder.h"
#include "reel/art/ArtError.h"
#include "reel/art/ArtLibrary.h"
#include "reel/art/ArtLoader.h"
#include "reel/display/DisplayObject.h"
#include "reel/platform/ImageCodec.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::filesystem::path scratchFile() {
    static const std::filesystem::path file = [] {
        const auto dir = kh::fuzz::scratchFolder("art");
        auto write = [&](const char* name, const reel::Bytes& bytes) {
            std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        };
        reel::Image picture(4, 3);
        for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
            picture.pixels[i] = 0xff000000u | static_cast<std::uint32_t>(i * 0x102030u);
        }
        const reel::Bytes png = reel::encodePng(picture).value_or(reel::Bytes{});
        write("picture.png", png);
        write("icon.png", png);
        write("tiny.png", reel::encodePng(reel::Image(1, 1)).value_or(reel::Bytes{}));
        write("broken.png",
              reel::Bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)));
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
