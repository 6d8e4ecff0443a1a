/*
 * Checks the score parser from both sides: a table of malformed scores that must each throw
 * ScoreError with one exact message, and well-formed scores whose parsed fields are compared value
 * by value. The parsing cases pass their text as string literals along with a file name that
 * serves to label errors, while the last case goes through loadScore with a path. Messages are
 * compared whole, so rewording one in the parser, or adding a line to a row's text, means updating
 * the expected string here. The cases share no state beyond one constant header.
 */
#include "reel-synth/ScoreError.h"
#include "reel-synth/ScoreParser.h"

#include <gtest/gtest.h>

#include <string>

namespace synth {
namespace {

// A valid instrument and voice, so each malformed case needs only its own fault.
const std::string kHead = "instrument i\n  wave sine\nend\n";  // lines 1-3

struct Malformed {
    // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
    // nothing but letters, digits or underscores.
    const char* name;
    std::string text;
    // The complete what() text, with the file label and line number in front of the fault.
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failing case would show the struct's raw bytes instead of its name.
std::ostream& operator<<(std::ostream& os, const Malformed& m) {
    return os << m.name;
}

class MalformedScore : public testing::TestWithParam<Malformed> {};

// A parse that returns normally runs into FAIL, which quotes the accepted text. The handler takes
// ScoreError alone, so an exception of another type escapes to GoogleTest and fails the case too.
TEST_P(MalformedScore, NamesFileLineAndFault) {
    const Malformed& m = GetParam();
    try {
        parseScore(m.text, "bad.score");
        FAIL() << "accepted: " << m.text;
    } catch (const ScoreError& e) {
        // Wrapping what() in a std::string makes this compare characters; two char pointers would
        // be compared by address.
        EXPECT_EQ(std::string(e.what()), m.message);
    }
}

// The expected line is not always that of the last word read. A block left open is reported on the
// text's final line, with its opening line in brackets, while a voice without notes is reported on
// its own opening line. A lowpass set too high is reported where it was set, and its 11025 Hz
// limit is half of a 22050 Hz rate the row never writes. TooLong keeps note and repeat each at
// their permitted maximum: 64 beats times 64 is 4096 beats, over 600 s even at tempo 400, so only
// the 120 s limit can object.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedScore,
    testing::Values(
        Malformed{"Empty", "", "bad.score:1: the score has no voices"},
        Malformed{"OnlyComments", "# nothing\n\n  # here\n",
                  "bad.score:3: the score has no voices"},
        Malformed{"UnknownSetting", "tempo 100\nvolumes 3\n",
                  "bad.score:2: unknown setting 'volumes'"},
        Malformed{"TempoNotNumber", "tempo fast\n", "bad.score:1: 'tempo': 'fast' is not a number"},
        Malformed{"TempoTrailing", "tempo 120bpm\n",
                  "bad.score:1: 'tempo': '120bpm' is not a number"},
        Malformed{"TempoRange", "tempo 1000\n", "bad.score:1: 'tempo': 1000 is outside 20 to 400"},
        Malformed{"TempoTwice", "tempo 100\ntempo 90\n", "bad.score:2: 'tempo' is given twice"},
        Malformed{"TempoMissing", "tempo\n", "bad.score:1: 'tempo' needs a value"},
        Malformed{"RateExtra", "rate 22050 44100\n", "bad.score:1: 'rate': unexpected '44100'"},
        Malformed{"LoopWord", "loop maybe\n", "bad.score:1: 'loop' takes yes or no, not 'maybe'"},
        Malformed{"PeakClipping", "peak 0\n", "bad.score:1: 'peak': 0 is outside -30 to -0.5"},
        Malformed{"StrayEnd", "end\n", "bad.score:1: 'end' without an open instrument or voice"},
        Malformed{"UnknownWave", "instrument i\n wave saw\nend\n",
                  "bad.score:2: unknown wave 'saw' (sine, triangle, square, noise or voice)"},
        Malformed{"UnknownGroup", "group speech\n",
                  "bad.score:1: unknown group 'speech' (music, effects, clicks or voice)"},
        Malformed{"LoudnessRange", "loudness 0\n",
                  "bad.score:1: 'loudness': 0 is outside -40 to -6"},
        Malformed{"KeyNote", "key H major\n",
                  "bad.score:1: 'key': 'H' is not a key note such as F or Bb"},
        Malformed{"KeyMode", "key F dorian\n",
                  "bad.score:1: 'key': the mode is major or minor, not 'dorian'"},
        Malformed{"FormantsRange", "instrument i\n wave voice\n formants 3\nend\n",
                  "bad.score:3: 'formants': 3 is outside 0.7 to 1.5"},
        Malformed{"SyllableOnASine", kHead + "voice v i\n A4:1~ka\nend\n",
                  "bad.score:5: note 'A4:1~ka': only a voice instrument sings syllables"},
        Malformed{"SyllableWithoutVowel",
                  "instrument s\n wave voice\nend\nvoice v s\n A4:1~sh\nend\n",
                  "bad.score:5: note 'A4:1~sh': syllable 'sh' has no vowel (a, e, i, o, u, v "
                  "or y after its onset)"},
        Malformed{"SyllableBadCoda", "instrument s\n wave voice\nend\nvoice v s\n A4:1~kal\nend\n",
                  "bad.score:5: note 'A4:1~kal': syllable 'kal': cannot end in 'l' (n, ng, m, t, "
                  "k, p or s)"},
        Malformed{"RestWithSyllable", "instrument s\n wave voice\nend\nvoice v s\n r:1~a\nend\n",
                  "bad.score:5: note 'r:1~a': a rest has no syllable"},
        Malformed{"HardnessOnSine", "instrument i\n wave sine 3\nend\n",
                  "bad.score:2: only the square wave takes a hardness"},
        Malformed{"SustainRange", "instrument i\n sustain 1.5\nend\n",
                  "bad.score:2: 'sustain': 1.5 is outside 0 to 1"},
        Malformed{"UnknownInstrumentKey", "instrument i\n reverb 3\nend\n",
                  "bad.score:2: unknown instrument setting 'reverb'"},
        Malformed{"InstrumentTwice", kHead + "instrument i\nend\n",
                  "bad.score:4: instrument 'i' is defined twice"},
        Malformed{"InstrumentUnclosed", "instrument i\n wave sine\n",
                  "bad.score:2: 'instrument i' (line 1) has no 'end'"},
        Malformed{"VoiceInsideInstrument", "instrument i\nvoice v i\nend\n",
                  "bad.score:2: 'instrument i' (line 1) has no 'end' before this 'voice'"},
        Malformed{"LowpassAboveNyquist",
                  "instrument i\n lowpass 12000\nend\nvoice v i\n C4:1\nend\n",
                  "bad.score:2: instrument 'i': lowpass 12000 Hz must stay below half the rate "
                  "(11025 Hz)"},
        Malformed{"UnknownInstrument", kHead + "voice v piano\n C4:1\nend\n",
                  "bad.score:4: voice 'v' plays unknown instrument 'piano' (define it above the "
                  "voice)"},
        Malformed{"VoiceWithoutNotes", kHead + "voice v i\nend\n",
                  "bad.score:4: voice 'v' has no notes"},
        Malformed{"VoiceUnclosed", kHead + "voice v i\n C4:1\n",
                  "bad.score:5: 'voice v' (line 4) has no 'end'"},
        Malformed{"NoteName", kHead + "voice v i\n C4:1 H4:1\nend\n",
                  "bad.score:5: 'H4' is not a note name such as C4, F#5 or Bb3"},
        Malformed{"NoteNoOctave", kHead + "voice v i\n C:1\nend\n",
                  "bad.score:5: 'C' is not a note name such as C4, F#5 or Bb3"},
        Malformed{"NoteTooHigh", kHead + "voice v i\n C10:1\nend\n",
                  "bad.score:5: note 'C10' is outside C-1 to G9"},
        Malformed{"NoteNoDuration", kHead + "voice v i\n C4\nend\n",
                  "bad.score:5: note 'C4' needs a duration, as in C4:1/2"},
        Malformed{"DurationZero", kHead + "voice v i\n C4:0\nend\n",
                  "bad.score:5: note 'C4:0': duration '0' is not a number of beats such as 1, "
                  "1/2, 0.75 or 1/4."},
        Malformed{"DurationDivideByZero", kHead + "voice v i\n C4:1/0\nend\n",
                  "bad.score:5: note 'C4:1/0': duration '1/0' is not a number of beats such as "
                  "1, 1/2, 0.75 or 1/4."},
        Malformed{"DurationHuge", kHead + "voice v i\n C4:100\nend\n",
                  "bad.score:5: note 'C4:100' is longer than 64 beats"},
        Malformed{"Velocity", kHead + "voice v i\n C4:1@loud\nend\n",
                  "bad.score:5: note 'C4:1@loud': velocity must be 0 to 2"},
        Malformed{"ChordSlide", kHead + "voice v i\n C4+E4>G4:1\nend\n",
                  "bad.score:5: note 'C4+E4>G4:1': a chord cannot slide"},
        Malformed{"EmptyChordPart", kHead + "voice v i\n C4+:1\nend\n",
                  "bad.score:5: '' is not a note name such as C4, F#5 or Bb3"},
        Malformed{"RepeatZero", kHead + "voice v i\n C4:1 *0\nend\n",
                  "bad.score:5: repeat '*0' must be *1 to *64"},
        Malformed{"RepeatAlone", kHead + "voice v i\n *2\nend\n",
                  "bad.score:5: '*2' repeats nothing"},
        Malformed{"OnlyRests", kHead + "voice v i\n r:1 r:2\nend\n",
                  "bad.score:6: the score has only rests"},
        Malformed{"TooLong", kHead + "voice v i\n C4:64 *64\nend\n",
                  "bad.score:4: voice 'v' lasts longer than 120 s"}),
    [](const testing::TestParamInfo<Malformed>& p) { return std::string(p.param.name); });

TEST(ScoreParser, ReadsNotesChordsSlidesRepeatsAndSettings) {
    const Score s = parseScore(
        "# a comment line\n"
        "rate 44100\ntempo 90  # slow\nloop yes\npeak -6\n"
        "instrument lead\n wave square 2\n attack 0.05\n lowpass 2000 1.2\n vibrato 5 20 0.1\n"
        " bend -3 0.2\n partial 2.5 0.3\n seed 9\nend\n"
        "voice v lead\n volume 0.5\n"
        " F#5:1/2 Bb3:1/4. r:1 C4+E4+G4:2@0.6\n"
        " C5>G5:1 *3\n"
        "end\n",
        "ok.score");
    EXPECT_EQ(s.sampleRate, 44100);
    // The value is followed by a comment on the same line, which must be dropped rather than
    // rejected as an extra word.
    EXPECT_DOUBLE_EQ(s.tempo, 90.0);
    EXPECT_TRUE(s.loop);
    EXPECT_DOUBLE_EQ(s.peakDb, -6.0);
    ASSERT_EQ(s.instruments.size(), 1u);
    const Instrument& ins = s.instruments[0];
    EXPECT_EQ(ins.wave, Wave::Square);
    EXPECT_DOUBLE_EQ(ins.squareHardness, 2.0);
    EXPECT_DOUBLE_EQ(ins.lowpassQ, 1.2);
    EXPECT_DOUBLE_EQ(ins.vibratoDelay, 0.1);
    EXPECT_DOUBLE_EQ(ins.bendSemitones, -3.0);
    // Just the partial written in the score is listed; the fundamental gets no entry of its own.
    ASSERT_EQ(ins.partials.size(), 1u);
    EXPECT_DOUBLE_EQ(ins.partials[0].ratio, 2.5);
    EXPECT_EQ(ins.seed, 9u);

    ASSERT_EQ(s.voices.size(), 1u);
    const Voice& v = s.voices[0];
    EXPECT_DOUBLE_EQ(v.volume, 0.5);
    // Four entries from the first line of notes, the rest and the chord counting as one each, plus
    // three from the second: *3 means three in total, not three more.
    ASSERT_EQ(v.notes.size(), 7u);
    // C5 is 72 and F# lies six semitones above it. The # inside a word is a sharp and must not
    // start a comment.
    EXPECT_EQ(v.notes[0].semitones, std::vector<double>{78});
    EXPECT_DOUBLE_EQ(v.notes[0].beats, 0.5);
    EXPECT_EQ(v.notes[1].semitones, std::vector<double>{58});
    EXPECT_DOUBLE_EQ(v.notes[1].beats, 0.375);  // dotted quarter of a beat
    // A rest is a note without pitches, so code that reads the first pitch has to test for empty
    // before doing so.
    EXPECT_TRUE(v.notes[2].semitones.empty());
    EXPECT_EQ(v.notes[3].semitones, (std::vector<double>{60, 64, 67}));
    // The velocity after the duration belongs to the chord as a whole.
    EXPECT_DOUBLE_EQ(v.notes[3].velocity, 0.6);
    for (std::size_t i = 4; i < 7; ++i) {
        EXPECT_TRUE(v.notes[i].slides);
        EXPECT_EQ(v.notes[i].semitones, std::vector<double>{72});
        EXPECT_DOUBLE_EQ(v.notes[i].slideTo, 79.0);
        EXPECT_EQ(v.notes[i].line, 18);
    }
}

TEST(ScoreParser, ReadsVoicesSyllablesGlidesAndLoudness) {
    const Score s = parseScore(
        "group voice\nkey Bb minor\nquality 0.2\n"
        "instrument v\n wave voice\n formants 1.1\n breath 0.05\nend\n"
        "voice m v\n E4>C4>D4:0.3@0.9~xiao A4:1/4~sheng G4:1/4~a C4:1/4~zhy\nend\n",
        "ok.score");
    EXPECT_EQ(s.group, Group::Voice);
    // Naming a group does not count as giving a loudness; only a loudness line sets this flag.
    EXPECT_FALSE(s.loudnessGiven);
    EXPECT_EQ(s.key, "Bb minor");
    EXPECT_DOUBLE_EQ(s.quality, 0.2);
    EXPECT_EQ(s.instruments[0].wave, Wave::Voice);
    EXPECT_DOUBLE_EQ(s.instruments[0].formantScale, 1.1);
    const std::vector<Note>& n = s.voices[0].notes;
    ASSERT_EQ(n.size(), 4u);
    // A glide through a lower point: the third tone's dip.
    EXPECT_TRUE(n[0].slides);
    // The glide's points are split over three fields: the start here, the points between in
    // through, and the end in slideTo. E4>C4>D4 gives 64, then 60, then 62.
    EXPECT_EQ(n[0].semitones, std::vector<double>{64});
    EXPECT_EQ(n[0].through, std::vector<double>{60});
    EXPECT_DOUBLE_EQ(n[0].slideTo, 62);
    EXPECT_DOUBLE_EQ(n[0].velocity, 0.9);
    // Joins the three parts with bars so that an empty one still shows: "|a|" has neither onset
    // nor coda.
    const auto syllable = [](const Note& note) {
        return note.syllable.onset + "|" + note.syllable.vowels + "|" + note.syllable.coda;
    };
    EXPECT_EQ(syllable(n[0]), "x|iao|");
    // The two-letter onset and the two-letter coda each stay whole.
    EXPECT_EQ(syllable(n[1]), "sh|e|ng");
    EXPECT_EQ(syllable(n[2]), "|a|");
    // Here y is the vowel because it follows an onset; "sh" alone, in the table above, is refused
    // for having none.
    EXPECT_EQ(syllable(n[3]), "zh|y|");
    EXPECT_TRUE(n[3].sung);

    // An instrument with no settings is valid, its fields staying at their defaults.
    const Score loud =
        parseScore("loudness -18\ninstrument s\nend\nvoice v s\n A4:1\nend\n", "ok.score");
    EXPECT_TRUE(loud.loudnessGiven);
    EXPECT_DOUBLE_EQ(loud.loudnessLufs, -18);
}

// The octave number belongs to the letter, and the accidental is applied afterwards, so it may
// cross into the next octave: B#3 is 59 + 1 = 60, the same as C4, and Cb4 is 60 - 1 = 59. C-1 and
// G9 are the two ends of the accepted range, 0 and 127.
TEST(ScoreParser, NoteNamesFollowMidiNumbers) {
    const std::pair<const char*, int> table[] = {
        {"C4", 60},  {"A4", 69}, {"F#5", 78}, {"Bb3", 58}, {"B#3", 60},
        {"Cb4", 59}, {"C-1", 0}, {"G9", 127}, {"E2", 40},
    };
    for (const auto& [name, midi] : table) EXPECT_EQ(noteNumber(name), midi) << name;
}

TEST(ScoreParser, MissingFileIsNamed) {
    try {
        loadScore("/nonexistent/folder/x.score");
        FAIL();
    } catch (const ScoreError& e) {
        // With no text read there is no line to name, so the path is followed directly by the
        // fault.
        EXPECT_EQ(std::string(e.what()), "/nonexistent/folder/x.score: cannot open the score");
    }
}

}  // namespace
}  // namespace synth
