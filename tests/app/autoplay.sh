#!/usr/bin/env bash
# Plays the game by pointer input from a fresh private folder and passes when the
# autoplay ends with its own count of the levels asked for and no errors.
# usage: autoplay.sh KITTYHEART LEVEL_COUNT [autoplay flags...]
set -euo pipefail
game=$1
expected=$2
shift 2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
set +e
out=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" --headless --autoplay --data-dir "$data" "$@" 2>"$data/stderr")
status=$?
set -e
printf '%s\n' "$out"
if [ $status -ne 0 ]; then
  echo "autoplay.sh: kittyheart exited with $status; its log:" >&2
  tail -n 40 "$data/stderr" >&2
  exit 1
fi
last=$(printf '%s\n' "$out" | tail -n 1)
if [ "$last" != "autoplay: $expected levels completed, 0 errors" ]; then
  echo "autoplay.sh: expected $expected levels completed, 0 errors; the last line was: $last" >&2
  exit 1
fi
