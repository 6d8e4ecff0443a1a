/*
 * Checks the values the app reports about its device and itself: screen size and density from
 * named profiles, a language code from environment variables, and the fields of an XML manifest.
 * Tables drive the profiles, the locales and the manifest errors, with one test body for each
 * table. The inputs are literals, and the environment is replaced by a lookup function, so the
 * locale results don't depend on the machine's own settings.
 */
#include "reel/platform/AppDescriptor.h"
#include "reel/platform/DeviceInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace reel {
namespace {

// The two inch limits bound the screen diagonal and must lie on one side of 6.8, where the table
// splits phones from tablets.
struct ProfileCase {
    const char* name;
    int width;
    int height;
    double dpi;
    const char* osPrefix;
    double minInches;
    double maxInches;
};

class DeviceProfiles : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(DeviceProfiles, ReportLikeTheDevice) {
    const ProfileCase& c = GetParam();
    auto profile = findDeviceProfile(c.name);
    // Stops the test here if the name is unknown, since the lines below dereference the result.
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->screenWidth, c.width);
    EXPECT_EQ(profile->screenHeight, c.height);
    EXPECT_DOUBLE_EQ(profile->dpi, c.dpi);
    EXPECT_TRUE(profile->osDescription.starts_with(c.osPrefix)) << profile->osDescription;
    EXPECT_FALSE(profile->followsWindow);
    // The diagonal decides phone or pad in the game's layout.
    const double inches = std::hypot(c.width / c.dpi, c.height / c.dpi);
    EXPECT_GT(inches, c.minInches);
    EXPECT_LT(inches, c.maxInches);
}

INSTANTIATE_TEST_SUITE_P(
    Named, DeviceProfiles,
    ::testing::Values(ProfileCase{"phone", 1080, 1920, 420, "Android", 4, 6.8},
                      ProfileCase{"tablet", 1620, 2160, 264, "Android", 6.8, 13},
                      ProfileCase{"iphone", 750, 1334, 326, "iPhone OS", 4, 6.8},
                      ProfileCase{"ipad", 1536, 2048, 264, "iPhone OS", 6.8, 13}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(DeviceProfile, DesktopFollowsTheWindowAndDescribesThisMachine) {
    auto desktop = findDeviceProfile("desktop");
    ASSERT_TRUE(desktop);
    EXPECT_TRUE(desktop->followsWindow);
    EXPECT_EQ(desktop->osDescription, desktopOsDescription());
    EXPECT_FALSE(desktop->osDescription.empty());
    EXPECT_FALSE(findDeviceProfile("nokia"));

    DeviceInfo device(*desktop, "en", "");
    device.setWindowMetrics(1500, 2048, 192);
    EXPECT_EQ(device.screenWidth(), 1500);
    EXPECT_EQ(device.screenHeight(), 2048);
    EXPECT_DOUBLE_EQ(device.dpi(), 192);
    // Left out, the density keeps its last value, 192.
    device.setWindowMetrics(800, 600);
    EXPECT_DOUBLE_EQ(device.dpi(), 192);
    // A width of 0 is not taken over, so the 800 from the call before stays.
    device.setWindowMetrics(0, 600);
    EXPECT_EQ(device.screenWidth(), 800);
}

TEST(DeviceProfile, FixedProfilesIgnoreTheWindow) {
    DeviceInfo phone(*findDeviceProfile("phone"), "en", "");
    // A profile that does not follow the window keeps its own size and density whatever the window
    // reports.
    phone.setWindowMetrics(400, 300, 96);
    EXPECT_EQ(phone.screenWidth(), 1080);
    EXPECT_DOUBLE_EQ(phone.dpi(), 420);
}

struct LocaleCase {
    // std::less<> lets find take the lookup's string_view without building a std::string first.
    std::map<std::string, std::string, std::less<>> vars;
    const char* expected;
};

class LocaleFromEnvironment : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleFromEnvironment, GivesTheLanguageCode) {
    const auto& vars = GetParam().vars;
    // An unset variable gives nullopt, which the code under test can tell from a variable set to
    // an empty text.
    const EnvLookup env = [&vars](std::string_view name) -> std::optional<std::string> {
        auto it = vars.find(name);
        return it == vars.end() ? std::nullopt : std::optional(it->second);
    };
    EXPECT_EQ(localeCodeFromEnvironment(env), GetParam().expected);
}

// LC_ALL and LC_MESSAGES each win over LANG. The encoding after the dot and the modifier after the
// @ are dropped, and so is the region, except for Chinese: "pt_BR" gives "pt" but "zh_CN.UTF-8"
// gives "zh-CN". C, POSIX and an empty environment fall back to "en".
INSTANTIATE_TEST_SUITE_P(
    Cases, LocaleFromEnvironment,
    ::testing::Values(LocaleCase{{{"LANG", "de_DE.UTF-8"}}, "de"},
                      LocaleCase{{{"LANG", "zh_CN.UTF-8"}}, "zh-CN"},
                      LocaleCase{{{"LANG", "zh_TW"}}, "zh-TW"}, LocaleCase{{{"LANG", "zh"}}, "zh"},
                      LocaleCase{{{"LANG", "fr_FR"}, {"LC_ALL", "ja_JP.eucJP"}}, "ja"},
                      LocaleCase{{{"LANG", "fr_FR"}, {"LC_MESSAGES", "pt_BR"}}, "pt"},
                      LocaleCase{{{"LANG", "C.UTF-8"}}, "en"},
                      LocaleCase{{{"LANG", "POSIX"}}, "en"},
                      LocaleCase{{{"LANG", "sr_RS@latin"}}, "sr"}, LocaleCase{{}, "en"}));

TEST(AppDescriptor, ReadsTheFieldsOfAPackagingManifest) {
    // The literal starts directly with the XML declaration, because XML allows nothing in front of
    // it, not even a line break. The spaces around the version must be trimmed, and the aspect
    // ratio is found although it sits one level deeper than the other two fields.
    const char* xml = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<!-- packaging manifest -->
<application xmlns="http://ns.adobe.com/air/application/3.2">
  <id>com.plumtoy.kittyheart</id>
  <versionNumber> 1.0.3 </versionNumber>
  <name>Kitty &amp; Heart</name>
  <initialWindow>
    <content>game.swf</content>
    <aspectRatio>portrait</aspectRatio>
    <fullScreen>true</fullScreen>
  </initialWindow>
  <icon/>
</application>)";
    std::string error;
    auto descriptor = AppDescriptor::parse(xml, &error);
    ASSERT_TRUE(descriptor) << error;
    EXPECT_EQ(descriptor->id, "com.plumtoy.kittyheart");
    EXPECT_EQ(descriptor->versionNumber, "1.0.3");
    EXPECT_EQ(descriptor->aspectRatio, "portrait");
}

// Both character references stand for the dot, as 46 is 2E in hexadecimal, and the CDATA section
// keeps its "<" as plain text. A missing aspect ratio gives an empty string and no error, and the
// error argument may be left out.
TEST(AppDescriptor, AspectRatioIsOptionalAndEntitiesAreDecoded) {
    auto descriptor = AppDescriptor::parse(
        "<application><id>a&#46;b&#x2E;c</id><versionNumber><![CDATA[2<3]]></versionNumber>"
        "</application>");
    ASSERT_TRUE(descriptor);
    EXPECT_EQ(descriptor->id, "a.b.c");
    EXPECT_EQ(descriptor->versionNumber, "2<3");
    EXPECT_EQ(descriptor->aspectRatio, "");
}

struct BadDescriptorCase {
    const char* name;
    const char* xml;
    const char* reason;  // part of the error text
};

class AppDescriptorFails : public ::testing::TestWithParam<BadDescriptorCase> {};

TEST_P(AppDescriptorFails, WithAClearReason) {
    std::string error;
    EXPECT_FALSE(AppDescriptor::parse(GetParam().xml, &error));
    // Only a part of the message is compared, so its wording may change around the expected words.
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppDescriptorFails,
    ::testing::Values(
        BadDescriptorCase{"Empty", "", "no root element"},
        BadDescriptorCase{"MissingId",
                          "<application><versionNumber>1</versionNumber></application>", "<id>"},
        BadDescriptorCase{"EmptyId",
                          "<application><id> </id><versionNumber>1</versionNumber></application>",
                          "<id>"},
        BadDescriptorCase{"MissingVersion", "<application><id>a</id></application>",
                          "<versionNumber>"},
        BadDescriptorCase{"Unclosed", "<application><id>a</id><versionNumber>1</versionNumber>",
                          "not closed"},
        BadDescriptorCase{"Mismatched", "<application><id>a</versionNumber></application>",
                          "does not match"},
        BadDescriptorCase{"TwoRoots", "<a><id>x</id></a><b/>", "more than one root"},
        BadDescriptorCase{"UnknownEntity", "<a><id>&nbsp;</id></a>", "unknown entity"},
        BadDescriptorCase{"BadAttribute", "<a x=1><id>a</id></a>", "quotes"},
        BadDescriptorCase{"TextOutside", "junk<a/>", "outside"},
        BadDescriptorCase{"LineNumber", "<a>\n<id>x</id>\n</b>", "line 3"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace reel
