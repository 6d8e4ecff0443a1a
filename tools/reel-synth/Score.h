#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

enum class Wave { Sine, Triangle, Square, Noise };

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
};

// One note or chord (several pitches) or a rest (no pitches) of a voice.
struct Note {
    std::vector<double> semitones;  // MIDI note numbers; empty for a rest
    bool slides = false;            // glides from the first pitch to slideTo over the note
    double slideTo = 0.0;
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
    double peakDb = -3.0;  // level of the loudest sample after normalising, dBFS
    std::vector<Instrument> instruments;
    std::vector<Voice> voices;
};

}  // namespace synth
