/*
 * Renders one symbol of an art library into a square PNG. The renderer that rasterizes art for the
 * load also takes the final snapshot. A size out of range returns 2, the other failures return 1.
 */
#include "ArtTool.h"
#include "reel/app/RenderRasterizer.h"
#include "reel/display/MovieClip.h"

#include <algorithm>
#include <cstdio>

namespace reel::tool {

int iconCommand(const std::string& file, const std::string& symbol, int size,
                const std::string& out, const ToolOptions& options) {
    if (size < 8 || size > 4096) {
        std::fprintf(stderr, "reel-art icon: a size of %d pixels is not an icon size\n", size);
        return 2;
    }
    // Declared before context, library and object, so it is destroyed after them; the rasterizer
    // is built on it.
    auto renderer = createRenderer();
    auto context = std::make_shared<ArtContext>();
    context->setRasterizer(std::make_shared<RenderRasterizer>(*renderer));
    auto library = loadForTool(file, options, context);
    if (!library) return 1;
    const SymbolKind kind = library->kindOf(symbol);
    if (kind == SymbolKind::Sound || kind == SymbolKind::Data) {
        std::fprintf(stderr, "reel-art icon: %s is not a drawing\n", symbol.c_str());
        return 1;
    }
    auto object = library->create(symbol);
    if (auto* clip = dynamic_cast<MovieClip*>(object.get())) clip->gotoAndStop(1);
    const Rectangle b = object->getBounds(object.get());
    if (b.isEmpty()) {
        std::fprintf(stderr, "reel-art icon: %s draws nothing\n", symbol.c_str());
        return 1;
    }
    // The drawing fills the square along its longer side, centred on the shorter.
    const double side = static_cast<double>(size);
    const double s = std::min(side / b.width, side / b.height);
    // The first term of each offset moves the drawing's corner to 0, the second centres it. Bounds
    // of 200 by 100 at size 64 give s = 0.32, a drawing of 64 by 32 and a shift down of 16.
    const Matrix m{
        s, 0, 0, s, -b.x * s + (side - b.width * s) / 2, -b.y * s + (side - b.height * s) / 2};
    std::string error;
    if (!renderer->writePng(renderer->snapshot(*object, size, size, m), out, &error)) {
        std::fprintf(stderr, "reel-art icon: cannot write %s: %s\n", out.c_str(), error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace reel::tool
