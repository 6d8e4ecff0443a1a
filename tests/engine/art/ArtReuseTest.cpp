/*
 * Checks how libraries build on one another and how pictures and child properties reach the
 * display objects. The ArtReuse tests share three libraries: a base, a level that extends it, and
 * a separate one that the level includes; colours and shapes differ between them, so a result
 * shows which library supplied it. The picture tests load PNG and vector art and look at pixels,
 * origins and the number of times a drawing is rasterised. The last test follows transforms and
 * flags from the JSON to the finished objects.
 */
#include "ArtTestSupport.h"
#include "reel/art/ArtRegistry.h"
#include "reel/display/Bitmap.h"
#include "reel/display/Shape.h"
#include "reel/display/Sprite.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>

namespace reel {
namespace {

// A shared base drawing, recoloured and re-laid-out by two levels.
const char* kBase = R"({"library": "heart_base",
  "palette": {"skin": "#ff0000", "line": "#000000"},
  "symbols": {
    "Plate": {"kind": "container", "children": [{"name": "shape", "rect": [0, 0, 10, 10], "fill": "line"}]},
    "Body": {"kind": "container", "children": [
      {"name": "fur", "circle": [0, 0, 20], "fill": {"color": "skin", "opacity": 0.5}, "stroke": {"color": "line", "width": 2}},
      {"name": "ToolPlate", "symbol": "Plate", "x": 5}]}}})";

// Uses the palette name "skin" as the other two do but with blue, so a colour looked up in the
// wrong library shows at once.
const char* kUi = R"({"library": "ui", "palette": {"skin": "#0000ff"},
  "symbols": {"Button": {"kind": "container", "children": [{"name": "face", "circle": [0, 0, 8], "fill": "skin"}]}}})";

// The level redefines "skin" and "Plate" but not "line" or "Body", which have to come from the
// base. Its last symbol is made from "Body" with changes to the one child named under "set".
const char* kLevel2 = R"({"library": "heart_2", "extends": "heart_base", "include": ["ui"],
  "palette": {"skin": "#00ff00"},
  "symbols": {
    "Plate": {"kind": "container", "children": [{"name": "shape", "circle": [0, 0, 3], "fill": "skin"}]},
    "QB207_heart_2_body": {"use": "Body", "set": {"ToolPlate": {"x": 40, "visible": false}}}}})";

// Gives the fill colour of the first path. A null object, another type or an empty drawing gives
// 0xdeadbeef, which is none of the colours compared here, so a broken lookup fails the comparison
// and does not crash.
std::uint32_t fillOf(const DisplayObject* obj) {
    auto* shape = dynamic_cast<const Shape*>(obj);
    if (!shape || shape->graphics().paths().empty()) return 0xdeadbeef;
    return shape->graphics().paths().front().fill.color;
}

class ArtReuse : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_.write("shared/heart_base.art.json", kBase);
        folder_.write("shared/ui.art.json", kUi);
        folder_.write("level2/heart_2.art.json", kLevel2);
        // The level lies in a folder of its own and names its base and include without a path, so
        // they are found through this search folder.
        registry_.addSearchFolder(folder_.path("shared"));
    }
    DisplayObject* child(const std::shared_ptr<DisplayObject>& obj, const char* name) {
        return obj->asContainer()->getChildByName(name);
    }
    test::ArtFolder folder_;
    ArtRegistry registry_;
};

TEST_F(ArtReuse, ExtendingLibraryRecoloursAndOverridesTheBase) {
    auto level = registry_.load(folder_.path("level2/heart_2.art.json"));
    auto body = level->create("Body");
    // The base's drawing in the level's palette, with the level's Plate inside.
    EXPECT_EQ(fillOf(child(body, "fur")), 0x00ff00u);
    // The opacity and the stroke width are written in the base's "Body" and survive the
    // recolouring. The stroke stays black because the level's palette has no "line" and the base's
    // entry applies.
    auto& fur = dynamic_cast<Shape*>(child(body, "fur"))->graphics().paths().front();
    EXPECT_DOUBLE_EQ(fur.fill.alpha, 0.5);
    ASSERT_FALSE(fur.strokes.empty());
    EXPECT_EQ(fur.strokes.front().line.color, 0x000000u);
    EXPECT_DOUBLE_EQ(fur.strokes.front().line.thickness, 2);
    auto* plate = child(body, "ToolPlate");
    ASSERT_NE(plate, nullptr);
    // The position is from the base's "Body", while the drawing inside is the level's "Plate":
    // overriding a symbol changes what the base's own references to it show.
    EXPECT_DOUBLE_EQ(plate->x(), 5);
    EXPECT_EQ(fillOf(plate->asContainer()->getChildByName("shape")), 0x00ff00u);
    // The level's circle of radius 3 is 6 wide; the base's rectangle would have given 10.
    EXPECT_NEAR(plate->getBounds(plate).width, 6, 1e-6);
}

TEST_F(ArtReuse, TheBaseOnItsOwnKeepsItsColours) {
    auto base = registry_.loadNamed("heart_base");
    // From the search folder this path would lead to a file that exists, so the refusal is about
    // the path in the name. "heart_9" is a plain name with no file behind it.
    EXPECT_THROW(registry_.loadNamed("../shared/heart_base"), ArtError);
    EXPECT_THROW(registry_.loadNamed("heart_9"), ArtError);
    auto body = base->create("Body");
    EXPECT_EQ(fillOf(child(body, "fur")), 0xff0000u);
    // Without the level, the plate is the base's own rectangle in "line" black.
    EXPECT_EQ(fillOf(child(body, "ToolPlate")->asContainer()->getChildByName("shape")), 0x000000u);
}

TEST_F(ArtReuse, IncludedSymbolsResolveInTheirOwnLibrary) {
    auto level = registry_.load(folder_.path("level2/heart_2.art.json"));
    // ui's Button keeps ui's skin although the level has a skin of its own.
    EXPECT_EQ(fillOf(child(level->create("Button"), "face")), 0x0000ffu);
    // An included symbol can also be reached through the registry, not just through the library
    // that includes it.
    EXPECT_TRUE(registry_.has("Button"));
}

TEST_F(ArtReuse, UseMakesALevelSymbolWithItsOwnLayout) {
    registry_.load(folder_.path("level2/heart_2.art.json"));
    auto body = registry_.create("QB207_heart_2_body");
    auto* plate = child(body, "ToolPlate");
    ASSERT_NE(plate, nullptr);
    // "set" replaces the x of 5 from "Body" with 40 and hides the plate. The fur is not named
    // there and keeps the drawing it inherits, in the level's green.
    EXPECT_DOUBLE_EQ(plate->x(), 40);
    EXPECT_FALSE(plate->visible());
    EXPECT_EQ(fillOf(child(body, "fur")), 0x00ff00u);
}

TEST_F(ArtReuse, SymbolNamesListOwnThenInheritedOnce) {
    auto level = registry_.load(folder_.path("level2/heart_2.art.json"));
    // The level's own symbols come first in file order, then what the base adds, then the include.
    // The base's "Plate" is left out, as the level has already listed that name.
    EXPECT_THAT(level->symbolNames(),
                ::testing::ElementsAre("Plate", "QB207_heart_2_body", "Body", "Button"));
}

TEST_F(ArtReuse, UnloadedLibraryMakesNoNewObjectsButOldOnesLive) {
    registry_.load(folder_.path("level2/heart_2.art.json"));
    auto body = registry_.create("Body");
    EXPECT_TRUE(registry_.unload("heart_2"));
    // The base that was read for the level also defines "Body", but it does not answer in the
    // level's place.
    EXPECT_THROW(registry_.create("Body"), ArtError);
    // The object made earlier stays usable because it does not depend on the library still being
    // registered.
    EXPECT_EQ(fillOf(child(body, "fur")), 0x00ff00u);
    // Loading again gives a working library.
    registry_.load(folder_.path("level2/heart_2.art.json"));
    EXPECT_NO_THROW(registry_.create("Body"));
}

TEST_F(ArtReuse, LoadingTheSameFileTwiceGivesTheLoadedLibrary) {
    auto a = registry_.load(folder_.path("level2/heart_2.art.json"));
    // Compares the shared pointers, so it must be the very same library and not an equal copy.
    EXPECT_EQ(registry_.load(folder_.path("level2/heart_2.art.json")), a);
    // Another file naming itself the same is refused.
    folder_.write("other/heart_2.art.json", R"({"library": "heart_2"})");
    EXPECT_THROW(registry_.load(folder_.path("other/heart_2.art.json")), ArtError);
}

// A PNG of 2 x 1 pixels: opaque red, then half-transparent white.
void writePng(const std::filesystem::path& path) {
    // The ASSERT below needs a function returning void, and on failure it leaves just this
    // function, not the test that called it.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 1;
    image.format = PNG_FORMAT_RGBA;
    // PNG colours are not multiplied by alpha, so the second pixel is full white with alpha 128.
    const std::uint8_t pixels[] = {255, 0, 0, 255, 255, 255, 255, 128};
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels, 0, nullptr));
}

TEST(ArtPicture, PngBecomesPremultipliedPixelsAtItsOrigin) {
    test::ArtFolder folder;
    folder.write("a.art.json", R"({"library": "a", "symbols": {
        "QB207_heart_1_bg1": {"kind": "picture", "file": "pics/dot.png"},
        "Centred": {"kind": "picture", "file": "pics/dot.png", "origin": [1, 0.5]}}})");
    // writePng() does not create folders, unlike ArtFolder::write(), so "pics" has to exist first.
    std::filesystem::create_directories(folder.path("pics"));
    writePng(folder.path("pics/dot.png"));
    ArtRegistry registry;
    registry.load(folder.path("a.art.json"));
    auto bg = std::dynamic_pointer_cast<Bitmap>(registry.create("QB207_heart_1_bg1"));
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->bitmapData()->getPixel32(0, 0), 0xffff0000u);
    // White at alpha 128 is stored as 255 * 128 / 255 = 128 in each colour, hence 0x80 in all four
    // bytes. The opaque red pixel is the same before and after.
    EXPECT_EQ(bg->bitmapData()->getPixel32(1, 0), 0x80808080u);
    // Each instance has pixels of its own.
    auto again = std::dynamic_pointer_cast<Bitmap>(registry.create("QB207_heart_1_bg1"));
    // With shared pixels, drawing into one bitmap would show in the other.
    EXPECT_NE(again->bitmapData(), bg->bitmapData());
    auto centred = registry.create("Centred");
    // The origin [1, 0.5] is the middle of a 2 x 1 picture, so in its own coordinates the picture
    // starts at -1, -0.5.
    const Rectangle b = centred->getBounds(centred.get());
    EXPECT_DOUBLE_EQ(b.x, -1);
    EXPECT_DOUBLE_EQ(b.y, -0.5);
}

TEST(ArtPicture, VectorPictureIsRasterisedThroughTheRasterizer) {
    // Returns a blank image of the scaled size and counts its calls, so the test can see both the
    // requested size and any repeated work.
    struct Counting : PictureRasterizer {
        int calls = 0;
        Image rasterize(const DisplayObject&, const Rectangle& area, double scale) override {
            ++calls;
            return Image(static_cast<int>(area.width * scale),
                         static_cast<int>(area.height * scale));
        }
    };
    test::ArtFolder folder;
    folder.write("a.art.json", R"({"library": "a", "symbols": {
        "Bed": {"kind": "picture", "scale": 2, "draw": [{"rect": [10, 20, 30, 40], "fill": "#888"}]}}})");
    ArtRegistry registry;
    auto counting = std::make_shared<Counting>();
    // Without a rasterizer the picture stays vector art.
    registry.load(folder.path("a.art.json"));
    EXPECT_NE(std::dynamic_pointer_cast<Shape>(registry.create("Bed")), nullptr);
    // Loading a file that is already loaded gives back the existing library, so it is unloaded
    // first to have the picture read again with the rasterizer in place.
    registry.unloadAll();
    registry.setRasterizer(counting);
    registry.load(folder.path("a.art.json"));
    auto bed = registry.create("Bed");
    auto again = registry.create("Bed");
    EXPECT_EQ(counting->calls, 1);  // rasterised once, shown many times
    // The bounds stay in the units of the drawing, 30 wide from x 10, although the bitmap inside
    // has 30 * 2 = 60 pixels across. The extra pixels add sharpness and must not enlarge the
    // picture.
    const Rectangle b = bed->getBounds(bed.get());
    EXPECT_DOUBLE_EQ(b.x, 10);
    EXPECT_DOUBLE_EQ(b.width, 30);
    auto* bitmap = dynamic_cast<Bitmap*>(bed->asContainer()->getChildAt(0));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->bitmapData()->width(), 60);
}

TEST(ArtChildFlags, NamesTransformsAndPointerFlagsReachTheObjects) {
    test::ArtFolder folder;
    folder.write("a.art.json", R"({"library": "a", "symbols": {
        "Tray": {"kind": "container", "children": [
          {"name": "okBtn", "roundRect": [0, 0, 40, 20, 6], "fill": {"linear": [0, 0, 0, 20], "stops": [[0, "#fff"], [1, "#ccc", 0.5]]},
           "x": 3, "y": 4, "scale": 2, "rotation": 90, "alpha": 0.25, "mouseEnabled": false},
          {"name": "group", "mouseChildren": false, "visible": false, "matrix": [0, 2, -2, 0, 7, 8], "children": [
            {"name": "label", "text": "OK", "size": 20, "color": "#123456", "align": "center", "width": 50}]}]}}})");
    ArtRegistry registry;
    registry.load(folder.path("a.art.json"));
    auto tray = registry.create("Tray")->asContainer()->shared();
    auto* ok = tray->asContainer()->getChildByName("okBtn");
    ASSERT_NE(ok, nullptr);
    EXPECT_DOUBLE_EQ(ok->x(), 3);
    // The JSON gives a single "scale", which has to reach the vertical axis too.
    EXPECT_DOUBLE_EQ(ok->scaleY(), 2);
    EXPECT_DOUBLE_EQ(ok->rotation(), 90);
    EXPECT_DOUBLE_EQ(ok->alpha(), 0.25);
    EXPECT_FALSE(ok->mouseEnabled());
    const auto& fill = dynamic_cast<Shape*>(ok)->graphics().paths().front().fill;
    EXPECT_EQ(fill.kind, FillStyle::Kind::Gradient);
    // The third value of a gradient stop is its opacity. The first stop leaves it out and counts
    // as 1; the second gives 0.5.
    EXPECT_THAT(fill.gradient.alphas, ::testing::ElementsAre(1.0, 0.5));
    auto* group = tray->asContainer()->getChildByName("group");
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->visible());
    EXPECT_FALSE(group->asContainer()->mouseChildren());
    // The matrix [0, 2, -2, 0, 7, 8] sends the x axis to (0, 2): a quarter turn and a length of 2.
    // The last two numbers are the position, so x is 7.
    EXPECT_NEAR(group->rotation(), 90, 1e-9);
    EXPECT_NEAR(group->scaleX(), 2, 1e-9);
    EXPECT_DOUBLE_EQ(group->x(), 7);
    EXPECT_NE(group->asContainer()->getChildByName("label"), nullptr);
}

}  // namespace
}  // namespace reel
