#include "kit/api/API.h"
#include "kit/api/AdAPI.h"
#include "kit/api/AppWallAPI.h"
#include "kit/api/KitFixture.h"
#include "kit/api/UtilsAPI.h"
#include "support/CaseName.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kh {
namespace {

using test::KitFixture;
using ::testing::ElementsAre;

const reel::Value kHandler =
    reel::Value(reel::Function([](const reel::ValueList&) { return reel::Value(); }));

// One row per facade operation: what it sends and whether it waits for the host.
struct CommandCase {
    const char* label;
    std::function<void()> invoke;
    const char* command;
    reel::Value args;
    bool queued;
};

std::ostream& operator<<(std::ostream& os, const CommandCase& c) {
    return os << c.label;
}

std::vector<CommandCase> commandTable() {
    using reel::Value;
    return {
        {"platformID", [] { UtilsAPI::platformID(); }, "PLUMTOY_PLATFORM_ID", nullptr, false},
        {"isAmazon", [] { UtilsAPI::isAmazon(); }, "PLUMTOY_IS_AMAZON", nullptr, false},
        {"isTV", [] { UtilsAPI::isTV(); }, "PLUMTOY_IS_TV", nullptr, false},
        {"navigateToIndex", [] { UtilsAPI::navigateToIndex(); }, "PLUMTOY_MORE_GAME", nullptr,
         false},
        {"showInfo", [] { UtilsAPI::showInfo("hello"); }, "PLUMTOY_SHOW_INFO",
         Value::record({{"info", "hello"}, {"delay", 3000}}), true},
        {"showInfoDelay", [] { UtilsAPI::showInfo("hi", 500); }, "PLUMTOY_SHOW_INFO",
         Value::record({{"info", "hi"}, {"delay", 500}}), true},
        {"track",
         [] {
             UtilsAPI::track("ulevel_time", Value::record({{"id", "m"}}), true);
         },
         "PLUMTOY_GOOGLE_ANALYTICS",
         Value::record(
             {{"key", "ulevel_time"}, {"data", Value::record({{"id", "m"}})}, {"toRigKit", true}}),
         true},
        {"trackDefaults", [] { UtilsAPI::track("QB207_heart_1/Init"); }, "PLUMTOY_GOOGLE_ANALYTICS",
         Value::record({{"key", "QB207_heart_1/Init"}, {"data", nullptr}, {"toRigKit", false}}),
         true},
        {"showAppDetail", [] { UtilsAPI::showAppDetail("id42"); }, "PLUMTOY_SHOW_APP_DETAIL",
         Value::record({{"id", "id42"}}), false},
        {"vibrate", [] { UtilsAPI::vibrate(); }, "PLUMTOY_BASE_VIBRATE", nullptr, false},
        {"alertDefaults", [] { UtilsAPI::alert("T", "M"); }, "PLUMTOY_BASE_ALERT",
         Value::record({{"title", "T"},
                        {"message", "M"},
                        {"yesLabel", "YES"},
                        {"noLabel", nullptr},
                        {"handler", nullptr}}),
         true},
        {"alertFull", [] { UtilsAPI::alert("T", "M", "Ok", "No", kHandler); }, "PLUMTOY_BASE_ALERT",
         Value::record({{"title", "T"},
                        {"message", "M"},
                        {"yesLabel", "Ok"},
                        {"noLabel", "No"},
                        {"handler", kHandler}}),
         true},
        {"setLocalNotification",
         [] {
             UtilsAPI::setLocalNotification(101, 86400.5, "T", "M", "Go",
                                            Value::record({{"x", 1}}));
         },
         "PLUMTOY_BASE_ADD_LN",
         Value::record({{"id", 101},
                        {"seconds", 86400.5},
                        {"title", "T"},
                        {"message", "M"},
                        {"alertLabel", "Go"},
                        {"extraData", Value::record({{"x", 1}})}}),
         true},
        {"setLocalNotificationDefaults", [] { UtilsAPI::setLocalNotification(100, 60, "T", "M"); },
         "PLUMTOY_BASE_ADD_LN",
         Value::record({{"id", 100},
                        {"seconds", 60.0},
                        {"title", "T"},
                        {"message", "M"},
                        {"alertLabel", nullptr},
                        {"extraData", nullptr}}),
         true},
        {"getLocalNotificationData", [] { UtilsAPI::getLocalNotificationData(); },
         "PLUMTOY_BASE_GET_LN_DATA", nullptr, false},
        {"cancelLocalNotification", [] { UtilsAPI::cancelLocalNotification(102); },
         "PLUMTOY_BASE_CANCEL_LN", Value::record({{"id", 102}}), true},
        {"cancelAllLocalNotification", [] { UtilsAPI::cancelAllLocalNotification(); },
         "PLUMTOY_BASE_CANCEL_LN", nullptr, true},
        {"registerDeviceMessageCallback", [] { UtilsAPI::registerDeviceMessageCallback(kHandler); },
         "PLUMTOY_TV_MESSAGE_CB", Value::record({{"handler", kHandler}}), true},
        {"registerRemoteConfigCallback", [] { UtilsAPI::registerRemoteConfigCallback(kHandler); },
         "PLUMTOY_REMOTE_CONFIG_COMPLETE_CB", Value::record({{"handler", kHandler}}), true},
        {"createShortcut",
         [] {
             UtilsAPI::createShortcut("Free Games", "https://x.test/", reel::Bytes{1, 2});
         },
         "PLUMTOY_UTIL_CREATE_SHORTCUT",
         Value::record(
             {{"name", "Free Games"}, {"url", "https://x.test/"}, {"icon", reel::Bytes{1, 2}}}),
         true},
        {"showSceneChangeAd", [] { AdAPI::showSceneChangeAd(); }, "PLUMTOY_SHOW_SCENE_CHANGE_AD",
         nullptr, true},
        {"showEmbedUIAd", [] { AdAPI::showEmbedUIAd(); }, "PLUMTOY_SHOW_EMBED_UI_AD", nullptr,
         false},
        {"showBannerAd", [] { AdAPI::showBannerAd(); }, "PLUMTOY_SET_BANNER_AD_VISIBLE",
         Value::record({{"visible", true}}), true},
        {"hideBannerAd", [] { AdAPI::hideBannerAd(); }, "PLUMTOY_SET_BANNER_AD_VISIBLE",
         Value::record({{"visible", false}}), true},
        {"videoAdIsSet", [] { AdAPI::API_internal::videoAdIsSet(); }, "PLUMTOY_VIDEO_AD_IS_SET",
         nullptr, false},
        {"videoAdAvailable", [] { AdAPI::API_internal::videoAdAvailable(); },
         "PLUMTOY_VIDEO_AD_IS_READY", nullptr, false},
        {"showVideoAd", [] { AdAPI::API_internal::showVideoAd(); }, "PLUMTOY_SHOW_VIDEO_AD",
         nullptr, false},
        {"showLogo", [] { AppWallAPI::showLogo(); }, "PLUMTOY_SHOW_APP_STORE_LOGO", nullptr, false},
        {"hideLogo", [] { AppWallAPI::hideLogo(); }, "PLUMTOY_HIDE_APP_STORE_LOGO", nullptr, true},
        {"open", [] { AppWallAPI::open(); }, "PLUMTOY_OPEN_APP_STORE", nullptr, false},
        {"getData", [] { AppWallAPI::getData(); }, "PLUMTOY_GET_APP_STORE_DATA", nullptr, false},
    };
}

class CommandTableTest : public KitFixture, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandTableTest, SentWithItsRecordWhenTheHostIsThere) {
    const CommandCase& c = GetParam();
    installHost();
    advance(10);
    c.invoke();
    ASSERT_THAT(host.names(), ElementsAre(API::INIT_COMMAND, c.command));
    EXPECT_EQ(host.calls[1].args, c.args) << host.calls[1].args.debugString();
}

TEST_P(CommandTableTest, BeforeTheHostQueuedOrNeverMade) {
    const CommandCase& c = GetParam();
    c.invoke();
    installHost();
    advance(100);
    if (c.queued) {
        ASSERT_THAT(host.names(), ElementsAre(API::INIT_COMMAND, c.command));
        EXPECT_EQ(host.calls[1].args, c.args);
    } else {
        EXPECT_THAT(host.names(), ElementsAre(API::INIT_COMMAND));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, CommandTableTest, ::testing::ValuesIn(commandTable()),
                         [](const auto& row) { return std::string(row.param.label); });

using NotReadyTest = KitFixture;

TEST_F(NotReadyTest, QueriesAnswerTheirNotReadyValues) {
    EXPECT_EQ(UtilsAPI::platformID(), std::nullopt);
    EXPECT_FALSE(UtilsAPI::isAmazon());
    EXPECT_FALSE(UtilsAPI::isTV());
    EXPECT_TRUE(UtilsAPI::getLocalNotificationData().isNull());
    EXPECT_FALSE(AdAPI::showEmbedUIAd(0));
    EXPECT_FALSE(AdAPI::API_internal::videoAdIsSet());
    EXPECT_FALSE(AdAPI::API_internal::videoAdAvailable());
    EXPECT_FALSE(AdAPI::API_internal::showVideoAd());
    EXPECT_TRUE(AppWallAPI::getData().isNull());
}

using AnswerTest = KitFixture;

TEST_F(AnswerTest, AnswersOfTheExpectedKindArePassedOn) {
    const reel::Value apps =
        reel::Value::list({reel::Value::record({{"icon", "https://i/1.png"}})});
    const reel::Value notes = reel::Value::record({{"100", true}});
    host.answers = {{"PLUMTOY_PLATFORM_ID", "store-42"},
                    {"PLUMTOY_IS_AMAZON", true},
                    {"PLUMTOY_IS_TV", true},
                    {"PLUMTOY_BASE_GET_LN_DATA", notes},
                    {"PLUMTOY_SHOW_EMBED_UI_AD", true},
                    {"PLUMTOY_VIDEO_AD_IS_SET", true},
                    {"PLUMTOY_GET_APP_STORE_DATA", apps}};
    installHost();
    EXPECT_EQ(UtilsAPI::platformID(), "store-42");
    EXPECT_TRUE(UtilsAPI::isAmazon());
    EXPECT_TRUE(UtilsAPI::isTV());
    EXPECT_EQ(UtilsAPI::getLocalNotificationData(), notes);
    EXPECT_TRUE(AdAPI::showEmbedUIAd(0));
    EXPECT_TRUE(AdAPI::API_internal::videoAdIsSet());
    EXPECT_FALSE(AdAPI::API_internal::videoAdAvailable()) << "no answer counts as false";
    EXPECT_EQ(AppWallAPI::getData(), apps);
}

TEST_F(AnswerTest, AnswersOfAnotherKindGiveTheNotReadyValue) {
    host.answers = {{"PLUMTOY_PLATFORM_ID", 42},
                    {"PLUMTOY_IS_AMAZON", "yes"},
                    {"PLUMTOY_IS_TV", 1},
                    {"PLUMTOY_BASE_GET_LN_DATA", reel::Value::list({1})},
                    {"PLUMTOY_SHOW_EMBED_UI_AD", "true"},
                    {"PLUMTOY_SHOW_VIDEO_AD", reel::Value::record()},
                    {"PLUMTOY_GET_APP_STORE_DATA", reel::Value::record({{"icon", "x"}})}};
    installHost();
    EXPECT_EQ(UtilsAPI::platformID(), std::nullopt);
    EXPECT_FALSE(UtilsAPI::isAmazon());
    EXPECT_FALSE(UtilsAPI::isTV());
    EXPECT_TRUE(UtilsAPI::getLocalNotificationData().isNull());
    EXPECT_FALSE(AdAPI::showEmbedUIAd(0));
    EXPECT_FALSE(AdAPI::API_internal::showVideoAd());
    EXPECT_TRUE(AppWallAPI::getData().isNull());
}

class EmbedAdThrottleTest : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        host.answers["PLUMTOY_SHOW_EMBED_UI_AD"] = true;
        installHost();
    }
    std::size_t sent() const { return host.count("PLUMTOY_SHOW_EMBED_UI_AD"); }
};

TEST_F(EmbedAdThrottleTest, IntervalZeroLetsEveryRequestThrough) {
    EXPECT_TRUE(AdAPI::showEmbedUIAd(0));
    EXPECT_TRUE(AdAPI::showEmbedUIAd(0));
    EXPECT_EQ(sent(), 2u);
}

TEST_F(EmbedAdThrottleTest, DefaultIntervalHoldsBackForTenSeconds) {
    EXPECT_TRUE(AdAPI::showEmbedUIAd());
    advance(9990);
    EXPECT_FALSE(AdAPI::showEmbedUIAd());
    EXPECT_EQ(sent(), 1u);
    advance(10);
    EXPECT_TRUE(AdAPI::showEmbedUIAd());
    EXPECT_EQ(sent(), 2u);
}

TEST_F(EmbedAdThrottleTest, ThrottledRequestDoesNotRestartTheInterval) {
    EXPECT_TRUE(AdAPI::showEmbedUIAd(1000));
    advance(600);
    EXPECT_FALSE(AdAPI::showEmbedUIAd(1000));
    advance(400);
    EXPECT_TRUE(AdAPI::showEmbedUIAd(1000));
}

// Nothing was let through yet: the first request passes at game time 0 for intervals up
// to 30000 ms.
class FirstEmbedAdTest : public EmbedAdThrottleTest,
                         public ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(FirstEmbedAdTest, FirstRequestAtStart) {
    EXPECT_EQ(AdAPI::showEmbedUIAd(GetParam().first), GetParam().second);
    EXPECT_EQ(sent(), GetParam().second ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Intervals, FirstEmbedAdTest,
                         ::testing::Values(std::pair{0, true}, std::pair{10000, true},
                                           std::pair{30000, true}, std::pair{30001, false}),
                         [](const auto& c) {
                             return std::to_string(c.param.first) +
                                    (c.param.second ? "_true" : "_false");
                         });

using BannerTest = KitFixture;

TEST_F(BannerTest, FlagFollowsTheLastRequestBeforeTheHostActs) {
    EXPECT_FALSE(AdAPI::bannerAdIsVisible());
    AdAPI::showBannerAd();
    EXPECT_TRUE(AdAPI::bannerAdIsVisible());
    AdAPI::hideBannerAd();
    EXPECT_FALSE(AdAPI::bannerAdIsVisible());
    EXPECT_TRUE(host.calls.empty());

    installHost();
    advance(100);
    ASSERT_THAT(host.names(), ElementsAre(API::INIT_COMMAND, "PLUMTOY_SET_BANNER_AD_VISIBLE",
                                          "PLUMTOY_SET_BANNER_AD_VISIBLE"));
    EXPECT_EQ(host.calls[1].args.get("visible"), reel::Value(true));
    EXPECT_EQ(host.calls[2].args.get("visible"), reel::Value(false));
}

}  // namespace
}  // namespace kh
