/*
 * Checks what GameInfo derives from a device's description, size, density, locale and application
 * descriptor. Most tests hand these facts to GameInfo::init and then read the static getters; some
 * near the end leave the facts out, so that init takes them from the platform the fixture builds.
 * What init stores is static and the first init wins, so a test that needs another one to count
 * calls GameInfo::reset first. Debug mode also reaches the data store and the host, which the last
 * two tests cover.
 */
#include "data/IO.h"
#include "kit/layout/GameInfo.h"
#include "kit/layout/LayoutFixture.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace kh {
namespace {

using Facts = GameInfo::DeviceFacts;

// The version stands before the aspect ratio in this text, while init looks for the aspect ratio
// first. Both are expected to be found, so a lookup must not simply go on from the last match.
const char* const kDescriptor =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<application xmlns=\"http://ns.adobe.com/air/application/33.1\">\n"
    "  <id>com.plumtoy.kittyheart</id>\n"
    "  <versionNumber>1.4.2</versionNumber>\n"
    "  <initialWindow><aspectRatio>portrait</aspectRatio></initialWindow>\n"
    "</application>\n";

Facts phone(double dpi, double w = 1080, double h = 1920) {
    return Facts{"Android 13", w, h, dpi, "en_US", kDescriptor};
}

using test::LayoutFixture;

// Density classes off iOS by dots per inch.
class DensityClassTest : public LayoutFixture,
                         public ::testing::WithParamInterface<std::pair<double, double>> {};

TEST_P(DensityClassTest, FactorByDensity) {
    GameInfo::init(nullptr, 375, 512, false, phone(GetParam().first));
    EXPECT_DOUBLE_EQ(GameInfo::dpiScaleFactor(), GetParam().second);
}

// The pairs sit on both sides of each limit, because the limits do not all belong to the same
// side. 200 and 280 open the higher class (199 gives 1, 200 gives 1.5), while 320 and 480 still
// close the lower one (320 gives 2, 321 gives 3).
INSTANTIATE_TEST_SUITE_P(Boundaries, DensityClassTest,
                         ::testing::Values(std::pair{120.0, 1.0}, std::pair{199.0, 1.0},
                                           std::pair{200.0, 1.5}, std::pair{279.0, 1.5},
                                           std::pair{280.0, 2.0}, std::pair{320.0, 2.0},
                                           std::pair{321.0, 3.0}, std::pair{480.0, 3.0},
                                           std::pair{481.0, 4.0}, std::pair{640.0, 4.0},
                                           // The densest phones stay in the 640 class.
                                           std::pair{641.0, 4.0}, std::pair{806.0, 4.0}),
                         [](const auto& c) { return kh::test::caseNameOf(c.param.first); });

struct IOSCase {
    const char* os;
    double dpi;
    double factor;
};

class IOSDensityTest : public LayoutFixture, public ::testing::WithParamInterface<IOSCase> {};

// The iPad descriptions also contain "iPhone OS", so the iPad has to be recognised by its own name
// and win over the phone. The same 326 dpi shows it: 2 for iPhone14,2 but 3 for iPad7,11.
TEST_P(IOSDensityTest, FactorFromThePointsPerInchOfTheFamily) {
    const IOSCase c = GetParam();
    GameInfo::init(nullptr, 375, 512, false, Facts{c.os, 1536, 2048, c.dpi, "en", kDescriptor});
    EXPECT_TRUE(GameInfo::isiOS());
    EXPECT_DOUBLE_EQ(GameInfo::dpiScaleFactor(), c.factor);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, IOSDensityTest,
    ::testing::Values(IOSCase{"iPhone OS 16.4 iPhone14,2", 326, 2},
                      IOSCase{"iPhone OS 16.4 iPhone15,3", 460, 3},
                      IOSCase{"iPhone OS 9.1 iPod7,1", 326, 2},
                      IOSCase{"iPhone OS 16.4 iPad13,4", 264, 2},
                      IOSCase{"iPhone OS 16.4 iPad7,11", 326, 3},
                      // Neither family named: the factor stays 1 whatever the density.
                      IOSCase{"iTouch OS", 326, 1}),
    kh::test::caseNameBy(&IOSCase::os));

// The two flags are separate answers, not a choice of one: Linux and Android are neither.
struct FamilyCase {
    const char* os;
    bool isPC;
    bool isiOS;
};

class PlatformFamilyTest : public LayoutFixture,
                           public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(PlatformFamilyTest, FamilyFromTheOsDescriptionInAnyCase) {
    const FamilyCase c = GetParam();
    GameInfo::init(nullptr, 375, 512, false, Facts{c.os, 1080, 1920, 420, "en", kDescriptor});
    EXPECT_EQ(GameInfo::isPC(), c.isPC) << c.os;
    EXPECT_EQ(GameInfo::isiOS(), c.isiOS) << c.os;
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, PlatformFamilyTest,
    ::testing::Values(FamilyCase{"Windows 10", true, false}, FamilyCase{"WINDOWS XP", true, false},
                      FamilyCase{"Mac OS 13.2", true, false}, FamilyCase{"MACOS", true, false},
                      FamilyCase{"Linux 6.1.0", false, false},
                      FamilyCase{"Android 13", false, false},
                      FamilyCase{"iPhone OS 16.4 iPhone14,2", false, true},
                      FamilyCase{"IPAD OS 17", false, true}, FamilyCase{"ITOUCH", false, true}),
    kh::test::caseNameBy(&FamilyCase::os));

// The expected width and height are the ones after orientation, not as the device reports them,
// and the test derives the expected stretch from them: 1080 / 375 = 2.88 across for the portrait
// phone.
struct ScreenCase {
    const char* label;
    Facts facts;
    double width;
    double height;
    bool isPC;
    bool isPad;
};

// GoogleTest prints a failing parameter through this operator instead of as raw bytes. It has to
// stay in the namespace of ScreenCase to be found.
std::ostream& operator<<(std::ostream& os, const ScreenCase& c) {
    return os << c.label;
}

class ScreenTest : public LayoutFixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenTest, OrientedScreenStretchAndPad) {
    const ScreenCase& c = GetParam();
    GameInfo::init(nullptr, 375, 512, false, c.facts);
    EXPECT_EQ(GameInfo::isPC(), c.isPC);
    EXPECT_DOUBLE_EQ(GameInfo::screenWidth(), c.width);
    EXPECT_DOUBLE_EQ(GameInfo::screenHeight(), c.height);
    EXPECT_DOUBLE_EQ(GameInfo::stageScaleX(), c.width / 375);
    EXPECT_DOUBLE_EQ(GameInfo::stageScaleY(), c.height / 512);
    EXPECT_EQ(GameInfo::isPad(), c.isPad);
    EXPECT_DOUBLE_EQ(GameInfo::screenScaleFactor(), c.isPad ? 1.3 : 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, ScreenTest,
    ::testing::Values(
        ScreenCase{"portraitFromLandscapeReport", phone(420, 1920, 1080), 1080, 1920, false, false},
        ScreenCase{"landscapeWithoutAspectRatio",
                   Facts{"Android 13", 1080, 1920, 420, "en", "<id>a.b</id>"}, 1920, 1080, false,
                   false},
        ScreenCase{"landscapeForOtherAspectRatio",
                   Facts{"Android 13", 1080, 1920, 420, "en",
                         "<id>a.b</id><aspectRatio>landscape</aspectRatio>"},
                   1920, 1080, false, false},
        ScreenCase{"landscapeWithoutDescriptor",
                   Facts{"Android 13", 1080, 1920, 420, "en", std::nullopt}, 1920, 1080, false,
                   false},
        ScreenCase{"windowsUsesTheDesignSize",
                   Facts{"Windows 10", 2560, 1440, 96, "en", kDescriptor}, 375, 512, true, false},
        ScreenCase{"macUsesTheDesignSize", Facts{"Mac OS 13.2", 2560, 1600, 96, "en", kDescriptor},
                   375, 512, true, false},
        ScreenCase{"tablet", Facts{"Android 12", 1620, 2160, 264, "en", kDescriptor}, 1620, 2160,
                   false, true},
        // 320 x 600 px at 100 dpi is a diagonal of exactly 6.8 inches: not a pad.
        ScreenCase{"diagonalOfExactlyTheLimit", phone(100, 320, 600), 320, 600, false, false},
        ScreenCase{"diagonalJustAboveTheLimit", phone(100, 321, 600), 321, 600, false, true}),
    [](const auto& row) { return std::string(row.param.label); });

struct DescriptorCase {
    const char* label;
    const char* os;
    std::optional<std::string> descriptor;
    std::optional<std::string> id;
    std::optional<std::string> aspect;
    std::optional<std::string> version;
};

std::ostream& operator<<(std::ostream& os, const DescriptorCase& c) {
    return os << c.label;
}

class DescriptorTest : public LayoutFixture,
                       public ::testing::WithParamInterface<DescriptorCase> {};

// The entries are looked up one after another, id, aspect ratio, version, and the first one not
// found ends the reading. What was found before is kept and the rest stays null, even if it is in
// the text: without an aspect ratio the id is still air.x.y, but version 2.0 is not reported.
TEST_P(DescriptorTest, EntriesReadInOrder) {
    const DescriptorCase& c = GetParam();
    GameInfo::init(nullptr, 375, 512, false, Facts{c.os, 1080, 1920, 420, "en", c.descriptor});
    EXPECT_EQ(GameInfo::appPackageID(), c.id);
    EXPECT_EQ(GameInfo::appAspectRatio(), c.aspect);
    EXPECT_EQ(GameInfo::appVersion(), c.version);
}

// Off iOS the id gets the prefix "air.", on iOS it is taken as written. An id that is never closed
// counts as missing and so leaves all three null. Of repeated entries the first one counts, up to
// its nearest closing tag.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, DescriptorTest,
    ::testing::Values(
        DescriptorCase{"fullOffIOS", "Android 13", kDescriptor, "air.com.plumtoy.kittyheart",
                       "portrait", "1.4.2"},
        DescriptorCase{"fullOnIOS", "iPhone OS 16.4 iPhone14,2", kDescriptor,
                       "com.plumtoy.kittyheart", "portrait", "1.4.2"},
        DescriptorCase{"withoutVersion", "Android 13",
                       "<id>x.y</id><aspectRatio>portrait</aspectRatio>", "air.x.y", "portrait",
                       std::nullopt},
        DescriptorCase{"withoutId", "Android 13",
                       "<versionNumber>1</versionNumber><aspectRatio>portrait</aspectRatio>",
                       std::nullopt, std::nullopt, std::nullopt},
        DescriptorCase{"withoutAspectRatio", "Android 13",
                       "<id>x.y</id><versionNumber>2.0</versionNumber>", "air.x.y", std::nullopt,
                       std::nullopt},
        DescriptorCase{"unclosedId", "Android 13", "<id>x.y<versionNumber>2.0</versionNumber>",
                       std::nullopt, std::nullopt, std::nullopt},
        DescriptorCase{"firstOfEachAndShortestMatch", "Android 13",
                       "<id>first</id><id>second</id><aspectRatio>portrait</aspectRatio>"
                       "<versionNumber>3</versionNumber><versionNumber>4</versionNumber>",
                       "air.first", "portrait", "3"},
        DescriptorCase{"unreadable", "Android 13", std::nullopt, std::nullopt, std::nullopt,
                       std::nullopt}),
    [](const auto& row) { return std::string(row.param.label); });

using GameInfoTest = LayoutFixture;

// Holds only while no init is in effect, so what an earlier test set must be gone by now.
TEST_F(GameInfoTest, DefaultsBeforeInit) {
    EXPECT_EQ(GameInfo::stage(), nullptr);
    EXPECT_FALSE(GameInfo::isPC());
    EXPECT_FALSE(GameInfo::debug());
    EXPECT_DOUBLE_EQ(GameInfo::stageScaleX(), 1);
    EXPECT_DOUBLE_EQ(GameInfo::dpiScaleFactor(), 1);
    EXPECT_EQ(GameInfo::appPackageID(), std::nullopt);
}

// 1200 x 1600 px has a diagonal of 2000 px, at 200 dpi exactly 10 inches. The locale is written
// with a hyphen here; the next test has other spellings.
TEST_F(GameInfoTest, DiagonalInInchesAndLocale) {
    GameInfo::init(nullptr, 375, 512, false,
                   Facts{"Android", 1200, 1600, 200, "zh-CN", kDescriptor});
    EXPECT_DOUBLE_EQ(GameInfo::screenSizeInInch(), 10);
    EXPECT_TRUE(GameInfo::isCN());
    EXPECT_DOUBLE_EQ(GameInfo::stageOriginalWidth(), 375);
    EXPECT_DOUBLE_EQ(GameInfo::stageOriginalHeight(), 512);
}

TEST_F(GameInfoTest, LocaleNamesChinaInAnyCase) {
    for (const char* locale : {"zh_cn", "ZH_CN", "cn"}) {
        // Without the reset only the first locale would count, since init does nothing once one
        // has taken effect.
        GameInfo::reset();
        GameInfo::init(nullptr, 375, 512, false,
                       Facts{"Android", 1080, 1920, 420, locale, kDescriptor});
        EXPECT_TRUE(GameInfo::isCN()) << locale;
    }
    GameInfo::reset();
    GameInfo::init(nullptr, 375, 512, false, phone(420));
    EXPECT_FALSE(GameInfo::isCN());
}

TEST_F(GameInfoTest, SecondInitChangesNothing) {
    GameInfo::init(nullptr, 375, 512, false, phone(420));
    IO::writeData("TIP__ring", true);
    // These values differ from the first call in every fact checked below, so any of them taken
    // over would show: the iPad at 264 dpi, for one, would give factor 2 and not 3. The store
    // entry is written between the two calls because a debug init that took effect would wipe it.
    GameInfo::init(nullptr, 750, 1024, true,
                   Facts{"iPhone OS 16.4 iPad7,11", 2048, 2732, 264, "zh_CN", "<id>other</id>"});
    EXPECT_FALSE(GameInfo::debug());
    EXPECT_FALSE(GameInfo::isiOS());
    EXPECT_FALSE(GameInfo::isCN());
    EXPECT_DOUBLE_EQ(GameInfo::stageOriginalWidth(), 375);
    EXPECT_DOUBLE_EQ(GameInfo::screenWidth(), 1080);
    EXPECT_EQ(GameInfo::appPackageID(), "air.com.plumtoy.kittyheart");
    EXPECT_DOUBLE_EQ(GameInfo::dpiScaleFactor(), 3);
    EXPECT_EQ(IO::readData("TIP__ring"), reel::Value(true)) << "a later debug init wipes nothing";
}

struct ProfileCase {
    const char* profile;
    double width;
    double height;
    bool isiOS;
    bool isPad;
    double dpiScaleFactor;
    const char* packageID;
};

class PlatformFactsTest : public LayoutFixture,
                          public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(PlatformFactsTest, InitReadsTheDeviceAndTheShippedDescriptor) {
    const ProfileCase& c = GetParam();
    // The temporary stream closes at the end of this statement, so the file is written out before
    // init reads it.
    std::ofstream(root / "app" / "application.xml") << kDescriptor;
    makePlatform(std::nullopt, c.profile);
    // With no facts given, init collects them itself, so the platform for the profile must be in
    // place by then.
    GameInfo::init(nullptr, 375, 512, false);
    EXPECT_DOUBLE_EQ(GameInfo::screenWidth(), c.width);
    EXPECT_DOUBLE_EQ(GameInfo::screenHeight(), c.height);
    EXPECT_EQ(GameInfo::isiOS(), c.isiOS);
    EXPECT_EQ(GameInfo::isPad(), c.isPad);
    EXPECT_DOUBLE_EQ(GameInfo::dpiScaleFactor(), c.dpiScaleFactor);
    EXPECT_EQ(GameInfo::appPackageID(), c.packageID);
    EXPECT_EQ(GameInfo::appVersion(), "1.4.2");
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, PlatformFactsTest,
    ::testing::Values(
        ProfileCase{"phone", 1080, 1920, false, false, 3, "air.com.plumtoy.kittyheart"},
        ProfileCase{"tablet", 1620, 2160, false, true, 1.5, "air.com.plumtoy.kittyheart"},
        ProfileCase{"iphone", 750, 1334, true, false, 2, "com.plumtoy.kittyheart"},
        ProfileCase{"ipad", 1536, 2048, true, true, 2, "com.plumtoy.kittyheart"}),
    [](const auto& row) { return std::string(row.param.profile); });

// No application.xml is written here, so there is no descriptor to read. The missing aspect ratio
// then decides the layout: the 1080 x 1920 phone becomes 1920 wide.
TEST_F(GameInfoTest, MissingDescriptorFileLeavesTheAppFieldsNull) {
    makePlatform(std::nullopt, "phone");
    GameInfo::init(nullptr, 375, 512, false);
    EXPECT_EQ(GameInfo::appPackageID(), std::nullopt);
    EXPECT_EQ(GameInfo::appAspectRatio(), std::nullopt);
    EXPECT_DOUBLE_EQ(GameInfo::screenWidth(), 1920) << "no aspect ratio lays out as landscape";
}

TEST_F(GameInfoTest, DebugByDefaultWipesTheStoreAndWarnsOnceTheHostIsThere) {
    IO::writeData("TIP__ring", true);
    // The debug argument is left out and defaults to true. The wipe happens within this call,
    // before the host is installed.
    GameInfo::init(nullptr, 375, 512);
    EXPECT_TRUE(GameInfo::debug());
    EXPECT_TRUE(IO::readData("TIP__ring").isNull());
    // The warning has to wait for the host, which comes only after init. The second, longer
    // advance gives a repeated warning time to show up in the counts.
    installHost();
    advance(100);
    advance(5000);
    EXPECT_EQ(host.count("PLUMTOY_SHOW_INFO"), 1u);
    EXPECT_EQ(host.count("PLUMTOY_BASE_ALERT"), 1u);
}

TEST_F(GameInfoTest, ReleaseKeepsTheStore) {
    IO::writeData("TIP__ring", true);
    GameInfo::init(nullptr, 375, 512, false, phone(420));
    EXPECT_EQ(IO::readData("TIP__ring"), reel::Value(true));
    installHost();
    advance(6000);
    EXPECT_EQ(host.count("PLUMTOY_SHOW_INFO"), 0u);
}

}  // namespace
}  // namespace kh
