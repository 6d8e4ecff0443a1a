/*
 * Opens a window that shows one symbol of an art library, with a symbol list at the left and a
 * control bar below. viewCommand sets up engine, renderer and library, builds a Viewer on the
 * engine's stage and hands the engine to a WindowRunner. Clicks on rows and buttons change the
 * Viewer's state: select swaps the shown object and rebuilds the list, while the bar's buttons act
 * on the current clip. A hook in the loop's display phase redraws outlines and status from that
 * state.
 */
#include "ArtTool.h"
#include "reel/app/Engine.h"
#include "reel/app/RenderRasterizer.h"
#include "reel/app/sdl/WindowRunner.h"
#include "reel/display/DisplayEvents.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Shape.h"
#include "reel/display/Sprite.h"
#include "reel/display/Stage.h"
#include "reel/display/TextField.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace reel::tool {

namespace {

// Viewer layout, in stage units (the window shows the stage one to one).
constexpr double kWidth = 900, kHeight = 640;
constexpr double kListWidth = 240, kBarHeight = 44, kRowHeight = 20;

// Builds a rounded button 28 units high that calls onClick when clicked. The caller places it.
std::shared_ptr<Sprite> button(const std::string& label, double width,
                               std::function<void()> onClick) {
    auto b = std::make_shared<Sprite>();
    b->graphics().beginFill(0xE4E8F0);
    b->graphics().drawRoundRect(0, 0, width, kRowHeight + 8, 8);
    b->graphics().endFill();
    TextStyle style;
    style.size = 13;
    style.align = TextAlign::Center;
    auto text = std::make_shared<TextField>(label, style);
    text->setWrapWidth(width);
    text->setPosition(0, 6);
    // Keeps the label from taking the mouse, so that clicks go to the button itself.
    text->setMouseEnabled(false);
    b->addChild(text);
    b->buttonMode = true;
    b->addEventListener(MouseEvent::CLICK, [onClick = std::move(onClick)](Event&) { onClick(); });
    return b;
}

// Holds the selection and the display layers. The loop hook and the click handlers capture this,
// so a Viewer must stay at its address and alive for as long as the loop runs.
class Viewer {
  public:
    Viewer(Engine& engine, std::shared_ptr<ArtLibrary> library)
        : engine_(engine), library_(std::move(library)) {
        // Sounds and data have nothing to draw, so they are left out here, and positions in names_
        // differ from those in the library's own list.
        for (const std::string& n : library_->symbolNames()) {
            const SymbolKind k = library_->kindOf(n);
            if (k != SymbolKind::Sound && k != SymbolKind::Data) names_.push_back(n);
        }
        Stage& stage = engine_.stage();
        // Later children lie on top: outlines cover the art, labels cover the outlines, and the
        // bar covers them all.
        stage.addChild(listLayer_);
        art_->setPosition(kListWidth, 0);
        stage.addChild(art_);
        stage.addChild(outlines_);
        stage.addChild(labels_);
        stage.addChild(bar_);
        buildBar();
        showList();
        engine_.loop().addHook(Loop::Phase::Display, [this](double) { refresh(); });
    }

    void select(const std::string& name) {
        // An unknown name leaves the earlier selection and its object in place.
        auto it = std::find(names_.begin(), names_.end(), name);
        if (it == names_.end()) {
            std::fprintf(stderr, "reel-art view: no art symbol %s\n", name.c_str());
            return;
        }
        current_ = static_cast<std::size_t>(it - names_.begin());
        art_->removeChildren();
        object_ = library_->create(name);
        // Fit the symbol into the viewing area, centred.
        const Rectangle b = object_->getBounds(object_.get());
        const double areaW = kWidth - kListWidth - 40, areaH = kHeight - kBarHeight - 40;
        // The area is 620 by 556. Bounds of 100 by 100 would fit at 5.56 but are held to 4, so the
        // object is 400 wide and its left edge lies at 20 + 110 = 130. Empty bounds take scale 1,
        // which avoids dividing by zero.
        const double s = b.isEmpty() ? 1 : std::min({areaW / b.width, areaH / b.height, 4.0});
        object_->setScale(s);
        object_->setPosition(20 + (areaW - b.width * s) / 2 - b.x * s,
                             20 + (areaH - b.height * s) / 2 - b.y * s);
        art_->addChild(object_);
        // Has to stay last: name may belong to the click handler of a row, and rebuilding the list
        // drops that row.
        showList();
    }

  private:
    // Null when nothing is selected or the symbol is not a clip, so the callers test it and then
    // do nothing.
    MovieClip* clip() const { return dynamic_cast<MovieClip*>(object_.get()); }

    void buildBar() {
        bar_->setPosition(kListWidth, kHeight - kBarHeight);
        double x = 10;
        // Places buttons from left to right with gaps of 8. x runs 10, 108, 186, 264 and ends at
        // 352, which puts the status text at 358.
        auto add = [&](const std::string& label, double w, std::function<void()> f) {
            auto b = button(label, w, std::move(f));
            b->setPosition(x, 8);
            bar_->addChild(b);
            x += w + 8;
        };
        add("play / stop", 90, [this] {
            if (auto* c = clip()) c->isPlaying() ? c->stop() : c->play();
        });
        add("< frame", 70, [this] {
            // Steps wrap round: back from frame 1 goes to the last frame, and forward from the
            // last goes to 1. Stepping also stops a playing clip.
            if (auto* c = clip())
                c->gotoAndStop(c->currentFrame() > 1 ? c->currentFrame() - 1 : c->totalFrames());
        });
        add("frame >", 70, [this] {
            if (auto* c = clip())
                c->gotoAndStop(c->currentFrame() < c->totalFrames() ? c->currentFrame() + 1 : 1);
        });
        add("outlines", 80, [this] { showOutlines_ = !showOutlines_; });
        TextStyle style;
        style.size = 13;
        status_ = std::make_shared<TextField>("", style);
        status_->setPosition(x + 6, 14);
        bar_->addChild(status_);
    }

    void showList() {
        listLayer_->removeChildren();
        // (640 - 40 - 20) / 20 gives 29 rows. The last one ends at 590, above the "more symbols"
        // button at 602. The page follows from current_, so index 30 shows page 1 with its second
        // row marked.
        const auto perPage = static_cast<std::size_t>((kHeight - 2 * kRowHeight - 20) / kRowHeight);
        const std::size_t page = current_ / perPage;
        for (std::size_t i = page * perPage; i < names_.size() && i < (page + 1) * perPage; ++i) {
            TextStyle style;
            style.size = 12;
            style.bold = i == current_;
            style.color = i == current_ ? 0xC0304A : 0x222222;
            auto row = std::make_shared<Sprite>();
            row->graphics().beginFill(i == current_ ? 0xFCE8EC : 0xFFFFFF);
            row->graphics().drawRect(0, 0, kListWidth - 4, kRowHeight);
            row->graphics().endFill();
            auto text = std::make_shared<TextField>(names_[i], style);
            text->setPosition(6, 3);
            text->setMouseEnabled(false);
            row->addChild(text);
            row->setPosition(2, 10 + static_cast<double>(i - page * perPage) * kRowHeight);
            row->addEventListener(MouseEvent::CLICK,
                                  [this, name = names_[i]](Event&) { select(name); });
            listLayer_->addChild(row);
        }
        if (names_.size() > perPage) {
            auto more = button("more symbols", kListWidth - 20, [this, perPage] {
                // Jumps to the start of the next page, and the remainder leads from the last page
                // back to the first one. With 70 names, page 0 goes to 29, page 1 to 58, and page
                // 2 to 87 % 70 = 17.
                select(names_[((current_ / perPage + 1) * perPage) % names_.size()]);
            });
            more->setPosition(10, kHeight - kRowHeight - 18);
            listLayer_->addChild(more);
        }
    }

    // Boxes round every named child, with its name, in stage coordinates.
    void outline(DisplayObject& object, int depth) {
        // Depth 0 is the selected object's direct children, drawn in blue, with deeper ones in
        // green. The walk ends below depth 6.
        auto* container = object.asContainer();
        if (!container || depth > 6) return;
        for (const auto& child : container->children()) {
            if (!child->name().empty() && child->visible()) {
                // The outline and label layers are not moved from the stage's origin, so stage
                // bounds can be drawn in them as they are.
                const Rectangle r = child->getBounds(&engine_.stage());
                const std::uint32_t colour = depth == 0 ? 0x2A7FFF : 0x20A060;
                outlines_->graphics().lineStyle(1, colour, 0.8);
                outlines_->graphics().drawRect(r.x, r.y, r.width, r.height);
                TextStyle style;
                style.size = 10;
                style.color = colour;
                auto label = std::make_shared<TextField>(child->name(), style);
                label->setPosition(r.x + 2, r.y + 1);
                label->setMouseEnabled(false);
                labels_->addChild(label);
            }
            // Runs for unnamed children too, so that named ones inside them still get a box.
            outline(*child, depth + 1);
        }
    }

    // Clears and redraws the boxes on each call, since a playing clip moves its children.
    void refresh() {
        outlines_->graphics().clear();
        labels_->removeChildren();
        if (object_ && showOutlines_) outline(*object_, 0);
        // names_ is empty for a library with nothing to draw, so the index is checked first.
        std::string text = current_ < names_.size() ? names_[current_] : "";
        if (auto* c = clip()) {
            text += "  frame " + std::to_string(c->currentFrame()) + "/" +
                    std::to_string(c->totalFrames());
            const std::string label = c->currentLabel();
            if (!label.empty()) text += "  [" + label + "]";
            if (!c->isPlaying()) text += "  stopped";
        }
        // An unchanged status costs only a comparison.
        if (status_->text() != text) status_->setText(text);
    }

    Engine& engine_;
    std::shared_ptr<ArtLibrary> library_;
    std::vector<std::string> names_;
    // Index into names_. It is 0 before the first selection too, so object_ is what tells whether
    // something is shown.
    std::size_t current_ = 0;
    std::shared_ptr<DisplayObject> object_;
    std::shared_ptr<Sprite> listLayer_ = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> art_ = std::make_shared<Sprite>();
    std::shared_ptr<Shape> outlines_ = std::make_shared<Shape>();
    std::shared_ptr<Sprite> labels_ = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> bar_ = std::make_shared<Sprite>();
    std::shared_ptr<TextField> status_;
    bool showOutlines_ = true;
};

}  // namespace

int viewCommand(const std::string& file, const std::string& symbol, const ToolOptions& options) {
    EngineSettings settings;
    settings.stageWidth = kWidth;
    settings.stageHeight = kHeight;
    Engine engine(settings);
    RendererOptions ro;
    ro.width = static_cast<int>(kWidth);
    ro.height = static_cast<int>(kHeight);
    ro.background = 0xFAFAFA;
    auto renderer = createRenderer(ro);
    engine.stage().setTextMeasurer(renderer->textMeasurer());
    auto context = std::make_shared<ArtContext>();
    // Has to be set before the load, which is given this context.
    context->setRasterizer(std::make_shared<RenderRasterizer>(*renderer));
    auto library = loadForTool(file, options, context);
    if (!library) return 1;
    Viewer viewer(engine, library);
    const auto names = library->symbolNames();
    if (!symbol.empty())
        viewer.select(symbol);
    else if (!names.empty()) {
        // Without a symbol argument the first one that can be drawn is shown. If there is none,
        // the window opens without a selection.
        for (const auto& n : names) {
            const SymbolKind k = library->kindOf(n);
            if (k != SymbolKind::Sound && k != SymbolKind::Data) {
                viewer.select(n);
                break;
            }
        }
    }
    WindowSettings ws;
    ws.title = "reel-art view: " + library->name();
    ws.width = ro.width;
    ws.height = ro.height;
    // For smoke tests without a display: REEL_ART_VIEW_TICKS closes the window after so
    // many ticks.
    if (const char* t = std::getenv("REEL_ART_VIEW_TICKS")) ws.maxTicks = std::atoll(t);
    // Only the pointer moves; the renderer stays at its address, so the rasterizer built on it
    // keeps a valid reference during the run.
    WindowRunner runner(engine, std::move(renderer), ws);
    return runner.run();
}

}  // namespace reel::tool
