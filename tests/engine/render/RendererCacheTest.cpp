#include "DemoScene.h"
#include "PixelHelpers.h"
#include "reel/display/Shape.h"
#include "reel/display/Sprite.h"
#include "reel/display/Stage.h"
#include "reel/render/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace reel {
namespace {

// The caching renderer, drawing only what changed, must end every frame with the same
// pixels as a full redraw from the vectors.
class RendererCacheTest : public ::testing::Test {
  protected:
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(375, 512);
    std::unique_ptr<Renderer> cached = make(true);
    std::unique_ptr<Renderer> direct = make(false);
    demo::DemoScene scene;

    void SetUp() override {
        stage->setTextMeasurer(cached->textMeasurer());
        scene = demo::buildDemoScene(*stage);
        cached->render(*stage);
    }

  public:
    static std::unique_ptr<Renderer> make(bool caching) {
        RendererOptions o;
        o.width = 375;
        o.height = 512;
        o.caching = caching;
        return createRenderer(o);
    }

  protected:
    int differenceAfterRender() {
        cached->render(*stage);
        direct->invalidate();
        direct->render(*stage);
        return test::maxDifference(cached->frameImage(), direct->frameImage());
    }
};

// Cached art moved by a fraction of a pixel is placed on the nearest whole pixel, and
// turned art is composited from its cache: edges may differ by up to half a pixel, but
// no more than a thin rim of them. Stale pixels of an old place would cover whole shapes.
constexpr int kEdgeThreshold = 100;
constexpr int kRimPixels = 375 * 512 / 50;

struct Change {
    const char* name;
    std::function<void(demo::DemoScene&, Stage&)> apply;
};

class RendererChangeTest : public RendererCacheTest,
                           public ::testing::WithParamInterface<Change> {};

TEST_P(RendererChangeTest, FrameMatchesAFullRedraw) {
    GetParam().apply(scene, *stage);
    const int diff = differenceAfterRender();
    EXPECT_LE(diff, 2) << GetParam().name;
    // A second, still frame draws nothing and stays right.
    EXPECT_FALSE(cached->render(*stage));
    EXPECT_LE(test::maxDifference(cached->frameImage(), direct->frameImage()), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RendererChangeTest,
    ::testing::Values(
        Change{"move by whole pixels", [](auto& s, auto&) { s.tool->setPosition(200, 300); }},
        Change{"remove a layer", [](auto& s, auto& st) { st.removeChild(s.layers[2]); }},
        Change{"hide a layer", [](auto& s, auto&) { s.layers[4]->setVisible(false); }},
        Change{"fade a layer", [](auto& s, auto&) { s.layers[3]->setAlpha(0.3); }},
        Change{"reorder layers", [](auto& s, auto& st) { st.setChildIndex(s.layers[6], 0); }},
        Change{"redraw graphics",
               [](auto& s, auto&) {
                   s.spot->graphics().clear();
                   s.spot->graphics().beginFill(0xFF00FF);
                   s.spot->graphics().drawRect(-30, -30, 60, 60);
               }},
        Change{"add a shape",
               [](auto& s, auto&) {
                   auto extra = std::make_shared<Shape>();
                   extra->graphics().beginFill(0x00FFFF);
                   extra->graphics().drawCircle(100, 100, 30);
                   s.layers[5]->addChild(extra);
               }},
        Change{"mask a layer and move the mask",
               [](auto& s, auto&) {
                   auto mask = std::make_shared<Shape>();
                   mask->graphics().beginFill(0);
                   mask->graphics().drawRect(0, 0, 200, 200);
                   s.layers[0]->setMask(mask);
                   mask->setPosition(40, 40);
               }}),
    [](const ::testing::TestParamInfo<Change>& p) {
        std::string n = p.param.name;
        for (char& c : n)
            if (c == ' ') c = '_';
        return n;
    });

TEST_F(RendererCacheTest, MovingMaskOutsideTheTreeIsNoticed) {
    auto mask = std::make_shared<Shape>();
    mask->graphics().beginFill(0);
    mask->graphics().drawRect(0, 0, 150, 150);
    scene.layers[0]->setMask(mask);
    cached->render(*stage);
    mask->setPosition(120, 200);
    EXPECT_LE(differenceAfterRender(), 2);

    // The mask inside a branch of its own, off the stage and then on it: moving the
    // branch moves the mask.
    auto holder = std::make_shared<Sprite>();
    holder->addChild(mask);
    EXPECT_LE(differenceAfterRender(), 2);
    holder->setPosition(-60, -90);
    EXPECT_LE(differenceAfterRender(), 2);
    stage->addChildAt(holder, 0);
    EXPECT_LE(differenceAfterRender(), 2);
    holder->setScale(1.5);
    EXPECT_LE(differenceAfterRender(), 2);
    EXPECT_FALSE(cached->render(*stage));
}

TEST_F(RendererCacheTest, PlayFramesStayCloseToAFullRedraw) {
    auto edgesOff = [&] {
        cached->render(*stage);
        direct->invalidate();
        direct->render(*stage);
        return test::countDifferent(cached->frameImage(), direct->frameImage(), kEdgeThreshold);
    };
    for (int frame = 1; frame <= 40; ++frame) {
        demo::animateMoving(scene, frame);
        scene.tool->setRotation(frame * 3.0);
        if (frame % 10 == 0) {
            EXPECT_LE(edgesOff(), kRimPixels) << frame;
        } else {
            cached->render(*stage);
        }
    }
    for (std::size_t i = 0; i < scene.layers.size(); ++i)
        scene.layers[i]->setPosition(scene.layerHome[i].x, scene.layerHome[i].y);
    scene.tool->setRotation(0);
    scene.tool->setPosition(70, 470);
    EXPECT_LE(edgesOff(), kRimPixels);
    // Nothing of the path the tool took is left behind.
    EXPECT_LE(test::countDifferent(cached->frameImage(), direct->frameImage(), 30), kRimPixels);
}

TEST_F(RendererCacheTest, StillFrameDrawsNothingAndATypicalFrameLittle) {
    EXPECT_FALSE(cached->render(*stage));
    EXPECT_TRUE(cached->damage().empty());
    demo::animateTypical(scene, 5);
    EXPECT_TRUE(cached->render(*stage));
    const FrameStats& stats = cached->lastStats();
    EXPECT_GT(stats.damagedPixels, 0);
    EXPECT_LT(stats.damagedPixels, 375 * 512 / 4);
}

// Art drawn again at the size it had reuses its cached pixels' memory: what the old
// drawing painted must not show through where the new one paints nothing.
TEST_F(RendererCacheTest, ArtRedrawnAtTheSameSizeLeavesNothingOfItsOldDrawing) {
    auto art = std::make_shared<Shape>();
    auto paint = [&](bool withMiddle) {
        art->graphics().clear();
        art->graphics().beginFill(0xCC3333);
        art->graphics().drawRect(0, 0, 10, 10);
        art->graphics().drawRect(90, 90, 10, 10);
        if (withMiddle) art->graphics().drawRect(30, 30, 40, 40);
        art->graphics().endFill();
    };
    paint(true);
    art->setPosition(200, 300);
    stage->addChild(art);
    EXPECT_LE(differenceAfterRender(), 2);
    for (int i = 0; i < 3; ++i) {
        paint(i % 2 == 1);
        EXPECT_LE(differenceAfterRender(), 2) << "drawing " << i;
        const Image frame = cached->frameImage();
        if (i % 2 == 0) {
            EXPECT_FALSE(test::near(frame, 250, 350, {0xCC, 0x33, 0x33, 255}))
                << "the middle is gone";
        }
    }
}

TEST_F(RendererCacheTest, ArtIsRasterisedAgainOnlyWhenItsScaleChangesNotably) {
    auto big = std::make_shared<Shape>();
    big->graphics().beginFill(0x336699);
    big->graphics().drawCircle(0, 0, 40);
    big->setPosition(180, 250);
    stage->addChild(big);
    cached->render(*stage);
    big->setX(190.5);
    cached->render(*stage);
    EXPECT_EQ(cached->lastStats().rasterised, 0);
    big->setScale(1.02);
    cached->render(*stage);
    EXPECT_EQ(cached->lastStats().rasterised, 0);
    big->setScale(1.5);
    cached->render(*stage);
    EXPECT_EQ(cached->lastStats().rasterised, 1);
    EXPECT_LE(differenceAfterRender(), 2);
}

// A screen waiting hidden under its slide's picture: with drawAhead its parts are drawn
// into the caches over the frames before it shows (a few a frame, within the budget), so
// the frame it shows on rasterises nothing, and it looks as if drawn at once.
TEST_F(RendererCacheTest, HiddenArtDrawnAheadShowsWithoutRasterising) {
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "drawn ahead" : "not drawn ahead");
        auto screen = std::make_shared<Sprite>();
        for (int i = 0; i < 12; ++i) {
            auto part = std::make_shared<Shape>();
            part->graphics().beginFill(0x3366CC + 0x110800 * static_cast<unsigned>(i));
            part->graphics().drawEllipse(5 * i, 15 * i, 300, 280);
            part->graphics().endFill();
            screen->addChild(part);
        }
        screen->setVisible(false);
        screen->setDrawAhead(ahead);
        screen->setX(40);
        stage->addChild(screen);
        int rasterisedAhead = 0, frames = 0;
        for (; frames < 30; ++frames) {
            // It slides while it waits, as a screen under its picture does.
            screen->setX(40 - frames);
            cached->render(*stage);
            rasterisedAhead += cached->lastStats().rasterised;
            EXPECT_LE(cached->lastStats().rasterised, 6) << "spread over frames";
        }
        EXPECT_EQ(rasterisedAhead, ahead ? 12 : 0);
        screen->setVisible(true);
        EXPECT_LE(differenceAfterRender(), 2);
        EXPECT_EQ(cached->lastStats().rasterised, ahead ? 0 : 12);
        stage->removeChild(screen.get());
        cached->render(*stage);
    }
}

TEST_F(RendererCacheTest, ArtOffTheScreenIsNotDrawnAhead) {
    // A panel waiting hidden with one part on the screen and two beside it.
    auto panel = std::make_shared<Sprite>();
    for (const double x : {20.0, 400.0, -300.0}) {
        auto part = std::make_shared<Shape>();
        part->graphics().beginFill(0x884422);
        part->graphics().drawRect(x, 40, 200, 150);
        panel->addChild(part);
    }
    panel->setVisible(false);
    panel->setDrawAhead(true);
    stage->addChild(panel);
    int rasterisedAhead = 0;
    for (int frame = 0; frame < 10; ++frame) {
        cached->render(*stage);
        rasterisedAhead += cached->lastStats().rasterised;
    }
    EXPECT_EQ(rasterisedAhead, 1) << "only the part on the screen";
    panel->setVisible(true);
    EXPECT_LE(differenceAfterRender(), 2);
    EXPECT_EQ(cached->lastStats().rasterised, 0) << "what it shows was drawn ahead";
    panel->setX(-420);
    EXPECT_LE(differenceAfterRender(), 2);
    EXPECT_EQ(cached->lastStats().rasterised, 1) << "a part that came on is drawn then";
    stage->removeChild(panel.get());
    cached->render(*stage);
}

// Art larger than a frame's budget is drawn ahead in bands of rows over several frames;
// shown, it is pixel for pixel what a cache drawn at once shows.
TEST(RendererDrawAheadTest, LargeArtIsDrawnAheadInBandsAndMatchesAFullRedraw) {
    RendererOptions o;
    o.width = 1125;
    o.height = 1536;
    const auto cached = createRenderer(o);
    const auto atOnce = createRenderer(o);
    Stage stage(375, 512);
    auto screen = std::make_shared<Sprite>();
    auto back = std::make_shared<Shape>();
    back->graphics().beginFill(0xF0C8D8);
    back->graphics().drawRect(0, 0, 375, 512);
    back->graphics().beginFill(0xD04070);
    for (int i = 0; i < 40; ++i) back->graphics().drawCircle(9.3 * i, 12.7 * i, 14);
    back->graphics().endFill();
    screen->addChild(back);
    screen->setVisible(false);
    screen->setDrawAhead(true);
    stage.addChild(screen);
    int frames = 0, rasterised = 0;
    for (; frames < 40 && rasterised == 0; ++frames) {
        cached->render(stage);
        rasterised += cached->lastStats().rasterised;
    }
    EXPECT_EQ(rasterised, 1);
    EXPECT_GE(frames, 4) << "in bands, over several frames";
    screen->setVisible(true);
    cached->render(stage);
    EXPECT_EQ(cached->lastStats().rasterised, 0);
    // Exactly the pixels of a cache drawn at once.
    atOnce->render(stage);
    EXPECT_EQ(test::maxDifference(atOnce->frameImage(), cached->frameImage()), 0);
}

// A body of overlapping parts on a plain room, scaled as a whole the way a breathing
// patient is, without the demo scene around it.
class RendererGroupTest : public ::testing::Test {
  protected:
    static constexpr int kParts = 6;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(375, 512);
    std::unique_ptr<Renderer> cached = RendererCacheTest::make(true);
    std::unique_ptr<Renderer> direct = RendererCacheTest::make(false);
    std::shared_ptr<Shape> room = std::make_shared<Shape>();
    std::shared_ptr<Sprite> body = std::make_shared<Sprite>();
    std::vector<std::shared_ptr<Shape>> parts;

    void SetUp() override {
        room->graphics().beginFill(0xF4E8D0);
        room->graphics().drawRect(0, 0, 375, 512);
        stage->addChild(room);
        for (int i = 0; i < kParts; ++i) {
            auto part = std::make_shared<Shape>();
            part->graphics().lineStyle(3, 0x442211);
            part->graphics().beginFill(0x3366CC + 0x221100 * static_cast<unsigned>(i));
            part->graphics().drawEllipse(-60 + 8 * i, -120 + 30 * i, 120 - 10 * i, 90);
            body->addChild(part);
            parts.push_back(part);
        }
        body->setPosition(190, 260);
        stage->addChild(body);
        cached->render(*stage);
    }
    // One frame of a breath: the body swells by up to 2 % in height.
    void breathe(int frame) { body->setScaleY(1 + 0.02 * std::sin(frame * 0.1)); }
    Image fullRedraw() {
        direct->invalidate();
        direct->render(*stage);
        return direct->frameImage();
    }
    int edgesOff() {
        return test::countDifferent(cached->frameImage(), fullRedraw(), kEdgeThreshold);
    }
};

TEST_F(RendererGroupTest, ABodyScaledAsAWholeIsCompositedAsOnePiece) {
    // Half a breath at once: every part moves visibly.
    breathe(16);
    cached->render(*stage);
    // The room and every part.
    EXPECT_EQ(cached->lastStats().composited, kParts + 1);
    int drawn = 0;
    for (int frame = 2; frame <= 40; ++frame) {
        breathe(frame);
        if (!cached->render(*stage)) continue;
        ++drawn;
        if (frame > 20) {
            EXPECT_LE(cached->lastStats().composited, 2) << frame;
        }
    }
    EXPECT_GT(drawn, 5);
    EXPECT_LE(edgesOff(), kRimPixels);
}

TEST_F(RendererGroupTest, APartChangedInsideAGroupedBodyIsDrawn) {
    for (int frame = 1; frame <= 30; ++frame) {
        breathe(frame);
        cached->render(*stage);
    }
    parts[2]->setX(40);
    EXPECT_TRUE(cached->render(*stage));
    EXPECT_LE(edgesOff(), kRimPixels);
    // Nothing is left where the part was, and the parts are drawn one by one again.
    EXPECT_LE(test::countDifferent(cached->frameImage(), direct->frameImage(), 30), kRimPixels);
    body->setScaleY(1.04);
    cached->render(*stage);
    EXPECT_GE(cached->lastStats().composited, kParts);
    EXPECT_LE(edgesOff(), kRimPixels);
}

TEST_F(RendererGroupTest, AGroupedBodyHiddenAndShownAgainIsDrawnWhole) {
    for (int frame = 1; frame <= 30; ++frame) {
        breathe(frame);
        cached->render(*stage);
    }
    body->setVisible(false);
    cached->render(*stage);
    EXPECT_EQ(test::countDifferent(cached->frameImage(), fullRedraw(), 30), 0);
    breathe(31);
    body->setVisible(true);
    cached->render(*stage);
    EXPECT_LE(edgesOff(), kRimPixels);
}

// The room and the body, still for long, come flattened with the background: a ball
// rolling over them is the only piece composited. Whatever changes among them is drawn.
TEST_F(RendererGroupTest, TheStillBottomOfThePictureIsCopiedFlat) {
    auto ball = std::make_shared<Shape>();
    ball->graphics().beginFill(0x22AA44);
    ball->graphics().drawCircle(0, 0, 20);
    stage->addChild(ball);
    // Back and forth over the left edge of the room.
    auto roll = [&](int frame) { ball->setPosition(10 + 3 * (frame % 10), 240 + frame % 7); };
    for (int frame = 1; frame <= 45; ++frame) {
        roll(frame);
        cached->render(*stage);
    }
    EXPECT_EQ(cached->lastStats().composited, 1);
    EXPECT_LE(test::maxDifference(cached->frameImage(), fullRedraw()), 2);

    const std::function<void()> changes[] = {
        [&] { parts[1]->setVisible(false); },
        [&] {
            room->graphics().clear();
            room->graphics().beginFill(0x224466);
            room->graphics().drawRect(0, 0, 375, 512);
        },
        [&] { parts[3]->setX(30); },
        [&] { room->setX(12); },
    };
    int frame = 46;
    for (const auto& change : changes) {
        change();
        roll(frame++);
        cached->render(*stage);
        EXPECT_LE(test::maxDifference(cached->frameImage(), fullRedraw()), 2) << frame;
        for (int still = 0; still < 35; ++still) {
            roll(frame++);
            cached->render(*stage);
        }
        EXPECT_LE(test::maxDifference(cached->frameImage(), fullRedraw()), 2) << frame;
    }
}

// Told where it comes to rest, a body growing in (a popup's entrance) has its parts
// drawn ahead for that size and composited from there, shrunk, on its way: nothing is
// drawn again at the steps of its growth nor once it arrives, and it is not cached whole.
// Shrinking away again (the exit) draws nothing either; at rest where it was not told
// to, it is drawn sharp once it settles.
TEST_F(RendererGroupTest, ABodyToldWhereItRestsIsDrawnOnceForThatSize) {
    constexpr int kGrowFrames = 36;
    body->setRestingTransform(Matrix::compose(190, 260, 1, 1, 0));
    auto rasterisedOver = [&](int frames, const std::function<void(int)>& step) {
        int rasterised = 0;
        for (int frame = 1; frame <= frames; ++frame) {
            step(frame);
            cached->render(*stage);
            rasterised += cached->lastStats().rasterised;
        }
        return rasterised;
    };
    auto grow = [&](int f) { body->setScale(0.3 + 0.7 * f / kGrowFrames); };
    grow(0);
    cached->render(*stage);
    // The parts at the size they show; from the next frame, ahead at the resting one.
    EXPECT_LE(cached->lastStats().rasterised, kParts);
    EXPECT_LE(rasterisedOver(1, grow), kParts);
    EXPECT_EQ(rasterisedOver(kGrowFrames - 1, [&](int f) { grow(f + 1); }), 0);
    EXPECT_GE(cached->lastStats().composited, kParts);
    EXPECT_EQ(rasterisedOver(30, [](int) {}), 0);
    EXPECT_LE(test::maxDifference(cached->frameImage(), fullRedraw()), 2);

    EXPECT_EQ(rasterisedOver(18, [&](int f) { body->setScale(1 - 0.7 * f / 18); }), 0);
    EXPECT_GE(rasterisedOver(30, [](int) {}), kParts);
    EXPECT_LE(test::maxDifference(cached->frameImage(), fullRedraw()), 2);
}

// Art stretched while its scale changes is left as drawn while its edges move by less
// than half a pixel, and drawn anew, sharp, once it stops.
TEST_F(RendererGroupTest, StretchedArtIsDrawnAnewOnceItSettles) {
    auto disc = std::make_shared<Shape>();
    disc->graphics().beginFill(0xCC3344);
    disc->graphics().drawCircle(0, 0, 50);
    disc->setPosition(90, 90);
    stage->addChild(disc);
    cached->render(*stage);
    for (int frame = 1; frame <= 10; ++frame) {
        disc->setScale(1 + 0.003 * frame);
        cached->render(*stage);
        EXPECT_EQ(cached->lastStats().rasterised, 0) << frame;
    }
    // Less than half a pixel at the rim: nothing to draw.
    disc->setScale(1.0302);
    EXPECT_FALSE(cached->render(*stage));
    EXPECT_LE(edgesOff(), kRimPixels);
    int rasterised = 0;
    for (int frame = 0; frame < 10; ++frame) {
        cached->render(*stage);
        rasterised += cached->lastStats().rasterised;
    }
    EXPECT_EQ(rasterised, 1);
    EXPECT_FALSE(cached->render(*stage));
    EXPECT_LE(test::maxDifference(cached->frameImage(), fullRedraw()), 2);
}

// Cached art stretched while it turns and swells is sampled from the nearest pixel;
// once it stops it is composited smoothly (or drawn anew) again: at rest the frame is
// exactly that of a renderer that always blends.
TEST(RendererMotionFilterTest, ArtStretchedRoughlyWhileMovingIsExactOnceStill) {
    struct Scene {
        std::shared_ptr<Stage> stage = std::make_shared<Stage>(375, 512);
        std::shared_ptr<Sprite> body = std::make_shared<Sprite>();
        std::unique_ptr<Renderer> renderer;
        explicit Scene(bool fast) {
            RendererOptions o;
            o.width = 375;
            o.height = 512;
            o.fastMotionFilter = fast;
            renderer = createRenderer(o);
            auto room = std::make_shared<Shape>();
            room->graphics().beginFill(0xF4E8D0);
            room->graphics().drawRect(0, 0, 375, 512);
            stage->addChild(room);
            for (int i = 0; i < 3; ++i) {
                auto part = std::make_shared<Shape>();
                part->graphics().lineStyle(3, 0x442211);
                part->graphics().beginFill(0x3366CC + 0x331100 * static_cast<unsigned>(i));
                part->graphics().drawEllipse(-70 + 20 * i, -90 + 40 * i, 140 - 30 * i, 80);
                body->addChild(part);
            }
            body->setPosition(190, 260);
            stage->addChild(body);
            renderer->render(*stage);
        }
        void pose(int frame) {
            body->setRotation(0.8 * frame);
            body->setScaleY(1 + 0.03 * std::sin(frame * 0.3));
        }
    };
    Scene fast(true), smooth(false);
    int roughFrames = 0, differentFrames = 0;
    for (int frame = 1; frame <= 40; ++frame) {
        fast.pose(frame);
        smooth.pose(frame);
        fast.renderer->render(*fast.stage);
        smooth.renderer->render(*smooth.stage);
        roughFrames += fast.renderer->lastStats().rough > 0;
        differentFrames +=
            test::countDifferent(fast.renderer->frameImage(), smooth.renderer->frameImage(), 0) > 0;
    }
    EXPECT_GT(roughFrames, 20);
    EXPECT_GT(differentFrames, 20);
    for (int frame = 0; frame < 12; ++frame) {
        fast.renderer->render(*fast.stage);
        smooth.renderer->render(*smooth.stage);
    }
    EXPECT_EQ(fast.renderer->lastStats().rough, 0);
    EXPECT_EQ(test::countDifferent(fast.renderer->frameImage(), smooth.renderer->frameImage(), 0),
              0);
}

TEST(RendererGroupBudgetTest, BodiesThatSettleTogetherAreCachedWholeOverSeveralFrames) {
    // Five bodies of six parts, each about 150,000 device pixels: grouped all in one
    // frame, every body would be rasterised whole in it.
    constexpr int kBodies = 5;
    auto stage = std::make_shared<Stage>(375, 512);
    RendererOptions options;
    options.width = 1080;
    options.height = 1920;
    std::unique_ptr<Renderer> cached = createRenderer(options);
    options.caching = false;
    std::unique_ptr<Renderer> direct = createRenderer(options);
    std::vector<std::shared_ptr<Sprite>> bodies;
    for (int b = 0; b < kBodies; ++b) {
        auto body = std::make_shared<Sprite>();
        for (int i = 0; i < 6; ++i) {
            auto part = std::make_shared<Shape>();
            part->graphics().beginFill(0x3366CC + 0x201000 * static_cast<unsigned>(i));
            part->graphics().drawEllipse(-30 + 4 * i, -100 + 25 * i, 60 - 5 * i, 80);
            body->addChild(part);
        }
        body->setPosition(40 + 73 * b, 260);
        stage->addChild(body);
        bodies.push_back(body);
    }
    int mostInOneFrame = 0;
    for (int frame = 1; frame <= 60; ++frame) {
        // The bodies' alpha changes as in a fade: each is drawn every frame.
        for (const auto& body : bodies) body->setAlpha(0.5 + 0.004 * frame);
        cached->render(*stage);
        if (frame > 1) mostInOneFrame = std::max(mostInOneFrame, cached->lastStats().rasterised);
    }
    EXPECT_EQ(cached->lastStats().composited, kBodies) << "every body is one piece by now";
    EXPECT_LE(mostInOneFrame, 3) << "the groups formed over several frames";
    direct->render(*stage);
    EXPECT_LE(test::countDifferent(cached->frameImage(), direct->frameImage(), kEdgeThreshold),
              kRimPixels);
}

// A panel over a level: its opaque backing hides the room and a body moving under it,
// a still poster lies on the backing, a heart moves over them under a border that is
// clear in its middle, and a tool is carried over everything. Whatever changes, every
// frame is exactly a full redraw (all the motion is by whole pixels).
class RendererCoverTest : public ::testing::Test {
  public:
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(375, 512);
    std::unique_ptr<Renderer> cached = RendererCacheTest::make(true);
    std::unique_ptr<Renderer> direct = RendererCacheTest::make(false);
    std::shared_ptr<Shape> room = std::make_shared<Shape>();
    std::shared_ptr<Sprite> body = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> panel = std::make_shared<Sprite>();
    std::shared_ptr<Shape> backing = std::make_shared<Shape>();
    std::shared_ptr<Shape> poster = std::make_shared<Shape>();
    std::shared_ptr<Shape> heart = std::make_shared<Shape>();
    std::shared_ptr<Shape> border = std::make_shared<Shape>();
    std::shared_ptr<Shape> tool = std::make_shared<Shape>();
    int frame = 0;

    static void paintBacking(Shape& s, std::uint32_t colour) {
        s.graphics().clear();
        s.graphics().beginFill(colour);
        s.graphics().drawRect(0, 0, 375, 512);
    }
    void SetUp() override {
        room->graphics().beginFill(0xF4E8D0);
        room->graphics().drawRect(0, 0, 375, 512);
        stage->addChild(room);
        for (int i = 0; i < 4; ++i) {
            auto part = std::make_shared<Shape>();
            part->graphics().beginFill(0x3366CC + 0x221100 * static_cast<unsigned>(i));
            part->graphics().drawEllipse(-60 + 8 * i, -100 + 40 * i, 120 - 10 * i, 80);
            body->addChild(part);
        }
        body->setPosition(190, 260);
        stage->addChild(body);
        paintBacking(*backing, 0xFFD6E0);
        panel->addChild(backing);
        poster->graphics().beginFill(0x8844AA);
        poster->graphics().drawRect(30, 40, 120, 80);
        panel->addChild(poster);
        heart->graphics().beginFill(0xE04070);
        heart->graphics().drawCircle(0, 0, 70);
        heart->setPosition(190, 250);
        panel->addChild(heart);
        border->graphics().beginFill(0xE85A8A);
        border->graphics().drawRect(0, 0, 375, 14);
        border->graphics().drawRect(0, 498, 375, 14);
        border->graphics().drawRect(0, 14, 14, 484);
        border->graphics().drawRect(361, 14, 14, 484);
        panel->addChild(border);
        stage->addChild(panel);
        tool->graphics().beginFill(0x22AA44);
        tool->graphics().drawCircle(0, 0, 24);
        stage->addChild(tool);
        for (int i = 0; i < 45; ++i) step();
    }
    // One frame: the body breathes and the heart beats (by whole pixels here), and the
    // tool is carried across the panel.
    void step() {
        ++frame;
        body->setY(260 + frame % 3);
        heart->setX(190 + frame % 4);
        tool->setPosition(40 + (frame * 7) % 300, 380 + frame % 5);
        cached->render(*stage);
    }
    int offFromAFullRedraw() {
        direct->invalidate();
        direct->render(*stage);
        return test::maxDifference(cached->frameImage(), direct->frameImage());
    }
};

TEST_F(RendererCoverTest, NothingUnderAnOpaqueCoverIsComposited) {
    EXPECT_LE(offFromAFullRedraw(), 2);
    // The backing, the poster, the heart, the border over it and the tool: neither the
    // room nor the body under them.
    EXPECT_LE(cached->lastStats().composited, 5);
    // Hidden under the panel the body still moves: nothing of it shows when it stops.
    body->setX(230);
    step();
    EXPECT_LE(offFromAFullRedraw(), 2);
}

// A card hides only part of the picture: the damage on it is drawn from the card up, the
// rest from the bottom, and where the two meet nothing is missing or drawn twice.
TEST_F(RendererCoverTest, EachDamagedPieceStartsFromTheArtThatHidesIt) {
    backing->setVisible(false);
    auto card = std::make_shared<Shape>();
    card->graphics().beginFill(0xFFF2CC);
    card->graphics().drawRect(40, 60, 295, 180);
    panel->addChildAt(card, 1);
    for (int i = 0; i < 40; ++i) step();
    EXPECT_LE(offFromAFullRedraw(), 2);
    // The body under the card's lower edge and beside it, the heart half on the card.
    for (int i = 0; i < 3; ++i) {
        body->setY(200 + 9 * i);
        step();
        EXPECT_LE(offFromAFullRedraw(), 2) << i;
    }
    card->setAlpha(0.5);
    step();
    EXPECT_LE(offFromAFullRedraw(), 2) << "card translucent";
    panel->removeChild(card.get());
    step();
    EXPECT_LE(offFromAFullRedraw(), 2) << "card gone";
}

struct CoverChange {
    const char* name;
    std::function<void(RendererCoverTest&)> apply;
};

class RendererCoverChangeTest : public RendererCoverTest,
                                public ::testing::WithParamInterface<CoverChange> {};

TEST_P(RendererCoverChangeTest, WhatTheCoverHidOrHeldIsDrawnAgain) {
    GetParam().apply(*this);
    step();
    EXPECT_LE(offFromAFullRedraw(), 2) << "at once";
    for (int i = 0; i < 40; ++i) step();
    EXPECT_LE(offFromAFullRedraw(), 2) << "once still again";
    body->setY(250);
    step();
    EXPECT_LE(offFromAFullRedraw(), 2) << "with the body moved";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RendererCoverChangeTest,
    ::testing::Values(
        CoverChange{"CoverRecoloured", [](auto& f) { f.paintBacking(*f.backing, 0x224466); }},
        CoverChange{"CoverRemoved", [](auto& f) { f.panel->removeChild(f.backing.get()); }},
        CoverChange{"CoverHidden", [](auto& f) { f.backing->setVisible(false); }},
        CoverChange{"CoverTranslucent", [](auto& f) { f.backing->setAlpha(0.6); }},
        CoverChange{"PanelTranslucent", [](auto& f) { f.panel->setAlpha(0.6); }},
        CoverChange{"CoverMovedAside", [](auto& f) { f.backing->setX(120); }},
        CoverChange{"HoleCutInTheCover",
                    [](auto& f) {
                        f.backing->graphics().clear();
                        f.backing->graphics().beginFill(0xFFD6E0);
                        f.backing->graphics().drawRect(0, 0, 375, 150);
                        f.backing->graphics().drawRect(0, 350, 375, 162);
                    }},
        CoverChange{"PosterRecoloured",
                    [](auto& f) {
                        f.poster->graphics().clear();
                        f.poster->graphics().beginFill(0x11CC99);
                        f.poster->graphics().drawRect(30, 40, 120, 80);
                    }},
        CoverChange{"LayerInsertedOnTheCover",
                    [](auto& f) {
                        auto sticker = std::make_shared<Shape>();
                        sticker->graphics().beginFill(0x226622);
                        sticker->graphics().drawRect(60, 60, 200, 300);
                        f.panel->addChildAt(sticker, 1);
                    }},
        CoverChange{"LayerInsertedUnderTheCover",
                    [](auto& f) {
                        auto rug = std::make_shared<Shape>();
                        rug->graphics().beginFill(0x662222);
                        rug->graphics().drawRect(20, 300, 300, 150);
                        f.stage->addChildAt(rug, 1);
                    }},
        CoverChange{"PanelRemoved", [](auto& f) { f.stage->removeChild(f.panel.get()); }},
        CoverChange{"CoverMovedToTheTop", [](auto& f) { f.panel->addChild(f.backing); }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace reel
