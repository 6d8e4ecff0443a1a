/*
 * Checks the geometry of display objects: what box a drawing covers, which points hit it, and how
 * both carry over between coordinate spaces. The first tests use Graphics alone, looking at
 * bounds, the recorded paint list and fill rules. The transform tests then place objects under
 * moved, turned and scaled parents and compare results in local, parent, sibling and stage space.
 * The last ones cover bitmaps and text, whose boxes come from their content instead of a drawing.
 */
#include "DisplayTestUtil.h"
#include "reel/display/Bitmap.h"
#include "reel/display/TextField.h"

#include <gtest/gtest.h>

namespace reel {
namespace {

using test::boxShape;
using test::boxSprite;

// The tolerance absorbs the rounding that rotation and scaling leave behind. A failure is reported
// at a line in this helper, so the values in the message have to tell which call it was.
void expectRect(const Rectangle& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.x, x, 1e-6);
    EXPECT_NEAR(r.y, y, 1e-6);
    EXPECT_NEAR(r.width, w, 1e-6);
    EXPECT_NEAR(r.height, h, 1e-6);
}

TEST(GraphicsBoundsTest, StrokesWidenBoundsButNotTheRect) {
    Graphics g;
    g.lineStyle(4, 0xFF0000);
    g.beginFill(0x00FF00);
    g.drawRect(10, 20, 30, 40);
    g.endFill();
    // Half of the stroke's 4 units lies outside each edge: 10 - 2 = 8 and 20 - 2 = 18, while the
    // sizes grow by 4 to 34 and 44.
    expectRect(g.bounds(true), 8, 18, 34, 44);
    expectRect(g.bounds(false), 10, 20, 30, 40);
}

TEST(GraphicsBoundsTest, CurvesAreBoundedByTheCurveNotItsControlPoints) {
    Graphics g;
    g.beginFill(0);
    g.moveTo(0, 0);
    g.curveTo(50, 100, 100, 0);  // the curve's peak is half way to the control point
    g.endFill();
    const Rectangle r = g.bounds(false);
    // A box around the control point would reach down to 100, so this tells a true curve bound
    // from a cheap one.
    EXPECT_NEAR(r.bottom(), 50, 0.1);
    EXPECT_NEAR(r.right(), 100, 1e-9);
    Graphics c;
    c.beginFill(0);
    c.drawCircle(0, 0, 10);
    expectRect(c.bounds(false), -10, -10, 20, 20);
}

TEST(GraphicsBoundsTest, ClearEmptiesAndBadNumbersAreIgnored) {
    Graphics g;
    g.beginFill(0);
    g.drawRect(0, 0, 10, 10);
    // NaN or infinity in the bounds would spoil every later min and max, so such calls must leave
    // the earlier 10 x 10 box as it was.
    g.drawCircle(std::nan(""), 0, 5);
    g.lineTo(std::numeric_limits<double>::infinity(), 3);
    expectRect(g.bounds(), 0, 0, 10, 10);
    const auto v = g.version();
    g.clear();
    EXPECT_TRUE(g.empty());
    EXPECT_TRUE(g.bounds().isEmpty());
    // Clearing raises the version instead of resetting it, so a reader that remembered v can tell
    // that the drawing changed.
    EXPECT_GT(g.version(), v);
}

TEST(GraphicsPaintListTest, OneFillKeepsItsOutlineWhileLineStylesChange) {
    Graphics g;
    // The fill begins before any line style is set. Later style changes split only the strokes,
    // while the outline goes on growing in the same path.
    g.beginFill(0xFF0000, 0.5);
    g.lineStyle(2, 0x000000);
    g.moveTo(0, 0);
    g.lineTo(10, 0);
    g.lineStyle(4, 0x00FF00);
    g.lineTo(10, 10);
    g.lineTo(0, 0);
    g.endFill();
    g.lineStyle(1, 0x0000FF);
    g.moveTo(20, 0);
    g.lineTo(30, 0);  // a line outside any fill
    // ASSERT stops the test here, since indexing a shorter list below would read past its end.
    ASSERT_EQ(g.paths().size(), 2u);
    const GraphicsPath& filled = g.paths()[0];
    EXPECT_EQ(filled.fill.kind, FillStyle::Kind::Solid);
    EXPECT_DOUBLE_EQ(filled.fill.alpha, 0.5);
    // The fill is one contour: a move and three segments, whatever the strokes did.
    EXPECT_EQ(filled.fillPath.size(), 4u);
    ASSERT_EQ(filled.strokes.size(), 2u);
    EXPECT_DOUBLE_EQ(filled.strokes[0].line.thickness, 2);
    // The first stroke holds its move and one line. The change to thickness 4 then opens a new
    // path at the pen, (10, 0).
    EXPECT_EQ(filled.strokes[0].path.size(), 2u);
    EXPECT_DOUBLE_EQ(filled.strokes[1].line.thickness, 4);
    // The second stroke starts where the pen was.
    EXPECT_EQ(filled.strokes[1].path.front().op, PathCommand::Op::MoveTo);
    EXPECT_DOUBLE_EQ(filled.strokes[1].path.front().x, 10);
    // endFill closed the first entry, so the loose line gets an entry of its own with no fill.
    EXPECT_EQ(g.paths()[1].fill.kind, FillStyle::Kind::None);
    EXPECT_EQ(g.paths()[1].strokes.size(), 1u);
}

TEST(GraphicsPaintListTest, GradientStopsAreCheckedAndClamped) {
    Graphics g;
    // Three colours, two alphas and three ratios leave two stops. In the second stop the alpha 2
    // is clamped to 1 and the ratio 300 to 255.
    g.beginGradientFill(GradientType::Radial, {0xFF0000, 0x00FF00, 0x0000FF}, {1, 2}, {0, 300, 9},
                        GradientStyle::createBox(100, 50, 0, 10, 20));
    g.drawRect(0, 0, 10, 10);
    const auto& grad = g.paths().at(0).fill.gradient;
    ASSERT_EQ(grad.colors.size(), 2u);  // as many stops as the shortest list
    EXPECT_DOUBLE_EQ(grad.alphas[1], 1);
    EXPECT_DOUBLE_EQ(grad.ratios[1], 255);
    // The gradient box maps the unit square of the art's model onto 100 x 50 at (10, 20).
    const Point corner = grad.matrix.apply({819.2, 819.2});
    // The square's far corner must land on the box's far corner: 10 + 100 = 110 and 20 + 50 = 70.
    EXPECT_NEAR(corner.x, 110, 1e-9);
    EXPECT_NEAR(corner.y, 70, 1e-9);
}

struct ShapeHitCase {
    const char* what;
    double x, y;
    bool hit;
};

class ShapeHitTest : public ::testing::TestWithParam<ShapeHitCase> {
  protected:
    // A ring (even-odd), a thick stroke-only line, and a rounded square.
    static Graphics& art() {
        // The drawing is built on the first call and then shared by the cases, so hit tests must
        // not alter it.
        static Graphics g;
        if (g.empty()) {
            g.beginFill(0xFF0000);
            // Both squares run in the same direction, so only the even-odd rule leaves a hole: a
            // point at (50, 50) is enclosed twice.
            g.drawPath({{PathCommand::Op::MoveTo, 0, 0, 0, 0, 0, 0},
                        {PathCommand::Op::LineTo, 0, 0, 0, 0, 100, 0},
                        {PathCommand::Op::LineTo, 0, 0, 0, 0, 100, 100},
                        {PathCommand::Op::LineTo, 0, 0, 0, 0, 0, 100},
                        {PathCommand::Op::Close},
                        {PathCommand::Op::MoveTo, 0, 0, 0, 0, 25, 25},
                        {PathCommand::Op::LineTo, 0, 0, 0, 0, 75, 25},
                        {PathCommand::Op::LineTo, 0, 0, 0, 0, 75, 75},
                        {PathCommand::Op::LineTo, 0, 0, 0, 0, 25, 75},
                        {PathCommand::Op::Close}},
                       Winding::EvenOdd);
            g.endFill();
            // The stroke reaches 5 units to each side of y = 0, which is why y = 4 hits and y = 6
            // misses.
            g.lineStyle(10, 0x0000FF);
            g.moveTo(200, 0);
            g.lineTo(300, 0);
            // Without arguments the line style is switched off. Otherwise the rounded square would
            // get a stroke too, and that would widen the area its edge and corner cases test.
            g.lineStyle();
            g.beginFill(0x00FF00);
            g.drawRoundRect(400, 0, 100, 100, 60);
            g.endFill();
        }
        return g;
    }
};

TEST_P(ShapeHitTest, PointAgainstShape) {
    const auto& c = GetParam();
    EXPECT_EQ(art().hitTest({c.x, c.y}), c.hit) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, ShapeHitTest,
                         ::testing::Values(ShapeHitCase{"ring body", 10, 50, true},
                                           ShapeHitCase{"ring hole (even-odd)", 50, 50, false},
                                           ShapeHitCase{"outside", 150, 50, false},
                                           ShapeHitCase{"on the stroke", 250, 4, true},
                                           ShapeHitCase{"beside the stroke", 250, 6, false},
                                           ShapeHitCase{"round rect middle", 450, 50, true},
                                           ShapeHitCase{"round rect cut corner", 402, 2, false},
                                           ShapeHitCase{"round rect edge", 450, 1, true}));

TEST(ShapeHitTest, NonZeroFillsTheInnerLoopOfTheSameDirection) {
    Graphics g;
    g.beginFill(0);
    g.drawRect(0, 0, 100, 100);
    g.drawRect(25, 25, 50, 50);
    g.endFill();
    // The centre is wound twice in the same direction. Two is not zero, so it is filled, where
    // even-odd would leave a hole.
    EXPECT_TRUE(g.hitTest({50, 50}));
}

class TransformTest : public ::testing::Test {
  protected:
    // The parent only shifts by (100, 100), while the child adds an offset of (10, 0), a quarter
    // turn and a scale of 2. The expected numbers below all come from these values.
    void SetUp() override {
        parent = boxSprite("parent", 100, 100, 1, 1);
        stage->addChild(parent);
        child = boxSprite("child", 10, 0, 20, 10);
        child->setRotation(90);
        child->setScale(2);
        parent->addChild(child);
    }
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(375, 512);
    std::shared_ptr<Sprite> parent, child;
};

TEST_F(TransformTest, LocalAndGlobalConvertUnderRotationAndScale) {
    // Clockwise on a y-down stage: local +x points down after a quarter turn.
    const Point g = child->localToGlobal({5, 0});
    // Local (5, 0) scales to (10, 0) and turns to (0, 10). The child's offset makes it (10, 10),
    // and the parent's makes it (110, 110).
    EXPECT_NEAR(g.x, 110, 1e-9);
    EXPECT_NEAR(g.y, 110, 1e-9);
    const Point back = child->globalToLocal(g);
    EXPECT_NEAR(back.x, 5, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
    parent->setScaleX(0);  // collapsed: no inverse, and no crash
    const Point p = child->globalToLocal({1, 1});
    // No point maps back through a zero scale, so the test asks only for finite numbers, not for a
    // certain result.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(TransformTest, BoundsInOtherSpacesIncludeStrokes) {
    // The fill from boxSprite is dropped first, so that the box measured below comes from the
    // stroked rect alone.
    child->graphics().clear();
    child->graphics().lineStyle(2, 0);
    child->graphics().drawRect(0, 0, 20, 10);
    // Own space: the rect widened by one unit each side.
    expectRect(child->getBounds(child.get()), -1, -1, 22, 12);
    expectRect(child->getRect(child.get()), 0, 0, 20, 10);
    // Parent space: scaled by 2 and turned a quarter: x from 10-24 .. 10+2, y -2 .. 42.
    expectRect(child->getBounds(parent.get()), 10 - 22, -2, 24, 44);
    expectRect(child->getBounds(stage.get()), 100 + 10 - 22, 100 - 2, 24, 44);
    // A sibling's space: moved by the sibling's offset and undone by its scale.
    auto sibling = boxSprite("sibling", 50, 0, 1, 1);
    sibling->setScale(0.5);
    parent->addChild(sibling);
    // In parent space the box starts at (-12, -2). Taking off the sibling's 50 gives x = -62, and
    // dividing by its scale of 0.5 doubles everything: x = -124, y = -4, size 48 x 88.
    expectRect(child->getBounds(sibling.get()), (10 - 22 - 50) * 2, -4, 48, 88);
    // Width and height are measured in the parent's space, with turn, scale and stroke included.
    // The child's 22 x 12 box therefore reads as 24 x 44.
    EXPECT_NEAR(child->width(), 24, 1e-9);
    EXPECT_NEAR(child->height(), 44, 1e-9);
}

TEST_F(TransformTest, WidthAndHeightWorkThroughScale) {
    auto s = boxSprite("s", 0, 0, 50, 20);
    s->setWidth(100);
    s->setHeight(10);
    // Setting a size solves for the scale: 100 / 50 = 2 and 10 / 20 = 0.5. The drawing itself
    // keeps its coordinates.
    EXPECT_DOUBLE_EQ(s->scaleX(), 2);
    EXPECT_DOUBLE_EQ(s->scaleY(), 0.5);
    EXPECT_NEAR(s->width(), 100, 1e-9);
    double w = 0;
    ASSERT_TRUE(s->getField("width", w));
    EXPECT_NEAR(w, 100, 1e-9);
    // A name that matches no field is reported through the return value, not by an exception.
    EXPECT_FALSE(s->setField("widht", 3));
    // Empty art has no size to scale.
    auto empty = std::make_shared<Sprite>();
    empty->setWidth(50);
    // With a width of 0 there is no ratio to solve for, so the scale has to stay at 1 instead of
    // becoming infinite.
    EXPECT_DOUBLE_EQ(empty->scaleX(), 1);
}

TEST_F(TransformTest, HitTestPointByBoxAndByShape) {
    auto tri = std::make_shared<Shape>();
    tri->graphics().beginFill(0);
    tri->graphics().drawPolygon({{0, 0}, {100, 0}, {0, 100}});
    tri->setPosition(200, 200);
    tri->setRotation(180);  // now covers (100..200, 100..200), the filled corner at (200, 200)
    stage->addChild(tri);
    // After the half turn, (195, 195) is local (5, 5), close to the filled corner. (105, 105) is
    // local (95, 95), inside the box but beyond the slanted edge, so only the box test hits it.
    EXPECT_TRUE(tri->hitTestPoint(195, 195, true));
    EXPECT_TRUE(tri->hitTestPoint(105, 105, false));
    EXPECT_FALSE(tri->hitTestPoint(105, 105, true));
    tri->setVisible(false);
    // A hidden object is not hit by shape, even at a point that hit a moment ago.
    EXPECT_FALSE(tri->hitTestPoint(195, 195, true));
}

TEST_F(TransformTest, HitTestObjectComparesStageBoxes) {
    auto a = boxSprite("a", 0, 0, 10, 10);
    auto b = boxSprite("b", 9, 9, 10, 10);
    auto c = boxSprite("c", 11, 0, 10, 10);
    stage->addChild(a);
    stage->addChild(b);
    stage->addChild(c);
    // a ends at 10 and b starts at 9 on both axes, so they overlap by one unit. c starts at x = 11
    // and leaves a gap of one.
    EXPECT_TRUE(a->hitTestObject(*b));
    EXPECT_FALSE(a->hitTestObject(*c));
}

TEST_F(TransformTest, BoxHitsCountHiddenArtUnderScaledParents) {
    // A tool in a tray scaled by 2, with an invisible hit area beside its origin, over
    // a spot whose box includes a hidden child.
    auto tray = boxSprite("tray", 0, 0, 1, 1);
    tray->setScale(2);
    stage->addChild(tray);
    auto tool = boxSprite("tool", 50, 50, 10, 10);  // stage (100, 100)..(120, 120)
    auto hit = boxShape("hit_mc", 15, -5, 10, 10);  // stage (130, 90)..(150, 110)
    hit->setVisible(false);
    tool->addChild(hit);
    tray->addChild(tool);
    auto spot = boxSprite("spot", 140, 80, 30, 30);
    auto stain = boxShape("stain", -60, 0, 10, 10);  // widens the box to x 80
    stain->setVisible(false);
    spot->addChild(stain);
    stage->addChild(spot);

    // The spot's visible box spans (140, 80) to (170, 110), so it meets the hit area from x 140 to
    // 150 even though that area is hidden. The result must not depend on which object asks.
    EXPECT_TRUE(hit->hitTestObject(*spot));
    EXPECT_TRUE(spot->hitTestObject(*hit));
    const Point origin = tool->localToGlobal({0, 0});
    EXPECT_EQ(origin, (Point{100, 100}));
    // The origin lies in the hidden part of the spot's box only.
    EXPECT_TRUE(spot->hitTestPoint(origin.x, origin.y));
    EXPECT_FALSE(spot->hitTestPoint(origin.x, origin.y, true));
    // The stain was drawn at x = -60, so an offset of 60 puts it at 0 to 10 within the spot and
    // the box shrinks back to start at 140.
    stain->setX(60);  // the hidden part moves inside the visible one
    EXPECT_FALSE(spot->hitTestPoint(origin.x, origin.y));
    tray->setX(-30);  // the hit area now ends at x 120
    EXPECT_FALSE(hit->hitTestObject(*spot));
}

TEST_F(TransformTest, MaskClipsBoundsAndHits) {
    auto art = boxSprite("art", 0, 0, 100, 100);
    auto mask = boxShape("mask", 0, 0, 50, 50);
    stage->addChild(art);
    stage->addChild(mask);
    mask->setPosition(25, 25);
    art->setMask(mask);
    EXPECT_EQ(mask->maskOwner(), art.get());
    // The mask's 50 x 50 box now starts at (25, 25). Only its overlap with the art counts, so (10,
    // 10) lies on the art but is clipped away.
    expectRect(art->getBounds(stage.get()), 25, 25, 50, 50);
    EXPECT_TRUE(art->hitTestPoint(50, 50, true));
    EXPECT_FALSE(art->hitTestPoint(10, 10, true));
    EXPECT_THROW(art->setMask(art), std::invalid_argument);
    art->setMask(nullptr);
    // Unmasking must clear the link on both sides, or the mask would still name an owner that no
    // longer uses it.
    EXPECT_EQ(mask->maskOwner(), nullptr);
    EXPECT_TRUE(art->hitTestPoint(10, 10, true));
}

TEST(ContentTest, BitmapAndTextHaveBoxesOfTheirContent) {
    auto data = std::make_shared<BitmapData>(30, 20, 0xFF00FF00u);
    Bitmap bmp(data, true);
    expectRect(bmp.getBounds(nullptr), 0, 0, 30, 20);
    EXPECT_TRUE(bmp.smoothing());
    EXPECT_EQ(data->getPixel32(29, 19), 0xFF00FF00u);
    EXPECT_EQ(data->getPixel32(30, 0), 0u);  // outside reads as transparent
    data->setPixel32(-1, 5, 1);              // outside writes are ignored
    // A picture whose pixel count does not match its size is refused, not read past.
    Image broken;
    broken.width = 10;
    broken.height = 10;
    broken.pixels.resize(3);
    BitmapData bad(broken);
    // A 10 x 10 picture needs 100 pixels and this one has 3, so the bitmap ends up with no size.
    EXPECT_EQ(bad.width(), 0);

    TextField t("hello world", {});
    t.setFontSize(20);
    const double oneLine = t.textHeight();
    EXPECT_GT(t.textWidth(), 0);
    // At 60% of its full width the text no longer fits on one line and breaks at the space. The
    // width is read before the wrap is set, so it is still that of the single line.
    t.setWrapWidth(t.textWidth() * 0.6);
    EXPECT_NEAR(t.textHeight(), 2 * oneLine, 1e-9);
    // Once a wrap width is set, the box takes that width and not the width of the longest line.
    expectRect(t.getBounds(nullptr), 0, 0, t.wrapWidth(), 2 * oneLine);
}

struct FixedMeasurer : TextMeasurer {
    // The answer ignores its input, so a width of 7 can be traced to this measurer.
    TextSize measure(std::string_view, const TextStyle&, double) const override { return {7, 3}; }
};

TEST(ContentTest, TextUsesTheStagesMeasurerWhenOnIt) {
    auto stage = std::make_shared<Stage>(375, 512);
    stage->setTextMeasurer(std::make_shared<FixedMeasurer>());
    auto t = std::make_shared<TextField>("abc");
    // This reads a size before the text joins the stage. The same call has to give 7 afterwards,
    // so a size measured earlier must not be kept once the measurer changes.
    EXPECT_NE(t->textWidth(), 7);
    stage->addChild(t);
    EXPECT_EQ(t->textWidth(), 7);
    EXPECT_EQ(t->textHeight(), 3);
}

}  // namespace
}  // namespace reel
