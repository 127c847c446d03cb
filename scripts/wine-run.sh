#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's prefix; CTest's emulator.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
: "${KESTRUNE_BUILD:=$(cd "$here/.." && pwd)/build}"
export KESTRUNE_BUILD
. "$here/wine-env.sh"
kestrune_wine_ready
if [ "$KESTRUNE_CPU" = none ]; then exec wine "$@"; fi
exec taskset -c "$KESTRUNE_CPU" wine "$@"
