#!/usr/bin/env bash
# The thorough check on a crafted progressive JPEG whose scans declare far
# more work than they hold (bench/crafted_eob_runs.py), beside a progressive
# photo of about its size: KestruneKonsole.exe /V on a folder of each, in
# turns, KESTRUNE_BENCH_ROUNDS rounds (3). Builds first; the files go to
# build/crafted-cost/. Both times include Wine's start of the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build.sh"
export KESTRUNE_BUILD="$root/build"
. "$root/scripts/wine-env.sh"
kestrune_wine_ready
work="$KESTRUNE_BUILD/crafted-cost"
rm -rf "$work"
mkdir -p "$work/crafted" "$work/photo"
python3 "$root/bench/crafted_eob_runs.py" "$work/crafted/eob-runs.jpg"
convert -seed 5 -size 2400x1800 plasma:fractal -attenuate 0.3 +noise Gaussian ppm:- |
  cjpeg -quality 92 -progressive >"$work/photo/photo.jpg"
for round in $(seq "${KESTRUNE_BENCH_ROUNDS:-3}"); do
  for kind in crafted photo; do
    file="$(ls "$work/$kind")"
    bytes="$(stat -c %s "$work/$kind/$file")"
    start="$(date +%s%N)"
    reason="$(kestrune_pin wine "$KESTRUNE_BUILD/KestruneKonsole.exe" "Z:${work//\//\\}\\$kind" /V /G /O | tr -d '\r' | iconv -f cp1252 -t utf-8 | cut -f2)" || true
    ms=$(( ($(date +%s%N) - start) / 1000000 ))
    echo "round $round: $kind $file, $bytes bytes: ${ms} ms${reason:+ ($reason)}"
  done
done
