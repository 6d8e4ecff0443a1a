#include "kit/api/GameSettings.h"
#include "kit/api/KitFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace kh {
namespace {

using test::KitFixture;

struct SettingCase {
    const char* name;
    std::function<bool()> read;
    const char* field;
    bool fallback;
};

std::ostream& operator<<(std::ostream& os, const SettingCase& c) {
    return os << c.name;
}

class GameSettingsTest : public KitFixture, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(GameSettingsTest, WithoutTheHostTheChildFriendlyDefaultHolds) {
    EXPECT_EQ(GetParam().read(), GetParam().fallback);
    EXPECT_EQ(host.count("PLUMTOY_GAME_SETTINGS"), 0u) << "asked before the host was found";
}

TEST_P(GameSettingsTest, TheHostsFlagIsReadAtEachAsking) {
    const SettingCase& c = GetParam();
    host.answers["PLUMTOY_GAME_SETTINGS"] = reel::Value::record({{c.field, !c.fallback}});
    installHost();
    EXPECT_EQ(c.read(), !c.fallback);
    host.answers["PLUMTOY_GAME_SETTINGS"] = reel::Value::record({{c.field, c.fallback}});
    EXPECT_EQ(c.read(), c.fallback);
}

TEST_P(GameSettingsTest, StrangeAnswersKeepTheDefault) {
    const SettingCase& c = GetParam();
    installHost();
    for (const reel::Value& answer :
         {reel::Value(), reel::Value(true), reel::Value::list({false}),
          reel::Value::record({{c.field, "no"}}), reel::Value::record({{c.field, 0}}),
          reel::Value::record({{"other", !c.fallback}})}) {
        host.answers["PLUMTOY_GAME_SETTINGS"] = answer;
        EXPECT_EQ(c.read(), c.fallback) << answer.debugString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    EverySetting, GameSettingsTest,
    ::testing::Values(
        SettingCase{"parentalGate", [] { return GameSettings::parentalGate(); }, "parentalGate",
                    true},
        SettingCase{"embedUIAds", [] { return GameSettings::embedUIAds(); }, "embedUIAds", false},
        SettingCase{"returnAfterFailedLoad", [] { return GameSettings::returnAfterFailedLoad(); },
                    "returnAfterFailedLoad", true},
        SettingCase{"finishedLevelMarks", [] { return GameSettings::finishedLevelMarks(); },
                    "finishedLevelMarks", true}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace kh
