#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's prefix; CTest's emulator.
# A program that ends badly before its first test (Wine's start, its server or
# its desktop failing) says so, with Wine's exit status and the program's last
# words on stderr: CTest alone would show nothing of such an end.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
: "${KESTRUNE_BUILD:=$(cd "$here/.." && pwd)/build}"
export KESTRUNE_BUILD
. "$here/wine-env.sh"
kestrune_wine_ready
out="$(mktemp)"
err="$(mktemp)"
trap 'rm -f "$out" "$err"' EXIT
# The program's output goes on as it comes, a copy of each stream kept.
set +e
{ { kestrune_pin wine "$@" 3>&- | tee "$out" 3>&-; exit "${PIPESTATUS[0]}"; } 2>&1 1>&3 | tee "$err" >&2; } 3>&1
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ] && ! grep -q '^\[ RUN      \]' "$out"; then
  echo "wine-run.sh: $1 ended with status $status under Wine before its first test began." >&2
  if [ -s "$err" ]; then
    echo "Its last words on stderr:" >&2
    tail -n 20 "$err" >&2
  else
    echo "It wrote nothing on stderr (Wine's own messages are off: WINEDEBUG=$WINEDEBUG)." >&2
  fi
fi
exit "$status"
