// The end panel shows the cat of the level that ended, drawn in that level's colours, in
// the place of the shell's cat; a tap on it is no button.
#include "SceneFixture.h"
#include "property/inner/PropertyManager.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/render/Renderer.h"
#include "scenes/EndPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace kh::test {
namespace {

// The fur of each level's cat, as its art's palette gives it.
constexpr std::uint32_t kFur[] = {0xffb56b, 0xcfd5de, 0xfbe4bb, 0x5e586a};

double distance(std::uint32_t a, std::uint32_t b) {
    double sum = 0;
    for (int shift : {16, 8, 0}) {
        const double d = static_cast<double>((a >> shift) & 0xff) - ((b >> shift) & 0xff);
        sum += d * d;
    }
    return std::sqrt(sum);
}

class EndPanelCatTest : public SceneFixture, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        const std::filesystem::path levels = sourceDir() / "art/levels";
        if (!std::filesystem::exists(levels / "heart_1.art.json"))
            GTEST_SKIP() << "no level art in " << levels;
        art.load(levels / "heart_1.art.json");
        if (GetParam() > 1)
            art.load(levels / ("heart_" + std::to_string(GetParam()) + ".art.json"));
        levelID = "QB207_heart_" + std::to_string(GetParam());
    }
    void TearDown() override {
        panel.reset();
        SceneFixture::TearDown();
    }

    // The colour the renderer draws at a point of the cat's cheek, left of its eyes.
    std::uint32_t furColour(const reel::DisplayObject& cat) {
        const reel::Image picture =
            world.renderer->snapshot(cat, 200, 200, reel::Matrix::translation(100, 100));
        return picture.at(100 - 48, 100 - 10) & 0xffffff;
    }

    std::string levelID;
    std::shared_ptr<EndPanel> panel;
};

TEST_P(EndPanelCatTest, ShowsTheLevelsOwnCatInTheShellCatsPlace) {
    const std::shared_ptr<reel::DisplayObject> plain = art.create(EndPanel::PANEL_SYMBOL);
    const reel::DisplayObject* shellCat = plain->asContainer()->getChildByName(EndPanel::CAT);
    ASSERT_NE(shellCat, nullptr);
    const reel::Rectangle was = shellCat->getBounds(plain.get());

    panel = std::make_shared<EndPanel>(levelID);
    const auto* shown = panel->panelArt()->asContainer();
    reel::DisplayObject* cat = shown->getChildByName(EndPanel::CAT);
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(shown->getChildIndex(cat), plain->asContainer()->getChildIndex(shellCat))
        << "drawn where the shell's cat was, under the hearts and buttons";
    // In the panel art's own space (the popup around it may be scaled to nothing yet).
    const reel::Rectangle now = cat->transformMatrix().applyBounds(cat->getBounds(cat));
    EXPECT_NEAR(now.width, was.width, 0.5);
    EXPECT_NEAR(now.x + now.width / 2, was.x + was.width / 2, 0.5);
    EXPECT_NEAR(now.y + now.height / 2, was.y + was.height / 2, 0.5);
    EXPECT_FALSE(cat->mouseEnabled());

    // Its fur is this level's, nearer to it than to any other level's.
    const std::uint32_t fur = furColour(*cat);
    int nearest = -1;
    double best = std::numeric_limits<double>::max();
    for (int level = 0; level < 4; ++level) {
        if (distance(fur, kFur[level]) < best) {
            best = distance(fur, kFur[level]);
            nearest = level + 1;
        }
    }
    EXPECT_EQ(nearest, GetParam()) << std::hex << "drawn fur " << fur;
}

TEST_P(EndPanelCatTest, ATapOnTheCatLeavesThePanelOpen) {
    panel = std::make_shared<EndPanel>(levelID);
    stage.addChild(panel);
    advance(700);
    const reel::DisplayObject* cat =
        panel->panelArt()->asContainer()->getChildByName(EndPanel::CAT);
    ASSERT_NE(cat, nullptr);
    const reel::Rectangle box = cat->getBounds(&stage);
    tap(box.x + box.width / 2, box.y + box.height / 2);
    EXPECT_TRUE(panel->isOpen());
}

INSTANTIATE_TEST_SUITE_P(Levels, EndPanelCatTest, ::testing::Values(1, 2, 3, 4),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

class EndPanelShellCatTest : public SceneFixture {};

// Without a level, or with a level whose art has no end cat, the shell's cat stays.
TEST_F(EndPanelShellCatTest, WithoutALevelCatTheShellsCatStays) {
    for (const char* id : {"", "QB207_heart_9"}) {
        EndPanel panel(id);
        const auto* cat = panel.panelArt()->asContainer()->getChildByName(EndPanel::CAT);
        ASSERT_NE(cat, nullptr) << id;
        EXPECT_NE(cat->asContainer()->getChildByName("face"), nullptr) << "the shell's own cat";
        PropertyManager::removeProperty(EndPanel::POPUP_KEY);
    }
}

}  // namespace
}  // namespace kh::test
