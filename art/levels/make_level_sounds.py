#!/usr/bin/env python3
"""Writes each level's own sound scores into sounds/: the doctor's voice for that level's
lines (voice_<speech>_<N>_<lang>.score, written by art/sounds/make_babble.py in the
level's key), and the tuned effects of a level in another key than theirs moved into it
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
NOTE = make_level_art.NOTES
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


def main():
    # Her voices, each level's in its key (and the shared ones beside them).
    make_babble.main()
    for level in make_level_art.PATIENTS:
        tonic, _ = make_level_art.music_key(level)
        for effect in make_level_art.TUNED_EFFECTS:
            target = os.path.join(HERE, make_level_art.effect_file(level, effect).replace(".ogg", ".score"))
            if os.path.basename(target) == effect + ".score":
                continue  # the level is in the effects' own key
            with open(os.path.join(SOUNDS, effect + ".score")) as f:
                base = f.read()
            first, rest = transpose(base, make_level_art.effect_shift(level)).split("\n", 1)
            with open(target, "w") as f:
                f.write("%s (level %d, in %s; written by make_level_sounds.py from %s.score)\n%s"
                        % (first, level, tonic, effect, rest))


if __name__ == "__main__":
    main()
