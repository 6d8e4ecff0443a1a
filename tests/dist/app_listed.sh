#!/usr/bin/env bash
# Whether GIO's application list (what desktop shells show) finds DESKTOP_ID among the
# entries in SHARE/applications, with SHARE/../bin and SHARE/../games on the PATH (GIO
# lists only entries whose program it can find). Builds the small GIO program once into a temporary folder
# unless APP_LISTED names one already built.
# usage: app_listed.sh SHARE DESKTOP_ID
set -euo pipefail
share=$1
id=$2
tool=${APP_LISTED:-}
if [ -z "$tool" ]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  tool=$tmp/app_listed
  # shellcheck disable=SC2046
  cc -o "$tool" "$(dirname "$0")/app_listed.c" $(pkg-config --cflags --libs gio-unix-2.0)
fi
home=$(mktemp -d)
status=0
env HOME="$home" XDG_DATA_HOME="$home/none" XDG_DATA_DIRS="$share" \
  PATH="$share/../bin:$share/../games:/usr/bin:/bin" "$tool" "$id" || status=$?
rm -rf "$home"
exit $status
