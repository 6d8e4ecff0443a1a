// The four heart levels' art against what the level program creates by name: every
// symbol with its kind, frame count and named children, for each level id; clips the
// program drives wait at frame 1; the trays are whole screens wide; the pacemaker shocks
// the stage three times; the sounds decode and keep their lengths.
#include "reel/art/ArtLibrary.h"
#include "reel/art/ArtRegistry.h"
#include "reel/core/Event.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Stage.h"
#include "reel/sound/Sound.h"
#include "support/ArtSuite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

using kh::test::Child;
using kh::test::findChild;
using kh::test::Kind;
using kh::test::Requirement;

const std::filesystem::path kArtDir = KH_LEVEL_ART_DIR;
constexpr double kStageWidth = kh::test::kDesignWidth;
constexpr int kLevels = 4;

std::string levelId(int level) {
    return "QB207_heart_" + std::to_string(level);
}

std::vector<Child> clips(const std::string& parent, const std::vector<std::string>& names,
                         int frames) {
    std::vector<Child> out;
    for (const auto& n : names) out.push_back({parent + n, Kind::Clip, frames});
    return out;
}

std::vector<Child> join(std::vector<std::vector<Child>> parts) {
    std::vector<Child> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

const std::vector<Requirement>& requirements() {
    static const std::vector<Requirement> table = kh::test::withSounds(
        {
            // The room, the patient and the doctor.
            {"_bg1", Kind::Picture},
            {"_bed", Kind::Picture},
            {"_body", Kind::Clip, 1,
             join({{{"cat", Kind::Container},
                    {"cat/eyes", Kind::Container},
                    {"cat/eyes/eyearea_left", Kind::Container},
                    {"cat/eyes/eyearea_right", Kind::Container},
                    {"cat/eyes/eyearea_left/eye", Kind::Container},
                    {"cat/eyes/eyearea_right/eye", Kind::Container},
                    {"cat/body", Kind::Clip, 2},
                    {"pacemaker", Kind::Clip, 173},
                    // The spots the level program names; each patient has more of her
                    // own (BodySpots below).
                    {"dirty1_1", Kind::Clip, 40},
                    {"dirty5_1", Kind::Clip, 40}},
                   clips("", {"dirty2_1", "dirty4_1", "dirty6_1"}, 30),
                   clips("", {"dirty3_1"}, 36)})},
            {"_doctor",
             Kind::Container,
             0,
             {{"dialogBox", Kind::Container},
              {"dialogBox/okBtn", Kind::Clip, 1},
              {"dialogBox/juMc", Kind::Clip, 3},
              // Talks while her voice plays.
              {"figure/head/mouth", Kind::Clip, 13}}},
            {"_homeBtn", Kind::Container},
            {"_record_icon", Kind::Container},
            {"_handTip", Kind::Clip, 40},
            // The body stage's tray: two looks of the first tool, five cure tools, the game card.
            {"_tool1", Kind::Clip, 1,
             join({{{"ToolPlate", Kind::Clip, 1}, {"tool3Game", Kind::Clip, 1}},
                   clips("", {"tool1_1", "tool1_2"}, 5),
                   {{"tool1_2/getfree_mc", Kind::Clip, 1}},
                   clips("", {"tool2", "tool3", "tool4", "tool5", "tool6"}, 4)})},
            // The heart stage.
            {"_bg2", Kind::Picture},
            {"_heart", Kind::Clip, 1,
             join({{{"heart", Kind::Clip, 60}, {"heart/vessel", Kind::Container}},
                   clips("", {"dirty7_1", "dirty7_2", "dirty8_1", "dirty8_2", "dirty11_1"}, 30),
                   clips("", {"dirty9_1", "dirty9_2"}, 40),
                   {{"dirty10_1", Kind::Clip, 36}}})},
            {"_redFrame", Kind::Clip, 1},
            {"_tool2", Kind::Clip, 1,
             join({{{"ToolPlate", Kind::Clip, 1}},
                   clips("", {"tool9_1", "tool9_2"}, 5),
                   {{"tool9_2/getfree_mc", Kind::Clip, 1}},
                   clips("", {"tool7", "tool8", "tool10", "tool11"}, 4)})},
            // The popups.
            {"_Pane1", Kind::Container, 0,
             join({{{"closeBtn", Kind::Clip, 1},
                    {"stateMc", Kind::Clip, 50},
                    {"dirtyTool", Kind::Container},
                    {"dirtyTool/tool1", Kind::Container},
                    {"dirtyTool/tool2", Kind::Container},
                    {"dirtyTool/tool3", Kind::Container}},
                   clips("dirtyTool/", {"dirty1_1", "dirty2_1", "dirty3_1"}, 24)})},
            {"_Panel2", Kind::Container, 0,
             join({{{"closeBtn", Kind::Clip, 1},
                    {"dirtys", Kind::Container},
                    {"tools", Kind::Container},
                    {"tools/tool2/getfree_mc", Kind::Clip, 1}},
                   clips("dirtys/",
                         {"dirty1_1", "dirty1_2", "dirty1_3", "dirty2_1", "dirty2_2", "dirty2_3"},
                         24),
                   clips("tools/", {"tool1", "tool2"}, 4)})},
            {"_recordPanel", Kind::Container, 0,
             join({{{"closeBtn", Kind::Clip, 1}},
                   clips("",
                         {"record_1", "record_2", "record_3", "record_4", "record_5", "record_6",
                          "record_7", "record_8", "record_9", "record_10", "record_11"},
                         2)})},
        },
        // The sounds.
        {"_sound_bg", "_sound_readygo", "_sound_ao", "_sound_panel", "_sound_YES_fx", "_sound_over",
         "_downbookl_fx"});
    return table;
}

struct Case {
    int level;
    Requirement requirement;  // named by the suffix after the level id
    std::string symbol() const { return levelId(level) + requirement.name; }
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.symbol();
}

std::vector<Case> allCases() {
    std::vector<Case> out;
    for (int level = 1; level <= kLevels; ++level)
        for (const auto& r : requirements()) out.push_back({level, r});
    return out;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = "L" + std::to_string(info.param.level) + info.param.requirement.name;
    for (char& ch : name)
        if (ch == '/' || ch == '-') ch = '_';
    return name;
}

// Every level library, loaded once (level 2 to 4 pull in level 1 as their base).
class LevelArt : public kh::test::ArtSuite<LevelArt> {
  public:
    static constexpr const char* kArtName = "the level art";
    static void loadLibraries(reel::ArtRegistry& registry) {
        for (int level = 1; level <= kLevels; ++level)
            registry.load(kArtDir / ("heart_" + std::to_string(level) + ".art.json"));
    }
};

class LevelSymbol : public LevelArt, public ::testing::WithParamInterface<Case> {};

TEST_P(LevelSymbol, HasItsKindFramesAndNamedChildren) {
    const Case& c = GetParam();
    const Requirement& r = c.requirement;
    const std::string symbol = c.symbol();
    ASSERT_NE(art().libraryOf(symbol), nullptr) << symbol << " is missing";

    if (r.kind == Kind::Sound) {
        const std::shared_ptr<const reel::Bytes> bytes = art().bytes(symbol);
        ASSERT_NE(bytes, nullptr);
        std::string error;
        const auto sound = reel::Sound::tryFromBytes(std::span(*bytes), symbol, &error);
        ASSERT_NE(sound, nullptr) << error;
        // The music loops for a while; effects are short cues.
        if (r.name == "_sound_bg") {
            EXPECT_GE(sound->lengthMs(), 10000.0) << symbol;
            EXPECT_LE(sound->lengthMs(), 20000.0) << symbol;
        } else {
            EXPECT_LT(sound->lengthMs(), 1000.0) << symbol;
        }
        return;
    }

    kh::test::expectShape(art(), symbol, r);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelSymbol, ::testing::ValuesIn(allCases()), caseName);

// Clips that the level or the cure engine drives frame by frame must wait at frame 1 on
// their own, or a record would show as finished and a spot would clean itself.
struct Driven {
    std::string suffix;
    std::vector<std::string> paths;
};

void PrintTo(const Driven& d, std::ostream* os) {
    *os << d.suffix;
}

class DrivenClips : public LevelArt, public ::testing::WithParamInterface<Driven> {};

TEST_P(DrivenClips, WaitAtFrameOne) {
    for (int level = 1; level <= kLevels; ++level) {
        auto s = staged(levelId(level) + GetParam().suffix);
        s->ticks(90);
        for (const auto& path : GetParam().paths) {
            reel::DisplayObject* child = findChild(*s->object, path);
            ASSERT_NE(child, nullptr) << path;
            ASSERT_NE(child->asMovieClip(), nullptr) << path;
            EXPECT_EQ(child->asMovieClip()->currentFrame(), 1) << levelId(level) << " " << path;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, DrivenClips,
    ::testing::Values(
        Driven{
            "_body",
            {"cat/body", "dirty1_1", "dirty2_1", "dirty3_1", "dirty4_1", "dirty5_1", "dirty6_1"}},
        Driven{"_doctor", {"dialogBox/juMc", "figure/head/mouth"}},
        Driven{"_tool1", {"tool1_1", "tool1_2", "tool2", "tool3", "tool4", "tool5", "tool6"}},
        Driven{"_tool2", {"tool7", "tool8", "tool9_1", "tool9_2", "tool10", "tool11"}},
        Driven{"_heart",
               {"dirty7_1", "dirty8_1", "dirty9_1", "dirty9_2", "dirty10_1", "dirty11_1"}},
        Driven{"_Pane1",
               {"stateMc", "dirtyTool/dirty1_1", "dirtyTool/dirty2_1", "dirtyTool/dirty3_1"}},
        Driven{"_Panel2", {"dirtys/dirty1_1", "dirtys/dirty2_3", "tools/tool1", "tools/tool2"}},
        Driven{"_recordPanel", {"record_1", "record_6", "record_11"}}),
    [](const auto& p) { return p.param.suffix.substr(1); });

// Spots played to their end stay clean, and a spot keeps its size while it fades, so a
// tool held over it does not lose it half way.
TEST_F(LevelArt, SpotsStopCleanAndKeepTheirHitArea) {
    auto s = staged(levelId(1) + "_body");
    auto* spot = findChild(*s->object, "dirty2_1")->asMovieClip();
    ASSERT_NE(spot, nullptr);
    s->ticks(1);
    ASSERT_EQ(spot->currentFrame(), 1);
    const reel::Rectangle before = spot->getBounds(s->object.get());
    spot->play();
    s->ticks(15);
    const reel::Rectangle halfway = spot->getBounds(s->object.get());
    EXPECT_DOUBLE_EQ(halfway.width, before.width);
    EXPECT_DOUBLE_EQ(halfway.height, before.height);
    s->ticks(60);
    EXPECT_EQ(spot->currentFrame(), spot->totalFrames());
}

// The trays are fitted to whole screens: their art must be exactly that wide already so
// that the tools keep their places on each screen.
TEST_F(LevelArt, TraysAreWholeScreensWide) {
    struct Tray {
        const char* suffix;
        int screens;
    };
    for (const Tray t : {Tray{"_tool1", 6}, Tray{"_tool2", 5}}) {
        for (int level = 1; level <= kLevels; ++level) {
            auto tray = art().create(levelId(level) + t.suffix);
            EXPECT_DOUBLE_EQ(tray->width(), kStageWidth * t.screens) << levelId(level) << t.suffix;
            // The origin is the lower left corner.
            const reel::Rectangle b = tray->getBounds(tray.get());
            EXPECT_DOUBLE_EQ(b.x, 0);
            EXPECT_LE(b.y + b.height, 0.5) << "the tray hangs below its origin";
            auto* container = tray->asContainer();
            for (int i = 0; i < container->numChildren(); ++i)
                EXPECT_NE(container->childAt(i)->asMovieClip(), nullptr)
                    << t.suffix << " child " << container->childAt(i)->name() << " is not a clip";
        }
    }
}

// The pacemaker raises "dianji" on the stage at frames 61, 87 and 113 of its first pass,
// and its steady loop afterwards raises none.
TEST_F(LevelArt, PacemakerShocksThreeTimes) {
    for (int level = 1; level <= kLevels; ++level) {
        auto s = staged(levelId(level) + "_body");
        auto* pacemaker = findChild(*s->object, "pacemaker")->asMovieClip();
        ASSERT_NE(pacemaker, nullptr);
        std::vector<int> shocks;
        s->stage.addEventListener(
            "dianji", [&](reel::Event&) { shocks.push_back(pacemaker->currentFrame()); });
        s->ticks(600);
        EXPECT_EQ(shocks, (std::vector<int>{61, 87, 113})) << levelId(level);
        EXPECT_TRUE(pacemaker->isPlaying());
    }
}

// Each patient's body spots: every tool of the body stage has one spot or more, the first
// tool exactly one (the program keeps the last it finds), each a clip as long as its
// tool's work that waits at frame 1; and no two patients have their spots in the same
// places.
TEST_F(LevelArt, BodySpotsServeEveryToolAndDifferPerPatient) {
    const std::map<int, int> framesOfTool = {{1, 40}, {2, 30}, {3, 36}, {4, 30}, {5, 40}, {6, 30}};
    std::vector<std::set<std::string>> placements;
    for (int level = 1; level <= kLevels; ++level) {
        auto s = staged(levelId(level) + "_body");
        s->ticks(30);
        std::map<int, int> spots;
        std::set<std::string> placed;
        const reel::DisplayObjectContainer* body = s->object->asContainer();
        ASSERT_NE(body, nullptr);
        for (int i = 0; i < body->numChildren(); ++i) {
            reel::DisplayObject* child = body->getChildAt(i);
            const std::string& name = child->name();
            if (name.rfind("dirty", 0) != 0) continue;
            const int tool = std::stoi(name.substr(5, name.find('_') - 5));
            ++spots[tool];
            const reel::MovieClip* clip = child->asMovieClip();
            ASSERT_NE(clip, nullptr) << levelId(level) << " " << name;
            ASSERT_TRUE(framesOfTool.count(tool)) << levelId(level) << " " << name;
            EXPECT_EQ(clip->totalFrames(), framesOfTool.at(tool)) << levelId(level) << " " << name;
            EXPECT_EQ(clip->currentFrame(), 1) << levelId(level) << " " << name;
            placed.insert(name + "@" + std::to_string(static_cast<int>(child->x())) + "," +
                          std::to_string(static_cast<int>(child->y())));
        }
        EXPECT_EQ(spots[1], 1) << levelId(level);
        for (int tool = 2; tool <= 6; ++tool)
            EXPECT_GE(spots[tool], 1) << levelId(level) << " tool " << tool;
        placements.push_back(placed);
    }
    for (std::size_t i = 0; i < placements.size(); ++i)
        for (std::size_t j = i + 1; j < placements.size(); ++j)
            EXPECT_NE(placements[i], placements[j]) << "levels " << i + 1 << " and " << j + 1;
}

// Levels 2 to 4 extend level 1 for the shared drawings (the doctor, the trays, the
// popups), but the patient is each level's own: none of her parts may fall back to
// level 1's drawing of the same name.
TEST_F(LevelArt, EachLevelDrawsItsOwnPatient) {
    const std::vector<std::string> patientParts = {
        "CatBody",       "DoctorSpeech",  "Insect_1",       "Insect_2",     "Piece_1",
        "Place_3",       "ToolSponge",    "ToolFoamSponge", "ToolOintment", "ToolPlasterRoll",
        "Spot_dirty1_1", "Spot_dirty7_1", "Spot_dirty11_1"};
    for (int level = 2; level <= kLevels; ++level) {
        const std::string library = "heart_" + std::to_string(level);
        const auto lib = art().library(library);
        ASSERT_NE(lib, nullptr) << library;
        std::vector<std::string> parts = patientParts;
        for (const char* suffix : {"_bg1", "_bed", "_body", "_endCat", "_bg2", "_heart"})
            parts.push_back(levelId(level) + suffix);
        for (const auto& part : parts) {
            const reel::ArtLibrary::Found found = lib->find(part);
            ASSERT_TRUE(found) << library << " " << part;
            EXPECT_EQ(found.scope->name(), library) << part << " is level 1's drawing";
        }
    }
}

// Levels 2 to 4 are their own: each names its own music.
TEST_F(LevelArt, EachLevelHasItsOwnMusic) {
    std::vector<std::shared_ptr<const reel::Bytes>> music;
    for (int level = 1; level <= kLevels; ++level)
        music.push_back(art().bytes(levelId(level) + "_sound_bg"));
    for (std::size_t i = 0; i < music.size(); ++i)
        for (std::size_t j = i + 1; j < music.size(); ++j)
            EXPECT_NE(*music[i], *music[j]) << i + 1 << " " << j + 1;
}

}  // namespace
