/*
 * Runs MovieLoader on movie folders on disk, with a virtual clock and a silent sound system, so
 * that time moves just when a test ticks. A load is asked for by name and answered through a
 * callback on a later tick, with either a movie or an error text; a loaded movie puts its art in
 * the shared registry, may start sounds and holds the root object, and unload() takes all that
 * back. Later tests put a hand-driven file source in front of the loader, build a movie in a
 * temporary folder, and go through movies and manifests that must be refused.
 */
#include "reel/art/ArtRegistry.h"
#include "reel/art/MovieLoader.h"
#include "reel/core/Loop.h"
#include "reel/display/MovieClip.h"
#include "reel/display/Stage.h"
#include "reel/sound/silent/SilentSoundSystem.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#ifdef REEL_STATIC_MODULE
#include "reel/art/ModuleEntry.h"
// In a static build the module is registered by hand with each loader made in the tests, so its
// entry is declared here, at global scope and ahead of those uses.
REEL_DECLARE_STATIC_MODULE(reel_art_test_program);
#endif

namespace reel {
namespace {

using ::testing::HasSubstr;

// Gives each test its own clock, loop, registry, sound system, stage and loader. The module's
// program is the exception: its class state lives as long as the process and carries over from one
// test to the next.
class MovieLoading : public ::testing::Test {
  protected:
    // The members are already built when this body runs, so makeLoader() can safely hand the loop,
    // the registry and the sound system to the loader.
    MovieLoading() { makeLoader(); }

    // May be called again inside a test to swap in a loader with other art folders. The loop,
    // registry and sound system stay the same, so whatever an earlier loader left in them is still
    // there.
    void makeLoader(std::vector<std::filesystem::path> artFolders = {}) {
        MovieLoaderSettings settings;
        settings.moviesFolder = REEL_TEST_MOVIES;
        settings.moduleFolders = {REEL_TEST_MODULE_DIR};
        settings.artFolders = std::move(artFolders);
        loader_ = std::make_unique<MovieLoader>(loop_, registry_, settings, &sound_);
#ifdef REEL_STATIC_MODULE
        // The registration belongs to one loader object, so it has to be repeated whenever a new
        // loader is made.
        loader_->registerStaticModule("reel_art_test_program",
                                      REEL_STATIC_MODULE_ENTRY(reel_art_test_program));
#endif
    }

    // Loads through the loop as the game does; the result is there after one tick.
    std::shared_ptr<Movie> load(const std::string& name) {
        // The callback writes to these locals by reference, so it must run before load() returns;
        // the check after the tick makes sure that it did.
        bool called = false;
        std::shared_ptr<Movie> movie;
        // Cleared first so that the text of an earlier failure in the same test cannot satisfy a
        // later check.
        error_.clear();
        loader_->load(name, [&](std::shared_ptr<Movie> m, const std::string& e) {
            called = true;
            movie = std::move(m);
            error_ = e;
        });
        // The answer may not come from inside the loader's own load() call, so a caller can finish
        // what it is doing before the callback runs.
        EXPECT_FALSE(called) << "completion must wait for a tick";
        tick();
        EXPECT_TRUE(called);
        return movie;
    }
    // Moves the clock first, so that the loop sees the new time, then runs the loop and last the
    // stage. What a callback in the loop changes is thus in place before the stage takes its step.
    // The default is one frame at 60 per second, about 16.7 ms.
    void tick(double ms = 1000.0 / 60) {
        clock_.advance(ms);
        loop_.tick();
        stage_.tick();
    }

    // The order of the members matters: the loop is built on the clock and the sound system on the
    // loop, and since destruction runs backwards, the loader goes before the registry, sound
    // system and loop it was given.
    VirtualClock clock_;
    Loop loop_{clock_};
    SilentSoundSystem sound_{loop_};
    ArtRegistry registry_;
    std::unique_ptr<MovieLoader> loader_;
    Stage stage_{375, 512};
    std::string error_;
};

// Follows one movie through its whole life: load, play on the stage, unload, and a second load
// that shows what survives in between.
TEST_F(MovieLoading, LoadsBuildsUnloadsAndReloadsWithClassStateIntact) {
    auto movie = load("testmovie");
    ASSERT_TRUE(movie) << error_;
    EXPECT_EQ(movie->rootClass(), "TestRoot");
    ASSERT_TRUE(movie->root());
    // Copied now because root() is null after the unload, and the number in the name is needed
    // again at the end.
    const std::string firstName = movie->root()->name();
    EXPECT_THAT(firstName, ::testing::StartsWith("TestRoot#"));
    EXPECT_THAT(firstName, ::testing::EndsWith("@QB207_heart_1"));
    // The art is reachable by symbol name while the movie is loaded.
    EXPECT_TRUE(registry_.has("Pulse"));
    // The sound plays as soon as the movie is built, before its root is on the stage.
    EXPECT_TRUE(sound_.isPlaying("hum"));

    stage_.addChild(movie->root());
    int shocks = 0;
    // Counts the event on the stage, not on the movie, so it also shows that the event reaches the
    // stage from the movie's root.
    stage_.addEventListener("dianji", [&](Event&) { ++shocks; });
    // Held as the game holds its content: the movie lets go of its root on unload.
    auto pulse = std::dynamic_pointer_cast<MovieClip>(movie->root()->asContainer()->childAt(0));
    ASSERT_NE(pulse, nullptr);
    // Twenty default ticks are about 333 ms, long enough for the movie's delay to fire; the count
    // of exactly 1 shows that it does not repeat.
    for (int i = 0; i < 20; ++i) tick();
    EXPECT_EQ(shocks, 1);
    EXPECT_TRUE(pulse->isPlaying());

    // From here each check takes one thing the movie had put somewhere else: the playing clip, the
    // sound, the child on the stage, the art in the registry and the delays in its scope. The test
    // removes none of them itself.
    movie->unload();
    EXPECT_FALSE(movie->loaded());
    EXPECT_FALSE(pulse->isPlaying());
    EXPECT_FALSE(sound_.isPlaying("hum"));
    EXPECT_EQ(stage_.numChildren(), 0);
    EXPECT_EQ(movie->root(), nullptr);
    EXPECT_FALSE(registry_.has("Pulse"));
    EXPECT_EQ(movie->scope().pendingDelays(), 0u);
    // The movie's delay never fires.
    for (int i = 0; i < 10; ++i) tick(1000);
    // Ten ticks of 1000 ms have passed since the unload, far more than the delay needed the first
    // time, and the count is still 1.
    EXPECT_EQ(shocks, 1);
    movie->unload();  // harmless again

    auto again = load("testmovie");
    ASSERT_TRUE(again) << error_;
    // "TestRoot#" is 9 characters long, and stoi stops at the '@', so "TestRoot#4@QB207_heart_1"
    // gives 4 and the next root must be number 5. The number is read rather than assumed to be 1
    // because tests run earlier in the same process may have built roots too.
    const int first = std::stoi(firstName.substr(9));
    // The program was not loaded afresh: its counter went on from the first visit.
    EXPECT_EQ(again->root()->name(), "TestRoot#" + std::to_string(first + 1) + "@QB207_heart_1");
    EXPECT_TRUE(registry_.has("Pulse"));
}

// The same movie is tried without and with art folders, so the second result can be put down to
// the folders alone.
TEST_F(MovieLoading, ALibraryNotBesideTheManifestIsFoundInTheArtFolders) {
    EXPECT_FALSE(load("sharedart"));
    EXPECT_THAT(error_, HasSubstr("'testmovie.art.json' is missing"));

    // The first folder does not exist, which shows that the search passes over it and goes on to
    // the next.
    makeLoader({std::filesystem::path(REEL_TEST_MOVIES) / "nosuch",
                std::filesystem::path(REEL_TEST_MOVIES) / "testmovie"});
    auto movie = load("sharedart");
    ASSERT_TRUE(movie) << error_;
    EXPECT_TRUE(registry_.has("Pulse"));
    movie->unload();
    EXPECT_FALSE(registry_.has("Pulse"));
}

// The art folder is given so that the refusal must come from the path itself and not from a lack
// of places to look.
TEST_F(MovieLoading, AnArtPathOutsideTheMovieIsRefusedEvenWithArtFolders) {
    makeLoader({std::filesystem::path(REEL_TEST_MOVIES) / "testmovie"});
    EXPECT_FALSE(load("artoutside"));
    EXPECT_THAT(error_, HasSubstr("must be a relative path inside the library's folder"));
}

// Calls the loader directly, since the load() helper would tick and so complete the request before
// it could be cancelled.
TEST_F(MovieLoading, ACancelledLoadReportsNothing) {
    bool called = false;
    auto id = loader_->load("testmovie",
                            [&](std::shared_ptr<Movie>, const std::string&) { called = true; });
    // True means that the request was still waiting and has been withdrawn.
    EXPECT_TRUE(loader_->cancel(id));
    tick();
    EXPECT_FALSE(called);
    EXPECT_FALSE(registry_.has("Pulse"));
}

// The first movie is held in a local for the whole test, so it is still loaded when the second
// request is answered.
TEST_F(MovieLoading, TheSameMovieTwiceAtOnceIsRefused) {
    auto movie = load("testmovie");
    ASSERT_TRUE(movie);
    EXPECT_FALSE(load("testmovie"));
    EXPECT_THAT(error_, HasSubstr("already loaded"));
    // The first is untouched.
    EXPECT_TRUE(registry_.has("Pulse"));
}

// A movies folder whose files come from elsewhere first: the fetches are answered by the
// test.
struct HeldFiles : MovieFiles {
    // Each request waits here with its callback until the test calls it. An empty string says that
    // the files are there; any other text is the reason why they are not.
    std::vector<std::pair<std::string, Ready>> asked;
    std::vector<std::string> prefetched;
    // Answers at once, inside fetch(), when set.
    std::optional<std::string> answerAtOnce;
    void fetch(const std::string& movie, Ready ready) override {
        // Tests whether a value is set, not whether the text is empty: an empty string is a set
        // value and means success. Nothing is added to asked on this path.
        if (answerAtOnce) {
            ready(*answerAtOnce);
            return;
        }
        asked.emplace_back(movie, std::move(ready));
    }
    void prefetch(const std::string& movie) override { prefetched.push_back(movie); }
};

// Puts HeldFiles between the loader and the disk. The base constructor has already made a loader
// without it, which this constructor replaces.
class FetchedMovieLoading : public MovieLoading {
  protected:
    FetchedMovieLoading() {
        MovieLoaderSettings settings;
        settings.moviesFolder = REEL_TEST_MOVIES;
        settings.moduleFolders = {REEL_TEST_MODULE_DIR};
        // The fixture and the loader share the one object, so the test can answer the very
        // requests that the loader makes.
        settings.files = files_;
        loader_ = std::make_unique<MovieLoader>(loop_, registry_, settings, &sound_);
#ifdef REEL_STATIC_MODULE
        loader_->registerStaticModule("reel_art_test_program",
                                      REEL_STATIC_MODULE_ENTRY(reel_art_test_program));
#endif
    }
    // Unlike load(), this does not tick. The answer goes to members instead of locals, so it may
    // come on any later tick, and the returned id can be used to cancel.
    MovieLoader::RequestId start(const std::string& name) {
        return loader_->load(name, [this](std::shared_ptr<Movie> m, const std::string& e) {
            // Counted rather than flagged, so that a request answered twice would be noticed.
            ++answers_;
            movie_ = std::move(m);
            error_ = e;
        });
    }

    std::shared_ptr<HeldFiles> files_ = std::make_shared<HeldFiles>();
    int answers_ = 0;
    std::shared_ptr<Movie> movie_;
};

TEST_F(FetchedMovieLoading, WaitsForTheFilesThenLoadsOnTheNextTick) {
    start("testmovie");
    // Has to be an ASSERT, because asked[0] is used right after it.
    ASSERT_EQ(files_->asked.size(), 1u);
    EXPECT_EQ(files_->asked[0].first, "testmovie");
    for (int i = 0; i < 10; ++i) tick();
    EXPECT_EQ(answers_, 0) << "loaded before its files came";
    files_->asked[0].second("");
    // The files' callback may just note that they came; the load itself waits for the loop.
    EXPECT_EQ(answers_, 0) << "answered inside the files' callback";
    tick();
    ASSERT_EQ(answers_, 1);
    ASSERT_TRUE(movie_) << error_;
    movie_->unload();
}

TEST_F(FetchedMovieLoading, FilesThatDoNotComeFailTheLoadWithTheirReason) {
    start("testmovie");
    // A text that is not empty makes this a failure, and the tests below it expect that text to be
    // passed on together with the movie's name.
    files_->asked[0].second("HTTP status 404");
    tick();
    ASSERT_EQ(answers_, 1);
    EXPECT_FALSE(movie_);
    EXPECT_THAT(error_, HasSubstr("testmovie"));
    EXPECT_THAT(error_, HasSubstr("HTTP status 404"));
    EXPECT_FALSE(registry_.has("Pulse"));
}

TEST_F(FetchedMovieLoading, AnAnswerInsideTheFetchStillWaitsForATick) {
    // Covers a source that already has its files and calls back before fetch() returns. The caller
    // must see no difference: the answer still waits for the tick.
    files_->answerAtOnce = "";
    start("testmovie");
    EXPECT_EQ(answers_, 0);
    tick();
    ASSERT_EQ(answers_, 1);
    ASSERT_TRUE(movie_) << error_;
    movie_->unload();
}

TEST_F(FetchedMovieLoading, ALoadCancelledWhileFetchingReportsNothing) {
    const auto id = start("testmovie");
    EXPECT_TRUE(loader_->cancel(id));
    // The files arrive for a request that no longer exists. Calling the callback must be harmless,
    // and the tick after it must produce neither an answer nor any art.
    files_->asked[0].second("");
    tick();
    EXPECT_EQ(answers_, 0);
    EXPECT_FALSE(registry_.has("Pulse"));
}

TEST_F(FetchedMovieLoading, FilesArrivingAfterTheLoaderWentAreIgnored) {
    start("testmovie");
    // Taken out before the loader is destroyed and called afterwards, so it must not reach into
    // the loader. The tick then shows that it queued nothing on the loop, which is still alive.
    MovieFiles::Ready late = std::move(files_->asked[0].second);
    loader_.reset();
    late("");
    tick();
    EXPECT_EQ(answers_, 0);
}

TEST_F(FetchedMovieLoading, PrefetchIsPassedOnAndLoadsNothing) {
    loader_->prefetch("testmovie");
    tick();
    EXPECT_EQ(files_->prefetched, std::vector<std::string>{"testmovie"});
    // A prefetch is a hint and goes through its own call; it must not start a fetch that waits for
    // an answer.
    EXPECT_TRUE(files_->asked.empty());
    EXPECT_FALSE(registry_.has("Pulse"));
}

// The plain fixture sets no file source, so there is nobody to pass the hint to, and the call must
// simply return.
TEST_F(MovieLoading, PrefetchWithoutFetchedFilesDoesNothing) {
    loader_->prefetch("testmovie");
    tick();
    EXPECT_FALSE(registry_.has("Pulse"));
}

// A movie whose art extends a library that lives only in one of the loader's art folders.
TEST(MovieArtFolders, IncludedLibrariesAreFoundInTheLoadersArtFolders) {
    namespace fs = std::filesystem;
    const TempFolder folder("reel-movie-art");
    const fs::path& root = folder.path();
    fs::create_directories(root / "movies" / "shared");
    fs::create_directories(root / "levels");
    const fs::path source = fs::path(REEL_TEST_MOVIES) / "testmovie";
    std::ifstream in(source / "testmovie.art.json");
    std::string base((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Gives the copied library a new name by finding the key, its colon and the quotes round the
    // value. For {"library": "abc" the key is at 1, the colon at 10 and the quotes at 12 and 16,
    // so the 3 characters from 13 on are replaced. If the source could not be read, base is empty
    // and the ASSERT stops here.
    const auto at = base.find("\"library\"");
    ASSERT_NE(at, std::string::npos);
    const auto open = base.find('"', base.find(':', at));
    const auto close = base.find('"', open + 1);
    base.replace(open + 1, close - open - 1, "sharedbase");
    // The file must be called after the library, since an included name is looked up as
    // name.art.json. The temporary stream closes at the end of the statement, so the text is on
    // disk before the loader reads it.
    std::ofstream(root / "levels" / "sharedbase.art.json") << base;
    // Files named in a library are found relative to the folder of that library, so the sound has
    // to move along with it.
    fs::copy_file(source / "hum.wav", root / "levels" / "hum.wav");
    std::ofstream(root / "movies" / "shared" / "movie.json")
        << R"({"root": "TestRoot", "module": "reel_art_test_program", "art": "shared.art.json",
               "params": {"level": "QB207_heart_1"}})";
    std::ofstream(root / "movies" / "shared" / "shared.art.json")
        << R"({"library": "shared", "extends": "sharedbase"})";

    // Runs once without the art folder and once with it. All objects are made afresh inside the
    // loop, so the failed first round leaves nothing behind for the second.
    for (const bool withFolder : {false, true}) {
        VirtualClock clock;
        Loop loop{clock};
        SilentSoundSystem sound{loop};
        ArtRegistry registry;
        MovieLoaderSettings settings;
        settings.moviesFolder = root / "movies";
        settings.moduleFolders = {REEL_TEST_MODULE_DIR};
        if (withFolder) settings.artFolders = {root / "levels"};
        MovieLoader loader(loop, registry, settings, &sound);
#ifdef REEL_STATIC_MODULE
        loader.registerStaticModule("reel_art_test_program",
                                    REEL_STATIC_MODULE_ENTRY(reel_art_test_program));
#endif
        std::string error;
        std::shared_ptr<Movie> movie;
        try {
            // Loads without a callback or a tick and reports a failure by throwing.
            movie = loader.loadNow("shared");
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (withFolder) {
            EXPECT_TRUE(movie) << error;
            EXPECT_TRUE(registry.has("Pulse"));
        } else {
            EXPECT_FALSE(movie);
            EXPECT_THAT(error, HasSubstr("sharedbase"));
        }
        // Done while the loop, registry and sound system of this round still exist.
        if (movie) movie->unload();
    }
}

struct FailingMovie {
    const char* name;
    const char* reason;
};

// MovieLoading is already a GoogleTest fixture, so just the parameter interface is added; deriving
// from TestWithParam as well would bring in a second Test base.
class MovieFailure : public MovieLoading, public ::testing::WithParamInterface<FailingMovie> {};

TEST_P(MovieFailure, IsReportedWithItsReason) {
    auto movie = load(GetParam().name);
    EXPECT_FALSE(movie);
    // Two checks on one message: the row's reason, and the name of the movie it belongs to.
    EXPECT_THAT(error_, HasSubstr(GetParam().reason));
    EXPECT_THAT(error_, HasSubstr(std::string("movie '") + GetParam().name + "'"));
    // Nothing of a failed movie stays behind.
    EXPECT_TRUE(registry_.libraries().empty());
    EXPECT_FALSE(sound_.isPlaying("hum"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MovieFailure,
    ::testing::Values(
        FailingMovie{"nosuch", "no folder"},
        FailingMovie{"..", "a movie name is a plain name, not a path"},
        FailingMovie{"badmanifest", "bad manifest"}, FailingMovie{"badart", "bad art: "},
        FailingMovie{"badart", "symbol Pulse: child ToolPlate: unknown symbol 'Plate'"},
        FailingMovie{"brokenmodule", "module 'broken' will not load"},
        FailingMovie{"noentry", "it has no entry function reel_register_module"},
        FailingMovie{"missingmodule", "no file libreel_test_nowhere.so"},
        FailingMovie{"unknownclass", "unknown class 'NoSuchRoot' (registered: Failing, TestRoot)"},
        FailingMovie{"escaping", "must be a plain name, not a path"},
        FailingMovie{"artoutside", "must be a relative path inside the library's folder"},
        FailingMovie{"failingroot", "class 'Failing' failed to build: the room is missing"}),
    [](const ::testing::TestParamInfo<FailingMovie>& param) {
        // The index keeps names unique when a movie has two rows, as in badart3 and badart4. Dots
        // are not allowed in test names, so ".." becomes dotdot1.
        std::string n = param.param.name;
        return (n == ".." ? std::string("dotdot") : n) + std::to_string(param.index);
    });

// The text is a std::string because one row builds it when the test runs, from 100000 opening and
// 100000 closing brackets.
struct BadManifest {
    const char* name;
    std::string text;
    const char* reason;
};

class ManifestRefused : public ::testing::TestWithParam<BadManifest> {};

// Hostile manifests are refused with a reason, never a crash or a stray exception.
TEST_P(ManifestRefused, WithItsReason) {
    try {
        // Parses text alone and touches no files; the movie name is passed in just to appear in
        // the message.
        parseMovieManifest("QB207_heart_1", GetParam().text);
        ADD_FAILURE() << "accepted";
    } catch (const MovieError& e) {
        EXPECT_THAT(e.what(), HasSubstr("movie 'QB207_heart_1': bad manifest: "));
        EXPECT_THAT(e.what(), HasSubstr(GetParam().reason));
    }
}

// The text before the brackets is 45 characters long, so the 64th bracket stands at column 109.
// The outer object is already level 1, which makes that bracket level 65, the first past the
// limit; the parser must stop there instead of following the rest. 1e309 is well-formed JSON, but
// it is beyond the largest double, about 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManifestRefused,
    ::testing::Values(
        BadManifest{"ParamsNestedHundredThousandDeep",
                    R"({"root": "R", "art": "a.art.json", "params": )" + std::string(100000, '[') +
                        std::string(100000, ']') + "}",
                    "lists and records nested deeper than 64 levels (line 1, column 109)"},
        BadManifest{"NumberPastADouble", R"({"root": "R", "art": "a.art.json", "params": [1e309]})",
                    "number overflow parsing '1e309'"},
        BadManifest{"NotAnObject", "[]", "it must be an object"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace reel
