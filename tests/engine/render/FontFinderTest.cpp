#include "reel/render/cairo/FontFinder.h"
#include "reel/render/cairo/FontSet.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace reel {
namespace {

namespace fs = std::filesystem;
using cairo::FaceSlot;
using cairo::findFont;
using cairo::findFonts;
using cairo::FontRequest;
using cairo::FontSet;

FontRequest request(std::vector<std::string> families, std::vector<std::string> languages,
                    bool bold = false) {
    FontRequest r;
    r.families = std::move(families);
    r.languages = std::move(languages);
    r.bold = bold;
    return r;
}

// A folder of its own, removed afterwards.
class FontFolder : public ::testing::Test {
  protected:
    TempFolder folderHolder_{"kh-fonts"};
    const fs::path folder_ = folderHolder_.path();
};

TEST(FontFinderTest, FindsTheGamesFamiliesByName) {
    const auto regular = findFont(request({FontSet::kFamily}, {"en"}));
    EXPECT_EQ(regular.family, FontSet::kFamily);
    EXPECT_TRUE(fs::is_regular_file(regular.file)) << regular.file;
    EXPECT_FALSE(regular.emboldened);

    const auto bold = findFont(request({FontSet::kFamily}, {"en"}, true));
    EXPECT_EQ(bold.family, FontSet::kFamily);
    EXPECT_NE(bold.file, regular.file) << "the family's own bold face";
    EXPECT_FALSE(bold.emboldened);

    const auto chinese = findFont(request({"Droid Sans Fallback"}, {"zh-cn"}));
    EXPECT_EQ(chinese.family, "Droid Sans Fallback");
    // The family has no bold face: its regular one is emboldened.
    EXPECT_TRUE(findFont(request({"Droid Sans Fallback"}, {"zh-cn"}, true)).emboldened);
}

// A system without the families named still draws Chinese with a Chinese font.
TEST(FontFinderTest, AnUnknownFamilyFallsBackToAFontThatCoversTheLanguage) {
    const auto found = findFont(request({"No Such Family Anywhere"}, {"zh-cn"}));
    ASSERT_FALSE(found.file.empty());
    const FontSet fonts({}, {}, found.file);
    EXPECT_EQ(fonts.error(), "");
    EXPECT_EQ(fonts.slotFor(U'模', false), FaceSlot::Fallback) << found.file;
    // Every font offered covers the language.
    for (const auto& f : findFonts(request({"No Such Family Anywhere"}, {"zh-cn"}))) {
        const FontSet each({}, {}, f.file);
        EXPECT_EQ(each.slotFor(U'心', false), FaceSlot::Fallback) << f.file;
    }
}

// The file's name and folder play no part: a copy under another name in a folder of
// its own is found by its family.
TEST_F(FontFolder, AFontIsFoundByItsFamilyWhereverItsFileIs) {
    const auto system = findFont(request({"Droid Sans Fallback"}, {"zh-cn"}));
    ASSERT_FALSE(system.file.empty());
    const fs::path copy = folder_ / "renamed-face.ttf";
    fs::copy_file(system.file, copy);

    FontRequest r = request({"Droid Sans Fallback"}, {"zh-cn"});
    r.folders = {folder_.string()};
    const auto found = findFonts(r);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].file, copy.string());
    EXPECT_EQ(found[0].family, "Droid Sans Fallback");

    // A face is offered only for the languages it writes (Amharic is not among them).
    r.languages = {"am"};
    EXPECT_TRUE(findFonts(r).empty());
}

TEST_F(FontFolder, AnEmptyOrMissingFolderFindsNothing) {
    FontRequest r = request({FontSet::kFamily}, {"en"});
    r.folders = {folder_.string()};
    EXPECT_TRUE(findFonts(r).empty());
    r.folders = {(folder_ / "missing").string()};
    EXPECT_TRUE(findFonts(r).empty());
}

}  // namespace
}  // namespace reel
