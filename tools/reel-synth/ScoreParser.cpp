/*
 * Turns the text of a score into a Score, or throws a ScoreError that names the file and, once the
 * text is being parsed, the line. The text is first cut into numbered lines of words; one cursor
 * then walks them, the top level reading single settings and handing it on to a block reader when
 * an instrument or voice opens. Note words are taken apart into pitches, duration, velocity and
 * syllable, and an instrument must be defined above the voices that play it. Checks that need the
 * whole score, such as a filter against the sample rate or a voice's length against the tempo,
 * wait until the last line is read, because those settings may stand anywhere at the top level.
 */
#include "reel-synth/ScoreParser.h"

#include "reel-synth/ScoreError.h"
#include "reel-synth/Speech.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace synth {

namespace {

// Longest render accepted, in seconds: a typo in a tempo or a repeat count should fail
// here rather than fill the disk.
constexpr double kMaxSeconds = 120.0;
// Notes are copied out for each repeat before finish() measures the voice's length, so the repeat
// count needs a bound of its own.
constexpr int kMaxRepeat = 64;

// One line that holds at least one word. Blank and comment lines are dropped by split(), so
// words[0] can be read without a check, while number still counts them and matches what an editor
// shows.
struct Line {
    int number = 0;
    std::vector<std::string> words;
};

// Ties the word used in a score to its enum value; the lookups compare it with the whole word,
// case included.
struct NamedWave {
    const char* name;
    Wave wave;
};
constexpr std::array<NamedWave, 5> kWaves{{{"sine", Wave::Sine},
                                           {"triangle", Wave::Triangle},
                                           {"square", Wave::Square},
                                           {"noise", Wave::Noise},
                                           {"voice", Wave::Voice}}};

struct NamedGroup {
    const char* name;
    Group group;
};
// Group::None has no word here: a score gets it by leaving the setting out, and "group none" is
// refused as unknown.
constexpr std::array<NamedGroup, 4> kGroups{{{"music", Group::Music},
                                             {"effects", Group::Effects},
                                             {"clicks", Group::Clicks},
                                             {"voice", Group::Voice}}};

// Reads one score and is then spent, since run() moves the result out. The constructor copies the
// words it needs, so the text need not outlive it. lines_ does not change after that, which keeps
// the Line references held by the reading methods valid.
class Parser {
  public:
    Parser(std::string_view text, const std::string& file) : file_(file) {
        score_.file = file;
        split(text);
    }

    Score run() {
        while (at_ < lines_.size()) {
            // The cursor moves on before the line is handled, so when the line opens a block,
            // block() starts at the first line inside it.
            const Line& line = lines_[at_++];
            topLevel(line);
        }
        finish();
        // A member is not moved implicitly on return; without the move all the notes would be
        // copied.
        return std::move(score_);
    }

  private:
    // Every error found in the text goes out through here, giving "file:line: message". It never
    // returns, which lets callers such as pitch() end on it without a return value.
    [[noreturn]] void fail(int line, std::string message) const {
        // Words of a damaged file are quoted back; keep control bytes off the terminal.
        for (char& c : message) {
            // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20.
            // The cast keeps UTF-8 names readable in messages.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        }
        throw ScoreError(file_ + ":" + std::to_string(line) + ": " + message);
    }

    void split(std::string_view text) {
        int number = 0;
        std::size_t start = 0;
        // A final newline ends the last line rather than starting an empty one.
        while (start < text.size() || (start == 0 && text.empty())) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            ++number;
            std::string_view raw = text.substr(start, end - start);
            // A comment starts at a '#' that begins a word, so F#5 stays a note.
            for (std::size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '#' && (i == 0 || raw[i - 1] == ' ' || raw[i - 1] == '\t')) {
                    raw = raw.substr(0, i);
                    break;
                }
            }
            Line line{number, {}};
            std::istringstream in{std::string(raw)};
            for (std::string word; in >> word;) line.words.push_back(word);
            if (!line.words.empty()) lines_.push_back(std::move(line));
            start = end + 1;
        }
        // Counts blank and comment lines too, so errors about something absent from the whole file
        // point at its real end.
        lastLine_ = number;
    }

    // Reads the word at index as a number from lo to hi, both ends allowed. Index 0 is the
    // setting's own name, so the first value is at 1.
    double number(const Line& line, std::size_t index, double lo, double hi) const {
        const std::string& key = line.words[0];
        if (index >= line.words.size()) fail(line.number, "'" + key + "' needs a value");
        const std::string& word = line.words[index];
        double value = 0.0;
        const char* first = word.data();
        const char* last = word.data() + word.size();
        const auto [ptr, ec] = std::from_chars(first, last, value);
        // from_chars stops at the first character it can't use, so "120bpm" yields 120 and only
        // the ptr test refuses it. It also accepts "inf" and "nan", hence the finite test.
        if (ec != std::errc{} || ptr != last || !std::isfinite(value)) {
            fail(line.number, "'" + key + "': '" + word + "' is not a number");
        }
        if (value < lo || value > hi) {
            std::ostringstream range;
            range << "'" << key << "': " << word << " is outside " << lo << " to " << hi;
            fail(line.number, range.str());
        }
        return value;
    }

    // Counts the words after the setting's name. With most at 1, "tempo 120 bpm" has two, and the
    // message quotes words[2], the first one too many. Callers run this before they index into
    // words directly.
    void expectCount(const Line& line, std::size_t least, std::size_t most) const {
        const std::size_t args = line.words.size() - 1;
        if (args < least) fail(line.number, "'" + line.words[0] + "' needs a value");
        if (args > most) {
            fail(line.number, "'" + line.words[0] + "': unexpected '" + line.words[most + 1] + "'");
        }
    }

    // Guards the top-level settings, each with its own flag. Settings inside a block don't pass
    // through here.
    void once(const Line& line, bool& seen) const {
        if (seen) fail(line.number, "'" + line.words[0] + "' is given twice");
        seen = true;
    }

    // Handles a line outside any block. Instrument and voice lines read on to their 'end' before
    // this returns, so the next line run() takes is again a top-level one.
    void topLevel(const Line& line) {
        const std::string& key = line.words[0];
        if (key == "rate") {
            once(line, seenRate_);
            expectCount(line, 1, 1);
            // Any fraction is dropped after the range check: 22050.5 becomes 22050.
            score_.sampleRate = static_cast<int>(number(line, 1, 8000, 96000));
        } else if (key == "tempo") {
            once(line, seenTempo_);
            expectCount(line, 1, 1);
            score_.tempo = number(line, 1, 20, 400);
        } else if (key == "peak") {
            once(line, seenPeak_);
            expectCount(line, 1, 1);
            score_.peakDb = number(line, 1, -30, -0.5);
        } else if (key == "group") {
            once(line, seenGroup_);
            expectCount(line, 1, 1);
            bool known = false;
            for (const NamedGroup& g : kGroups) {
                if (line.words[1] == g.name) {
                    score_.group = g.group;
                    known = true;
                }
            }
            if (!known) {
                fail(line.number,
                     "unknown group '" + line.words[1] + "' (music, effects, clicks or voice)");
            }
        } else if (key == "loudness") {
            once(line, seenLoudness_);
            expectCount(line, 1, 1);
            score_.loudnessLufs = number(line, 1, -40, -6);
            // The flag, not the value, tells targetLoudness() to prefer this number over the
            // group's target.
            score_.loudnessGiven = true;
        } else if (key == "quality") {
            once(line, seenQuality_);
            expectCount(line, 1, 1);
            score_.quality = number(line, 1, -0.1, 1);
        } else if (key == "key") {
            once(line, seenKey_);
            expectCount(line, 2, 2);
            const std::string& tonic = line.words[1];
            const std::string& mode = line.words[2];
            // A capital A to G, alone or with one '#' or 'b'. The tonic has no octave, so
            // noteNumber() can't be used to check it.
            const bool letter =
                tonic.size() >= 1 && tonic[0] >= 'A' && tonic[0] <= 'G' &&
                (tonic.size() == 1 || (tonic.size() == 2 && (tonic[1] == '#' || tonic[1] == 'b')));
            if (!letter)
                fail(line.number, "'key': '" + tonic + "' is not a key note such as F or Bb");
            if (mode != "major" && mode != "minor") {
                fail(line.number, "'key': the mode is major or minor, not '" + mode + "'");
            }
            score_.key = tonic + " " + mode;
        } else if (key == "loop") {
            once(line, seenLoop_);
            expectCount(line, 1, 1);
            const std::string& v = line.words[1];
            if (v == "yes" || v == "on") {
                score_.loop = true;
            } else if (v == "no" || v == "off") {
                score_.loop = false;
            } else {
                fail(line.number, "'loop' takes yes or no, not '" + v + "'");
            }
        } else if (key == "instrument") {
            expectCount(line, 1, 1);
            instrument(line);
        } else if (key == "voice") {
            expectCount(line, 2, 2);
            voice(line);
        } else if (key == "end") {
            fail(line.number, "'end' without an open instrument or voice");
        } else {
            fail(line.number, "unknown setting '" + key + "'");
        }
    }

    // Reads the lines of a block up to its 'end', handing each to `body`.
    template <class Body>
    void block(const Line& head, Body&& body) {
        // Shares at_ with run(), and leaves it just past the 'end'. Messages quote head.words[1],
        // so the caller must have checked that the opening line has a name.
        while (at_ < lines_.size()) {
            const Line& line = lines_[at_++];
            if (line.words[0] == "end") {
                expectCount(line, 0, 0);
                return;
            }
            // Blocks don't nest. An opening word here means an 'end' was forgotten, and saying so,
            // with the line where the open block began, helps more than an unknown setting or a
            // malformed note would.
            if (line.words[0] == "instrument" || line.words[0] == "voice") {
                fail(line.number, "'" + head.words[0] + " " + head.words[1] + "' (line " +
                                      std::to_string(head.number) + ") has no 'end' before this '" +
                                      line.words[0] + "'");
            }
            body(line);
        }
        fail(lastLine_, "'" + head.words[0] + " " + head.words[1] + "' (line " +
                            std::to_string(head.number) + ") has no 'end'");
    }

    // Returns the index of the instrument, or -1. Instruments are only ever appended, so an index
    // a voice has stored stays right.
    int findInstrument(const std::string& name) const {
        for (std::size_t i = 0; i < score_.instruments.size(); ++i) {
            if (score_.instruments[i].name == name) return static_cast<int>(i);
        }
        return -1;
    }

    // Starts from the defaults in Instrument and changes what the block sets. A setting given
    // again replaces the earlier value, except partial, which adds one more sine each time. The
    // instrument joins the score only after its 'end', once all its lines have passed.
    void instrument(const Line& head) {
        if (findInstrument(head.words[1]) >= 0) {
            fail(head.number, "instrument '" + head.words[1] + "' is defined twice");
        }
        Instrument ins;
        ins.name = head.words[1];
        int lowpassLine = 0;
        block(head, [&](const Line& line) {
            const std::string& key = line.words[0];
            if (key == "wave") {
                expectCount(line, 1, 2);
                bool known = false;
                for (const NamedWave& w : kWaves) {
                    if (line.words[1] == w.name) {
                        ins.wave = w.wave;
                        known = true;
                    }
                }
                if (!known) {
                    fail(line.number, "unknown wave '" + line.words[1] +
                                          "' (sine, triangle, square, noise or voice)");
                }
                // Three words mean a hardness follows the wave's name. ins.wave already holds this
                // line's wave, so "wave square 4" passes and "wave sine 4" fails.
                if (line.words.size() == 3) {
                    if (ins.wave != Wave::Square) {
                        fail(line.number, "only the square wave takes a hardness");
                    }
                    ins.squareHardness = number(line, 2, 0.5, 10);
                }
            } else if (key == "attack") {
                expectCount(line, 1, 1);
                ins.attack = number(line, 1, 0, 10);
            } else if (key == "decay") {
                expectCount(line, 1, 1);
                ins.decay = number(line, 1, 0, 10);
            } else if (key == "sustain") {
                expectCount(line, 1, 1);
                ins.sustain = number(line, 1, 0, 1);
            } else if (key == "release") {
                expectCount(line, 1, 1);
                ins.release = number(line, 1, 0, 10);
            } else if (key == "gate") {
                expectCount(line, 1, 1);
                ins.gate = number(line, 1, 0.05, 1);
            } else if (key == "lowpass") {
                expectCount(line, 1, 2);
                ins.lowpassHz = number(line, 1, 20, 48000);
                if (line.words.size() == 3) ins.lowpassQ = number(line, 2, 0.3, 10);
                // The filter can't be checked against the sample rate yet, as a rate line may
                // still follow; the line number is kept for finish() to report.
                lowpassLine = line.number;
            } else if (key == "vibrato") {
                expectCount(line, 2, 3);
                ins.vibratoHz = number(line, 1, 0, 20);
                ins.vibratoCents = number(line, 2, 0, 200);
                if (line.words.size() == 4) ins.vibratoDelay = number(line, 3, 0, 10);
            } else if (key == "bend") {
                expectCount(line, 2, 2);
                ins.bendSemitones = number(line, 1, -48, 48);
                ins.bendSeconds = number(line, 2, 0.001, 10);
            } else if (key == "volume") {
                expectCount(line, 1, 1);
                ins.volume = number(line, 1, 0, 2);
            } else if (key == "seed") {
                expectCount(line, 1, 1);
                // A double holds every 32-bit integer exactly, so the whole seed range survives
                // the trip through number().
                ins.seed = static_cast<std::uint32_t>(number(line, 1, 1, 4294967295.0));
            } else if (key == "formants") {
                expectCount(line, 1, 1);
                ins.formantScale = number(line, 1, 0.7, 1.5);
            } else if (key == "breath") {
                expectCount(line, 1, 1);
                ins.breath = number(line, 1, 0, 1);
            } else if (key == "partial") {
                expectCount(line, 2, 2);
                ins.partials.push_back({number(line, 1, 0.25, 16), number(line, 2, 0, 1)});
            } else {
                fail(line.number, "unknown instrument setting '" + key + "'");
            }
        });
        // Pushed together with the instrument, so both vectors share their indices. It is 0 for an
        // instrument with no lowpass line.
        lowpassLines_.push_back(lowpassLine);
        score_.instruments.push_back(std::move(ins));
    }

    // Reads a block whose lines are either a volume or a row of notes, with an optional repeat as
    // the last word. Rows are appended in order, so the voice plays them one after another.
    void voice(const Line& head) {
        Voice v;
        v.name = head.words[1];
        v.line = head.number;
        const int index = findInstrument(head.words[2]);
        if (index < 0) {
            fail(head.number, "voice '" + v.name + "' plays unknown instrument '" + head.words[2] +
                                  "' (define it above the voice)");
        }
        v.instrument = index;
        block(head, [&](const Line& line) {
            if (line.words[0] == "volume") {
                expectCount(line, 1, 1);
                v.volume = number(line, 1, 0, 2);
                // Leaves the lambda for this line only; block() goes on with the next.
                return;
            }
            std::size_t count = line.words.size();
            int repeat = 1;
            // A lone "*" is too short to be a repeat and falls through to note(), which refuses it
            // for want of a duration.
            if (const std::string& last = line.words.back(); last.size() > 1 && last[0] == '*') {
                repeat = parseRepeat(line, last);
                --count;
                if (count == 0) fail(line.number, "'" + last + "' repeats nothing");
            }
            std::vector<Note> notes;
            const bool voiced =
                score_.instruments[static_cast<std::size_t>(index)].wave == Wave::Voice;
            for (std::size_t i = 0; i < count; ++i) {
                notes.push_back(note(line, line.words[i]));
                // Checked here because note() sees only the word and doesn't know which instrument
                // plays it.
                if (notes.back().sung && !voiced) {
                    fail(line.number,
                         "note '" + line.words[i] + "': only a voice instrument sings syllables");
                }
            }
            // The row is parsed once and then copied: "C4:1 E4:1 *3" gives six notes, all carrying
            // the same line number.
            for (int r = 0; r < repeat; ++r)
                v.notes.insert(v.notes.end(), notes.begin(), notes.end());
        });
        if (v.notes.empty()) fail(head.number, "voice '" + v.name + "' has no notes");
        score_.voices.push_back(std::move(v));
    }

    // Reads the count after the '*'. Only a whole number fits, so "*2.5" stops at the point and is
    // refused, as are "*0" and "*65".
    int parseRepeat(const Line& line, const std::string& word) const {
        int value = 0;
        const char* first = word.data() + 1;
        const char* last = word.data() + word.size();
        const auto [ptr, ec] = std::from_chars(first, last, value);
        if (ec != std::errc{} || ptr != last || value < 1 || value > kMaxRepeat) {
            fail(line.number, "repeat '" + word + "' must be *1 to *" + std::to_string(kMaxRepeat));
        }
        return value;
    }

    // noteNumber() knows no file or line, so its exception is turned into a ScoreError that has
    // both.
    double pitch(const Line& line, std::string_view name) const {
        try {
            return noteNumber(name);
        } catch (const std::invalid_argument& e) {
            fail(line.number, e.what());
        }
    }

    // Returns beats from a plain number or a fraction, with an optional final dot that makes it
    // half as long again. So "1/2." loses its dot, gives 1 / 2 = 0.5 and returns 0.75; "1." is a
    // dotted beat, 1.5, and not the number 1.
    double duration(const Line& line, std::string_view token, std::string_view text) const {
        auto bad = [&]() {
            fail(line.number, "note '" + std::string(token) + "': duration '" + std::string(text) +
                                  "' is not a number of beats such as 1, 1/2, 0.75 or 1/4.");
        };
        double dot = 1.0;
        if (!text.empty() && text.back() == '.') {
            dot = 1.5;
            text.remove_suffix(1);
        }
        const std::size_t slash = text.find('/');
        // Each part must be a number above zero and be used up to its end. That keeps a zero out
        // of the divisor and refuses "1/2/3", whose second part would be "2/3".
        auto parse = [&](std::string_view part) {
            double v = 0.0;
            const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
            if (part.empty() || ec != std::errc{} || ptr != part.data() + part.size() ||
                !std::isfinite(v) || v <= 0.0) {
                bad();
            }
            return v;
        };
        const double beats = slash == std::string_view::npos
                                 ? parse(text)
                                 : parse(text.substr(0, slash)) / parse(text.substr(slash + 1));
        if (beats > 64.0) {
            fail(line.number, "note '" + std::string(token) + "' is longer than 64 beats");
        }
        return beats * dot;
    }

    Note note(const Line& line, const std::string& token) const {
        Note n;
        n.line = line.number;
        const std::size_t colon = token.find(':');
        if (colon == std::string::npos) {
            fail(line.number, "note '" + token + "' needs a duration, as in " + token + ":1/2");
        }
        std::string_view pitches = std::string_view(token).substr(0, colon);
        std::string_view rest = std::string_view(token).substr(colon + 1);
        if (const std::size_t tilde = rest.find('~'); tilde != std::string_view::npos) {
            try {
                n.syllable = parseSyllable(rest.substr(tilde + 1));
            } catch (const std::invalid_argument& e) {
                fail(line.number, "note '" + token + "': " + e.what());
            }
            n.sung = true;
            rest = rest.substr(0, tilde);
        }
        if (const std::size_t at = rest.find('@'); at != std::string_view::npos) {
            std::string_view vel = rest.substr(at + 1);
            const auto [ptr, ec] = std::from_chars(vel.data(), vel.data() + vel.size(), n.velocity);
            // The range test is written as a negation so that "nan", which from_chars accepts and
            // which fails every comparison, is refused too.
            if (vel.empty() || ec != std::errc{} || ptr != vel.data() + vel.size() ||
                !(n.velocity >= 0.0 && n.velocity <= 2.0)) {
                fail(line.number, "note '" + token + "': velocity must be 0 to 2");
            }
            rest = rest.substr(0, at);
        }
        n.beats = duration(line, token, rest);
        // A rest returns with semitones empty, which is what marks it as a rest, but keeps its
        // beats so that it takes up time.
        if (pitches == "r") {
            if (n.sung) fail(line.number, "note '" + token + "': a rest has no syllable");
            return n;
        }
        if (pitches.empty()) fail(line.number, "note '" + token + "' has no pitch");
        if (const std::size_t gt = pitches.find('>'); gt != std::string_view::npos) {
            if (pitches.find('+') != std::string_view::npos) {
                fail(line.number, "note '" + token + "': a chord cannot slide");
            }
            // "C4>E4>G4" ends as semitones {60}, through {64} and slideTo 67. A slide thus has one
            // entry in semitones, like a single note, and slides tells them apart.
            n.semitones.push_back(pitch(line, pitches.substr(0, gt)));
            n.slides = true;
            // A>B>C glides through B on its way to C.
            std::string_view path = pitches.substr(gt + 1);
            for (std::size_t next; (next = path.find('>')) != std::string_view::npos;) {
                n.through.push_back(pitch(line, path.substr(0, next)));
                path.remove_prefix(next + 1);
            }
            n.slideTo = pitch(line, path);
            return n;
        }
        std::size_t start = 0;
        while (true) {
            const std::size_t plus = pitches.find('+', start);
            // At the last pitch plus is npos; the length is then far too large and substr cuts it
            // to what is left. A stray '+', as in "C4+", leaves an empty name that noteNumber()
            // refuses.
            n.semitones.push_back(pitch(line, pitches.substr(start, plus - start)));
            if (plus == std::string_view::npos) break;
            start = plus + 1;
        }
        return n;
    }

    // Runs after the last line, when rate, tempo and all voices are known.
    void finish() {
        if (score_.voices.empty()) fail(lastLine_, "the score has no voices");
        const double nyquist = score_.sampleRate / 2.0;
        for (std::size_t i = 0; i < score_.instruments.size(); ++i) {
            const Instrument& ins = score_.instruments[i];
            // An instrument without a lowpass has 0 here and always passes, since the lowest rate,
            // 8000, puts the limit at 4000 Hz. At the default rate of 22050 the cutoff must be
            // below 11025 Hz.
            if (ins.lowpassHz >= nyquist) {
                std::ostringstream m;
                m << "instrument '" << ins.name << "': lowpass " << ins.lowpassHz
                  << " Hz must stay below half the rate (" << nyquist << " Hz)";
                fail(lowpassLines_[i], m.str());
            }
        }
        bool sounds = false;
        for (const Voice& v : score_.voices) {
            double beats = 0.0;
            for (const Note& n : v.notes) {
                beats += n.beats;
                // A note at velocity 0 is silent and counts as a rest. One audible note in any
                // voice is enough.
                if (!n.semitones.empty() && n.velocity > 0.0) sounds = true;
            }
            // Each voice is measured alone, not added to the others. At tempo 120 a voice of 240
            // beats lasts 240 * 60 / 120 = 120 s and just passes.
            if (beats * 60.0 / score_.tempo > kMaxSeconds) {
                fail(v.line, "voice '" + v.name + "' lasts longer than " +
                                 std::to_string(static_cast<int>(kMaxSeconds)) + " s");
            }
        }
        if (!sounds) fail(lastLine_, "the score has only rests");
    }

    std::string file_;
    Score score_;
    std::vector<Line> lines_;
    // Index of the next line to read, moved on by both run() and block().
    std::size_t at_ = 0;
    int lastLine_ = 0;
    std::vector<int> lowpassLines_;
    // One flag for each top-level setting that may be given once; set by once().
    bool seenRate_ = false;
    bool seenTempo_ = false;
    bool seenPeak_ = false;
    bool seenLoop_ = false;
    bool seenGroup_ = false;
    bool seenLoudness_ = false;
    bool seenKey_ = false;
    bool seenQuality_ = false;
};

}  // namespace

// Gives the MIDI number, with C4 as 60. "Bb3" is B = 11, less 1 for the flat, plus (3 + 1) * 12,
// so 58. Letters must be capitals, which keeps the note B apart from the flat sign. Throws
// std::invalid_argument, which pitch() turns into an error with a line.
int noteNumber(std::string_view name) {
    // Semitones above C of each letter.
    constexpr std::array<int, 7> kLetters{9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    auto bad = [&]() {
        throw std::invalid_argument("'" + std::string(name) +
                                    "' is not a note name such as C4, F#5 or Bb3");
    };
    // The length is tested first, since name[0] and name[1] are read without further checks.
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') bad();
    int semitone = kLetters[static_cast<std::size_t>(name[0] - 'A')];
    std::size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    } else if (name[at] == 'b') {
        // The semitone may leave 0 to 11 here, and the sum below carries it into the next octave:
        // "Cb4" is -1 + 60 = 59, the same as B3.
        --semitone;
        ++at;
    }
    int octave = 0;
    const char* first = name.data() + at;
    const char* last = name.data() + name.size();
    const auto [ptr, ec] = std::from_chars(first, last, octave);
    // An accidental can use up the name, as in "F#", leaving no octave to read.
    if (at >= name.size() || ec != std::errc{} || ptr != last) bad();
    const int midi = (octave + 1) * 12 + semitone;
    // Octaves may be negative: C-1 is 0 and G9 is (9 + 1) * 12 + 7 = 127, the two ends of the MIDI
    // range.
    if (midi < 0 || midi > 127) {
        throw std::invalid_argument("note '" + std::string(name) + "' is outside C-1 to G9");
    }
    return midi;
}

// The file name serves only for messages and Score::file; nothing is opened here, so text from any
// source can be parsed.
Score parseScore(std::string_view text, const std::string& file) {
    return Parser(text, file).run();
}

// A file that can't be opened is reported as a ScoreError without a line number, so callers can
// catch one type for both reading and parsing. An empty file opens normally and fails in finish()
// for having no voices.
Score loadScore(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScoreError(path + ": cannot open the score");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw ScoreError(path + ": cannot read the score");
    return parseScore(text.str(), path);
}

}  // namespace synth
