// The doctor's babble follows her speeches as each level's art holds them: one phrase per
// line of the bubble, in each language and level; a Chinese phrase has a syllable per character;
// a question ends climbing, an exclamation on its highest note, a statement settling.
#include "reel-synth/ScoreParser.h"
#include "reel/art/ArtParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace synth {
namespace {

namespace fs = std::filesystem;

fs::path sourceDir() {
    const char* root = std::getenv("KH_SOURCE_DIR");
    return fs::path(root ? root : "");
}

struct Speech {
    std::string name;
    std::vector<reel::ArtText> lines;
};

constexpr int kLevels = 4;

// The speeches of a level's doctor's bubble: the groups of its own "DoctorSpeech" clip,
// each with its lines of text in order.
std::vector<Speech> speeches(int level) {
    std::vector<reel::ArtIssue> issues;
    const reel::ArtLibraryData data = reel::readArtLibrary(
        sourceDir() / "art/levels" / ("heart_" + std::to_string(level) + ".art.json"), issues);
    std::vector<Speech> out;
    for (const reel::ArtSymbol& s : data.symbols) {
        if (s.name != "DoctorSpeech") continue;
        for (const reel::ArtLayer& layer : s.timeline.layers)
            for (const reel::ArtKeyframe& k : layer.keyframes)
                for (const reel::ArtChild& group : k.children) {
                    Speech speech{group.name, {}};
                    for (const reel::ArtChild& c : group.children)
                        if (c.kind == reel::ArtChild::Kind::Text) speech.lines.push_back(c.text);
                    out.push_back(speech);
                }
    }
    return out;
}

// The melody's notes, cut into phrases at the breaths between lines (rests of a beat).
std::vector<std::vector<Note>> phrasesOf(const Score& score) {
    std::vector<std::vector<Note>> out(1);
    for (const Voice& v : score.voices) {
        if (v.name != "melody") continue;
        for (const Note& n : v.notes) {
            if (n.semitones.empty()) {
                if (n.beats >= 1 - 1e-9) out.emplace_back();
                continue;
            }
            out.back().push_back(n);
        }
    }
    return out;
}

int hanCount(const std::string& utf8) {
    int n = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        if (len == 3 && i + 2 < utf8.size()) {
            const char32_t cp = ((b & 0x0Fu) << 12) |
                                ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
                                (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
            n += cp >= 0x3400 && cp <= 0x9FFF;
        }
        i += len;
    }
    return n;
}

std::string ending(const std::string& line) {
    static const std::vector<std::string> marks = {"?", "？", "!", "！"};
    for (const std::string& m : marks)
        if (line.size() >= m.size() && line.compare(line.size() - m.size(), m.size(), m) == 0)
            return m == "？" ? "?" : m == "！" ? "!" : m;
    return ".";
}

double lastPitch(const Note& n) {
    return n.slides ? n.slideTo : n.semitones.front();
}

TEST(BabbleTest, EachSpeechHasAVoicePerLanguageThatFollowsItsLines) {
    for (int level = 1; level <= kLevels; ++level) {
        const std::vector<Speech> all = speeches(level);
        ASSERT_EQ(all.size(), 3U) << "level " << level << ": the bubble's three speeches";
        for (const Speech& speech : all) {
            for (const char* lang : {"en", "zh"}) {
                const fs::path file =
                    sourceDir() / "art/levels/sounds" /
                    ("voice_" + speech.name + "_" + std::to_string(level) + "_" + lang + ".score");
                ASSERT_TRUE(fs::exists(file)) << file;
                const auto phrases = phrasesOf(loadScore(file.string()));
                ASSERT_EQ(phrases.size(), speech.lines.size()) << file << ": a phrase per line";
                for (std::size_t i = 0; i < phrases.size(); ++i) {
                    const std::string line = speech.lines[i].in(lang);
                    const std::vector<Note>& p = phrases[i];
                    SCOPED_TRACE(file.filename().string() + ": " + line);
                    ASSERT_FALSE(p.empty());
                    if (std::string(lang) == "zh") {
                        EXPECT_EQ(static_cast<int>(p.size()), hanCount(line));
                    }
                    const Note& last = p.back();
                    double highest = 0, lowest = 1000;
                    for (const Note& n : p) {
                        highest = std::max(highest, n.semitones.front());
                        lowest = std::min(lowest, n.semitones.front());
                    }
                    const std::string end = ending(line);
                    if (end == "?") {
                        EXPECT_TRUE(last.slides && last.slideTo > last.semitones.front());
                        EXPECT_GE(lastPitch(last), highest);
                    } else if (end == "!") {
                        EXPECT_EQ(last.semitones.front(), highest);
                        EXPECT_GT(last.velocity, p.front().velocity);
                    } else {
                        EXPECT_TRUE(last.slides && last.slideTo < last.semitones.front());
                        EXPECT_LE(lastPitch(last), lowest);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace synth
