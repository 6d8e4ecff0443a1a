#include "kit/api/ConfigData.h"
#include "kit/api/GameError.h"
#include "kit/api/KitFixture.h"
#include "support/CaseName.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kh {
namespace {

using test::KitFixture;

class ConfigDataTest : public KitFixture {
  protected:
    // The handler the shared object handed to the host.
    reel::Value handler() {
        return host.last("PLUMTOY_REMOTE_CONFIG_COMPLETE_CB").args.get("handler");
    }
    void deliver(const reel::Value& record) { handler().call({record}); }

    void SetUp() override {
        KitFixture::SetUp();
        ConfigData::instance().addEventListener(ConfigData::COMPLETE,
                                                [this](reel::Event&) { ++completions; });
        installHost();
        advance(100);
        ASSERT_TRUE(handler().isCallable());
    }

    int completions = 0;
};

TEST_F(ConfigDataTest, DefaultsUntilTheFirstDelivery) {
    const ConfigData& c = ConfigData::instance();
    EXPECT_FALSE(c.isRemoteData());
    EXPECT_EQ(c.shortcutName(), "Free Games");
    EXPECT_EQ(c.shortcutLink(), ConfigData::DEFAULT_SHORTCUT_LINK);
    EXPECT_EQ(c.miniGameLink(), std::nullopt);
    EXPECT_EQ(c.miniGameLogo(), std::nullopt);
    EXPECT_EQ(c.adDataURL(), std::nullopt);
    EXPECT_EQ(c.shortcutLogo(), std::nullopt);
    EXPECT_EQ(c.shortcutIcon(), std::nullopt);
    EXPECT_EQ(host.count("PLUMTOY_REMOTE_CONFIG_COMPLETE_CB"), 1u)
        << "the shared object registers once";
}

TEST_F(ConfigDataTest, FullDeliveryCopiesEveryField) {
    deliver(reel::Value::record({{"mgLink", "https://mg/link"},
                                 {"mgLogo", "https://mg/logo.png"},
                                 {"adData", "https://ad/data"},
                                 {"scLogo", "https://sc/logo.png"},
                                 {"scLink", "https://sc/link"},
                                 {"scName", "More Fun"},
                                 {"scIcon", reel::Bytes{0x89, 0x50}}}));
    const ConfigData& c = ConfigData::instance();
    EXPECT_TRUE(c.isRemoteData());
    EXPECT_EQ(c.miniGameLink(), "https://mg/link");
    EXPECT_EQ(c.miniGameLogo(), "https://mg/logo.png");
    EXPECT_EQ(c.adDataURL(), "https://ad/data");
    EXPECT_EQ(c.shortcutLogo(), "https://sc/logo.png");
    EXPECT_EQ(c.shortcutLink(), "https://sc/link");
    EXPECT_EQ(c.shortcutName(), "More Fun");
    EXPECT_EQ(c.shortcutIcon(), (reel::Bytes{0x89, 0x50}));
    EXPECT_EQ(completions, 1);
}

TEST_F(ConfigDataTest, MiniGameFieldsAreClearedShortcutFieldsKeptWhenMissingOrEmpty) {
    deliver(reel::Value::record({{"mgLink", "https://mg/link"},
                                 {"mgLogo", "https://mg/logo.png"},
                                 {"scName", "More Fun"},
                                 {"scLink", "https://sc/link"}}));
    deliver(reel::Value::record(
        {{"mgLogo", "https://mg/new.png"}, {"scName", ""}, {"scIcon", reel::Bytes{}}}));
    const ConfigData& c = ConfigData::instance();
    EXPECT_EQ(c.miniGameLink(), std::nullopt) << "a missing mgLink clears an earlier one";
    EXPECT_EQ(c.miniGameLogo(), "https://mg/new.png");
    EXPECT_EQ(c.shortcutName(), "More Fun") << "an empty scName keeps the value";
    EXPECT_EQ(c.shortcutLink(), "https://sc/link");
    EXPECT_EQ(c.shortcutIcon(), std::nullopt);
    EXPECT_EQ(completions, 2);
}

TEST_F(ConfigDataTest, RecordWithoutScNameKeepsTheDefaultName) {
    deliver(reel::Value::record({{"mgLink", "https://mg/link"}}));
    EXPECT_EQ(ConfigData::instance().shortcutName(), "Free Games");
    EXPECT_EQ(ConfigData::instance().shortcutLink(), ConfigData::DEFAULT_SHORTCUT_LINK);
}

// Deliveries that carry nothing usable: the flag is set, listeners hear of it, no field
// changes, nothing breaks.
class EmptyDeliveryTest : public ConfigDataTest,
                          public ::testing::WithParamInterface<reel::Value> {};

TEST_P(EmptyDeliveryTest, SetsTheFlagAndAnnouncesWithFieldsUnchanged) {
    deliver(GetParam());
    const ConfigData& c = ConfigData::instance();
    EXPECT_TRUE(c.isRemoteData());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(c.shortcutName(), "Free Games");
    EXPECT_EQ(c.miniGameLink(), std::nullopt);
}

// After a full delivery too: an empty one must not be read as a record whose mini-game
// fields are missing (which would clear them).
TEST_P(EmptyDeliveryTest, KeepsEveryFieldOfAnEarlierDelivery) {
    deliver(reel::Value::record({{"mgLink", "https://mg/link"},
                                 {"mgLogo", "https://mg/logo.png"},
                                 {"adData", "https://ad/data"},
                                 {"scLogo", "https://sc/logo.png"},
                                 {"scLink", "https://sc/link"},
                                 {"scName", "More Fun"},
                                 {"scIcon", reel::Bytes{0x89, 0x50}}}));
    deliver(GetParam());
    const ConfigData& c = ConfigData::instance();
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(c.miniGameLink(), "https://mg/link");
    EXPECT_EQ(c.miniGameLogo(), "https://mg/logo.png");
    EXPECT_EQ(c.adDataURL(), "https://ad/data");
    EXPECT_EQ(c.shortcutLogo(), "https://sc/logo.png");
    EXPECT_EQ(c.shortcutLink(), "https://sc/link");
    EXPECT_EQ(c.shortcutName(), "More Fun");
    EXPECT_EQ(c.shortcutIcon(), (reel::Bytes{0x89, 0x50}));
}

INSTANTIATE_TEST_SUITE_P(NotARecord, EmptyDeliveryTest,
                         ::testing::Values(reel::Value(), reel::Value("mgLink"), reel::Value(7),
                                           reel::Value::list({reel::Value::record()})),
                         kh::test::ValueCaseName());

TEST_F(ConfigDataTest, FieldsOfTheWrongKindCountAsMissing) {
    deliver(reel::Value::record({{"mgLink", 5},
                                 {"mgLogo", reel::Value::record()},
                                 {"scName", 12},
                                 {"scLink", true},
                                 {"scLogo", reel::Bytes{1}},
                                 {"scIcon", "not bytes"}}));
    const ConfigData& c = ConfigData::instance();
    EXPECT_EQ(c.miniGameLink(), std::nullopt);
    EXPECT_EQ(c.miniGameLogo(), std::nullopt);
    EXPECT_EQ(c.shortcutName(), "Free Games");
    EXPECT_EQ(c.shortcutLink(), ConfigData::DEFAULT_SHORTCUT_LINK);
    EXPECT_EQ(c.shortcutLogo(), std::nullopt);
    EXPECT_EQ(c.shortcutIcon(), std::nullopt);
    EXPECT_EQ(completions, 1);
}

TEST_F(ConfigDataTest, BuildingASecondObjectIsRefused) {
    try {
        ConfigData second;
        FAIL() << "a second object was built";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "Please use static instance property");
    }
}

TEST_F(ConfigDataTest, HandlerOfAResetObjectDoesNothing) {
    reel::Value old = handler();
    ConfigData::reset();
    old.call({reel::Value::record({{"scName", "Stale"}})});
    EXPECT_EQ(ConfigData::instance().shortcutName(), "Free Games");
    EXPECT_FALSE(ConfigData::instance().isRemoteData());
}

}  // namespace
}  // namespace kh
