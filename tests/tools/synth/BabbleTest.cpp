// The doctor's voice follows her speeches as the level art holds them: one phrase per
// line of the bubble, in each language, a syllable per syllable of the text with its own
// vowel; a Chinese phrase has a syllable per character, each glide shaped by the tone
// written beside its line; a question ends climbing, an exclamation on a high, louder
// syllable, a statement settling. Every note she sings belongs to the key of the music
// under her: a level's own voices to its music's key, the shared ones to every level's.
#include "reel-synth/ScoreParser.h"
#include "reel/art/ArtParser.h"
#include "support/SourceDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace synth {
namespace {

namespace fs = std::filesystem;

using kh::test::sourceDir;

struct Speech {
    std::string name;
    std::vector<reel::ArtText> lines;
};

// The speeches of the doctor's bubble: the groups of the "DoctorSpeech" clip of the
// level's library (else the library it extends), each with its lines of text in order.
std::vector<Speech> speeches(int level) {
    for (const int from : {level, 1}) {
        std::vector<reel::ArtIssue> issues;
        const reel::ArtLibraryData data = reel::readArtLibrary(
            sourceDir() / "art/levels" / ("heart_" + std::to_string(from) + ".art.json"), issues);
        std::vector<Speech> out;
        for (const reel::ArtSymbol& s : data.symbols) {
            if (s.name != "DoctorSpeech") continue;
            for (const reel::ArtLayer& layer : s.timeline.layers)
                for (const reel::ArtKeyframe& k : layer.keyframes)
                    for (const reel::ArtChild& group : k.children) {
                        Speech speech{group.name, {}};
                        for (const reel::ArtChild& c : group.children)
                            if (c.kind == reel::ArtChild::Kind::Text)
                                speech.lines.push_back(c.text);
                        out.push_back(speech);
                    }
        }
        if (!out.empty()) return out;
    }
    return {};
}

// The melody's notes, cut into phrases at the breaths between lines (rests of 0.4 s and
// more; a comma's pause is shorter).
std::vector<std::vector<Note>> phrasesOf(const Score& score) {
    std::vector<std::vector<Note>> out(1);
    for (const Voice& v : score.voices) {
        for (const Note& n : v.notes) {
            if (n.semitones.empty()) {
                if (n.beats * 60.0 / score.tempo >= 0.4) out.emplace_back();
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

std::string readText(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The pitch classes of a key ("F major"), from the key its music's score names in its
// first line.
std::set<int> keyOfMusic(int level) {
    const std::string text = readText(sourceDir() / "art/levels/sounds" /
                                      ("level_" + std::to_string(level) + "_bg.score"));
    const std::regex key(R"(\b([A-G][#b]?)[ -](major|minor)\b)");
    std::smatch m;
    const std::string first = text.substr(0, text.find('\n'));
    EXPECT_TRUE(std::regex_search(first, m, key)) << "level " << level << ": " << first;
    static const std::map<std::string, int> tonics{
        {"C", 0},  {"C#", 1}, {"Db", 1}, {"D", 2}, {"Eb", 3},  {"E", 4}, {"F", 5},
        {"F#", 6}, {"G", 7},  {"Ab", 8}, {"A", 9}, {"Bb", 10}, {"B", 11}};
    const std::vector<int> major{0, 2, 4, 5, 7, 9, 11}, minor{0, 2, 3, 5, 7, 8, 10};
    std::set<int> classes;
    for (const int step : m[2] == "major" ? major : minor)
        classes.insert((tonics.at(m[1]) + step) % 12);
    return classes;
}

// The tones written beside each Chinese line of a score's header, line by line.
std::vector<std::vector<int>> tonesOf(const std::string& scoreText) {
    std::vector<std::vector<int>> out;
    std::istringstream in(scoreText);
    const std::regex beside(R"(^#   \S+\s+((?:[a-z]+[1-5] ?)+)$)");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, beside)) continue;
        std::vector<int> tones;
        std::istringstream words(m[1].str());
        for (std::string w; words >> w;) tones.push_back(w.back() - '0');
        out.push_back(tones);
    }
    return out;
}

std::vector<double> glideOf(const Note& n) {
    std::vector<double> points{n.semitones.front()};
    if (n.slides) {
        points.insert(points.end(), n.through.begin(), n.through.end());
        points.push_back(n.slideTo);
    }
    return points;
}

void checkVoice(const fs::path& file, const Speech& speech, const std::string& lang,
                const std::set<int>& key) {
    SCOPED_TRACE(file.filename().string());
    ASSERT_TRUE(fs::exists(file)) << file;
    const Score score = loadScore(file.string());
    EXPECT_EQ(score.group, Group::Voice);
    const auto phrases = phrasesOf(score);
    ASSERT_EQ(phrases.size(), speech.lines.size()) << "a phrase per line";
    const auto tones = tonesOf(readText(file));
    if (lang == "zh") {
        ASSERT_EQ(tones.size(), speech.lines.size()) << "tones beside each line";
    }
    std::set<std::string> vowels;
    std::set<long> lengths;
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        const std::string line = speech.lines[i].in(lang);
        const std::vector<Note>& p = phrases[i];
        SCOPED_TRACE(line);
        ASSERT_FALSE(p.empty());
        for (const Note& n : p) {
            EXPECT_TRUE(n.sung) << "every note is a syllable";
            vowels.insert(n.syllable.vowels);
            lengths.insert(std::lround(n.beats * 1000));
            for (const double pitch : glideOf(n)) {
                EXPECT_TRUE(key.count(static_cast<int>(pitch) % 12))
                    << "note " << pitch << " is off the key";
            }
        }
        if (lang == "zh") {
            ASSERT_EQ(static_cast<int>(p.size()), hanCount(line));
            ASSERT_EQ(tones[i].size(), p.size());
            // Every syllable but the phrase's last, which the phrase's own ending shapes.
            for (std::size_t k = 0; k + 1 < p.size(); ++k) {
                const std::vector<double> g = glideOf(p[k]);
                SCOPED_TRACE("syllable " + std::to_string(k) + " tone " +
                             std::to_string(tones[i][k]));
                switch (tones[i][k]) {
                    case 1:  // high and level
                        EXPECT_EQ(g.size(), 1u);
                        break;
                    case 2:  // rising
                        EXPECT_GT(g.back(), g.front());
                        break;
                    case 3:  // dipping, then up a little
                        ASSERT_EQ(g.size(), 3u);
                        EXPECT_LT(g[1], g.front());
                        EXPECT_GT(g[2], g[1]);
                        break;
                    case 4:  // falling
                        EXPECT_LT(g.back(), g.front());
                        break;
                    default:  // neutral: short and low
                        EXPECT_LT(p[k].beats, p.front().beats + 1e-9);
                }
            }
        }
        const Note& last = p.back();
        const std::vector<double> end = glideOf(last);
        double highest = 0, lowest = 1000;
        for (const Note& n : p) {
            for (const double pitch : glideOf(n)) {
                highest = std::max(highest, pitch);
                lowest = std::min(lowest, pitch);
            }
        }
        const std::string mark = ending(line);
        if (mark == "?") {
            EXPECT_GT(end.back(), end.front());
            EXPECT_GE(end.back(), highest);
        } else if (mark == "!") {
            EXPECT_EQ(end.front(), highest);
            EXPECT_GT(last.velocity, 1.0);
        } else if (lang == "en") {
            EXPECT_LT(end.back(), end.front());
            EXPECT_LE(end.back(), lowest);
        }
    }
    // Vowels and lengths follow the text, not one blip repeated.
    EXPECT_GE(vowels.size(), 3u);
    EXPECT_GE(lengths.size(), 3u);
}

class LevelVoices : public testing::TestWithParam<int> {};

TEST_P(LevelVoices, EachSpeechHasAVoicePerLanguageInTheKeyOfItsMusic) {
    const int level = GetParam();
    const std::vector<Speech> all = speeches(level);
    ASSERT_EQ(all.size(), 3U) << "the bubble's three speeches";
    const std::set<int> key = keyOfMusic(level);
    for (const Speech& speech : all) {
        for (const std::string lang : {"en", "zh"}) {
            checkVoice(
                sourceDir() / "art/levels/sounds" /
                    ("voice_" + speech.name + "_" + std::to_string(level) + "_" + lang + ".score"),
                speech, lang, key);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelVoices, testing::Values(1, 2, 3, 4),
                         [](const testing::TestParamInfo<int>& p) {
                             return "Level" + std::to_string(p.param);
                         });

TEST(SharedVoices, FitEveryLevelsKey) {
    std::set<int> shared;
    for (int c = 0; c < 12; ++c) shared.insert(c);
    for (int level = 1; level <= 4; ++level) {
        const std::set<int> key = keyOfMusic(level);
        std::erase_if(shared, [&](int c) { return !key.count(c); });
    }
    ASSERT_GE(shared.size(), 4u);
    for (const Speech& speech : speeches(1)) {
        for (const std::string lang : {"en", "zh"}) {
            checkVoice(
                sourceDir() / "art/sounds" / ("voice_" + speech.name + "_" + lang + ".score"),
                speech, lang, shared);
        }
    }
}

}  // namespace
}  // namespace synth
