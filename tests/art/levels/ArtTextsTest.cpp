// Every text of the game's art, the level libraries and the shell's: each one with words
// in it is written in English and Simplified Chinese, and the Chinese fits the box the
// English was laid out for, measured with the renderer's own text measurer (and with it
// the CJK font the renderer falls back to).
#include "reel/art/ArtParser.h"
#include "reel/display/TextMeasurer.h"
#include "reel/render/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kLevelArt = KH_LEVEL_ART_DIR;
const std::filesystem::path kShellArt = KH_SHELL_ART_DIR;

struct FoundText {
    std::string where;  // library, symbol and child path
    reel::ArtText text;
};

void collect(const std::vector<reel::ArtChild>& children, const std::string& where,
             std::vector<FoundText>& out) {
    for (std::size_t i = 0; i < children.size(); ++i) {
        const reel::ArtChild& c = children[i];
        const std::string path =
            where + "/" + (c.name.empty() ? "#" + std::to_string(i + 1) : c.name);
        if (c.kind == reel::ArtChild::Kind::Text && !c.continues) out.push_back({path, c.text});
        collect(c.children, path, out);
    }
}

std::vector<FoundText> textsOf(const std::filesystem::path& file) {
    std::vector<reel::ArtIssue> issues;
    const reel::ArtLibraryData data = reel::readArtLibrary(file, issues);
    EXPECT_TRUE(issues.empty()) << file << ": " << issues.front().toString();
    std::vector<FoundText> out;
    for (const reel::ArtSymbol& s : data.symbols) {
        const std::string where = data.name + ":" + s.name;
        collect(s.children, where, out);
        for (const reel::ArtLayer& layer : s.timeline.layers)
            for (const reel::ArtKeyframe& k : layer.keyframes) collect(k.children, where, out);
    }
    return out;
}

std::vector<FoundText> everyText() {
    std::vector<FoundText> out;
    for (const auto& file : {kLevelArt / "heart_1.art.json", kShellArt / "shell.art.json"}) {
        auto texts = textsOf(file);
        out.insert(out.end(), texts.begin(), texts.end());
    }
    return out;
}

reel::TextStyle styleOf(const reel::ArtText& t) {
    reel::TextStyle style;
    style.font = t.font;
    style.size = t.size;
    style.bold = t.bold;
    return style;
}

bool hasWords(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)) != 0; });
}

TEST(ArtTextsTest, EveryTextWithWordsIsInEnglishAndChinese) {
    const std::vector<FoundText> texts = everyText();
    int translated = 0;
    for (const FoundText& t : texts) {
        if (!hasWords(t.text.text)) continue;
        EXPECT_TRUE(t.text.languages.count("en") && t.text.languages.count("zh"))
            << t.where << " \"" << t.text.text << "\" needs an English and a Chinese text";
        ++translated;
    }
    // The speeches, the buttons' labels, the titles, the shortcut question.
    EXPECT_GE(translated, 16);
}

TEST(ArtTextsTest, EveryChineseTextFitsTheBoxOfItsEnglish) {
    const std::unique_ptr<reel::Renderer> renderer = reel::createRenderer();
    const std::shared_ptr<const reel::TextMeasurer> measurer = renderer->textMeasurer();
    ASSERT_NE(measurer, nullptr);
    for (const FoundText& t : everyText()) {
        auto zh = t.text.languages.find("zh");
        if (zh == t.text.languages.end()) continue;
        const reel::TextStyle style = styleOf(t.text);
        const reel::TextSize english = measurer->measure(t.text.in("en"), style, t.text.width);
        const reel::TextSize chinese = measurer->measure(zh->second, style, t.text.width);
        // The box: the wrap width (or, for a line that does not wrap, the English line's
        // width) by the English text's height, which the art was drawn around.
        const double boxWidth = t.text.width > 0 ? t.text.width : english.width;
        EXPECT_LE(chinese.width, boxWidth + 0.5) << t.where << " \"" << zh->second << "\"";
        EXPECT_LE(chinese.height, english.height + 0.5)
            << t.where << " \"" << zh->second << "\" takes more lines than its English";
        EXPECT_GT(chinese.width, 0) << t.where;
    }
}

}  // namespace
