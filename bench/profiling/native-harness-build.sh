#!/usr/bin/env bash
# native-harness-build.sh COMMIT NAME : builds native-harness.cpp natively
# (g++ -O2) against the content judges of this repository at COMMIT, into
# ${KESTRUNE_HARNESS_DIR:-/tmp/kestrune-harness}/NAME/harness, for callgrind.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
d="${KESTRUNE_HARNESS_DIR:-/tmp/kestrune-harness}/$2"
rm -rf "$d"; mkdir -p "$d"
git -C "$root" archive "$1" src CMakeLists.txt | tar -x -C "$d"
srcs=$(sed -n '/set(KESTRUNE_CONTENT_SOURCES/,/^)/p' "$d/CMakeLists.txt" | grep '\.cpp' | sed "s|^ *|$d/|")
harness="$here/native-harness.cpp"
# Commits before the thorough check took a workspace: the harness without it.
if ! grep -q ThoroughWorkspace "$d/src/check/thorough/ThoroughCheck.h"; then
  sed 's/ThoroughWorkspace workspace;//; s/, workspace)/)/' "$harness" > "$d/Harness.cpp"; harness="$d/Harness.cpp"
fi
g++ -O2 -g -std=c++20 -I"$d/src" $srcs "$harness" -lz -o "$d/harness"
