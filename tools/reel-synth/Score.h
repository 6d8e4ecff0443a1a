#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

// Voice is a singing voice: a glottal source whose harmonics are shaped by the vowel
// formants of each note's syllable, with the syllable's consonants as noise around it.
enum class Wave { Sine, Triangle, Square, Noise, Voice };

// What a sound is, for its loudness: each group is normalised to its own target.
enum class Group { None, Music, Effects, Clicks, Voice };

// An extra sine above the oscillator's pitch, for bell and chime colours.
struct Partial {
    double ratio = 1.0;  // times the note's frequency
    double level = 0.0;  // relative to the main oscillator
};

struct Instrument {
    std::string name;
    Wave wave = Wave::Sine;
    // Edge hardness of the square wave: higher is brighter; kept soft so it never buzzes.
    double squareHardness = 2.5;
    double attack = 0.01;    // seconds
    double decay = 0.1;      // seconds
    double sustain = 0.7;    // level, 0..1
    double release = 0.15;   // seconds
    double gate = 0.9;       // fraction of a note's duration that it is held
    double lowpassHz = 0.0;  // 0 leaves the sound unfiltered
    double lowpassQ = 0.707;
    double vibratoHz = 0.0;
    double vibratoCents = 0.0;
    double vibratoDelay = 0.0;   // seconds before the vibrato fades in
    double bendSemitones = 0.0;  // each note starts this far off its pitch...
    double bendSeconds = 0.0;    // ...and glides to it over this time
    double volume = 1.0;
    std::uint32_t seed = 1;  // noise generator seed, so renders repeat exactly
    std::vector<Partial> partials;
    // A voice's formants are scaled by this (above 1: a smaller, younger throat), and
    // this much breath noise rides on its vowels.
    double formantScale = 1.0;
    double breath = 0.0;
};

// A sung syllable: an optional onset consonant, one to three vowels (a glide through
// them) and an optional coda, as written after '~' ("xiao", "sheng", "luk").
struct Syllable {
    std::string onset;
    std::string vowels;
    std::string coda;
};

// One note or chord (several pitches) or a rest (no pitches) of a voice.
struct Note {
    std::vector<double> semitones;  // MIDI note numbers; empty for a rest
    bool slides = false;            // glides from the first pitch to slideTo over the note
    double slideTo = 0.0;
    std::vector<double> through;  // pitches the glide passes on its way, evenly spaced
    bool sung = false;            // has a syllable (only on a voice instrument)
    Syllable syllable;
    double beats = 1.0;
    double velocity = 1.0;
    int line = 0;  // where the note was written, for messages
};

struct Voice {
    std::string name;
    int instrument = 0;  // index into Score::instruments
    double volume = 1.0;
    std::vector<Note> notes;
    int line = 0;
};

struct Score {
    std::string file;  // the score's path, named in messages
    int sampleRate = 22050;
    double tempo = 120.0;  // beats per minute
    bool loop = false;
    // With no group and no loudness, the loudest sample is scaled to sit at this level;
    // otherwise the sound is brought to its loudness and this is the ceiling no sample
    // passes, in dBFS.
    double peakDb = -3.0;
    Group group = Group::None;
    double loudnessLufs = 0.0;  // the group's target unless given; used when normalised
    bool loudnessGiven = false;
    // The key the score is written in, for the tools that write scores to match it
    // ("F major"); the synthesiser itself does not use it.
    std::string key;
    // Vorbis quality of this sound's file when the command line gives none; below 0 the
    // tool's default.
    double quality = -1.0;
    std::vector<Instrument> instruments;
    std::vector<Voice> voices;
};

}  // namespace synth
