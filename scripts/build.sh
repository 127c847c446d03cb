#!/usr/bin/env bash
# Installs what is missing, then configures and builds into ./build.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
export KESTRUNE_BUILD="$root/build"
cmake -S "$root" -B "$KESTRUNE_BUILD" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$KESTRUNE_BUILD"
