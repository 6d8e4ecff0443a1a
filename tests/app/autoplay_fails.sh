#!/usr/bin/env bash
# The autoplay's failure path: a copy of the game whose level 2 movie is missing cannot
# finish that level, so the autoplay must name the level, stop at the bound of game time,
# end with its count of errors and exit non-zero.
# usage: autoplay_fails.sh BIN_DIR
set -euo pipefail
bin=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cp -r "$bin/kittyheart" "$bin/application.xml" "$bin/art" "$bin/movies" "$root/"
cp "$bin"/libkh_heart_level.so "$root/" 2>/dev/null || true
rm "$root/movies/QB207_heart_2/movie.json"
set +e
out=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$root/kittyheart" --headless --autoplay \
      --levels 1-2 --data-dir "$root/data" 2>/dev/null)
status=$?
set -e
printf '%s\n' "$out"
[ $status -ne 0 ] || { echo "autoplay_fails.sh: the autoplay exited 0 on a level that cannot end" >&2; exit 1; }
printf '%s\n' "$out" | grep -q '^autoplay: level 1 finished' ||
  { echo "autoplay_fails.sh: level 1 should still have been played" >&2; exit 1; }
printf '%s\n' "$out" | grep -q '^autoplay: error in level 2 .*did not reach its end panel' ||
  { echo "autoplay_fails.sh: no error line naming level 2" >&2; exit 1; }
[ "$(printf '%s\n' "$out" | tail -n 1)" = "autoplay: 1 levels completed, 1 errors" ] ||
  { echo "autoplay_fails.sh: wrong closing line" >&2; exit 1; }
