#include "PixelHelpers.h"
#include "reel/display/Shape.h"
#include "reel/display/Sprite.h"
#include "reel/display/Stage.h"
#include "reel/render/Renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace reel {
namespace {

std::unique_ptr<Renderer> rendererOf(int width, int height) {
    RendererOptions options;
    options.width = width;
    options.height = height;
    return createRenderer(options);
}

// A screen of the kinds of art a picture of it meets: an opaque ground, a half-faded
// group of overlapping parts, a masked part and a part that will change.
struct Screen {
    std::shared_ptr<Sprite> root = std::make_shared<Sprite>();
    std::shared_ptr<Shape> ground = std::make_shared<Shape>();
    std::shared_ptr<Sprite> faded = std::make_shared<Sprite>();
    std::shared_ptr<Shape> masked = std::make_shared<Shape>();
    std::shared_ptr<Shape> mask = std::make_shared<Shape>();
    std::shared_ptr<Shape> badge = std::make_shared<Shape>();

    Screen() {
        ground->graphics().beginFill(0x2288CC);
        ground->graphics().drawRect(0, 0, 375, 512);
        root->addChild(ground);
        for (int i = 0; i < 2; ++i) {
            auto part = std::make_shared<Shape>();
            part->graphics().beginFill(i ? 0xFFCC00 : 0xCC3355);
            part->graphics().drawCircle(120 + 40 * i, 150, 60);
            faded->addChild(part);
        }
        faded->setAlpha(0.5);
        root->addChild(faded);
        masked->graphics().beginFill(0x33AA44);
        masked->graphics().drawRect(40, 300, 300, 120);
        mask->graphics().beginFill(0);
        mask->graphics().drawEllipse(60, 310, 200, 90);
        masked->setMask(mask);
        root->addChild(mask);
        root->addChild(masked);
        paintBadge(0xEEEEEE);
        badge->setPosition(250.3, 60.6);
        root->addChild(badge);
    }
    void paintBadge(std::uint32_t colour) {
        badge->graphics().clear();
        badge->graphics().beginFill(colour);
        badge->graphics().drawRoundRect(0, 0, 90, 40, 12, 12);
    }
};

struct PictureCase {
    const char* name;
    // Brings the screen into the state its picture is taken in, rendering as it goes.
    std::function<void(Screen&, Stage&, Renderer&)> arrange;
};

class CachedSnapshotTest : public ::testing::TestWithParam<PictureCase> {
  protected:
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(375, 512);
    std::unique_ptr<Renderer> renderer = rendererOf(750, 1024);
    Screen screen;

    void SetUp() override { stage->addChild(screen.root); }
    void renderFrames(int n) {
        for (int i = 0; i < n; ++i) renderer->render(*stage);
    }
};

// A picture taken from the renderer's caches shows the screen as a picture painted from
// its vectors does, whatever the renderer kept of it and whatever changed since.
TEST_P(CachedSnapshotTest, ShowsWhatAPictureFromTheVectorsShows) {
    GetParam().arrange(screen, *stage, *renderer);
    const Matrix toPicture = Matrix::scaling(2, 2);
    const Image cached = renderer->snapshotCached(*screen.root, 750, 1024, toPicture);
    const Image painted = renderer->snapshot(*screen.root, 750, 1024, toPicture);
    ASSERT_EQ(cached.width, 750);
    ASSERT_EQ(cached.height, 1024);
    // Layers blended in another order round a channel by one at most.
    EXPECT_LE(test::maxDifference(cached, painted), 1);
    EXPECT_LE(test::countDifferent(cached, painted, 0), 750 * 1024 / 100);
}

void renderN(Stage& stage, Renderer& r, int n) {
    for (int i = 0; i < n; ++i) r.render(stage);
}

INSTANTIATE_TEST_SUITE_P(
    States, CachedSnapshotTest,
    ::testing::Values(
        PictureCase{"NeverDrawn", [](Screen&, Stage&, Renderer&) {}},
        PictureCase{"OnScreenAsDrawn", [](Screen&, Stage& s, Renderer& r) { renderN(s, r, 3); }},
        // Settled long enough for its containers to be cached whole.
        PictureCase{"SettledIntoGroups", [](Screen&, Stage& s, Renderer& r) { renderN(s, r, 40); }},
        PictureCase{"ChangedSinceTheLastDrawing",
                    [](Screen& sc, Stage& s, Renderer& r) {
                        renderN(s, r, 40);
                        sc.paintBadge(0x111111);
                        sc.faded->getChildAt(0)->setX(30);
                        sc.root->addChild(std::make_shared<Shape>());
                    }},
        // Something else drawn over it: the frame there is not the screen's.
        PictureCase{"CoveredInFrontByAnother",
                    [](Screen&, Stage& s, Renderer& r) {
                        auto cover = std::make_shared<Shape>();
                        cover->graphics().beginFill(0x000000);
                        cover->graphics().drawRect(100, 100, 80, 80);
                        s.addChild(cover);
                        renderN(s, r, 3);
                    }},
        PictureCase{"MovedOffScreenWhileDrawn",
                    [](Screen& sc, Stage& s, Renderer& r) {
                        renderN(s, r, 3);
                        sc.root->setX(-375.4);
                        renderN(s, r, 2);
                    }},
        PictureCase{"CoveredAndChangedWhileHidden",
                    [](Screen& sc, Stage& s, Renderer& r) {
                        renderN(s, r, 20);
                        sc.root->setVisible(false);
                        renderN(s, r, 2);
                        sc.paintBadge(0x884422);
                        sc.faded->removeChildAt(1);
                        renderN(s, r, 2);
                        sc.root->setVisible(true);
                    }},
        PictureCase{"DrawnAheadWhileHidden",
                    [](Screen& sc, Stage& s, Renderer& r) {
                        sc.root->setVisible(false);
                        sc.root->setDrawAhead(true);
                        renderN(s, r, 6);
                        sc.root->setVisible(true);
                    }}),
    [](const auto& param) { return std::string(param.param.name); });

// A screen alone on the output, unchanged since it was drawn: its picture is the frame
// the player saw, copied (the background where the screen leaves it bare).
TEST(CachedSnapshotFrame, AScreenAloneOnTheOutputIsPicturedAsItsFrame) {
    auto stage = std::make_shared<Stage>(375, 512);
    std::unique_ptr<Renderer> renderer = rendererOf(750, 1024);
    Screen screen;
    screen.root->removeChild(screen.ground.get());
    stage->addChild(screen.root);
    for (int frame = 0; frame < 3; ++frame) renderer->render(*stage);
    const Image picture = renderer->snapshotCached(*screen.root, 750, 1024, Matrix::scaling(2, 2));
    EXPECT_EQ(test::maxDifference(picture, renderer->frameImage()), 0);
    EXPECT_EQ(picture.at(5, 1000), 0xFFFFFFFFu) << "bare: the renderer's background";
    // Anywhere else than where it was drawn, it is a transparent picture again.
    const Image moved = renderer->snapshotCached(
        *screen.root, 750, 1024, Matrix::scaling(2, 2).then(Matrix::translation(4, 0)));
    EXPECT_EQ(moved.at(5, 1000), 0u);
}

// As the player last saw it: the frame, whatever changed since; nothing when the last
// frame did not show it alone there.
TEST(CachedSnapshotFrame, LastSeenIsTheFrameThatShowedTheScreenAlone) {
    auto stage = std::make_shared<Stage>(375, 512);
    std::unique_ptr<Renderer> renderer = rendererOf(750, 1024);
    Screen screen;
    stage->addChild(screen.root);
    for (int frame = 0; frame < 3; ++frame) renderer->render(*stage);
    const Image frame = renderer->frameImage();
    screen.paintBadge(0x111111);
    const Matrix toScreen = Matrix::scaling(2, 2);
    EXPECT_EQ(test::maxDifference(renderer->lastSeen(*screen.root, 750, 1024, toScreen), frame), 0);
    EXPECT_GT(
        test::countDifferent(renderer->snapshotCached(*screen.root, 750, 1024, toScreen), frame, 8),
        0)
        << "the picture of the screen as it stands shows the change";
    EXPECT_TRUE(
        renderer->lastSeen(*screen.root, 750, 1024, toScreen.then(Matrix::translation(2, 0)))
            .empty())
        << "not where it was drawn";
    auto cover = std::make_shared<Shape>();
    cover->graphics().beginFill(0);
    cover->graphics().drawRect(0, 0, 20, 20);
    stage->addChild(cover);
    renderer->render(*stage);
    EXPECT_TRUE(renderer->lastSeen(*screen.root, 750, 1024, toScreen).empty())
        << "something else was drawn over it";
}

// Without a stage of its own (never drawn by this renderer) the picture is painted.
TEST(CachedSnapshotStandalone, AnObjectOffTheStageIsPaintedFromItsVectors) {
    std::unique_ptr<Renderer> renderer = rendererOf(100, 100);
    Screen screen;
    const Image cached = renderer->snapshotCached(*screen.root, 375, 512, Matrix::identity());
    const Image painted = renderer->snapshot(*screen.root, 375, 512, Matrix::identity());
    EXPECT_EQ(test::maxDifference(cached, painted), 0);
}

}  // namespace
}  // namespace reel
