// The heart level's art drawn by the cached renderer only now and then, as screenshots
// and headless runs draw it (many ticks between two frames), against full redraws.
#include "HeartLevelFixture.h"
#include "levels/heart/HeartModule.h"
#include "modules/cure/CureEvent.h"
#include "modules/cure/CureModule.h"
#include "reel/render/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace kh::test {
namespace {

using Phase = HeartLevel::Phase;

class HeartLevelFramesTest : public HeartLevelFixture {
  protected:
    static constexpr int kWidth = 750, kHeight = 1024;

    static std::unique_ptr<reel::Renderer> make(bool caching) {
        reel::RendererOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.caching = caching;
        return reel::createRenderer(o);
    }

    void SetUp() override {
        HeartLevelFixture::SetUp();
        if (IsSkipped()) return;
        stage.setTextMeasurer(cached->textMeasurer());
    }

    // A screenshot: the cached frame brought up to date after the gap, and the pixels
    // in it that differ from a full redraw by more than an edge's anti-aliasing can.
    int shotOff() {
        cached->render(stage);
        full->invalidate();
        full->render(stage);
        const reel::Image a = cached->frameImage(), b = full->frameImage();
        if (a.width != b.width || a.height != b.height) return kWidth * kHeight;
        int off = 0;
        for (std::size_t i = 0; i < a.pixels.size(); ++i) {
            int worst = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                worst = std::max(worst, std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                                                 static_cast<int>((b.pixels[i] >> shift) & 0xFF)));
            }
            off += worst > 100;
        }
        return off;
    }

    reel::DisplayObject& dialogBox() { return *childOf(*level->doctorMc(), "dialogBox"); }

    std::unique_ptr<reel::Renderer> cached = make(true);
    std::unique_ptr<reel::Renderer> full = make(false);
};

// Cached art is copied to whole pixels: a thin rim of edges may differ. A part of the
// picture left out or left behind covers far more.
TEST_F(HeartLevelFramesTest, ScreenshotsAfterLongGapsMatchAFullRedraw) {
    constexpr int kRim = kWidth * kHeight / 1000;
    holder->addChild(level);
    EXPECT_LE(shotOff(), kRim) << "entering";

    ASSERT_TRUE(advanceUntil([&] { return dialogBox().visible(); }));
    advance(500);
    EXPECT_LE(shotOff(), kRim) << "opening speech";

    tapOn(*level->okBtn());
    ASSERT_TRUE(advanceUntil([&] { return level->phase() == Phase::BodyStage; }));
    advance(1000);
    EXPECT_LE(shotOff(), kRim) << "body stage";

    level->cureModule()->dispatchEvent(CureEvent(CureEvent::MODULE_ALL_DIRTY_CLEANED));
    ASSERT_EQ(level->phase(), Phase::HeartStage);
    advance(1000);
    EXPECT_LE(shotOff(), kRim) << "heart stage";

    // The closing speech: the bubble that hid after the opening one shows again, its
    // parts unchanged since the last frame that showed them.
    level->heartModule()->dispatchEvent(HeartModule::HEART_OVER);
    // A frame while the doctor walks back in, the bubble still hidden.
    advance(100);
    EXPECT_LE(shotOff(), kRim) << "heart stage won";
    ASSERT_TRUE(advanceUntil([&] { return dialogBox().visible(); }));
    advance(500);
    EXPECT_LE(shotOff(), kRim) << "closing speech";
}

}  // namespace
}  // namespace kh::test
