/*
 * Builds the whole platform from one settings object and checks how its services share the disk.
 * The data folder holds the stores and, in a subfolder, the game's files, while the application
 * folder holds the descriptor and the extensions. Stores open on first use and not in the
 * constructor, so the tests put damaged or old files in place beforehand and look at the reports
 * afterwards. Reopening is tested by ending one Platform before the next one begins on the same
 * folder.
 */
#include "reel/core/Clock.h"
#include "reel/core/Loop.h"
#include "reel/platform/Platform.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace reel {
namespace {

class PlatformTest : public ::testing::Test {
  protected:
    PlatformSettings settings() const {
        PlatformSettings s;
        s.dataDir = data.path();
        s.appDir = app.path();
        // Only LANG is answered, so the environment of the machine running the tests has no
        // influence.
        s.env = [](std::string_view name) -> std::optional<std::string> {
            return name == "LANG" ? std::optional<std::string>("zh_CN.UTF-8") : std::nullopt;
        };
        return s;
    }

    TempFolder data;
    TempFolder app;
    VirtualClock clock;
    // The loop is declared outside the Platform that each test creates locally, and so outlives
    // it.
    Loop loop{clock};
};

TEST_F(PlatformTest, BuildsEveryServiceFromItsSettings) {
    writeAllBytes(app / "application.xml",
                  "<application><id>com.plumtoy.kitty</id><versionNumber>1.2</versionNumber>"
                  "</application>");
    PlatformSettings s = settings();
    s.deviceProfile = "ipad";
    Platform platform(s, loop);
    EXPECT_EQ(platform.device().screenWidth(), 1536);
    // "zh_CN.UTF-8" from LANG becomes "zh-CN": the encoding is dropped and the underscore turned
    // into a hyphen.
    EXPECT_EQ(platform.device().locale(), "zh-CN");
    EXPECT_NE(platform.device().applicationDescriptor().find("com.plumtoy.kitty"),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(data.path())) << "nothing is written before use";

    ASSERT_TRUE(platform.encryptedStore().isAvailable());
    EXPECT_TRUE(platform.encryptedStore().setItem("k", Bytes{1}));
    // The key file appears with the first use of the encrypted store. The check for an empty
    // folder above shows that it was not there before.
    EXPECT_TRUE(std::filesystem::exists(data / "store.key"));
    SharedStore& shared = platform.sharedStore("__plumtoy__");
    // Asking twice for the same name must give the same object, not a second one over the same
    // data.
    EXPECT_EQ(&shared, &platform.sharedStore("__plumtoy__"));
    EXPECT_TRUE(shared.set("k", 1));
    EXPECT_TRUE(platform.files().writeFile("f.bin", Bytes{2}));
    EXPECT_TRUE(std::filesystem::exists(data / "files" / "f.bin"));
    std::string error;
    EXPECT_FALSE(platform.openExtension("com.plumtoy.baidupush", &error));
    // The error names the folder searched, which shows that extensions are looked up below the
    // application folder.
    EXPECT_NE(error.find((app / "extensions").string()), std::string::npos) << error;
}

TEST_F(PlatformTest, StoresReopenWithTheirEntries) {
    {
        // This scope ends the first Platform, so what the second one finds can only have come from
        // disk.
        Platform platform(settings(), loop);
        platform.encryptedStore().setItem("__plumtoy__TIP__a", Bytes{7});
        platform.sharedStore("__plumtoy__").set("__plumtoy__x", "y");
    }
    Platform platform(settings(), loop);
    EXPECT_EQ(platform.encryptedStore().getItem("__plumtoy__TIP__a").bytes, Bytes{7});
    EXPECT_EQ(platform.sharedStore("__plumtoy__").get("__plumtoy__x"), Value("y"));
}

// A damaged key file is repaired when the store first opens, and said once.
TEST_F(PlatformTest, StoreRepairsAreReportedWhenTheStoreOpens) {
    // Neither file is usable: a key file of 33 bytes has the wrong length, and 4096 letters are
    // not an SQLite database.
    writeAllBytes(data / "store.key", std::string(33, 'k'));
    writeAllBytes(data / "shared-store.sqlite", std::string(4096, 'J'));
    std::vector<std::string> reports;
    PlatformSettings s = settings();
    s.storeReport = [&reports](std::string_view store, const StoreOpenReport& report) {
        reports.push_back(describeStoreReport(store, report));
    };
    Platform platform(s, loop);
    EXPECT_TRUE(reports.empty()) << "building a platform touches no file";
    ASSERT_TRUE(platform.encryptedStore().isAvailable());
    // The second access to each store must not report again, which is why exactly two reports are
    // expected below.
    platform.encryptedStore();
    ASSERT_TRUE(platform.sharedStore("__plumtoy__").isOpen());
    platform.sharedStore("__plumtoy__");
    ASSERT_EQ(reports.size(), 2u);
    // The name under which the damaged key was kept is taken from the store's own report, so the
    // expected text does not have to predict it.
    const auto keyAside = *platform.encryptedStore().openReport().keySetAside;
    EXPECT_EQ(reports[0], "encrypted store: the key file " + (data / "store.key").string() +
                              " is damaged and has no good second copy; kept as " +
                              keyAside.string() + "; a fresh key began");
    EXPECT_THAT(reports[1], ::testing::StartsWith("shared store: damaged database ("));
    EXPECT_THAT(reports[1], ::testing::EndsWith("; a fresh database began"));
}

TEST_F(PlatformTest, AStoreThatIsOffIsReportedWithWhereValuesGo) {
    // A folder placed where the database file belongs keeps the store from opening, without any
    // need to change permissions.
    std::filesystem::create_directories(data / "secure-store.sqlite");
    std::vector<std::string> reports;
    PlatformSettings s = settings();
    s.storeReport = [&reports](std::string_view store, const StoreOpenReport& report) {
        reports.push_back(describeStoreReport(store, report));
    };
    Platform platform(s, loop);
    // An unavailable store is still returned as an object and can be asked for its state. The
    // problem is told through the report and not by an exception.
    EXPECT_FALSE(platform.encryptedStore().isAvailable());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_THAT(reports[0], ::testing::StartsWith("encrypted store is off ("));
    EXPECT_THAT(reports[0], ::testing::EndsWith("; values go to the shared store instead"));
}

// Game files live in a folder of their own: no name of the game reaches a store's file.
TEST_F(PlatformTest, GameFilesCannotReachTheStoresFiles) {
    Platform platform(settings(), loop);
    ASSERT_TRUE(platform.encryptedStore().isAvailable());
    platform.encryptedStore().setItem("k", Bytes{1});
    // The real key file's bytes are taken before the game uses the same names, for the comparison
    // after the loop.
    const auto keyBefore = readAllBytes(data / "store.key");
    for (const char* name : {"store.key", "secure-store.sqlite", "shared-store.sqlite",
                             "host-notifications.json", "kittyheart.log"}) {
        EXPECT_TRUE(platform.files().writeFile(name, Bytes{'x'})) << name;
        EXPECT_TRUE(platform.files().deleteFile(name)) << name;
        // The second delete must find nothing. If it fell back to the private folder itself, where
        // older game files may still lie, it would remove the store's own file there.
        EXPECT_FALSE(platform.files().deleteFile(name)) << name;
    }
    EXPECT_EQ(readAllBytes(data / "store.key"), keyBefore);
    EXPECT_EQ(platform.encryptedStore().getItem("k").bytes, Bytes{1});
    EXPECT_EQ(platform.files().root(), data / "files");
}

// Files saved by the old layout, straight in the private folder, stay readable until the
// game writes or deletes them; the stores' files there are never taken for game files.
TEST_F(PlatformTest, GameFilesOfTheOldLayoutStayReadable) {
    std::filesystem::create_directories(data / "saves");
    writeAllBytes(data / "snapshot.png", "old picture");
    writeAllBytes(data / "saves" / "slot1.bin", "old save");
    // A key file of 32 bytes, unlike the 33 in the damaged case. It lies where old game files are
    // looked for, so it must be left out by its name.
    writeAllBytes(data / "store.key", std::string(32, 'k'));
    writeAllBytes(data / "kittyheart.log.1", "log");
    Platform platform(settings(), loop);
    PrivateFolder& files = platform.files();
    EXPECT_EQ(files.readFile("snapshot.png"),
              Bytes({'o', 'l', 'd', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}));
    EXPECT_TRUE(files.exists("saves/slot1.bin"));
    // The file exists on disk, yet it reads as missing to the game. Rotated logs are left out in
    // the same way as the stores' files.
    EXPECT_EQ(files.readFile("store.key"), std::nullopt);
    EXPECT_EQ(files.readFile("kittyheart.log.1"), std::nullopt);
    EXPECT_FALSE(files.deleteFile("store.key"));
    EXPECT_TRUE(std::filesystem::exists(data / "store.key"));

    // A write moves the name into the new folder for good; a delete removes the old copy.
    EXPECT_TRUE(files.writeFile("snapshot.png", Bytes{'n'}));
    // The old copy has to go with the write, or a later delete of the new file would bring the old
    // picture back.
    EXPECT_FALSE(std::filesystem::exists(data / "snapshot.png"));
    EXPECT_EQ(files.readFile("snapshot.png"), Bytes{'n'});
    EXPECT_TRUE(files.deleteFile("saves/slot1.bin"));
    // After the delete there is no copy in either place, and the name reads as missing.
    EXPECT_EQ(files.readFile("saves/slot1.bin"), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(data / "saves" / "slot1.bin"));
}

TEST_F(PlatformTest, MissingDescriptorIsEmptyTextAndUnknownProfileIsRefused) {
    Platform platform(settings(), loop);
    EXPECT_TRUE(platform.device().applicationDescriptor().empty());
    // Without a profile name in the settings, the screen follows the window.
    EXPECT_TRUE(platform.device().profile().followsWindow);
    PlatformSettings s = settings();
    s.deviceProfile = "toaster";
    // A misspelt profile stops the construction instead of quietly falling back to the default.
    EXPECT_THROW(Platform(s, loop), std::invalid_argument);
}

}  // namespace
}  // namespace reel
