/*
 * Checks file_package::pack and unpack against real folders. pack turns pairs of path and content
 * into one string; unpack writes them below a folder and returns their paths in order, or throws a
 * runtime_error. Damaged input is either a good package cut short or extended, or an index written
 * by hand and wrapped by withIndex. The failure tests inspect the folder as well as the exception,
 * since a refused package must leave none of its files behind.
 */
#include "reel/platform/FilePackage.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace reel {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A package with a hand-made index over `body`.
std::string withIndex(const std::string& index, const std::string& body = "") {
    std::string out(file_package::kMagic);
    const auto n = static_cast<std::uint32_t>(index.size());
    // The index length goes in as four bytes, lowest first: an index of 300 bytes, 0x12C, gives 2C
    // 01 00 00. File contents follow the index end to end, with no separators, so the sizes in the
    // index alone say where each one ends.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    return out + index + body;
}

TEST(FilePackage, UnpacksEveryFileUnderTheFolderReplacingOldOnes) {
    TempFolder dir;
    ::writeFile(dir / "art/levels/a.art.json", "old and longer");
    // a.art.json already exists with longer content, so an overwrite that did not cut the old file
    // would leave a visible tail. The sound needs its explicit length of 6, because it starts with
    // a zero byte and would otherwise become an empty string.
    const std::string package =
        file_package::pack({{"art/levels/a.art.json", "{\"a\": 1}"},
                            {"art/levels/sounds/b.ogg", std::string("\0OggS\xff", 6)},
                            {"empty.txt", ""}});
    const auto written = file_package::unpack(package, dir.path());
    EXPECT_EQ(written, (std::vector<std::string>{"art/levels/a.art.json", "art/levels/sounds/b.ogg",
                                                 "empty.txt"}));
    EXPECT_EQ(readAll(dir / "art/levels/a.art.json"), "{\"a\": 1}");
    EXPECT_EQ(readAll(dir / "art/levels/sounds/b.ogg"), std::string("\0OggS\xff", 6));
    EXPECT_TRUE(fs::is_regular_file(dir / "empty.txt"));
    EXPECT_EQ(fs::file_size(dir / "empty.txt"), 0u);
}

struct DamagedPackage {
    const char* name;
    std::string bytes;
    // A fragment looked for anywhere in the exception's message, so the rest of the wording may
    // change.
    const char* reason;
};

class DamagedPackageRefused : public ::testing::TestWithParam<DamagedPackage> {};

// Nothing of a damaged package reaches the folder, whatever part of it is wrong.
TEST_P(DamagedPackageRefused, WithItsReasonAndNoFileWritten) {
    TempFolder dir;
    ::writeFile(dir / "keep.txt", "kept");
    // FAIL leaves the test if unpack returns normally, and an exception of another type fails it
    // too, so the folder checks below run only after a runtime_error.
    try {
        file_package::unpack(GetParam().bytes, dir.path());
        FAIL() << "a damaged package was unpacked";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), HasSubstr(GetParam().reason));
    }
    // keep.txt must be the one regular file left. The walk is recursive so that a file left in a
    // new subfolder is counted too; folders themselves add nothing.
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
    EXPECT_EQ(readAll(dir / "keep.txt"), "kept");
}

const std::string kGood = file_package::pack({{"a.txt", "abc"}, {"b/c.txt", "de"}});

// HugeSize is 2^64 - 1, where adding an offset of 1 in 64 bits would wrap to 0 and seem to fit.
// PathUpAndOut puts a good entry before the bad one, so it also shows that a.txt does not stay
// behind.
INSTANTIATE_TEST_SUITE_P(
    FilePackage, DamagedPackageRefused,
    ::testing::Values(
        DamagedPackage{"Empty", "", "does not start as a package"},
        DamagedPackage{"AnHtmlErrorPage", "<!doctype html><title>404</title>",
                       "does not start as a package"},
        DamagedPackage{"CutInItsLength", kGood.substr(0, 10), "does not start as a package"},
        DamagedPackage{"CutInItsIndex", kGood.substr(0, 20), "index is longer"},
        DamagedPackage{"CutInItsLastFile", kGood.substr(0, kGood.size() - 1),
                       "runs past the package's end"},
        DamagedPackage{"BytesAfterTheLastFile", kGood + "x", "bytes follow the last file"},
        DamagedPackage{"IndexNotJson", withIndex("{files: ["), "not a list of files"},
        DamagedPackage{"IndexWithoutFiles", withIndex("{\"file\": []}"), "not a list of files"},
        DamagedPackage{"EntryWithoutSize", withIndex("{\"files\": [{\"path\": \"a\"}]}"),
                       "not a path and a size"},
        DamagedPackage{"NegativeSize", withIndex("{\"files\": [{\"path\": \"a\", \"size\": -1}]}"),
                       "not a path and a size"},
        DamagedPackage{
            "HugeSize",
            withIndex("{\"files\": [{\"path\": \"a\", \"size\": 18446744073709551615}]}"),
            "runs past the package's end"},
        DamagedPackage{"PathUpAndOut",
                       withIndex("{\"files\": [{\"path\": \"a.txt\", \"size\": 1}, "
                                 "{\"path\": \"../x\", \"size\": 1}]}",
                                 "ab"),
                       "leaves its folder"},
        DamagedPackage{"AbsolutePath",
                       withIndex("{\"files\": [{\"path\": \"/tmp/x\", \"size\": 0}]}"),
                       "leaves its folder"},
        DamagedPackage{"EmptyStep", withIndex("{\"files\": [{\"path\": \"a//b\", \"size\": 0}]}"),
                       "leaves its folder"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A folder on the way that points elsewhere: the write is refused there, and the files
// written before it are taken back, so a later fetch starts clean.
TEST(FilePackage, AWriteRefusedOnTheWayTakesBackTheFilesBeforeIt) {
    TempFolder dir;
    TempFolder elsewhere;
    fs::create_directories(dir / "app");
    // app/art is a link to a folder outside app, so art/x.ogg looks like a path within the folder
    // although its bytes would land elsewhere.
    fs::create_directory_symlink(elsewhere.path(), dir / "app/art");
    const std::string package = file_package::pack({{"movie.json", "{}"}, {"art/x.ogg", "sound"}});
    // The order of the pair matters: movie.json comes first, so there is a file to take back when
    // art/x.ogg is refused.
    EXPECT_THROW(file_package::unpack(package, dir / "app"), std::runtime_error);
    EXPECT_FALSE(fs::exists(dir / "app/movie.json"));
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

}  // namespace
}  // namespace reel
