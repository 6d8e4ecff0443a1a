/*
 * Checks text that needs two fonts: a primary face and a fallback face for characters the primary
 * lacks, such as Chinese. FontSet picks the face for a character, layoutText splits text into
 * lines and into runs of one face, and the renderer draws them. The tests query the first two
 * directly, and use draw() to compare the ink in a finished frame with the measured size or with
 * another frame. They depend on the installed fonts, so the first test checks that these load.
 */
#include "PixelHelpers.h"
#include "reel/display/Stage.h"
#include "reel/display/TextField.h"
#include "reel/render/cairo/CairoRenderer.h"
#include "reel/render/cairo/FontFinder.h"
#include "reel/render/cairo/FontSet.h"
#include "reel/render/cairo/TextLayout.h"
#include "reel/render/cairo/Utf8.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace reel {
namespace {

using cairo::FaceSlot;
using cairo::FontSet;
using cairo::layoutText;

// Names a file that cannot be opened, to force the case of no fallback face.
constexpr const char* kMissingFont = "/nonexistent/fonts/NoSuchFallback.ttf";

// Dark pixels on the white ground and the box around them.
struct Ink {
    // With no ink, count is 0 and the box is inside out (left greater than right), so check count
    // before using the edges.
    int count = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

Ink inkOf(const Image& img) {
    Ink ink;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            // Text is black on white, so one channel is enough; pixels lighter than the middle are
            // taken as ground.
            if (test::rgba(img.at(x, y)).r > 128) continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

std::vector<std::string> lineTexts(const cairo::TextLayout& layout) {
    std::vector<std::string> out;
    for (const auto& line : layout.lines) out.push_back(line.text);
    return out;
}

// One text field on a 400 x 160 stage drawn 1:1 in black on white.
class TextFallbackTest : public ::testing::Test {
  protected:
    static constexpr double kOrigin = 10;

    struct Drawn {
        Image image;
        double width = 0;
        double height = 0;
    };

    // Builds a new renderer and stage for one picture, so two calls share no state and their
    // images can be compared. A wrap width of 0 leaves lines unwrapped. A path in fallbackFont
    // replaces the fallback face the renderer would find itself.
    static Drawn draw(const std::string& text, TextStyle style, double wrapWidth = 0,
                      const std::string& fallbackFont = {}) {
        RendererOptions o;
        o.width = 400;
        o.height = 160;
        o.fallbackFont = fallbackFont;
        cairo::CairoRenderer renderer(o);
        auto stage = std::make_shared<Stage>(400, 160);
        stage->setTextMeasurer(renderer.textMeasurer());
        auto field = std::make_shared<TextField>(text, style);
        field->setWrapWidth(wrapWidth);
        field->setPosition(kOrigin, kOrigin);
        stage->addChild(field);
        renderer.render(*stage);
        // The sizes are read while the renderer that supplied the measurer still exists.
        return {renderer.frameImage(), field->textWidth(), field->textHeight()};
    }

    static TextStyle style(double size, bool bold = false) {
        TextStyle s;
        s.size = size;
        s.bold = bold;
        return s;
    }

    // Whether every inked pixel lies in the measured box (one pixel of anti-aliasing).
    static ::testing::AssertionResult inkInsideBox(const Drawn& d, double boxWidth) {
        const Ink ink = inkOf(d.image);
        // A blank picture would fit any box, so it has to fail by itself. The width is passed
        // separately because wrapped text is checked against its wrap width.
        if (ink.count == 0) return ::testing::AssertionFailure() << "nothing was drawn";
        if (ink.left >= kOrigin - 1 && ink.right <= kOrigin + boxWidth + 1 &&
            ink.top >= kOrigin - 1 && ink.bottom <= kOrigin + d.height + 1)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "ink spans x " << ink.left << ".." << ink.right << ", y " << ink.top << ".."
               << ink.bottom << "; box is " << boxWidth << " x " << d.height << " at " << kOrigin;
    }

    // For direct layout and face queries; the renderers made in draw() have fonts of their own.
    FontSet fonts;
};

TEST_F(TextFallbackTest, InstalledFontsLoadWithoutError) {
    EXPECT_EQ(fonts.error(), "");
    EXPECT_TRUE(fonts.hasFallback());
    EXPECT_EQ(fonts.slotFor(U'A', false), FaceSlot::Primary);
    EXPECT_EQ(fonts.slotFor(U'模', false), FaceSlot::Fallback);
    EXPECT_EQ(fonts.slotFor(U'模', true), FaceSlot::Fallback);
    // Neither face has private-use glyphs: the primary face draws its box.
    EXPECT_EQ(fonts.slotFor(U'\uE000', false), FaceSlot::Primary);
}

// The fallback face is the Chinese family the system's font configuration names, and
// Chinese drawn with it is what the same file, opened by path, draws.
TEST_F(TextFallbackTest, ChineseIsDrawnWithTheChineseFontFoundByName) {
    cairo::FontRequest request;
    request.families = {"Droid Sans Fallback"};
    request.languages = {"zh-cn"};
    const auto found = cairo::findFont(request);
    // Stops here if another family was found, since the comparisons below would then say nothing
    // about this one.
    ASSERT_EQ(found.family, "Droid Sans Fallback");
    EXPECT_EQ(fonts.file(FaceSlot::Fallback, false), found.file);
    // Bold and regular share one fallback file; the bold look is added when drawing.
    EXPECT_EQ(fonts.file(FaceSlot::Fallback, true), found.file);
    EXPECT_NE(fonts.file(FaceSlot::Primary, false), found.file);

    const Drawn byName = draw("心脏", style(40));
    const Drawn byPath = draw("心脏", style(40), 0, found.file);
    // Private-use characters that neither face has, so this is what failed lookups look like.
    // Differing from it in over 300 pixels shows that real glyphs were drawn.
    const Drawn boxes = draw("\uE000\uE000", style(40));
    EXPECT_EQ(test::maxDifference(byName.image, byPath.image), 0);
    EXPECT_GT(test::countDifferent(byName.image, boxes.image, 64), 300);
    EXPECT_TRUE(inkInsideBox(byName, byName.width));
}

TEST_F(TextFallbackTest, ChineseGlyphInksInsideItsBoxAndIsNotTheMissingGlyphBox) {
    const Drawn glyph = draw("模", style(40));
    const Drawn box = draw("\uE000", style(40));
    EXPECT_TRUE(inkInsideBox(glyph, glyph.width));
    EXPECT_TRUE(inkInsideBox(box, box.width));
    // An ideograph is a full em wide; the missing-glyph box is narrower.
    EXPECT_NEAR(glyph.width, 40, 2);
    EXPECT_LT(box.width, 32);
    EXPECT_GT(test::countDifferent(glyph.image, box.image, 64), 150);
    // The glyph reaches across most of its em, not a sliver of it.
    const Ink ink = inkOf(glyph.image);
    EXPECT_GT(ink.right - ink.left, 30);
    EXPECT_GT(ink.bottom - ink.top, 30);
}

TEST_F(TextFallbackTest, WithoutTheFallbackFileChineseDrawsAsBoxesAndTheErrorSaysSo) {
    RendererOptions o;
    o.fallbackFont = kMissingFont;
    const cairo::CairoRenderer renderer(o);
    // The message must name the path, so that the reader learns which file failed.
    EXPECT_NE(renderer.fonts().error().find(kMissingFont), std::string::npos)
        << renderer.fonts().error();
    EXPECT_FALSE(renderer.fonts().hasFallback());

    const Drawn missing = draw("模", style(40), 0, kMissingFont);
    const Drawn box = draw("\uE000", style(40));
    EXPECT_TRUE(inkInsideBox(missing, missing.width));
    // Without a fallback the character is drawn by the primary face, exactly as a character that
    // no face has.
    EXPECT_EQ(test::maxDifference(missing.image, box.image), 0);
    // Text the main font has is untouched.
    EXPECT_EQ(test::maxDifference(draw("Hello", style(20), 0, kMissingFont).image,
                                  draw("Hello", style(20)).image),
              0);
}

// One run is expected for each part: slots[i] is the face of parts[i], so both lists have the same
// length.
struct MixCase {
    const char* name;
    std::vector<std::string> parts;
    std::vector<FaceSlot> slots;
    bool bold;
};

void PrintTo(const MixCase& c, std::ostream* os) {
    *os << c.name;
}

class MixedTextTest : public TextFallbackTest, public ::testing::WithParamInterface<MixCase> {};

TEST_P(MixedTextTest, MeasuresAsTheSumOfItsRunsAndDrawsWithinThatWidth) {
    const MixCase& c = GetParam();
    const TextStyle s = style(20, c.bold);
    std::string whole;
    double sum = 0;
    for (const auto& part : c.parts) {
        whole += part;
        // Parts are measured alone first. The whole must match their sum, so nothing such as
        // kerning or rounding may be added where two faces meet.
        sum += layoutText(fonts, part, s, 0).width;
    }
    const auto layout = layoutText(fonts, whole, s, 0);
    ASSERT_EQ(layout.lines.size(), 1u);
    const auto& runs = layout.lines[0].runs;
    // Has to stop the test on a mismatch, because the loop indexes slots by run number.
    ASSERT_EQ(runs.size(), c.slots.size());
    double x = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].slot, c.slots[i]) << "run " << i;
        // Runs lie end to end: the first starts at 0, the second at the width of the first, and so
        // on.
        EXPECT_NEAR(runs[i].x, x, 1e-9) << "run " << i;
        x += runs[i].width;
    }
    EXPECT_NEAR(layout.width, sum, 1e-9);
    EXPECT_NEAR(x, sum, 1e-9);

    const Drawn d = draw(whole, s);
    EXPECT_NEAR(d.width, sum, 1e-9);
    EXPECT_TRUE(inkInsideBox(d, d.width));
    // Drawing goes as far as measuring: the last glyph ends near the measured width.
    EXPECT_GT(inkOf(d.image).right, kOrigin + d.width - 6);
}

// Spaces next to Latin text stay in the primary run, so "Level " keeps its space. A full-width
// colon goes with the Chinese run, an ASCII colon with the Latin one.
INSTANTIATE_TEST_SUITE_P(Runs, MixedTextTest,
                         ::testing::Values(MixCase{"ChineseThenLatin",
                                                   {"模块加载失败：", "QB207_heart_1"},
                                                   {FaceSlot::Fallback, FaceSlot::Primary},
                                                   false},
                                           MixCase{"LatinChineseLatin",
                                                   {"Level ", "心脏", " 2"},
                                                   {FaceSlot::Primary, FaceSlot::Fallback,
                                                    FaceSlot::Primary},
                                                   false},
                                           MixCase{"BoldChineseThenLatin",
                                                   {"未找到小游戏", ": heart"},
                                                   {FaceSlot::Fallback, FaceSlot::Primary},
                                                   true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TextFallbackTest, BoldChineseIsEmboldenedFromTheRegularFallbackFace) {
    const Drawn regular = draw("心脏", style(30));
    const Drawn bold = draw("心脏", style(30, true));
    EXPECT_TRUE(inkInsideBox(bold, bold.width));
    EXPECT_GE(bold.width, regular.width);
    // At least a fifth more dark pixels: bold has to be visibly heavier, not just measured wider.
    EXPECT_GT(inkOf(bold.image).count, inkOf(regular.image).count * 6 / 5);
    const auto layout = layoutText(fonts, "心脏", style(30, true), 0);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(layout.lines[0].runs.at(0).slot, FaceSlot::Fallback);
}

// The expected lines hold for any ideograph width, since the wrap width is given in multiples of
// it.
struct BreakCase {
    const char* name;
    std::string text;
    // The wrap width in ems of an ideograph.
    double ems;
    std::vector<std::string> lines;
};

void PrintTo(const BreakCase& c, std::ostream* os) {
    *os << c.name;
}

class LineBreakTest : public TextFallbackTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(LineBreakTest, BreaksWhereTheScriptAllows) {
    const BreakCase& c = GetParam();
    const TextStyle s = style(10);
    const double em = layoutText(fonts, "你", s, 0).width;
    // A much narrower result would mean the ideograph came out as the missing-glyph box, and the
    // widths below would be wrong.
    ASSERT_GT(em, 9);
    // The extra 0.01 lets a line that fits exactly pass despite rounding: at 2 ems two ideographs
    // fit and a third does not.
    const auto layout = layoutText(fonts, c.text, s, c.ems * em + 0.01);
    EXPECT_EQ(lineTexts(layout), c.lines);
}

// Punctuation can make a line shorter than the width allows. For "你好，世界。" at 2 ems, "你好" would
// fit, but the comma would then open the next line, so "好" moves down with it. A space at a break
// is dropped, while one at the end of the text stays on its line even past the width.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreakTest,
    ::testing::Values(
        BreakCase{"BetweenIdeographs", "你好世界", 2, {"你好", "世界"}},
        BreakCase{"AfterClosingPunctuation", "你好，世界。", 3, {"你好，", "世界。"}},
        BreakCase{"NeverBeforeClosingPunctuation", "你好，世界。", 2, {"你", "好，", "世", "界。"}},
        BreakCase{"NeverAfterOpeningBracket", "（你好）", 2, {"（你", "好）"}},
        BreakCase{"AfterFullWidthColonBeforeLatin", "失败：ab", 3.5, {"失败：", "ab"}},
        BreakCase{"BetweenLatinAndIdeograph", "ok你好", 2.5, {"ok你", "好"}},
        BreakCase{"AtSpacesWhichAreDropped", "你好 world", 2.5, {"你好", "world"}},
        BreakCase{"LatinWordsStayWhole", "ab cd", 1.5, {"ab", "cd"}},
        BreakCase{"TrailingSpaceOpensNoLine", "你好 ", 2, {"你好 "}},
        BreakCase{"NewlinesStillBreak", "你\n好", 5, {"你", "好"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(TextFallbackTest, LongChineseMessageWrapsInsideItsCard) {
    const std::string message =
        "未找到小游戏:心脏检查。本地保存的数据已损坏，将被全部清除，请重新开始游戏！";
    const double wrap = 150;
    const auto layout = layoutText(fonts, message, style(16), wrap);
    ASSERT_GE(layout.lines.size(), 3u);
    std::string joined;
    for (const auto& line : layout.lines) {
        EXPECT_LE(line.width, wrap) << line.text;
        joined += line.text;
    }
    // The message has no spaces, so wrapping may drop nothing and the joined lines must give it
    // back whole.
    EXPECT_EQ(joined, message);

    const Drawn d = draw(message, style(16), wrap);
    EXPECT_LE(d.width, wrap);
    EXPECT_NEAR(d.height, layout.height, 1e-9);
    EXPECT_TRUE(inkInsideBox(d, wrap));
}

// Raw bytes and the characters they must decode to, with U+FFFD standing for what is ill-formed.
struct BadTextCase {
    const char* name;
    std::string bytes;
    std::u32string chars;
};

void PrintTo(const BadTextCase& c, std::ostream* os) {
    *os << c.name;
}

class Utf8Test : public TextFallbackTest, public ::testing::WithParamInterface<BadTextCase> {};

TEST_P(Utf8Test, DecodesIllFormedBytesAsReplacementCharacters) {
    const BadTextCase& c = GetParam();
    EXPECT_EQ(cairo::decodeUtf8(c.bytes), c.chars);
}

TEST_P(Utf8Test, IllFormedTextMeasuresAndDrawsAsItsReplacement) {
    const BadTextCase& c = GetParam();
    std::string clean;
    // Encodes the expected characters again, giving well-formed text to compare the layout with.
    for (char32_t ch : c.chars) cairo::appendUtf8(clean, ch);
    const auto layout = layoutText(fonts, c.bytes, style(20), 0);
    ASSERT_EQ(layout.lines.size(), 1u);
    // The layout keeps the repaired text, not the bytes it was given.
    EXPECT_EQ(layout.lines[0].text, clean);
    EXPECT_NEAR(layout.width, layoutText(fonts, clean, style(20), 0).width, 1e-9);
    const Drawn d = draw(c.bytes, style(20));
    EXPECT_TRUE(inkInsideBox(d, d.width));
}

// A sequence cut short gives one replacement for the bytes that began it correctly: E6 A8 becomes
// a single U+FFFD. Where the second byte is not allowed after the first, as in E0 80 AF, each byte
// is replaced by itself, giving three. The string with a NUL needs its length of 3 spelled out, or
// it would end after the "a".
INSTANTIATE_TEST_SUITE_P(
    Bytes, Utf8Test,
    ::testing::Values(
        BadTextCase{"Valid", "a模😀", U"a模😀"},
        BadTextCase{"StrayContinuation", "a\x80z", U"a\uFFFDz"},
        BadTextCase{"InvalidLead", "\xFF\xFEz", U"\uFFFD\uFFFDz"},
        BadTextCase{"CutShortAtTheEnd", "a\xE6\xA8", U"a\uFFFD"},
        BadTextCase{"CutShortBeforeAscii", "\xE6\xA8z", U"\uFFFDz"},
        BadTextCase{"Overlong", "\xC0\xAFz", U"\uFFFD\uFFFDz"},
        BadTextCase{"OverlongThreeBytes", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
        BadTextCase{"Surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        BadTextCase{"PastTheLastCodePoint", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        BadTextCase{"EmbeddedNul", std::string("a\0b", 3), std::u32string(U"a\0b", 3)}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace reel
