#!/usr/bin/env bash
# The start command: installs what is missing, builds, and starts Kestrune under Wine.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build.sh"
export KESTRUNE_BUILD="$root/build"
. "$root/scripts/display.sh"
kestrune_display
# Not exec: this script stops the display it started once the program has ended.
bash "$root/scripts/wine-run.sh" "$KESTRUNE_BUILD/Kestrune.exe"
