#!/usr/bin/env bash
# The test command: installs what is missing, builds, fuzzes what reads file
# content (each fuzzer for KESTRUNE_FUZZ_SECONDS, 60 when not set), and runs
# every test under Wine. Fails when the fuzzers find anything or a test fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build.sh"
status=0
bash "$root/scripts/fuzz.sh" "${KESTRUNE_FUZZ_SECONDS:-60}" || status=$?
export KESTRUNE_BUILD="$root/build"
. "$root/scripts/display.sh"
kestrune_display
. "$root/scripts/wine-env.sh"
kestrune_wine_ready
# One desktop for every test, which the tests' programs find there (see
# tests/hold/KeepDesktop.cpp); the server's end below ends it. A test program
# that started the desktop itself would hold CTest's output open for as long
# as the desktop stays, so the tests wait until it is there.
desktop_ready="$KESTRUNE_BUILD/tests/desktop-ready"
rm -f "$desktop_ready"
kestrune_pin wine "$KESTRUNE_BUILD/tests/kestrune_keep_desktop.exe" "Z:${desktop_ready//\//\\}" \
  </dev/null >/dev/null 2>&1 &
for _ in $(seq 600); do
  [ -e "$desktop_ready" ] && break
  sleep 0.1
done
if [ ! -e "$desktop_ready" ]; then
  echo "Wine's desktop did not start within 60 s." >&2
  wineserver -k 2>/dev/null || true
  exit 1
fi
cd "$KESTRUNE_BUILD"
ctest --output-on-failure --timeout 600 || status=$?
wineserver -k 2>/dev/null || true
exit $status
