// The four heart movies as the game opens them: the manifest, the level program module
// and the level's art, through the movie loader, in a binary that carries the engine and
// the game whole (as kittyheart does) and nothing of the level; with static levels the
// binary carries the level program too, registered as the game registers it.
#include "art/ArtRegistry.h"
#include "art/MovieLoader.h"
#include "assets/SoundAssets.h"
#include "core/Clock.h"
#include "core/Loop.h"
#include "display/DisplayObjectContainer.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "game/GameBackgroundSoundManager.h"
#include "game/LevelBase.h"
#include "kit/api/API.h"
#include "kit/api/AdAPI.h"
#include "kit/api/HostCommand.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutUtils.h"
#include "levels/LinkedLevels.h"
#include "platform/ServiceSlot.h"
#include "property/inner/PropertyManager.h"
#include "runtime/Runtime.h"
#include "sound/silent/SilentSoundSystem.h"
#include "tween/TweenManager.h"
#include "utils/CallLater.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace kh::test {
namespace {

namespace fs = std::filesystem;

fs::path sourceDir() {
    const char* dir = std::getenv("KH_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path(KH_TEST_SOURCE_DIR);
}

class HeartMovieFixture : public ::testing::Test {
  protected:
    static constexpr double kTickMs = 10;

    void SetUp() override {
        const fs::path bin = KH_TEST_RUNTIME_DIR;
        loop.addHook(reel::Loop::Phase::Tweens, [this](double now) { tweens.tick(now); });
        loop.addHook(reel::Loop::Phase::Display, [this](double) { stage.tick(); });
        for (const char* shared : {"art/ui_sounds.art.json", "art/shell/shell.art.json"}) {
            if (fs::exists(sourceDir() / shared)) art.load(sourceDir() / shared);
        }
        reel::MovieLoaderSettings settings;
        settings.moviesFolder = bin / "movies";
        settings.moduleFolders = {bin};
        settings.artFolders = {bin / "art", bin / "art" / "levels"};
        loader = std::make_unique<reel::MovieLoader>(loop, art, settings, &sound);
        registerLinkedLevels(*loader);

        Runtime services;
        services.loop = &loop;
        services.stage = &stage;
        services.tweens = &tweens;
        services.sound = &sound;
        services.art = &art;
        services.movies = loader.get();
        Runtime::install(services);
        reel::ServiceSlot::install(
            API::SLOT_NAME, reel::Value(reel::Function([this](const reel::ValueList& a) {
                if (a.size() > 1 && a[0].toText() == HostCommand::GOOGLE_ANALYTICS)
                    tracked.push_back(a[1].get("key").toText());
                return reel::Value();
            })));
        GameInfo::DeviceFacts facts;
        facts.fullScreenWidth = 750;
        facts.fullScreenHeight = 1024;
        facts.dpi = 320;
        GameInfo::init(&stage, 375, 512, false, facts);
        API::isReady();
        advance(200);
        holder = std::make_shared<reel::Sprite>();
        stage.addChild(holder);
    }

    void TearDown() override {
        stage.removeChildren();
        holder.reset();
        if (movie) movie->unload();
        movie.reset();
        PropertyManager::reset();
        SoundAssets::reset();
        CallLater::resetInstance();
        GameBackgroundSoundManager::reset();
        LayoutUtils::reset();
        GameInfo::reset();
        AdAPI::reset();
        API::reset();
        reel::ServiceSlot::reset();
        Runtime::reset();
        loader.reset();
    }

    void advance(double ms) {
        for (double done = 0; done + 1e-9 < ms; done += kTickMs) {
            clock.advance(kTickMs);
            loop.tick();
        }
    }

    reel::VirtualClock clock;
    reel::Loop loop{clock};
    reel::TweenManager tweens{clock};
    reel::SilentSoundSystem sound{loop};
    reel::ArtRegistry art;
    reel::Stage stage{375, 512};
    std::unique_ptr<reel::MovieLoader> loader;
    std::shared_ptr<reel::Movie> movie;
    std::shared_ptr<reel::Sprite> holder;
    std::vector<std::string> tracked;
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
    ASSERT_FALSE(tracked.empty());
    EXPECT_EQ(tracked.front(), id + "/Init");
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

INSTANTIATE_TEST_SUITE_P(Levels, HeartMovieTest, ::testing::Values(1, 2, 3, 4));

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
    const fs::path movies = fs::temp_directory_path() / ("kh-heart-movies-" + std::string(c.label));
    fs::remove_all(movies);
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
    fs::remove_all(movies);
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
