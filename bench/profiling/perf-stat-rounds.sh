#!/usr/bin/env bash
# perf-stat-rounds.sh OUT ROUNDS TREES EXE... : interleaved rounds of
# perf-stat.sh over the quick trees of make-quick-tree.sh in TREES (jpeg, png,
# mixed, and broken where it is there), each EXE in turn, pinned to CPU
# ${CPUS:-0}; one line per run with its task clock in OUT.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$1"; rounds="$2"; trees="$3"; shift 3
: > "$out"
for r in $(seq 1 "$rounds"); do
  for tree in jpeg png mixed broken; do
    [ -d "$trees/$tree" ] || continue
    for exe in "$@"; do
      "$here/perf-stat.sh" "$exe" "$trees/$tree" | awk -v r="$r" '/exit=/{head=$0} /msec/{print "round " r ": " head " task_ms=" $2}' >> "$out"
    done
  done
done
