#!/usr/bin/env bash
# perf-stat.sh EXE TREE... : perf stat of `EXE /V /G TREE` under Wine for each
# tree (a Unix path), pinned to CPU ${CPUS:-0}; prints the run's exit status,
# its listing's lines and checksum (so that two builds' listings can be told
# apart), then the counters. Uses this repository's build folder's Wine prefix
# unless KESTRUNE_BUILD names another.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export KESTRUNE_BUILD="${KESTRUNE_BUILD:-$root/build}"
. "$root/scripts/wine-env.sh"
kestrune_wine_ready
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
exe="$1"; shift
for tree in "$@"; do
  perf stat -x, -e instructions:u,instructions:k,task-clock,page-faults -o "$work/perf.txt" \
    taskset -c "${CPUS:-0}" wine "$exe" /V /G "Z:${tree//\//\\}" > "$work/out.txt" 2>&1
  status=$?
  echo "$(basename "$exe") $tree exit=$status lines=$(wc -l < "$work/out.txt") md5=$(tr -d '\r' < "$work/out.txt" | md5sum | cut -c1-8)"
  grep -v '^#' "$work/perf.txt" | grep . | awk -F, '{printf "   %s %s\n", $3, $1}'
done
