#!/usr/bin/env bash
# The package's copyright file opens with the REUSE list of which file has which licence
# (.reuse/dep5) word for word, and holds the full text of each licence in LICENSES/.
# usage: copyright.sh SOURCE_DIR
set -euo pipefail
src=$1
fail() { echo "copyright.sh: $*" >&2; exit 1; }
lines=$(wc -l <"$src/.reuse/dep5")
head -n "$lines" "$src/debian/copyright" | cmp -s - "$src/.reuse/dep5" ||
  fail "debian/copyright does not begin with .reuse/dep5"
for license in "$src"/LICENSES/*.txt; do
  id=$(basename "$license" .txt)
  grep -qx "License: $id" "$src/debian/copyright" || fail "debian/copyright has no text of $id"
  # The licence's last line of text, as the copyright format indents it.
  last=$(grep -v '^\s*$' "$license" | tail -n 1)
  grep -qF " $last" "$src/debian/copyright" || fail "debian/copyright cuts the text of $id short"
done
echo "copyright.sh: debian/copyright is the REUSE list with every licence's text"
