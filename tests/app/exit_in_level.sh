#!/usr/bin/env bash
# The game ends in the middle of a level, its guide hand on the doctor's OK: the level
# program's class-wide state goes after the game's, and the process still exits cleanly.
# usage: exit_in_level.sh KITTYHEART
set -euo pipefail
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/in-level.script" <<'SCRIPT'
wait 60 ticks
press 190 442
release 190 442
wait 60 ticks
press 113 185
release 113 185
wait 660 ticks
SCRIPT
set +e
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" --headless --data-dir "$work/data" \
  --script "$work/in-level.script" >"$work/out" 2>&1
status=$?
set -e
if [ $status -ne 0 ]; then
  echo "exit_in_level.sh: kittyheart exited with $status:" >&2
  tail -n 20 "$work/out" >&2
  exit 1
fi
