#!/usr/bin/env bash
# The package's changelog names the release NEWS.md's first heading gives (the build's
# version), so a release cannot be packaged under an older number.
# usage: package_version.sh SOURCE_DIR VERSION
set -euo pipefail
changelog=$(sed -n '1s/^kittyheart (\([^)]*\)).*/\1/p' "$1/debian/changelog")
[ "$changelog" = "$2" ] || {
  echo "package_version.sh: debian/changelog says '$changelog', NEWS.md says '$2'" >&2
  exit 1
}
echo "package_version.sh: debian/changelog and NEWS.md agree on $2"
