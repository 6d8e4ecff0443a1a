// The cached renderer against a full redraw when frames are drawn far apart (screenshots,
// a headless run): many changes, and states a frame never showed, lie between two
// drawings.
#include "PixelHelpers.h"
#include "reel/display/Shape.h"
#include "reel/display/Sprite.h"
#include "reel/display/Stage.h"
#include "reel/render/Renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace reel {
namespace {

// A speech bubble: a body, a tail on its right and a button with a label, one level
// below the other, in a holder that shows and hides it as a whole.
struct Bubble {
    // Each part is held here by shared_ptr as well as placed in the tree, so a case can detach one
    // and still hold a live object to change or put back.
    std::shared_ptr<Sprite> holder = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> body = std::make_shared<Sprite>();
    std::shared_ptr<Shape> right = std::make_shared<Shape>();
    std::shared_ptr<Sprite> button = std::make_shared<Sprite>();
    std::shared_ptr<Shape> label = std::make_shared<Shape>();

    // Builds the tree stage > holder > body, with the tail and the button as children of body and
    // the label inside the button. The subtree is linked before the holder joins the stage.
    explicit Bubble(Stage& stage) {
        body->graphics().beginFill(0xF0E0C0);
        body->graphics().drawRect(0, 0, 150, 120);
        right->graphics().beginFill(0x3366CC);
        right->graphics().drawRect(0, 0, 60, 120);
        // The tail starts where the 150 wide body ends, so the two fills meet without a gap or
        // overlap.
        right->setX(150);
        button->graphics().beginFill(0x33AA33);
        button->graphics().drawRect(0, 0, 80, 36);
        // Spans x 120 to 200 inside body, so the button lies 30 pixels over the body and 50 over
        // the tail.
        button->setPosition(120, 80);
        label->graphics().beginFill(0xFFFFFF);
        label->graphics().drawRect(10, 10, 60, 16);
        button->addChild(label);
        body->addChild(right);
        // Added after the tail so that the button is drawn on top where they overlap.
        body->addChild(button);
        holder->addChild(body);
        // At this offset the whole bubble, 210 by 120, covers x 60 to 270 and y 150 to 270 of the
        // stage.
        holder->setPosition(60, 150);
        stage.addChild(holder);
    }
};

struct GapCase {
    // Becomes the suffix of the test name, so it must be unique in the list and made of letters
    // and digits, as gtest requires.
    const char* name;
    // Changes the bubble; `draw` renders a frame in between (the frames a screenshot
    // run does draw).
    std::function<void(Bubble&, Stage&, const std::function<void()>& draw)> play;
};

class RendererGapTest : public ::testing::TestWithParam<GapCase> {
  protected:
    // The two renderers differ only in the caching flag, so a mismatch in pixels points to
    // caching. The size must stay equal to that of the stage below.
    static std::unique_ptr<Renderer> make(bool caching) {
        RendererOptions o;
        o.width = 375;
        o.height = 512;
        o.caching = caching;
        return createRenderer(o);
    }
    // gtest builds a new fixture for each case, so no cached state passes from one case to the
    // next.
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(375, 512);
    std::unique_ptr<Renderer> cached = make(true);
    std::unique_ptr<Renderer> direct = make(false);
};

TEST_P(RendererGapTest, FrameAfterTheGapMatchesAFullRedraw) {
    Bubble bubble(*stage);
    // Gives the cached renderer a frame of the untouched bubble, which the case then makes out of
    // date.
    cached->render(*stage);
    // Frames drawn inside a case go to the cached renderer alone; the direct one draws once, after
    // all the changes, and so has no earlier frame to depend on.
    GetParam().play(bubble, *stage, [&] { cached->render(*stage); });
    cached->render(*stage);
    direct->invalidate();
    direct->render(*stage);
    // A limit of 0 means that not one pixel may be counted as different.
    EXPECT_LE(test::countDifferent(cached->frameImage(), direct->frameImage(), 24), 0);
    // A still frame after it changes nothing.
    EXPECT_FALSE(cached->render(*stage));
}

// Every case ends with the holder on the stage and visible but not yet drawn, because the test
// itself draws the final frame. A draw() at the end of a case would take the last change out of
// the gap.
INSTANTIATE_TEST_SUITE_P(Gaps, RendererGapTest,
                         ::testing::Values(GapCase{"ShownAgain",
                                                   [](Bubble& b, Stage&, const auto& draw) {
                                                       // The tree ends exactly as it began, so the last
                                                       // frame must bring back the first one after a frame
                                                       // without the bubble.
                                                       b.holder->setVisible(false);
                                                       draw();
                                                       b.holder->setVisible(true);
                                                   }},
                                           GapCase{"FadedInAgain",
                                                   [](Bubble& b, Stage&, const auto& draw) {
                                                       // Here the holder's visible flag stays true and only
                                                       // its alpha hides the bubble.
                                                       b.holder->setAlpha(0);
                                                       draw();
                                                       b.holder->setAlpha(1);
                                                   }},
                                           GapCase{"ChangedWhileHiddenThenShown",
                                                   [](Bubble& b, Stage&, const auto& draw) {
                                                       b.holder->setVisible(false);
                                                       // Opens a 20 pixel gap between body and tail, since
                                                       // the body still ends at 150.
                                                       b.right->setX(170);
                                                       b.button->setPosition(140, 60);
                                                       b.label->graphics().clear();
                                                       b.label->graphics().beginFill(0xCC2222);
                                                       // Reaches from 4 to 76 across and 4 to 32 down,
                                                       // beyond the old label on all sides, so a stale
                                                       // label would differ in both colour and size.
                                                       b.label->graphics().drawRect(4, 4, 72, 28);
                                                       draw();
                                                       b.holder->setVisible(true);
                                                   }},
                                           GapCase{"ChangedWhileFadedOutThenFadedIn",
                                                   [](Bubble& b, Stage&, const auto& draw) {
                                                       b.holder->setAlpha(0);
                                                       // The button now ends at x 240, 30 pixels past the
                                                       // tail, so the bubble comes back wider than it was
                                                       // last drawn.
                                                       b.button->setPosition(160, 20);
                                                       b.label->setVisible(false);
                                                       draw();
                                                       b.holder->setAlpha(1);
                                                   }},
                                           GapCase{"InnerPartHiddenWhileHolderHidden",
                                                   [](Bubble& b, Stage&, const auto& draw) {
                                                       b.button->setVisible(false);
                                                       draw();
                                                       b.holder->setVisible(false);
                                                       // The button is switched on under a hidden holder,
                                                       // so the next frame shows neither, and its return
                                                       // first becomes visible together with the holder's.
                                                       b.button->setVisible(true);
                                                       draw();
                                                       b.holder->setVisible(true);
                                                   }},
                                           GapCase{"RestackedAndRefilledWhileHidden",
                                                   [](Bubble& b, Stage&, const auto& draw) {
                                                       b.holder->setVisible(false);
                                                       // Index 0 puts the button below the tail, reversing
                                                       // the order set in the constructor, before the tail
                                                       // is taken out altogether.
                                                       b.body->setChildIndex(b.button.get(), 0);
                                                       b.body->removeChild(b.right.get());
                                                       auto star = std::make_shared<Shape>();
                                                       star->graphics().beginFill(0xFFCC00);
                                                       star->graphics().drawCircle(20, 20, 14);
                                                       // Added after the label, so the circle, 6 to 34 both
                                                       // ways, covers the label's left part.
                                                       b.button->addChild(star);
                                                       draw();
                                                       b.holder->setVisible(true);
                                                   }},
                                           GapCase{"MaskMovedWhileHidden",
                                                   [](Bubble& b, Stage& stage, const auto& draw) {
                                                       auto mask = std::make_shared<Shape>();
                                                       mask->graphics().beginFill(0);
                                                       mask->graphics().drawRect(0, 0, 140, 100);
                                                       // The mask is a child of the stage, not of the
                                                       // holder, so it moves in stage coordinates and is
                                                       // not hidden along with the bubble.
                                                       stage.addChild(mask);
                                                       b.body->setMask(mask);
                                                       // Covers x 80 to 220 and y 170 to 270 on the stage,
                                                       // which cuts through the button at 180 to 260.
                                                       mask->setPosition(80, 170);
                                                       draw();
                                                       b.holder->setVisible(false);
                                                       // Now covers x 150 to 290 and y 200 to 300, so the
                                                       // whole button shows while the body's left part is
                                                       // cut off.
                                                       mask->setPosition(150, 200);
                                                       draw();
                                                       b.holder->setVisible(true);
                                                   }},
                                           GapCase{"TakenOffAndPutBackChanged",
                                                   [](Bubble& b, Stage& stage, const auto& draw) {
                                                       stage.removeChild(b.holder.get());
                                                       // Changed while the holder is off the stage, so the
                                                       // change happens outside the tree being rendered.
                                                       b.button->setPosition(20, 20);
                                                       draw();
                                                       stage.addChild(b.holder);
                                                   }},
                                           GapCase{"MovedHiddenAndShownBetweenFrames",
                                                   [](Bubble& b, Stage&, const auto&) {
                                                       // No frame is drawn in this case, so the renderer
                                                       // meets only the net result: a visible holder at 80,
                                                       // 200 with the button at x 10. The position 100, 300
                                                       // is never shown.
                                                       b.holder->setVisible(false);
                                                       b.holder->setPosition(100, 300);
                                                       b.button->setX(10);
                                                       b.holder->setVisible(true);
                                                       // The new area, x 80 to 290 and y 200 to 320, partly
                                                       // overlaps the old one, so the uncovered strips at
                                                       // the left and top must be cleared too.
                                                       b.holder->setPosition(80, 200);
                                                   }}),
                         [](const ::testing::TestParamInfo<GapCase>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
}  // namespace reel
