// The four heart movies as the game opens them: the manifest, the level program module
// and the level's art, through the movie loader, in a binary that carries the engine and
// the game whole (as kittyheart does) and nothing of the level; with static levels the
// binary carries the level program too, registered as the game registers it.
#include "game/GameBackgroundSoundManager.h"
#include "game/LevelBase.h"
#include "kit/api/API.h"
#include "kit/api/AdAPI.h"
#include "kit/api/HostCommand.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "levels/LinkedLevels.h"
#include "property/inner/PropertyManager.h"
#include "reel/art/MovieLoader.h"
#include "reel/display/Sprite.h"
#include "reel/display/Stage.h"
#include "reel/display/TextField.h"
#include "reel/platform/ServiceSlot.h"
#include "reel/sound/silent/SilentSoundSystem.h"
#include "reel/tween/TweenManager.h"
#include "runtime/Runtime.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"
#include "utils/CallLater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace kh::test {
namespace {

namespace fs = std::filesystem;

// The heart movies' world: the shell's shared art and sounds, the movie loader on the
// built movies and art beside the binaries, a host that records the analytics, a phone.
class HeartMovieFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path bin = KH_TEST_RUNTIME_DIR;
        for (const char* shared : {"art/ui_sounds.art.json", "art/shell/shell.art.json"}) {
            if (fs::exists(sourceDir() / shared)) art.load(sourceDir() / shared);
        }
        reel::MovieLoaderSettings settings;
        settings.moviesFolder = bin / "movies";
        settings.moduleFolders = {bin};
        settings.artFolders = {bin / "art", bin / "art" / "levels"};
        world.movies = std::make_unique<reel::MovieLoader>(loop, art, settings, &sound);
        registerLinkedLevels(*world.movies);
        world.installServices();
        world.installHost();
        world.measure(TestWorld::phone());
        world.connectHost();
        holder = std::make_shared<reel::Sprite>();
        stage.addChild(holder);
    }

    void TearDown() override {
        stage.removeChildren();
        holder.reset();
        if (movie) movie->unload();
        movie.reset();
    }

    static fs::path sourceDir() { return TestWorld::sourceDir(); }
    void advance(double ms) { world.advance(ms); }
    // The analytics keys sent, in order.
    std::vector<std::string> tracked() const { return world.host.trackedKeys(); }

    // The cases land on exact 10 ms instants: the world ticks at 100 a second.
    TestWorld world{{.name = "heart-movie", .ticksPerSecond = 100}};
    const double kTickMs = world.tickMs();
    reel::Loop& loop = world.loop;
    reel::SilentSoundSystem& sound = world.sound;
    reel::ArtRegistry& art = world.art;
    reel::Stage& stage = world.stage;
    std::unique_ptr<reel::MovieLoader>& loader = world.movies;
    std::shared_ptr<reel::Movie> movie;
    std::shared_ptr<reel::Sprite> holder;
};

class HeartMovieTest : public HeartMovieFixture, public ::testing::WithParamInterface<int> {};

TEST_P(HeartMovieTest, TheMovieOpensTheLevelProgramOnItsOwnArt) {
    const std::string id = "QB207_heart_" + std::to_string(GetParam());
    std::string error;
    loader->load(id, [&](std::shared_ptr<reel::Movie> loaded, const std::string& why) {
        movie = std::move(loaded);
        error = why;
    });
    advance(kTickMs);
    ASSERT_TRUE(movie) << error;
    EXPECT_EQ(movie->rootClass(), "HeartLevel");
    auto* level = dynamic_cast<LevelBase*>(movie->root().get());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->levelID(), id);

    // On the stage it builds its room from its own library and starts its music.
    holder->addChild(movie->root());
    advance(100);
    ASSERT_FALSE(tracked().empty());
    EXPECT_EQ(tracked().front(), id + "/Init");
    EXPECT_GE(level->numChildren(), 8);
    EXPECT_TRUE(sound.isPlaying(id + "_sound_bg"));
    EXPECT_TRUE(art.has(id + "_body"));

    // Unloading stops what the movie started.
    holder->removeChild(level);
    movie->unload();
    advance(100);
    EXPECT_FALSE(sound.isPlaying(id + "_sound_bg"));
    EXPECT_FALSE(art.has(id + "_body"));
}

INSTANTIATE_TEST_SUITE_P(Levels, HeartMovieTest, ::testing::Values(1, 2, 3, 4),
                         [](const auto& c) { return "level" + std::to_string(c.param); });

// Every text the display tree below `object` shows.
void collectTexts(const reel::DisplayObject& object, std::vector<std::string>& out) {
    if (const auto* field = dynamic_cast<const reel::TextField*>(&object))
        out.push_back(field->text());
    if (const reel::DisplayObjectContainer* c = object.asContainer())
        for (int i = 0; i < c->numChildren(); ++i) collectTexts(*c->getChildAt(i), out);
}

TEST_F(HeartMovieFixture, AMovieLoadedInChineseSpeaksChinese) {
    art.setLanguage("zh");
    movie = loader->loadNow("QB207_heart_3");
    holder->addChild(movie->root());
    advance(100);
    std::vector<std::string> texts;
    collectTexts(*movie->root(), texts);
    const auto shows = [&](const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    // Level 3's own speech, and level 1's shared drawings (the OK button), in Chinese.
    EXPECT_TRUE(shows("阿嚏！雪球感冒了！"));
    EXPECT_TRUE(shows("好的"));
    EXPECT_FALSE(shows("Achoo! Snowy's ill!"));
}

// A movie of the level program whose manifest or art cannot make a level is refused while
// it loads, with the reason, instead of failing on the stage.
struct BrokenMovie {
    const char* label;
    const char* params;
    const char* symbols;
    const char* reason;
};

class HeartBrokenMovieTest : public HeartMovieFixture,
                             public ::testing::WithParamInterface<BrokenMovie> {};

TEST_P(HeartBrokenMovieTest, IsRefusedWithItsReason) {
    const BrokenMovie& c = GetParam();
    const TempFolder folder("kh-heart-movies");
    const fs::path& movies = folder.path();
    fs::create_directories(movies / "broken");
    std::ofstream(movies / "broken" / "movie.json")
        << R"({"root": "HeartLevel", "module": "kh_heart_level", "art": "broken.art.json", "params": )"
        << c.params << "}";
    std::ofstream(movies / "broken" / "broken.art.json")
        << R"({"library": "broken_)" << c.label << R"(", "symbols": )" << c.symbols << "}";

    reel::MovieLoaderSettings settings = loader->settings();
    settings.moviesFolder = movies;
    reel::MovieLoader brokenLoader(loop, art, settings, &sound);
    registerLinkedLevels(brokenLoader);
    try {
        brokenLoader.loadNow("broken");
        ADD_FAILURE() << "the movie loaded";
    } catch (const reel::MovieError& e) {
        EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Movies, HeartBrokenMovieTest,
                         ::testing::Values(BrokenMovie{"NoLevelId", "{}", "{}", "names no levelID"},
                                           BrokenMovie{"NumberId", R"({"levelID": 3})", "{}",
                                                       "names no levelID"},
                                           BrokenMovie{"NoArt", R"({"levelID": "QB207_heart_9"})",
                                                       "{}", "lacks QB207_heart_9_bg1"}),
                         [](const auto& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace kh::test
