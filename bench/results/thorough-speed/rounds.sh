#!/usr/bin/env bash
# rounds.sh OUT ROUNDS EXE... : interleaved rounds over the quick trees, pinned to CPU ${CPUS:-0}
out="$1"; rounds="$2"; shift 2
: > "$out"
for r in $(seq 1 "$rounds"); do
  for tree in jpeg png mixed broken; do
    for exe in "$@"; do
      /tmp/ts-measure.sh "$exe" /tmp/ts-tree/$tree | awk -v r=$r '/exit=/{head=$0} /msec/{print "round " r ": " head " task_ms=" $2}' >> "$out"
    done
  done
done
