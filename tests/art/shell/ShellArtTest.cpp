// The shell's art against what the screens, the loader, the hints and the sound set
// create by name: symbols, named children, kinds and frame counts, and the behaviour the
// screens rely on (buttons that take their own clicks, clips that loop or end).
#include "reel/art/ArtLibrary.h"
#include "reel/art/ArtRegistry.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Stage.h"
#include "reel/sound/Sound.h"
#include "support/ArtSuite.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace {

using kh::test::findChild;
using kh::test::Kind;
using kh::test::Requirement;

const std::filesystem::path kArtDir = KH_ART_DIR;
constexpr double kStageWidth = kh::test::kDesignWidth;
constexpr double kStageHeight = kh::test::kDesignHeight;
// Enough display ticks for every clip of the shell to play through at least once.
constexpr int kPlayThroughTicks = 130;

const std::vector<Requirement>& requirements() {
    static const std::vector<Requirement> table = kh::test::withSounds(
        {
            // Start screen.
            {"Assets_startupPanel_bg", Kind::Container},
            {"Assets_startupPanel_ren",
             Kind::Container,
             0,
             {{"startBtn", Kind::Clip, 1}, {"rateBtn", Kind::Clip, 1}}},
            {"Assets_startupPanel_title", Kind::Container},
            // Level select: the sound switch shows sound on at frame 1 and muted at frame 2.
            {"Assets_selectPanel",
             Kind::Container,
             0,
             {{"levelSelector", Kind::Container},
              {"levelSelector/level_1", Kind::Clip, 1},
              {"levelSelector/level_2", Kind::Clip, 1},
              {"levelSelector/level_3", Kind::Clip, 1},
              {"levelSelector/level_4", Kind::Clip, 1},
              {"AssetshomeBtn", Kind::Clip, 1},
              {"AssetsSoundbtn", Kind::Clip, 2}}},
            // End panel.
            {"Assets_gameOver_wellDown",
             Kind::Container,
             0,
             {{"replay_btn", Kind::Clip, 1},
              {"home_btn", Kind::Clip, 1},
              {"next_btn", Kind::Clip, 1}}},
            // Loading screen.
            {"ModuleLoadingBG", Kind::Container},
            {"ModuleLoading", Kind::Clip, 60},
            // Hints and effects.
            {"Assets_circleTip", Kind::Clip, 60},
            {"Assets_flashEffect", Kind::Clip, 32},
            // Cross-promotion.
            {"MiniGame_C", Kind::Container},
            {"SHORTCUT_BUTTON_C", Kind::Container},
            {"SHORTCUT_ICON_C", Kind::Bytes},
            {"SHORTCUT_ALERT_C",
             Kind::Container,
             0,
             {{"ok_mc", Kind::Clip, 1}, {"close_mc", Kind::Clip, 1}}},
            // The parental gate: its keypad, its close button; the finished-level star; the
            // picture of a level that cannot be opened.
            {"ParentalGate_panel",
             Kind::Container,
             0,
             {{"close_mc", Kind::Clip, 1},
              {"key_0", Kind::Container},
              {"key_1", Kind::Container},
              {"key_2", Kind::Container},
              {"key_3", Kind::Container},
              {"key_4", Kind::Container},
              {"key_5", Kind::Container},
              {"key_6", Kind::Container},
              {"key_7", Kind::Container},
              {"key_8", Kind::Container},
              {"key_9", Kind::Container},
              {"key_back", Kind::Container},
              {"key_ok", Kind::Container}}},
            {"LevelDoneMark", Kind::Container},
            {"ModuleLoadFailed", Kind::Clip, 120},
        },
        // The interface sounds.
        {"ClickSound1_C", "ClickSound2_C", "ClickSound3_C", "ClickSound4_C", "EffectSound1_C",
         "EffectSound2_C", "EffectSound3_C", "EffectSound4_C", "SnapshotSound_C"});
    return table;
}

// The libraries the game loads for its shell, loaded once for all cases.
class ShellArt : public kh::test::ArtSuite<ShellArt> {
  public:
    static constexpr const char* kArtName = "the shell's art";
    static void loadLibraries(reel::ArtRegistry& registry) {
        registry.load(kArtDir / "shell" / "shell.art.json");
        registry.load(kArtDir / "ui_sounds.art.json");
        registry.load(kArtDir / "shell" / "care.art.json");
    }
};

// The clip a click at a stage point reaches first: the hit object or its nearest clip
// ancestor, as the screens tell their buttons apart.
const reel::MovieClip* clipUnder(reel::Stage& stage, reel::Point global) {
    for (reel::DisplayObject* o = stage.hitTarget(global.x, global.y); o; o = o->parent()) {
        if (const auto* clip = o->asMovieClip()) return clip;
    }
    return nullptr;
}

class ShellSymbol : public ShellArt, public ::testing::WithParamInterface<Requirement> {};

TEST_P(ShellSymbol, HasItsKindFramesAndNamedChildren) {
    const Requirement& r = GetParam();
    std::shared_ptr<const reel::ArtLibrary> library = art().libraryOf(r.name);
    ASSERT_NE(library, nullptr) << r.name << " is missing";

    if (r.kind == Kind::Sound || r.kind == Kind::Bytes) {
        EXPECT_EQ(library->kindOf(r.name),
                  r.kind == Kind::Sound ? reel::SymbolKind::Sound : reel::SymbolKind::Data);
        const std::shared_ptr<const reel::Bytes> bytes = art().bytes(r.name);
        ASSERT_NE(bytes, nullptr);
        ASSERT_FALSE(bytes->empty());
        if (r.kind == Kind::Sound) {
            std::string error;
            EXPECT_NE(reel::Sound::tryFromBytes(std::span(*bytes), r.name, &error), nullptr)
                << error;
        }
        return;
    }

    kh::test::expectShape(art(), r.name, r);
}

INSTANTIATE_TEST_SUITE_P(Shell, ShellSymbol, ::testing::ValuesIn(requirements()),
                         [](const auto& p) { return p.param.name; });

// Every button, clicked at its centre once its screen has settled, is the clip the click
// reaches: nothing drawn over it takes the pointer, and no inner clip of its art does.
struct ButtonCase {
    const char* symbol;
    const char* button;  // path of the button below the symbol
};

void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.symbol << "/" << c.button;
}

class ShellButton : public ShellArt, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ShellButton, TakesTheClickAtItsCentre) {
    const ButtonCase& c = GetParam();
    auto s = staged(c.symbol);
    s->ticks(kPlayThroughTicks);
    reel::DisplayObject* button = findChild(*s->object, c.button);
    ASSERT_NE(button, nullptr);
    const reel::MovieClip* hit = clipUnder(s->stage, button->localToGlobal({0, 0}));
    ASSERT_NE(hit, nullptr) << "no clip under " << c.button;
    EXPECT_EQ(hit, button->asMovieClip()) << "the click reaches " << hit->name();
}

INSTANTIATE_TEST_SUITE_P(
    Shell, ShellButton,
    ::testing::Values(ButtonCase{"Assets_startupPanel_ren", "startBtn"},
                      ButtonCase{"Assets_startupPanel_ren", "rateBtn"},
                      ButtonCase{"Assets_selectPanel", "levelSelector/level_1"},
                      ButtonCase{"Assets_selectPanel", "levelSelector/level_2"},
                      ButtonCase{"Assets_selectPanel", "levelSelector/level_3"},
                      ButtonCase{"Assets_selectPanel", "levelSelector/level_4"},
                      ButtonCase{"Assets_selectPanel", "AssetshomeBtn"},
                      ButtonCase{"Assets_selectPanel", "AssetsSoundbtn"},
                      ButtonCase{"Assets_gameOver_wellDown", "replay_btn"},
                      ButtonCase{"Assets_gameOver_wellDown", "home_btn"},
                      ButtonCase{"Assets_gameOver_wellDown", "next_btn"},
                      ButtonCase{"SHORTCUT_ALERT_C", "ok_mc"},
                      ButtonCase{"SHORTCUT_ALERT_C", "close_mc"}),
    [](const auto& p) {
        std::string name = std::string(p.param.symbol) + "_" + p.param.button;
        for (char& ch : name)
            if (ch == '/') ch = '_';
        return name;
    });

// The end panel closes on a click that reaches a clip; its card and its stars must not
// be one, or a stray tap would close it as a replay.
TEST_F(ShellArt, EndPanelDecorationTakesNoClip) {
    auto s = staged("Assets_gameOver_wellDown");
    s->ticks(kPlayThroughTicks);
    auto* panel = s->object->asContainer();
    ASSERT_NE(panel, nullptr);
    reel::DisplayObject* stars = panel->getChildByName("stars");
    ASSERT_NE(stars, nullptr);
    auto* starGroup = stars->asContainer();
    ASSERT_NE(starGroup, nullptr);
    ASSERT_GT(starGroup->numChildren(), 0);
    for (int i = 0; i < starGroup->numChildren(); ++i) {
        const reel::DisplayObject& star = *starGroup->childAt(i);
        EXPECT_EQ(clipUnder(s->stage, star.localToGlobal({0, 0})), nullptr) << star.name();
    }
    reel::DisplayObject* cat = panel->getChildByName("cat");
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(clipUnder(s->stage, cat->localToGlobal({0, 0})), nullptr) << "the cat";
    EXPECT_EQ(clipUnder(s->stage, {20, 150}), nullptr) << "the card's edge";
}

// Screens are drawn for the design stage and laid from its top left corner.
class ShellScreen : public ShellArt, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShellScreen, CoversTheDesignStage) {
    std::shared_ptr<reel::DisplayObject> screen = art().create(GetParam());
    const reel::Rectangle b = screen->getBounds(screen.get());
    EXPECT_NEAR(b.x, 0, 0.5);
    EXPECT_NEAR(b.y, 0, 0.5);
    EXPECT_NEAR(b.width, kStageWidth, 0.5);
    EXPECT_NEAR(b.height, kStageHeight, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Shell, ShellScreen,
                         ::testing::Values("Assets_startupPanel_bg", "Assets_selectPanel",
                                           "ModuleLoadingBG"),
                         kh::test::CaseName());

// The start screen fits the characters to the stage width and stands them on the
// bottom edge, so they are drawn at that width from the top left.
TEST_F(ShellArt, StartCharactersSpanTheStageWidth) {
    std::shared_ptr<reel::DisplayObject> ren = art().create("Assets_startupPanel_ren");
    const reel::Rectangle b = ren->getBounds(ren.get());
    EXPECT_NEAR(b.x, 0, 0.5);
    EXPECT_NEAR(b.width, kStageWidth, 0.5);
    EXPECT_LT(b.height, kStageHeight * 0.75) << "leaves room for the title";
}

// The loading animation and the ring hint run for as long as they are shown.
class LoopingClip : public ShellArt, public ::testing::WithParamInterface<const char*> {};

TEST_P(LoopingClip, WrapsRoundAndKeepsPlaying) {
    auto s = staged(GetParam());
    auto* clip = s->object->asMovieClip();
    ASSERT_NE(clip, nullptr);
    int wraps = 0;
    int last = clip->currentFrame();
    for (int i = 0; i < 2 * clip->totalFrames() + 1; ++i) {
        s->stage.tick();
        if (clip->currentFrame() < last) ++wraps;
        last = clip->currentFrame();
    }
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_EQ(wraps, 2);
}

INSTANTIATE_TEST_SUITE_P(Shell, LoopingClip, ::testing::Values("ModuleLoading", "Assets_circleTip"),
                         kh::test::CaseName());

// The sparkle plays once and rests on its last frame, which its watcher takes as the end.
TEST_F(ShellArt, SparklePlaysOnceAndRestsOnItsLastFrame) {
    auto s = staged("Assets_flashEffect");
    auto* clip = s->object->asMovieClip();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->currentFrame(), 1);
    s->ticks(clip->totalFrames() + 10);
    EXPECT_EQ(clip->currentFrame(), clip->totalFrames());
    EXPECT_FALSE(clip->isPlaying());
}

// The sparkle is scaled from its natural size when it starts, so that size is the
// size of the whole burst, not of its first small frame.
TEST_F(ShellArt, SparkleKeepsItsNaturalSizeWhileItBursts) {
    std::shared_ptr<reel::DisplayObject> sparkle = art().create("Assets_flashEffect");
    auto* clip = sparkle->asMovieClip();
    ASSERT_NE(clip, nullptr);
    const reel::Rectangle first = sparkle->getBounds(sparkle.get());
    ASSERT_GT(first.width, 0);
    for (int f = 2; f <= clip->totalFrames(); ++f) {
        clip->gotoAndStop(f);
        const reel::Rectangle b = sparkle->getBounds(sparkle.get());
        EXPECT_LE(b.width, first.width + 0.5) << "frame " << f;
        EXPECT_LE(b.height, first.height + 0.5) << "frame " << f;
    }
}

// The sound switch stays on the frame it is given; it does not flicker between its two
// states on its own before the switch property takes it over.
TEST_F(ShellArt, SoundSwitchRestsOnSoundOn) {
    auto s = staged("Assets_selectPanel");
    auto* button = findChild(*s->object, "AssetsSoundbtn");
    ASSERT_NE(button, nullptr);
    auto* clip = button->asMovieClip();
    ASSERT_NE(clip, nullptr);
    s->ticks(5);
    EXPECT_EQ(clip->currentFrame(), 1);
    clip->gotoAndStop(2);
    s->ticks(5);
    EXPECT_EQ(clip->currentFrame(), 2);
}

// The shortcut icon is handed to the host as a picture file.
TEST_F(ShellArt, ShortcutIconIsAPng) {
    const std::shared_ptr<const reel::Bytes> bytes = art().bytes("SHORTCUT_ICON_C");
    ASSERT_NE(bytes, nullptr);
    const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    ASSERT_GE(bytes->size(), signature.size());
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), bytes->begin()));
}

}  // namespace
