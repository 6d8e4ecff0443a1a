/*
 * Checks where pictures are saved and what is written there. A temporary folder plays the home
 * folder and a map plays the environment, so the user's real settings and pictures take no part.
 * Each call to library() builds a new PhotoLibrary, which therefore sees the folders and variables
 * as the test has arranged them up to then.
 */
#include "TestPictures.h"
#include "reel/platform/ImageCodec.h"
#include "reel/platform/PhotoLibrary.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>

namespace reel {
namespace {

class PhotoLibraryTest : public ::testing::Test {
  protected:
    PhotoLibraryTest() { vars["HOME"] = home.path().string(); }

    PhotoLibrary library() const {
        // The lookup reads the map at the time it is asked, and an absent name gives nullopt, as
        // with a variable that is not set.
        return PhotoLibrary(
            [this](std::string_view name) -> std::optional<std::string> {
                auto it = vars.find(name);
                return it == vars.end() ? std::nullopt : std::optional(it->second);
            },
            "kittyheart");
    }
    // Writes the desktop's folder settings with a comment and another entry in front, so the
    // reader has to find the right line. "$HOME" is written literally and has to be expanded by
    // the library.
    void writeUserDirs(const std::string& line) const {
        std::filesystem::create_directories(home / ".config");
        writeAllBytes(home / ".config" / "user-dirs.dirs",
                      "# written by xdg-user-dirs-update\n" +
                          std::string("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n") + line + "\n");
    }

    TempFolder home;
    // std::less<> lets find take the string_view directly, without building a string.
    std::map<std::string, std::string, std::less<>> vars;
};

TEST_F(PhotoLibraryTest, NoPicturesFolderMeansFalse) {
    EXPECT_FALSE(library().picturesFolder());
    EXPECT_FALSE(library().saveImage(testImage(2, 2)));
    // A pictures entry that points at the home folder itself means there is none, even though that
    // folder exists.
    writeUserDirs("XDG_PICTURES_DIR=\"$HOME/\"");  // turned off
    EXPECT_FALSE(library().picturesFolder());
}

// Each step adds a stronger source while the weaker ones stay valid: the default Pictures, then
// the settings file, then the environment variable. A wrong order of precedence would return one
// of the earlier folders.
TEST_F(PhotoLibraryTest, FolderFromUserDirsThenEnvironmentThenDefault) {
    std::filesystem::create_directories(home / "Pictures");
    EXPECT_EQ(library().picturesFolder(), home / "Pictures");
    std::filesystem::create_directories(home / "Bilder");
    writeUserDirs("XDG_PICTURES_DIR=\"$HOME/Bilder\"");
    EXPECT_EQ(library().picturesFolder(), home / "Bilder");
    std::filesystem::create_directories(home / "elsewhere");
    vars["XDG_PICTURES_DIR"] = (home / "elsewhere").string();
    EXPECT_EQ(library().picturesFolder(), home / "elsewhere");
}

TEST_F(PhotoLibraryTest, SavesDecodablePngsUnderFreshNames) {
    std::filesystem::create_directories(home / "Pictures");
    const Image image = testImage(7, 5);
    // Two library objects save the same image, so a fresh name cannot depend on a counter kept in
    // one object.
    auto first = library().save(image);
    auto second = library().save(image);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(first->parent_path(), home / "Pictures");
    EXPECT_TRUE(first->filename().string().starts_with("kittyheart-"));
    EXPECT_EQ(first->extension(), ".png");
    // The second file is decoded to show that it is a complete picture of its own. In a 7 by 5
    // image the last pixel is (6, 4), which would be wrong if rows or columns were mixed up.
    const auto bytes = readAllBytes(*second);
    auto back = decodePicture(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 7);
    EXPECT_EQ(back->at(6, 4), image.at(6, 4));
    // An empty image is refused although the folder exists by now.
    EXPECT_FALSE(library().saveImage(Image()));
}

}  // namespace
}  // namespace reel
