// Texts and sounds written in several languages: the one a library is built in shows,
// with the documented fallbacks; plain texts stay as they were; faulty forms are named.
#include "ArtTestSupport.h"
#include "reel/art/ArtError.h"
#include "reel/art/ArtRegistry.h"
#include "reel/display/DisplayObjectContainer.h"
#include "reel/display/TextField.h"

#include <gtest/gtest.h>

#include <string>

namespace reel::test {
namespace {

// The "regional" text has no "en" entry and lists "zh" first. Because "fr" sorts before "zh", a
// fallback to the first code in sorted order can be told apart from one to the first code in the
// file. "plain" and "Once" carry a bare string where the others carry an object keyed by language.
constexpr const char* kLibrary = R"({
  "library": "words",
  "symbols": {
    "Card": {"kind": "container", "children": [
      {"name": "both", "text": {"en": "Fit the pieces!", "zh": "拼一拼！"}, "size": 20, "width": 200},
      {"name": "regional", "text": {"zh": "拼一拼！", "zh-TW": "拼一拼！（台）", "fr": "Assemble !"}, "size": 20},
      {"name": "plain", "text": "7", "size": 20}]},
    "Hello": {"kind": "sound", "file": {"en": "hello_en.bin", "zh": "hello_zh.bin"}},
    "Once": {"kind": "sound", "file": "once.bin"}
  }
})";

// One row gives the code passed to setLanguage, then the expected strings for the children "both"
// and "regional" and for the bytes of the sound "Hello". An empty language stands for none named.
struct LanguageCase {
    const char* name;
    const char* language;
    const char* both;
    const char* regional;
    const char* hello;
};

// GoogleTest prints a failing parameter through this operator; without it the struct would be
// shown as raw bytes.
std::ostream& operator<<(std::ostream& os, const LanguageCase& c) {
    return os << c.name;
}

class ArtLanguageBase : public ::testing::Test {
  protected:
    // Each sound file holds a different short text, so its bytes tell which file the registry
    // picked. The files lie beside the library because it names them by relative path.
    void SetUp() override {
        folder.write("hello_en.bin", "EN");
        folder.write("hello_zh.bin", "ZH");
        folder.write("once.bin", "1");
        file = folder.write("words.art.json", kLibrary);
    }
    // The cast gives null both for an absent child and for one of another type, and either case
    // returns a marker that no expected text equals. The card itself must be a container, as
    // asContainer() is used unchecked.
    static std::string textOf(const DisplayObject& card, const char* name) {
        const auto* field =
            dynamic_cast<const TextField*>(card.asContainer()->getChildByName(name));
        return field ? field->text() : std::string("<no text field>");
    }
    // Null bytes become a marker, so a sound that was not found fails as a readable mismatch and
    // not as a null dereference.
    static std::string bytesText(const std::shared_ptr<const Bytes>& bytes) {
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
    }

    ArtFolder folder;
    std::filesystem::path file;
};

class ArtLanguageTest : public ArtLanguageBase,
                        public ::testing::WithParamInterface<LanguageCase> {};
class ArtLanguageContextTest : public ArtLanguageBase {};

TEST_P(ArtLanguageTest, BuildsTheTextsAndSoundsOfItsLanguage) {
    const LanguageCase& c = GetParam();
    ArtRegistry art;
    // The language is set before load(), so the library is read with the choice already made.
    art.setLanguage(c.language);
    art.load(file);
    const auto card = art.create("Card");
    EXPECT_EQ(textOf(*card, "both"), c.both);
    EXPECT_EQ(textOf(*card, "regional"), c.regional);
    EXPECT_EQ(textOf(*card, "plain"), "7");
    EXPECT_EQ(bytesText(art.bytes("Hello")), c.hello);
    EXPECT_EQ(bytesText(art.bytes("Once")), "1");
}

// The fallback is decided for each value, not once for the library: with "zh-TW", "regional" has
// an entry of its own, while "both" and "Hello" in the same build drop back to "zh".
INSTANTIATE_TEST_SUITE_P(
    Languages, ArtLanguageTest,
    ::testing::Values(
        // No language named: English, else the first code in order.
        LanguageCase{"Unset", "", "Fit the pieces!", "Assemble !", "EN"},
        LanguageCase{"English", "en", "Fit the pieces!", "Assemble !", "EN"},
        LanguageCase{"Chinese", "zh", "拼一拼！", "拼一拼！", "ZH"},
        // A regional code takes its own entry, else its language's.
        LanguageCase{"ChinaChinese", "zh-CN", "拼一拼！", "拼一拼！", "ZH"},
        LanguageCase{"TaiwanChinese", "zh-TW", "拼一拼！", "拼一拼！（台）", "ZH"},
        // A language the art lacks shows English.
        LanguageCase{"German", "de", "Fit the pieces!", "Assemble !", "EN"}),
    [](const ::testing::TestParamInfo<LanguageCase>& p) { return std::string(p.param.name); });

TEST_F(ArtLanguageContextTest, ALibraryWithAContextOfItsOwnTakesTheRegistrysLanguage) {
    ArtRegistry art;
    art.setLanguage("zh");
    // This context is handed over with no language set, so the Chinese text can come only from the
    // registry's setting.
    art.load(file, std::make_shared<ArtContext>());
    EXPECT_EQ(textOf(*art.create("Card"), "both"), "拼一拼！");
}

TEST_F(ArtLanguageContextTest, AContextThatNamesALanguageKeepsIt) {
    ArtRegistry art;
    art.setLanguage("zh");
    auto context = std::make_shared<ArtContext>();
    // The two settings disagree on purpose: English in the result proves that the context's own
    // choice wins over the registry's "zh".
    context->setLanguage("en");
    art.load(file, context);
    EXPECT_EQ(textOf(*art.create("Card"), "both"), "Fit the pieces!");
}

// `child` is the whole JSON definition of the one symbol "S", and `mentions` is a piece of text
// that the reported issues must contain.
struct FaultCase {
    const char* name;
    const char* child;
    const char* mentions;
};

std::ostream& operator<<(std::ostream& os, const FaultCase& c) {
    return os << c.name;
}

class ArtLanguageFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ArtLanguageFaultTest, NamesTheFault) {
    // a.bin exists, so in the MissingFile case the "en" entry is good and b.bin is the one file
    // that cannot be found.
    ArtFolder folder;
    folder.write("a.bin", "A");
    // The definition is pasted in as the value of "S"; the closing "}}" ends the symbols object
    // and then the library.
    const auto file =
        folder.write("bad.art.json", std::string(R"({"library": "bad", "symbols": {"S": )") +
                                         GetParam().child + "}}");
    const std::string issues = loadIssues(file);
    // A library that loads without complaint fails here too, because an empty issue text contains
    // none of the expected pieces.
    EXPECT_NE(issues.find(GetParam().mentions), std::string::npos) << issues;
}

// MissingFile names no language to build in, yet the absent "zh" file must be reported: files of
// languages that are not shown are checked as well.
INSTANTIATE_TEST_SUITE_P(
    Faults, ArtLanguageFaultTest,
    ::testing::Values(
        FaultCase{"NoLanguage", R"({"kind": "container", "children": [{"text": {}, "size": 10}]})",
                  "at least one"},
        FaultCase{"BadCode",
                  R"({"kind": "container", "children": [{"text": {"e n": "x"}, "size": 10}]})",
                  "bad language code 'e n'"},
        FaultCase{"NotAText",
                  R"({"kind": "container", "children": [{"text": {"en": 3}, "size": 10}]})",
                  "text in 'en' must be a text"},
        FaultCase{"MissingFile", R"({"kind": "sound", "file": {"en": "a.bin", "zh": "b.bin"}})",
                  "b.bin"},
        FaultCase{"FileOutside", R"({"kind": "sound", "file": {"en": "../a.bin"}})", ".."}),
    [](const ::testing::TestParamInfo<FaultCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace reel::test
