/*
 * Drives the picture fetcher against a local server and a temporary application folder. The fetch
 * runs on a worker in real time, while its result is posted to a loop that the test advances by
 * hand. A test therefore waits for the worker first and ticks the loop second, and no callback
 * runs before that tick. The fetcher is created on first use, so a test that wants other settings
 * must change them before its first fetch.
 */
#include "LoopbackServer.h"
#include "TestPictures.h"
#include "reel/core/Clock.h"
#include "reel/core/Loop.h"
#include "reel/platform/PictureFetcher.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>

namespace reel {
namespace {

using namespace std::chrono_literals;

// Generous: the worker is real, only the loop's clock is virtual.
constexpr auto kWorkerLimit = 20s;

class PictureFetcherTest : public ::testing::Test {
  protected:
    // The limit of 4096 bytes lies below both big bodies. "/big.png" announces its size in the
    // header, while "/big-unsized.png" sends none, so the limit has to be noticed during the
    // transfer. "/slow.png" is the stalled route.
    PictureFetcherTest()
        : server({{"/icon.png", {200, pngBytes(testImage(6, 4))}},
                  {"/logo.jpg", {200, jpegBytes(12, 10)}},
                  {"/page.html", {200, "<html>hello</html>"}},
                  {"/big.png", {200, pngBytes(testImage(6, 4)) + std::string(5000, '\0')}},
                  {"/big-unsized.png", {200, std::string(5000, 'x'), false, false}},
                  {"/broken", {500, "oops"}},
                  {"/slow.png", {200, "", true}}}),
          loop(clock) {
        settings.appFolder = app.path();
        settings.timeoutMs = 5000;
        settings.maxBytes = 4096;
    }

    PictureFetcher& fetcher() {
        if (!fetcher_) {
            // Later changes to settings do not reach the fetcher through this function, since it
            // is built only once unless a test resets it.
            fetcher_.emplace(loop, settings);
        }
        return *fetcher_;
    }

    // Fetches and runs the loop until the result arrives.
    FetchResult fetchNow(const std::string& address) {
        std::optional<FetchResult> result;
        fetcher().fetch(address, [&result](const FetchResult& r) { result = r; });
        // Even a fetch that can be decided at once must not call back from inside fetch().
        EXPECT_FALSE(result) << "delivered before the loop ran";
        EXPECT_TRUE(fetcher().waitUntilIdle(kWorkerLimit));
        // The worker being idle means that the result waits on the loop. Time moves on by 16 ms,
        // and the tick then runs the callback.
        clock.advance(16);
        loop.tick();
        EXPECT_TRUE(result) << "no result for " << address;
        // A missing result becomes a failed one, so the caller's own checks fail in an orderly way
        // and no empty optional is read.
        return result.value_or(FetchResult{false, {}, "no result"});
    }

    LoopbackServer server;
    TempFolder app;
    VirtualClock clock;
    Loop loop;
    FetchSettings settings;
    // Declared last and so destroyed first, while the loop, the clock and the server it works with
    // still exist.
    std::optional<PictureFetcher> fetcher_;
};

TEST_F(PictureFetcherTest, PngAndJpegArriveDecodedOnTheLoop) {
    const FetchResult png = fetchNow(server.url("/icon.png"));
    ASSERT_TRUE(png.ok) << png.error;
    EXPECT_EQ(png.image.width, 6);
    EXPECT_EQ(png.image.height, 4);
    EXPECT_EQ(png.image.at(5, 3), testImage(6, 4).at(5, 3));
    const FetchResult jpeg = fetchNow(server.url("/logo.jpg"));
    ASSERT_TRUE(jpeg.ok) << jpeg.error;
    // JPEG loses detail, so only the width is compared here, where the PNG is also checked by a
    // pixel.
    EXPECT_EQ(jpeg.image.width, 12);
    EXPECT_EQ(fetcher().pendingCount(), 0u);
}

struct FailureCase {
    const char* name;
    std::string path;  // on the loopback server
    // A fragment that the error text must contain, so that a failure for another reason does not
    // pass.
    const char* reason;
};

class PictureFetcherFails : public PictureFetcherTest,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PictureFetcherFails, AsAFailedFetchWithItsReason) {
    const FetchResult result = fetchNow(server.url(GetParam().path));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.image.empty());
    EXPECT_NE(result.error.find(GetParam().reason), std::string::npos) << result.error;
}

// "/missing.png" has no route and gets the server's own 404. The HTML page arrives with status
// 200, so its refusal has to come from the content and not from the status.
INSTANTIATE_TEST_SUITE_P(
    Server, PictureFetcherFails,
    ::testing::Values(FailureCase{"NotFound", "/missing.png", "404"},
                      FailureCase{"ServerError", "/broken", "500"},
                      FailureCase{"NotAPicture", "/page.html", "not a PNG or JPEG"},
                      FailureCase{"OversizeDeclared", "/big.png", "larger than"},
                      FailureCase{"OversizeStreamed", "/big-unsized.png", "larger than"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(PictureFetcherTest, ASilentServerTimesOut) {
    // Set before the first fetch, which builds the fetcher. The wait is real time, hence the short
    // 300 ms.
    settings.timeoutMs = 300;
    const FetchResult result = fetchNow(server.url("/slow.png"));
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("timed out"), std::string::npos) << result.error;
}

TEST_F(PictureFetcherTest, ARefusedConnectionFails) {
    const FetchResult result =
        fetchNow("http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/x.png");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
}

TEST_F(PictureFetcherTest, FilesInsideTheApplicationFolderOnly) {
    std::filesystem::create_directories(app / "icons");
    writeAllBytes(app / "icons" / "a.png", pngBytes(testImage(3, 3)));
    TempFolder elsewhere;
    writeAllBytes(elsewhere / "b.png", pngBytes(testImage(3, 3)));
    // The link lies inside the application folder but leads out of it. A check of the name alone
    // would let it through, so the path has to be resolved before it is judged.
    std::filesystem::create_symlink(elsewhere / "b.png", app / "icons" / "escape.png");

    EXPECT_TRUE(fetchNow("icons/a.png").ok);
    EXPECT_TRUE(fetchNow((app / "icons" / "a.png").string()).ok);
    EXPECT_TRUE(fetchNow("file://" + (app / "icons" / "a.png").string()).ok);
    // The outside picture is a valid PNG, so its refusal is due to its place and not its content.
    // The same file is tried as a plain path, as a file address and through "..", followed by the
    // link, a missing file and two schemes that are not supported.
    for (const std::string& refused :
         {(elsewhere / "b.png").string(), "file://" + (elsewhere / "b.png").string(),
          std::string("../") + elsewhere.path().filename().string() + "/b.png",
          std::string("icons/escape.png"), std::string("icons/missing.png"),
          std::string("ftp://127.0.0.1/a.png"), std::string("data:image/png;base64,AAAA")}) {
        const FetchResult result = fetchNow(refused);
        EXPECT_FALSE(result.ok) << refused;
        EXPECT_FALSE(result.error.empty()) << refused;
    }
}

TEST_F(PictureFetcherTest, ACancelledRequestNeverCallsBack) {
    int calls = 0;
    const auto slow =
        fetcher().fetch(server.url("/slow.png"), [&calls](const FetchResult&) { ++calls; });
    const auto quick =
        fetcher().fetch(server.url("/icon.png"), [&calls](const FetchResult&) { ++calls; });
    fetcher().cancel(slow);
    fetcher().cancel(quick);
    fetcher().cancel(12345);  // unknown ids are ignored
    // Cancelling takes effect at once for the count, whether or not the worker has finished with
    // the request.
    EXPECT_EQ(fetcher().pendingCount(), 0u);
    ASSERT_TRUE(fetcher().waitUntilIdle(kWorkerLimit));
    clock.advance(16);
    // The tick gives a wrongly kept result its chance to arrive, since without it calls would be 0
    // in any case.
    loop.tick();
    EXPECT_EQ(calls, 0);
}

TEST_F(PictureFetcherTest, DestroyingTheFetcherMidRequestIsSafeAndSilent) {
    int calls = 0;
    // One result already waits on the loop, one request is still on the wire.
    fetcher().fetch(server.url("/icon.png"), [&calls](const FetchResult&) { ++calls; });
    ASSERT_TRUE(fetcher().waitUntilIdle(kWorkerLimit));
    // The finished result is now posted but not delivered. The loop holds it beyond the life of
    // the fetcher, so the posted work must notice that the fetcher is gone.
    EXPECT_EQ(loop.postedCount(), 1u);
    fetcher().fetch(server.url("/slow.png"), [&calls](const FetchResult&) { ++calls; });
    fetcher_.reset();
    clock.advance(16);
    loop.tick();
    EXPECT_EQ(calls, 0);
}

TEST_F(PictureFetcherTest, ACallbackMayStartTheNextFetch) {
    std::optional<FetchResult> second;
    // The inner fetch is started while the fetcher is still delivering the first result, so its
    // list of requests must bear being changed during a callback.
    fetcher().fetch(server.url("/icon.png"), [this, &second](const FetchResult&) {
        fetcher().fetch(server.url("/logo.jpg"), [&second](const FetchResult& r) { second = r; });
    });
    // Two rounds are needed: the first tick delivers the icon and starts the logo, the second
    // delivers the logo.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(fetcher().waitUntilIdle(kWorkerLimit));
        clock.advance(16);
        loop.tick();
    }
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->ok) << second->error;
}

}  // namespace
}  // namespace reel
