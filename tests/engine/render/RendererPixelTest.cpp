/*
 * Builds small display trees on a stage, renders them off screen and compares chosen pixels with
 * colours worked out by hand. Most tests go through the fixture: rect() or add() puts shapes into
 * the tree, then draw() makes a new renderer, renders the fixture's stage and returns the frame.
 * Some scenes are drawn with caching on and off, and the same pixels must hold both ways. The
 * snapshot and PNG tests keep a renderer of their own, because they call it more than once or need
 * more than its frame.
 */
#include "PixelHelpers.h"
#include "reel/display/Bitmap.h"
#include "reel/display/BitmapData.h"
#include "reel/display/Shape.h"
#include "reel/display/Sprite.h"
#include "reel/display/Stage.h"
#include "reel/display/TextField.h"
#include "reel/render/Renderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>

namespace reel {
namespace {

using test::kBlue;
using test::kRed;
using test::kWhite;
using test::near;
using test::Rgba;

// A 100 x 100 stage drawn 1:1 unless a test stretches it.
class RendererPixelTest : public ::testing::Test {
  protected:
    // Shared by the whole test: a second draw() renders the same tree again with a new renderer.
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(100, 100);

    // Width and height set the size of the output, not of the stage, so other values than 100
    // stretch the drawing. The stage gets the renderer's text measurer before rendering, so text
    // is measured by the renderer that draws it.
    Image draw(int width = 100, int height = 100, bool caching = true) {
        RendererOptions o;
        o.width = width;
        o.height = height;
        o.caching = caching;
        auto r = createRenderer(o);
        stage->setTextMeasurer(r->textMeasurer());
        r->render(*stage);
        return r->frameImage();
    }
    // A null parent means the stage. The parent holds the shape from here on, so the returned
    // pointer is good for as long as the shape stays in the tree.
    Shape* add(std::shared_ptr<Shape> s, DisplayObjectContainer* parent = nullptr) {
        (parent ? parent : stage.get())->addChild(s);
        return s.get();
    }
    Shape* rect(double x, double y, double w, double h, std::uint32_t color,
                DisplayObjectContainer* parent = nullptr) {
        auto s = std::make_shared<Shape>();
        s->graphics().beginFill(color);
        s->graphics().drawRect(x, y, w, h);
        return add(s, parent);
    }
};

TEST_F(RendererPixelTest, FilledRectCoversItsPixelsWithAntialiasedEdges) {
    // The rectangle spans x 10 to 50.5 and y 10 to 40. Column 49 and row 39 are therefore the last
    // full ones, and row 40 is already ground.
    rect(10, 10, 40.5, 30, 0xFF0000);
    for (bool caching : {true, false}) {
        const Image img = draw(100, 100, caching);
        EXPECT_TRUE(near(img, 10, 10, kRed));
        EXPECT_TRUE(near(img, 49, 39, kRed));
        EXPECT_TRUE(near(img, 9, 10, kWhite));
        EXPECT_TRUE(near(img, 10, 40, kWhite));
        // Half of pixel 50 is covered.
        EXPECT_TRUE(near(img, 50, 20, {255, 128, 128, 255}, 12));
    }
}

TEST_F(RendererPixelTest, StrokedCircleDrawsTheRingOnly) {
    auto s = std::make_shared<Shape>();
    s->graphics().lineStyle(4, 0x0000FF);
    s->graphics().drawCircle(50, 50, 30);
    add(s);
    const Image img = draw();
    EXPECT_TRUE(near(img, 80, 50, kBlue));
    EXPECT_TRUE(near(img, 50, 20, kBlue));
    EXPECT_TRUE(near(img, 50, 50, kWhite));
    EXPECT_TRUE(near(img, 50, 85, kWhite));
}

TEST_F(RendererPixelTest, LinearGradientRunsAlongItsBox) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginGradientFill(GradientType::Linear, {0xFF0000, 0x0000FF}, {1, 1}, {0, 255},
                                    GradientStyle::createBox(100, 100));
    s->graphics().drawRect(0, 0, 100, 100);
    add(s);
    const Image img = draw();
    EXPECT_TRUE(near(img, 0, 50, kRed, 10));
    EXPECT_TRUE(near(img, 99, 50, kBlue, 10));
    // Halfway between red and blue gives about 127 of both. Sampling the column near the top and
    // near the bottom shows that the colour does not change with y.
    EXPECT_TRUE(near(img, 50, 10, {127, 0, 127, 255}, 10));
    EXPECT_TRUE(near(img, 50, 90, {127, 0, 127, 255}, 10));
}

TEST_F(RendererPixelTest, RadialGradientFadesFromTheCentre) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginGradientFill(GradientType::Radial, {0xFFFFFF, 0x000000}, {1, 1}, {0, 255},
                                    GradientStyle::createBox(100, 100));
    s->graphics().drawRect(0, 0, 100, 100);
    add(s);
    const Image img = draw();
    EXPECT_TRUE(near(img, 50, 50, {255, 255, 255, 255}, 10));
    // The gradient's radius is 50, half its box. The pixel 25 from the centre is halfway to black,
    // and the corner, about 70 away, lies past the end and takes the last colour.
    EXPECT_TRUE(near(img, 75, 50, {127, 127, 127, 255}, 12));
    EXPECT_TRUE(near(img, 0, 0, {0, 0, 0, 255}, 4));
}

TEST_F(RendererPixelTest, TextInksInsideItsBoxOnly) {
    auto t = std::make_shared<TextField>("Hello", TextStyle{"DejaVu Sans", 20, 0x000000});
    t->setPosition(20, 30);
    stage->addChild(t);
    const Image img = draw();
    // Read after draw(), which is what gives the stage its text measurer.
    const double w = t->textWidth(), h = t->textHeight();
    ASSERT_GT(w, 30);
    // With a width under 70 the box ends before x = 91, so there are columns to its right where
    // stray ink would be counted.
    ASSERT_LT(w, 70);
    int inside = 0, outside = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            // Only dark pixels count as ink; the faint edge of a glyph is passed over.
            if (test::rgba(img.at(x, y)).r > 128) continue;
            // The box starts at (20, 30); one pixel is allowed around it for anti-aliasing.
            const bool in = x >= 19 && x <= 20 + w + 1 && y >= 29 && y <= 30 + h + 1;
            (in ? inside : outside)++;
        }
    }
    EXPECT_GT(inside, 40);
    EXPECT_EQ(outside, 0);
}

TEST_F(RendererPixelTest, BitmapIsSharpWithoutSmoothingAndBlendedWithIt) {
    // A 2 x 1 picture (black, white) shown 40 times larger.
    auto data = std::make_shared<BitmapData>(2, 1, 0xFFFFFFFF);
    // Colours here carry alpha in the top byte, so this is opaque black.
    data->setPixel32(0, 0, 0xFF000000);
    auto sharp = std::make_shared<Bitmap>(data, false);
    sharp->setScale(40);
    stage->addChild(sharp);
    auto smooth = std::make_shared<Bitmap>(data, true);
    smooth->setScale(40);
    smooth->setY(50);
    stage->addChild(smooth);
    const Image img = draw();
    // Just left of the middle: sharp stays black, smoothing blends towards white.
    EXPECT_TRUE(near(img, 38, 20, {0, 0, 0, 255}, 2));
    EXPECT_TRUE(near(img, 41, 20, {255, 255, 255, 255}, 2));
    // The two source pixels have their centres at x = 20 and x = 60 once enlarged. Pixel 38 is
    // about 46 % of the way between them, which gives a grey near 118, well within the bounds.
    const int blended = test::rgba(img.at(38, 70)).r;
    EXPECT_GT(blended, 60);
    EXPECT_LT(blended, 200);
}

TEST_F(RendererPixelTest, GroupOpacityFadesOverlappingChildrenAsOne) {
    auto group = std::make_shared<Sprite>();
    // The group must be blended as one finished picture. Half red over white is (255, 128, 128);
    // were the squares faded one by one, their overlap would come out near (255, 64, 64).
    group->setAlpha(0.5);
    stage->addChild(group);
    rect(10, 10, 50, 50, 0xFF0000, group.get());
    rect(30, 30, 50, 50, 0xFF0000, group.get());
    for (bool caching : {true, false}) {
        const Image img = draw(100, 100, caching);
        // The overlap is no darker than either square alone.
        EXPECT_TRUE(near(img, 20, 20, {255, 128, 128, 255}, 6));
        EXPECT_TRUE(near(img, 45, 45, {255, 128, 128, 255}, 6));
        EXPECT_TRUE(near(img, 70, 70, {255, 128, 128, 255}, 6));
    }
}

TEST_F(RendererPixelTest, MaskShowsOnlyWhatItCovers) {
    Shape* red = rect(0, 0, 100, 100, 0xFF0000);
    auto mask = std::make_shared<Shape>();
    mask->graphics().beginFill(0x000000);
    mask->graphics().drawCircle(50, 50, 20);
    // The mask is not added to the stage. Its black fill never shows: the shape lends only its
    // coverage, and red is what appears inside the circle.
    red->setMask(mask);
    for (bool caching : {true, false}) {
        const Image img = draw(100, 100, caching);
        EXPECT_TRUE(near(img, 50, 50, kRed));
        // This point is 15 from the centre, inside the radius of 20; the white one at y = 75 is 25
        // away.
        EXPECT_TRUE(near(img, 50, 35, kRed));
        EXPECT_TRUE(near(img, 5, 5, kWhite));
        EXPECT_TRUE(near(img, 50, 75, kWhite));
    }
}

TEST_F(RendererPixelTest, HiddenTransparentAndMaskObjectsDrawNothing) {
    rect(0, 0, 100, 100, 0xFF0000)->setVisible(false);
    rect(0, 0, 100, 100, 0x00FF00)->setAlpha(0);
    auto hiddenParent = std::make_shared<Sprite>();
    hiddenParent->setVisible(false);
    stage->addChild(hiddenParent);
    rect(0, 0, 100, 100, 0x0000FF, hiddenParent.get());
    const Image img = draw();
    // Steps of 11 reach from 0 to 99, so the sampled grid includes the edges and corners. The
    // tolerance is 0: not even a trace of colour may be left.
    for (int y = 0; y < 100; y += 11)
        for (int x = 0; x < 100; x += 11) EXPECT_TRUE(near(img, x, y, kWhite, 0));
}

// The output size in pixels for a stage that stays 100 x 100.
struct StretchCase {
    int width, height;
};
class RendererStretchTest : public RendererPixelTest,
                            public ::testing::WithParamInterface<StretchCase> {};

TEST_P(RendererStretchTest, StageStretchesAlongEachAxis) {
    const auto [w, h] = GetParam();
    rect(25, 25, 25, 25, 0xFF0000);
    const Image img = draw(w, h);
    const double sx = w / 100.0, sy = h / 100.0;
    // Maps a stage coordinate to an output pixel, cutting off the fraction. At 75 wide the square
    // covers 18.75 to 37.5; stage x 26 gives pixel 19 and 49 gives 36, both fully inside.
    auto px = [&](double v, double s) { return static_cast<int>(v * s); };
    EXPECT_TRUE(near(img, px(26, sx), px(26, sy), kRed));
    EXPECT_TRUE(near(img, px(49, sx), px(49, sy), kRed));
    // Left of the square in a row that crosses it, then below it in a column that crosses it, so a
    // wrong scale on either axis shows.
    EXPECT_TRUE(near(img, px(22, sx), px(37, sy), kWhite));
    EXPECT_TRUE(near(img, px(37, sx), px(53, sy), kWhite));
}

INSTANTIATE_TEST_SUITE_P(Outputs, RendererStretchTest,
                         ::testing::Values(StretchCase{200, 100}, StretchCase{100, 300},
                                           StretchCase{75, 128}));

TEST_F(RendererPixelTest, SnapshotDrawsASubtreeOnTransparentGround) {
    auto holder = std::make_shared<Sprite>();
    holder->setPosition(60, 60);
    holder->setAlpha(0.25);  // the snapshot's own alpha is left out
    stage->addChild(holder);
    rect(10, 10, 20, 20, 0xFF0000, holder.get());
    auto r = createRenderer({});
    // Coordinates are the holder's own: its position (60, 60) is left out like its alpha, so the
    // child covers 10 to 30 and is solid red.
    const Image shot = r->snapshot(*holder, 40, 40, Matrix::scaling(1, 1));
    ASSERT_EQ(shot.width, 40);
    EXPECT_TRUE(near(shot, 15, 15, kRed));
    EXPECT_EQ(shot.at(5, 5), 0u);
    EXPECT_EQ(shot.at(35, 35), 0u);
    // The matrix scales the drawing, the size only sets the canvas. Doubled, the square covers 20
    // to 60, so 55 is inside and 61 outside.
    const Image doubled = r->snapshot(*holder, 80, 80, Matrix::scaling(2, 2));
    EXPECT_TRUE(near(doubled, 55, 55, kRed));
    EXPECT_EQ(doubled.at(61, 61), 0u);
    // A size of zero along one axis yields an empty image.
    EXPECT_TRUE(r->snapshot(*holder, 0, 10, {}).empty());
}

TEST_F(RendererPixelTest, SnapshotOfAHiddenScreenAndOfTheStretchedStage) {
    // A sliding screen is drawn while hidden itself; its hidden parts stay out.
    auto screen = std::make_shared<Sprite>();
    stage->addChild(screen);
    rect(10, 10, 20, 20, 0xFF0000, screen.get());
    rect(50, 50, 20, 20, 0xFF0000, screen.get())->setVisible(false);
    screen->setVisible(false);
    auto r = createRenderer({});
    const Image shot = r->snapshot(*screen, 100, 100, Matrix::identity());
    EXPECT_TRUE(near(shot, 20, 20, kRed));
    EXPECT_EQ(shot.at(60, 60), 0u);

    // The whole stage at screen size: stretched, on a transparent ground, the drawing
    // of the frame left as it was.
    screen->setVisible(true);
    r->render(*stage);
    const Image before = r->frameImage();
    const Image whole = r->snapshotStage(*stage, 200, 300);
    ASSERT_EQ(whole.width, 200);
    ASSERT_EQ(whole.height, 300);
    // At 200 x 300 the scale is 2 by 3, so the visible square covers x 20 to 60 and y 30 to 90.
    // The point (120, 180) lies where the hidden square would be.
    EXPECT_TRUE(near(whole, 40, 60, kRed));
    EXPECT_EQ(whole.at(10, 10), 0u);
    EXPECT_EQ(whole.at(120, 180), 0u);
    // Nothing in the tree has changed since the last frame, so render() reports false; a snapshot
    // that marked the stage as changed would make it true.
    EXPECT_FALSE(r->render(*stage));
    EXPECT_EQ(test::maxDifference(before, r->frameImage()), 0);
}

TEST_F(RendererPixelTest, WritesPngAndRefusesEmptyImagesAndBadPaths) {
    rect(0, 0, 50, 50, 0xFF0000);
    auto r = createRenderer({});
    r->render(*stage);
    const std::string path = ::testing::TempDir() + "/reel-frame.png";
    std::string error;
    ASSERT_TRUE(r->writeFramePng(path, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // A PNG file opens with a byte that is not text, followed by these three letters.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    std::remove(path.c_str());
    EXPECT_FALSE(r->writePng(Image{}, path, &error));
    EXPECT_FALSE(error.empty());
    // The image is good this time, so only the path can make the write fail.
    EXPECT_FALSE(r->writePng(Image(4, 4), "/nonexistent-dir/x.png", &error));
}

}  // namespace
}  // namespace reel
