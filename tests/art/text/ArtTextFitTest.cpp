// Every text in our art, measured with the renderer's own text measurer: on every frame
// of every symbol, and on every device profile, each text fits inside its box with a
// margin on both sides, and nothing drawn over it comes near its letters.
#include "reel/art/ArtLibrary.h"
#include "reel/art/ArtRegistry.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/MovieClip.h"
#include "reel/display/TextField.h"
#include "reel/platform/DeviceProfile.h"
#include "reel/render/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace reel {
namespace {

const std::filesystem::path kArtDir = KH_ART_DIR;
constexpr double kStageWidth = 375;
constexpr double kStageHeight = 512;
// Clear space around a text's letters: stage units, and screen pixels on the device.
constexpr double kMarginUnits = 3;
constexpr double kMarginPixels = 6;
// Nested clips visited frame by frame, at most this deep (guards the walk, not the art).
constexpr int kMaxDepth = 24;

struct LibraryCase {
    const char* name;
    // Loaded in order; the last one's own symbols are checked.
    std::vector<const char*> files;
};

struct FitCase {
    LibraryCase library;
    DeviceProfile profile;
};

// Failure messages name the case, not the bytes of the parameter.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.library.name << " on " << c.profile.name;
}

std::vector<FitCase> cases() {
    const std::vector<LibraryCase> libraries = {
        {"Shell", {"shell/shell.art.json"}},
        {"Level1", {"levels/heart_1.art.json"}},
        {"Level2", {"levels/heart_1.art.json", "levels/heart_2.art.json"}},
        {"Level3", {"levels/heart_1.art.json", "levels/heart_3.art.json"}},
        {"Level4", {"levels/heart_1.art.json", "levels/heart_4.art.json"}},
    };
    std::vector<FitCase> out;
    for (const LibraryCase& library : libraries)
        for (const DeviceProfile& profile : deviceProfiles()) out.push_back({library, profile});
    return out;
}

// One fault, with where it was found.
struct Fault {
    std::string where;
    std::string what;
};

class ArtTextFitTest : public ::testing::TestWithParam<FitCase> {
  protected:
    void SetUp() override {
        RendererOptions options;
        options.width = GetParam().profile.screenWidth;
        options.height = GetParam().profile.screenHeight;
        renderer = createRenderer(options);
        measurer = renderer->textMeasurer();
        ASSERT_NE(measurer, nullptr);
        for (const char* file : GetParam().library.files) library = art.load(kArtDir / file);
        // The stage is stretched over the screen along each axis; a stage unit is at
        // least this many pixels either way.
        pixelsPerUnit = std::min(options.width / kStageWidth, options.height / kStageHeight);
        margin = std::max(kMarginUnits, kMarginPixels / pixelsPerUnit);
    }

    // The letters' rectangle in the text's own space: the measured lines, wrapped as the
    // renderer wraps them, placed in the box by the alignment.
    Rectangle letters(const TextField& text, double& boxWidth) const {
        const TextSize size = measurer->measure(text.text(), text.style(), text.wrapWidth());
        boxWidth = text.wrapWidth() > 0 ? text.wrapWidth() : size.width;
        double x = 0;
        if (text.style().align == TextAlign::Center) x = (boxWidth - size.width) / 2;
        if (text.style().align == TextAlign::Right) x = boxWidth - size.width;
        return {x, 0, size.width, size.height};
    }

    static Rectangle grown(const Rectangle& r, double by) {
        return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
    }

    static std::string pathOf(const DisplayObject& object, const DisplayObject& root) {
        std::string path;
        for (const DisplayObject* o = &object; o && o != &root; o = o->parent())
            path = "/" + (o->name().empty() ? std::string("?") : o->name()) + path;
        return path;
    }

    void checkText(TextField& text, const DisplayObject& root, const std::string& where) {
        text.setMeasurer(measurer);
        double boxWidth = 0;
        const Rectangle own = letters(text, boxWidth);
        const std::string at = where + pathOf(text, root) + " \"" + text.text() + "\"";
        if (text.wrapWidth() > 0 && own.width > boxWidth - 2 * margin) {
            std::ostringstream why;
            why << "needs " << own.width << " of its box's " << boxWidth << " with a margin of "
                << margin << " each side";
            faults.push_back({at, why.str()});
        }
        // Nothing drawn later (over the text) in the same symbol may come within the
        // margin of its letters: look at the later siblings of the text and of each of
        // its ancestors, in their common parent's space.
        const DisplayObject* inner = &text;
        Rectangle box = own;
        for (DisplayObjectContainer* parent = text.parent(); parent; parent = parent->parent()) {
            box = inner->transformMatrix().applyBounds(box);
            const auto& kids = parent->children();
            auto it = std::find_if(kids.begin(), kids.end(),
                                   [inner](const auto& k) { return k.get() == inner; });
            for (++it; it != kids.end(); ++it) {
                const DisplayObject& over = **it;
                if (!over.visible() || over.alpha() <= 0) continue;
                // The same words drawn again over a copy: a text and its shadow.
                if (const auto* same = dynamic_cast<const TextField*>(&over);
                    same && same->text() == text.text())
                    continue;
                const Rectangle b = over.getBounds(parent);
                if (b.intersects(grown(box, margin))) {
                    std::ostringstream why;
                    why << "is crowded by " << pathOf(over, root) << " (letters " << box.x << ".."
                        << box.right() << " x " << box.y << ".." << box.bottom() << ", it " << b.x
                        << ".." << b.right() << " x " << b.y << ".." << b.bottom() << ")";
                    faults.push_back({at, why.str()});
                }
            }
            if (parent == &root) break;
            inner = parent;
        }
    }

    // Every text under `object` on every frame of every clip on the way.
    void walk(DisplayObject& object, const DisplayObject& root, const std::string& where,
              int depth) {
        if (depth > kMaxDepth) return;
        auto* container = object.asContainer();
        if (!container) {
            if (auto* text = dynamic_cast<TextField*>(&object)) checkText(*text, root, where);
            return;
        }
        MovieClip* clip = object.asMovieClip();
        const int frames = clip ? clip->totalFrames() : 1;
        for (int f = 1; f <= frames; ++f) {
            if (clip) clip->gotoAndStop(f);
            const std::string here =
                frames > 1 ? where + " " + pathOf(object, root) + "@" + std::to_string(f) : where;
            // The list may change with the frame: walk a copy.
            const auto kids = container->children();
            for (const auto& kid : kids) walk(*kid, root, here, depth + 1);
        }
    }

    std::unique_ptr<Renderer> renderer;
    std::shared_ptr<const TextMeasurer> measurer;
    ArtRegistry art;
    std::shared_ptr<const ArtLibrary> library;
    double pixelsPerUnit = 1;
    double margin = kMarginUnits;
    std::vector<Fault> faults;
};

TEST_P(ArtTextFitTest, EveryTextFitsItsBoxAndNothingCrowdsIt) {
    int symbols = 0;
    for (const std::string& name : library->symbolNames()) {
        std::shared_ptr<DisplayObject> symbol;
        try {
            symbol = art.create(name);
        } catch (const std::exception&) {
            continue;  // sounds and bytes
        }
        if (!symbol) continue;
        walk(*symbol, *symbol, name, 0);
        ++symbols;
    }
    ASSERT_GT(symbols, 0);
    std::ostringstream report;
    for (const Fault& f : faults) report << "\n  " << f.where << ": " << f.what;
    EXPECT_TRUE(faults.empty()) << faults.size() << " texts do not fit on "
                                << GetParam().profile.name << ":" << report.str();
}

INSTANTIATE_TEST_SUITE_P(Art, ArtTextFitTest, ::testing::ValuesIn(cases()), [](const auto& p) {
    return std::string(p.param.library.name) + "_" + p.param.profile.name;
});

// The measure itself: a text that does not fit is found, so the check above can fail.
TEST(ArtTextFitMeasureTest, TheRealMeasurerSeesALongLineOverflowItsBox) {
    auto renderer = createRenderer({});
    auto measurer = renderer->textMeasurer();
    TextStyle style;
    style.size = 17;
    style.bold = true;
    const TextSize wide = measurer->measure("Wonderful, doctor! Wonderful!", style, 0);
    const TextSize narrow = measurer->measure("OK", style, 0);
    EXPECT_GT(wide.width, 214);
    EXPECT_LT(narrow.width, 40);
    EXPECT_GT(narrow.height, 17);
}

}  // namespace
}  // namespace reel
