#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks the layout (the game, its data and
# programs, desktop entry, icons, metadata; no test programs), moves the prefix and
# runs the moved game from an empty folder: its version, then one level played through.
# usage: install.sh BUILD_DIR APP_ID [BIN_DIR DATA_DIR PROGRAM_DIR MAN_DIR DOC_DIR]
# (the folders below the prefix, as GNUInstallDirs names them on this build)
set -euo pipefail
build=$1
id=$2
bindir=${3:-bin}
datadir=${4:-share/kittyheart}
programdir=${5:-lib/kittyheart}
mandir=${6:-share/man}
docdir=${7:-share/doc/kittyheart}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "install.sh: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$root/prefix" >"$root/install.log" || {
  cat "$root/install.log" >&2
  fail "cmake --install failed"
}
p=$root/prefix
for f in "$bindir/kittyheart" \
         "$programdir/libkh_heart_level.so" \
         "$programdir/movies/QB207_heart_1/movie.json" \
         "$programdir/movies/QB207_heart_4/movie.json" \
         "$datadir/application.xml" \
         "$datadir/art/shell/shell.art.json" \
         "$datadir/art/levels/heart_1.art.json" \
         "$datadir/art/ui_sounds.art.json" \
         "$mandir/man6/kittyheart.6" \
         "$docdir/LICENSE" "$docdir/THIRD_PARTY_NOTICES" "$docdir/NEWS.md" \
         "$docdir/LICENSES/MIT.txt" "$docdir/LICENSES/CC-BY-4.0.txt" \
         "share/applications/$id.desktop" \
         "share/metainfo/$id.metainfo.xml"; do
  [ -f "$p/$f" ] || fail "missing $f"
done
for size in 16 24 32 48 64 128 256 512; do
  icon="$p/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -s "$icon" ] || fail "missing the ${size} px icon"
  # A PNG's width is the big-endian word at byte 16.
  width=$(od -An -tu1 -j16 -N4 "$icon" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  [ "$width" = "$size" ] || fail "the ${size} px icon is $width px wide"
done
[ -x "$p/$bindir/kittyheart" ] || fail "$bindir/kittyheart is not executable"
extra=$(cd "$p" && find . -type f \( -name '*_test*' -o -name '*tests' -o -name 'reel-*' \
        -o -path '*test-extensions*' -o -name '*.a' -o -name '*.score' \) | head -5)
[ -z "$extra" ] || fail "test programs, tools or build leftovers installed: $extra"
[ "$(ls "$p/$bindir")" = "kittyheart" ] || fail "$bindir holds more than the game: $(ls "$p/$bindir")"

# A relocated prefix still finds its parts, from a folder that holds nothing.
mv "$p" "$root/moved"
empty=$root/empty
mkdir "$empty"
cd "$empty"
version=$("$root/moved/$bindir/kittyheart" --version)
expected=$(sed -n 's:.*<versionNumber>\(.*\)</versionNumber>.*:\1:p' "$root/moved/$datadir/application.xml")
[ "$version" = "Kitty Heart Doctor $expected" ] || fail "--version says '$version'"
out=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$root/moved/$bindir/kittyheart" --headless \
      --autoplay --levels 1 --data-dir "$root/data" 2>"$root/stderr") || {
  tail -n 40 "$root/stderr" >&2
  fail "the installed game did not play level 1"
}
[ "$(printf '%s\n' "$out" | tail -n 1)" = "autoplay: 1 levels completed, 0 errors" ] ||
  fail "the installed game ended: $(printf '%s\n' "$out" | tail -n 3)"
[ -z "$(ls -A "$empty")" ] || fail "the game wrote into its working folder: $(ls -A "$empty")"

# The uninstall target takes away everything the install put in place, and the game's
# own folders with it.
cmake --install "$build" --prefix "$root/again" >"$root/install.log" ||
  fail "the second install failed"
cmake -P "$build/dist/uninstall.cmake" >"$root/uninstall.log" || {
  cat "$root/uninstall.log" >&2
  fail "the uninstall failed"
}
left=$(find "$root/again" -type f | head -5)
[ -z "$left" ] || fail "the uninstall left files behind: $left"
left=$(find "$root/again" -type d -name 'kittyheart*' | head -5)
[ -z "$left" ] || fail "the uninstall left the game's folders behind: $left"
echo "install.sh: installed, relocated, played level 1 from an empty folder, uninstalled"
