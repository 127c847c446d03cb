#!/usr/bin/env bash
# The test command: installs what is missing, builds, and runs every test under Wine.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build.sh"
export KESTRUNE_BUILD="$root/build"
. "$root/scripts/display.sh"
kestrune_display
. "$root/scripts/wine-env.sh"
kestrune_wine_ready
cd "$KESTRUNE_BUILD"
status=0
ctest --output-on-failure --timeout 600 || status=$?
wineserver -k 2>/dev/null || true
exit $status
