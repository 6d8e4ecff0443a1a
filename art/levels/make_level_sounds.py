#!/usr/bin/env python3
"""Writes each level's own sound scores into sounds/: the doctor's babble for that level's
lines (voice_<speech>_<N>_<lang>.score), sung in the level's key with the babble of
art/sounds/make_babble.py, and the level's effects moved into its key
(<effect>_<N>.score). Run by hand after changing a patient's speeches or music, then
render:

    python3 art/levels/make_level_sounds.py && reel-synth art/levels/sounds/*.score
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "sounds"))

import make_babble  # noqa: E402
import make_level_art  # noqa: E402

SOUNDS = os.path.join(HERE, "sounds")
NOTE = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
FLAT = {"Db": "C#", "Eb": "D#", "Gb": "F#", "Ab": "G#", "Bb": "A#"}
# The effects were written in C; a level's copies are moved to its tonic, by the
# smallest step up or down.
EFFECTS_KEY = "C"


def pitch_class(name):
    return NOTE.index(FLAT.get(name, name))


def shift_of(tonic):
    s = (pitch_class(tonic) - pitch_class(EFFECTS_KEY)) % 12
    return s - 12 if s > 6 else s


def transpose(score, semitones):
    """The score with every note moved; instrument settings and comments are kept."""
    out, in_voice = [], False
    for line in score.split("\n"):
        head = line.strip().split(" ")[0] if line.strip() else ""
        if head == "voice":
            in_voice = True
        elif head == "end":
            in_voice = False
        elif in_voice and not line.lstrip().startswith("#"):
            def move(m):
                midi = (int(m.group(2)) + 1) * 12 + NOTE.index(m.group(1)) + semitones
                return "%s%d" % (NOTE[midi % 12], midi // 12 - 1)
            line = re.sub(r"\b([A-G]#?)(-?\d)", move, line)
        out.append(line)
    return "\n".join(out)


def voice_base(tonic):
    """The doctor's home note in the level's key, nearest to her own A4."""
    pc = pitch_class(tonic)
    return min((octave * 12 + pc for octave in range(4, 8)), key=lambda m: abs(m - 69))


def main():
    for level in make_level_art.PATIENTS:
        tonic, _ = make_level_art.music_key(level)
        make_babble.BASE = voice_base(tonic)
        for name, lines in make_level_art.speeches(level).items():
            for lang, text in lines.items():
                score = make_babble.score(name, text, lang)
                score = score.replace("# The doctor's babble:", "# The doctor's babble for level %d, in %s:" % (level, tonic), 1)
                with open(os.path.join(SOUNDS, "voice_%s_%d_%s.score" % (name, level, lang)), "w") as f:
                    f.write(score)
        for effect in sorted(set(make_level_art.EFFECTS.values())):
            with open(os.path.join(SOUNDS, effect + ".score")) as f:
                base = f.read()
            moved = transpose(base, shift_of(tonic))
            first, rest = moved.split("\n", 1)
            with open(os.path.join(SOUNDS, "%s_%d.score" % (effect, level)), "w") as f:
                f.write("%s (level %d, in %s; written by make_level_sounds.py from %s.score)\n%s"
                        % (first, level, tonic, effect, rest))


if __name__ == "__main__":
    main()
