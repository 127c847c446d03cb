#!/usr/bin/env bash
# The start command: installs what is missing, builds, and starts Kestrune under Wine.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build.sh"
export KESTRUNE_BUILD="$root/build"
. "$root/scripts/display.sh"
kestrune_display
exec bash "$root/scripts/wine-run.sh" "$KESTRUNE_BUILD/Kestrune.exe"
