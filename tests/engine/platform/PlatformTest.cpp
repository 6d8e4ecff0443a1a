#include "reel/core/Clock.h"
#include "reel/core/Loop.h"
#include "reel/platform/Platform.h"
#include "support/TempFolder.h"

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
        s.env = [](std::string_view name) -> std::optional<std::string> {
            return name == "LANG" ? std::optional<std::string>("zh_CN.UTF-8") : std::nullopt;
        };
        return s;
    }

    TempFolder data;
    TempFolder app;
    VirtualClock clock;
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
    EXPECT_EQ(platform.device().locale(), "zh-CN");
    EXPECT_NE(platform.device().applicationDescriptor().find("com.plumtoy.kitty"),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(data.path())) << "nothing is written before use";

    ASSERT_TRUE(platform.encryptedStore().isAvailable());
    EXPECT_TRUE(platform.encryptedStore().setItem("k", Bytes{1}));
    EXPECT_TRUE(std::filesystem::exists(data / "store.key"));
    SharedStore& shared = platform.sharedStore("__plumtoy__");
    EXPECT_EQ(&shared, &platform.sharedStore("__plumtoy__"));
    EXPECT_TRUE(shared.set("k", 1));
    EXPECT_TRUE(platform.files().writeFile("f.bin", Bytes{2}));
    EXPECT_TRUE(std::filesystem::exists(data / "f.bin"));
    std::string error;
    EXPECT_FALSE(platform.openExtension("com.plumtoy.baidupush", &error));
    EXPECT_NE(error.find((app / "extensions").string()), std::string::npos) << error;
}

TEST_F(PlatformTest, StoresReopenWithTheirEntries) {
    {
        Platform platform(settings(), loop);
        platform.encryptedStore().setItem("__plumtoy__TIP__a", Bytes{7});
        platform.sharedStore("__plumtoy__").set("__plumtoy__x", "y");
    }
    Platform platform(settings(), loop);
    EXPECT_EQ(platform.encryptedStore().getItem("__plumtoy__TIP__a").bytes, Bytes{7});
    EXPECT_EQ(platform.sharedStore("__plumtoy__").get("__plumtoy__x"), Value("y"));
}

TEST_F(PlatformTest, MissingDescriptorIsEmptyTextAndUnknownProfileIsRefused) {
    Platform platform(settings(), loop);
    EXPECT_TRUE(platform.device().applicationDescriptor().empty());
    EXPECT_TRUE(platform.device().profile().followsWindow);
    PlatformSettings s = settings();
    s.deviceProfile = "toaster";
    EXPECT_THROW(Platform(s, loop), std::invalid_argument);
}

}  // namespace
}  // namespace reel
