/*
 * Exercises the GameUtils helpers that empty movie clips, draw the stage into a bitmap, choose a
 * store link and save images. The fixture supplies the stage, device facts, host answers and a log
 * of launched commands. A test that needs other device facts changes them, then calls
 * GameInfo::reset() and GameInfo::init() again before it uses GameUtils. The store link tests run
 * once for each row of a table of platforms.
 */
#include "kit/api/HostCommand.h"
#include "kit/layout/GameInfo.h"
#include "manager/UiSupportFixture.h"
#include "property/utils/GlobalEventDispacher.h"
#include "reel/display/Bitmap.h"
#include "reel/display/BitmapData.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Shape.h"
#include "runtime/Runtime.h"
#include "utils/GameUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kh::test {
namespace {

class GameUtilsTest : public UiSupportFixture {};

TEST_F(GameUtilsTest, EmptyingAClipEmptiesNestedClipsAndReleasesTheirPictures) {
    auto outer = std::make_shared<reel::MovieClip>();
    outer->setTotalFrames(3);
    auto inner = std::make_shared<reel::MovieClip>();
    auto pixels = std::make_shared<reel::BitmapData>(4, 4, 0xffff0000u);
    const std::weak_ptr<reel::BitmapData> pixelsAlive = pixels;
    auto picture = std::make_shared<reel::Bitmap>(pixels);
    // Leaves the picture as the holder of the pixels, so the weak pointer expires only if clearMc
    // makes the picture let go of them.
    pixels.reset();
    inner->addChild(picture);
    auto shape = std::make_shared<reel::Shape>();
    shape->graphics().beginFill(0x00ff00);
    shape->graphics().drawRect(0, 0, 5, 5);
    outer->addChild(shape);
    outer->addChild(inner);
    stage.addChild(outer);
    tick();
    tick();
    // Two ticks have moved the playhead off frame 1. The frame is kept to show later that a tick
    // no longer moves the cleared clip.
    const int frame = outer->currentFrame();
    ASSERT_GT(frame, 1);

    // Children leave topmost first.
    std::vector<const reel::DisplayObject*> leaving;
    // Removals further down bubble up to this listener on the outer clip; an event for the outer
    // clip itself is left out.
    outer->addEventListener("removed", [&](reel::Event& e) {
        if (e.target() != outer.get() && e.currentTarget() == outer.get())
            leaving.push_back(static_cast<reel::DisplayObject*>(e.target()));
    });

    EXPECT_EQ(GameUtils::clearMc(outer), outer);
    EXPECT_EQ(outer->numChildren(), 0);
    EXPECT_EQ(inner->numChildren(), 0);
    EXPECT_FALSE(picture->bitmapData());
    EXPECT_TRUE(pixelsAlive.expired());
    EXPECT_TRUE(shape->graphics().empty());
    EXPECT_FALSE(outer->isPlaying());
    EXPECT_FALSE(inner->isPlaying());
    tick();
    EXPECT_EQ(outer->currentFrame(), frame);
    // At least two, because the picture inside the inner clip may be heard as well as the two
    // direct children. The shape was added first, lies at the bottom and so leaves last.
    ASSERT_GE(leaving.size(), 2u);
    EXPECT_EQ(leaving.back(), shape.get());

    // Null is accepted by both calls, and clearMc hands it back.
    GameUtils::distoryMc(nullptr);
    EXPECT_EQ(GameUtils::clearMc(nullptr), nullptr);
}

// A screen-filling red square marked for exclusion the way the snapshot exclusion does it.
class SnapshotTest : public GameUtilsTest {
  protected:
    void SetUp() override {
        GameUtilsTest::SetUp();
        // Blue covers the upper half of the 375 x 512 stage and the excluded red the lower half,
        // so one pixel from each half shows what was drawn.
        auto ground = std::make_shared<reel::Shape>();
        ground->graphics().beginFill(0x0000ff);
        ground->graphics().drawRect(0, 0, 375, 256);
        ground->graphics().endFill();
        stage.addChild(ground);
        excluded = std::make_shared<reel::Shape>();
        excluded->graphics().beginFill(0xff0000);
        excluded->graphics().drawRect(0, 256, 375, 256);
        excluded->graphics().endFill();
        stage.addChild(excluded);
        auto& global = GlobalEventDispacher::instance();
        global.addEventListener(GlobalEventDispacher::START_STAGE_SNAPSHOT, [this](reel::Event&) {
            heard.push_back("start");
            // The state before hiding is kept so that the end event can put it back. Showing the
            // object unconditionally would reveal one that was hidden before the snapshot.
            wasVisible = excluded->visible();
            excluded->setVisible(false);
        });
        global.addEventListener(GlobalEventDispacher::END_STAGE_SNAPSHOT, [this](reel::Event&) {
            heard.push_back("end");
            excluded->setVisible(wasVisible);
        });
    }
    std::shared_ptr<reel::Shape> excluded;
    bool wasVisible = true;
    std::vector<std::string> heard;
};

TEST_F(SnapshotTest, ExcludedObjectsHideForTheDrawingOnly) {
    std::shared_ptr<reel::BitmapData> shot = GameUtils::getStageSnapshot();
    ASSERT_TRUE(shot);
    // The screen in pixels (750 x 1024), the stage stretched over it.
    EXPECT_EQ(shot->width(), 750);
    EXPECT_EQ(shot->height(), 1024);
    // The picture is twice the stage size, so pixel (375, 200) is stage point (187.5, 100), in the
    // blue half. Pixel (375, 900) is (187.5, 450), in the red half.
    EXPECT_EQ(shot->getPixel32(375, 200), 0xff0000ffu);
    // Where the excluded square was, the ground of the picture shows: clear.
    EXPECT_EQ(shot->getPixel32(375, 900), 0x00000000u);
    EXPECT_EQ(heard, (std::vector<std::string>{"start", "end"}));
    EXPECT_TRUE(excluded->visible());

    // A hidden object stays hidden after the snapshot.
    excluded->setVisible(false);
    // The handlers run again here: the start event records false, and the end event restores
    // false.
    GameUtils::getStageSnapshot();
    EXPECT_FALSE(excluded->visible());
}

TEST_F(SnapshotTest, ScreenSizeFractionsAreDropped) {
    GameInfo::reset();
    facts.fullScreenWidth = 400.7;
    facts.fullScreenHeight = 600.9;
    GameInfo::init(&stage, 375, 512, false, facts);
    std::shared_ptr<reel::BitmapData> shot = GameUtils::getStageSnapshot();
    // Both sizes are cut, not rounded: 400.7 gives 400 and 600.9 gives 600.
    EXPECT_EQ(shot->width(), 400);
    EXPECT_EQ(shot->height(), 600);
}

TEST_F(SnapshotTest, WithoutARendererThePictureIsClearAndTheObjectsShowAgain) {
    Runtime services = Runtime::get();
    // Only the renderer is taken away; the other services are copied from the installed runtime.
    // The bitmap still has the screen's size, and both events are still sent, so the excluded
    // object is not left hidden.
    services.renderer = nullptr;
    Runtime::install(services);
    std::shared_ptr<reel::BitmapData> shot = GameUtils::getStageSnapshot();
    EXPECT_EQ(shot->width(), 750);
    EXPECT_EQ(shot->getPixel32(10, 10), 0u);
    EXPECT_EQ(heard, (std::vector<std::string>{"start", "end"}));
    EXPECT_TRUE(excluded->visible());
}

// One row of the platform table. An empty platformId means the host has no answer to that command,
// and an empty link means no store page is expected.
struct StoreCase {
    const char* label;
    const char* os;
    bool hostReady;
    std::optional<std::string> platformId;
    bool amazon;
    std::optional<std::string> link;
};

class StoreLinkTest : public GameUtilsTest, public ::testing::WithParamInterface<StoreCase> {
  protected:
    void SetUp() override {
        GameUtilsTest::SetUp();
        const StoreCase& c = GetParam();
        GameInfo::reset();
        facts.osDescription = c.os;
        GameInfo::init(&stage, 375, 512, false, facts);
        if (c.platformId) host.answers[HostCommand::PLATFORM_ID] = *c.platformId;
        host.answers[HostCommand::IS_AMAZON] = c.amazon;
        // The answers are filled in even when no host is installed. That is how the
        // AndroidHostMissing row shows that its amazon flag has no effect without a host.
        if (c.hostReady) installHost();
    }
};

TEST_P(StoreLinkTest, LinkIsChosenByPlatform) {
    EXPECT_EQ(GameUtils::getDownloadURL(), GetParam().link);
}

TEST_P(StoreLinkTest, RatingOpensTheLinkOrAsksTheHost) {
    GameUtils::gotoRateMe();
    const StoreCase& c = GetParam();
    if (c.link) {
        ASSERT_EQ(launched.size(), 1u);
        // The link is the last argument of the one command launched, and the host is not asked to
        // show the app's page as well.
        EXPECT_EQ(launched[0].back(), *c.link);
        EXPECT_TRUE(host.argsOf(HostCommand::SHOW_APP_DETAIL).empty());
    } else {
        EXPECT_TRUE(launched.empty());
        // With no link, the request goes to the host exactly once. With no host either, the row
        // only requires that nothing was launched.
        if (c.hostReady) {
            const std::vector<reel::Value> asked = host.argsOf(HostCommand::SHOW_APP_DETAIL);
            ASSERT_EQ(asked.size(), 1u);
        }
    }
}

// The rows cover each branch of the choice. iOS needs an id from the host and has no link without
// one. Amazon uses the id when it has one and otherwise falls back to a link with the package
// name. Other Android devices ignore the id and use the package name.
INSTANTIATE_TEST_SUITE_P(
    Platforms, StoreLinkTest,
    ::testing::Values(
        StoreCase{"iOSWithId", "iPhone OS 12", true, "123456", false,
                  "http://itunes.apple.com/app/id123456"},
        StoreCase{"iOSWithoutId", "iPhone OS 12", true, std::nullopt, false, std::nullopt},
        StoreCase{"iOSHostMissing", "iPhone OS 12", false, "123456", false, std::nullopt},
        StoreCase{"AmazonWithId", "Linux phone", true, "B00X", true,
                  "http://www.amazon.com/dp/B00X"},
        StoreCase{"AmazonWithoutId", "Linux phone", true, std::nullopt, true,
                  "http://www.amazon.com/gp/mas/dl/android?p=air.com.plumtoy.kittyheart"},
        StoreCase{"Android", "Linux phone", true, "777", false,
                  "https://play.google.com/store/apps/details?id=air.com.plumtoy.kittyheart"},
        StoreCase{"AndroidHostMissing", "Linux phone", false, "777", true,
                  "https://play.google.com/store/apps/details?id=air.com.plumtoy.kittyheart"},
        // A strange host answer stays inside the path of the store's own page.
        StoreCase{"HostileId", "iPhone OS 12", true, "1/../../evil?x=1#y", false,
                  "http://itunes.apple.com/app/id1%2F..%2F..%2Fevil%3Fx%3D1%23y"}),
    [](const ::testing::TestParamInfo<StoreCase>& param) {
        // The label becomes part of the test's name, so it must be unique and made of letters,
        // digits and underscores.
        return std::string(param.param.label);
    });

TEST_F(GameUtilsTest, WithoutAPackageIdAndroidHasNoLink) {
    GameInfo::reset();
    // The package id comes from the descriptor, so removing it leaves nothing to build the link
    // from.
    facts.descriptor.reset();
    GameInfo::init(&stage, 375, 512, false, facts);
    EXPECT_EQ(GameUtils::getDownloadURL(), std::nullopt);
}

TEST_F(GameUtilsTest, ImagesGoToThePicturesFolderWhenThereIsOne) {
    reel::BitmapData image(8, 8, 0xff123456u);
    // No pictures folder has been set up yet, so the save reports failure.
    EXPECT_FALSE(GameUtils::saveImage(image));

    const std::filesystem::path pictures = root / "Pictures";
    std::filesystem::create_directories(pictures);
    env["HOME"] = root.string();
    env["XDG_PICTURES_DIR"] = pictures.string();
    // The platform is made again after the environment changes, so that it finds the new folder.
    makePlatform();
    EXPECT_TRUE(GameUtils::saveImage(image));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pictures),
                            std::filesystem::directory_iterator()),
              1);
    // An image without pixels is refused even though the folder is there.
    EXPECT_FALSE(GameUtils::saveImage(reel::BitmapData()));
}

}  // namespace
}  // namespace kh::test
