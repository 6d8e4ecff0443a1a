#pragma once

namespace kh {

class StatePart;

// The help the game gives a child who cannot read, beyond what its screens first did:
// the doctor speaks (a babble voice) while a speech bubble is open, the start and level
// select screens play music, a child idle inside a stage gets hints that grow, a speech
// bubble never waits on a word (its hints come to OK, a tap anywhere on it answers it),
// the healed cat has a moment of her own before the praise, which never covers her face,
// and the start screen keeps the grown-ups' buttons small, at its edges, away from Play.
// Each can be turned off to get the screens as first designed
// (`kittyheart --classic`).
struct PlayAidSettings {
    bool doctorVoice = true;
    bool shellMusic = true;
    bool idleHints = true;
    bool bubbleHints = true;
    bool healedMoment = true;
    bool grownUpsApart = true;

    // Every aid off.
    static PlayAidSettings classic() { return {false, false, false, false, false, false}; }
};

// Process-wide, read by the shell and the level program as they build their screens.
class PlayAids {
  public:
    static const PlayAidSettings& settings();
    static void set(const PlayAidSettings& settings);
    // Back to every aid on (test fixtures call it).
    static void reset();
    // This facade's part of the game state, for the state object to own.
    static StatePart makeState();
};

}  // namespace kh
