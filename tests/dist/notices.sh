#!/usr/bin/env bash
# Every shared library the game links (apart from the C and C++ runtimes, and the
# sanitizers' runtimes of a checking build, which never ship) is named in
# THIRD_PARTY_NOTICES, so a library that joins the build cannot ship without its notice.
# usage: notices.sh GAME_BINARY NOTICES_FILE
set -euo pipefail
binary=$1
notices=$2
missing=()
while read -r lib; do
  case $lib in
    libc.so.* | libm.so.* | libstdc++.so.* | libgcc_s.so.* | ld-linux*) continue ;;
    libasan.so.* | libubsan.so.* | liblsan.so.* | libtsan.so.*) continue ;;
  esac
  grep -q "Linked as:.*\b${lib//./\\.}\b" "$notices" || missing+=("$lib")
done < <(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ ${#missing[@]} -eq 0 ] || {
  echo "notices.sh: THIRD_PARTY_NOTICES does not name ${missing[*]} (run dist/make_notices.py)" >&2
  exit 1
}
echo "notices.sh: every library the game links has its notice"
