/*
 * Draws the symbols of an art library as captioned cells on one PNG contact sheet. A first pass
 * turns them into cells, with up to three frames for a clip and a text note for sounds and data. A
 * second pass lays the cells out on a Stage, six to a row. One renderer serves throughout: it
 * rasterizes for the load, takes the cell pictures, and is then resized to draw the sheet.
 */
#include "ArtTool.h"
#include "reel/app/RenderRasterizer.h"
#include "reel/display/Bitmap.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Shape.h"
#include "reel/display/Stage.h"
#include "reel/display/TextField.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace reel::tool {

namespace {

// Contact sheet layout, in pixels.
constexpr int kCell = 160;
constexpr int kCaption = 30;
constexpr int kColumns = 6;
// Cairo's largest surface side.
constexpr int kMaxHeight = 32000;

// One square of the sheet. An empty picture is what makes the note appear, so a note may be set
// even where a picture is expected.
struct Cell {
    std::string caption;
    Image picture;
    std::string note;  // shown instead of a picture
};

// The frames a clip is shown at: the first, the middle and the last.
std::vector<int> framesToShow(int count) {
    // A count of 5 gives 1, 3, 5; a count of 4 gives 1, 2, 4; a count of 2 gives 1, 2. The two
    // conditions keep short clips from showing a frame twice.
    std::vector<int> frames{1};
    if (count >= 3) frames.push_back((count + 1) / 2);
    if (count >= 2) frames.push_back(count);
    return frames;
}

Image picture(Renderer& renderer, const DisplayObject& object) {
    const Rectangle b = object.getBounds(&object);
    // Returning here also keeps a zero width or height out of the divisions below.
    if (b.isEmpty()) return {};
    const double inner = kCell - 12;
    // Leaves 6 pixels free on each side and enlarges at most twice. Bounds of 37 by 37 would fit
    // at scale 4 but are held to 2, giving 74 pixels with a margin of 43.
    const double s = std::min({inner / b.width, inner / b.height, 2.0});
    const Matrix m{
        s, 0, 0, s, -b.x * s + (kCell - b.width * s) / 2, -b.y * s + (kCell - b.height * s) / 2};
    return renderer.snapshot(object, kCell, kCell, m);
}

}  // namespace

int sheetCommand(const std::string& file, const std::string& out, const ToolOptions& options) {
    RendererOptions ro;
    ro.background = 0xF2F2F2;
    auto renderer = createRenderer(ro);
    auto context = std::make_shared<ArtContext>();
    context->setRasterizer(std::make_shared<RenderRasterizer>(*renderer));
    auto library = loadForTool(file, options, context);
    if (!library) return 1;

    std::vector<Cell> cells;
    for (const std::string& name : library->symbolNames()) {
        const SymbolKind kind = library->kindOf(name);
        if (kind == SymbolKind::Sound || kind == SymbolKind::Data) {
            cells.push_back({name,
                             {},
                             std::string(symbolKindName(kind)) + ", " +
                                 std::to_string(library->bytes(name)->size()) + " bytes"});
            continue;
        }
        auto object = library->create(name);
        auto* clip = dynamic_cast<MovieClip*>(object.get());
        if (!clip) {
            cells.push_back({name, picture(*renderer, *object), "empty"});
            continue;
        }
        for (int f : framesToShow(clip->totalFrames())) {
            // The same clip object is reused for its frames, so it has to be moved before its
            // picture is taken.
            clip->gotoAndStop(f);
            cells.push_back(
                {name + " #" + std::to_string(f), picture(*renderer, *object), "empty"});
        }
    }
    // Rounds up to whole rows, 13 cells needing 3, and keeps one row for a library without symbols
    // so that the sheet has a height.
    const int rows = std::max(1, static_cast<int>((cells.size() + kColumns - 1) / kColumns));
    int height = rows * (kCell + kCaption);
    if (height > kMaxHeight) {
        std::fprintf(stderr,
                     "reel-art sheet: %zu pictures do not fit one sheet; the last are left out\n",
                     cells.size());
        // Cuts to whole rows: 32000 / 190 is 168, so the height becomes 31920 and 1008 cells fit.
        height = kMaxHeight / (kCell + kCaption) * (kCell + kCaption);
    }
    const int width = kColumns * kCell;
    Stage sheet(width, height);
    sheet.setTextMeasurer(renderer->textMeasurer());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const double x = static_cast<double>(i % kColumns) * kCell;
        const double y = static_cast<double>(i / kColumns) * (kCell + kCaption);
        // Stops at the first row that would cross the cut height.
        if (y + kCell + kCaption > height) break;
        auto frame = std::make_shared<Shape>();
        frame->graphics().lineStyle(1, 0xBBBBBB);
        frame->graphics().beginFill(0xFFFFFF);
        // The half pixel centres the one-pixel line on a pixel row, so the border from 0.5 to
        // 159.5 stays sharp and inside its cell.
        frame->graphics().drawRect(x + 0.5, y + 0.5, kCell - 1, kCell - 1);
        frame->graphics().endFill();
        sheet.addChild(frame);
        if (!cells[i].picture.empty()) {
            auto bitmap = std::make_shared<Bitmap>(
                std::make_shared<BitmapData>(std::move(cells[i].picture)), true);
            bitmap->setPosition(x, y);
            sheet.addChild(bitmap);
        } else {
            TextStyle note;
            note.size = 12;
            note.color = 0x888888;
            note.align = TextAlign::Center;
            auto text = std::make_shared<TextField>(cells[i].note, note);
            text->setWrapWidth(kCell - 8);
            text->setPosition(x + 4, y + kCell / 2.0 - 8);
            sheet.addChild(text);
        }
        TextStyle caption;
        caption.size = 10;
        caption.color = 0x333333;
        auto label = std::make_shared<TextField>(cells[i].caption, caption);
        label->setWrapWidth(kCell - 4);
        label->setPosition(x + 2, y + kCell + 2);
        sheet.addChild(label);
    }
    renderer->setOutputSize(width, height);
    renderer->render(sheet);
    std::string error;
    if (!renderer->writeFramePng(out, &error)) {
        std::fprintf(stderr, "reel-art sheet: cannot write %s: %s\n", out.c_str(), error.c_str());
        return 1;
    }
    std::printf("reel-art sheet: %zu pictures of %s in %s\n", cells.size(), library->name().c_str(),
                out.c_str());
    return 0;
}

}  // namespace reel::tool
