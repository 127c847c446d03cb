#!/usr/bin/env bash
# The release command: installs what is missing, builds, and writes
# dist/Kestrune-<version>-win64.zip.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build.sh"
python3 "$root/scripts/package.py" "$root/build" "$root/dist"
