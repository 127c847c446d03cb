#!/usr/bin/env bash
# measure.sh EXE TREE... : perf stat of EXE /V on each tree, pinned to CPU 0
export KESTRUNE_BUILD=/work/wt-thorough-speed/build
. /work/wt-thorough-speed/scripts/wine-env.sh
kestrune_wine_ready
exe="$1"; shift
for tree in "$@"; do
  perf stat -x, -e instructions:u,instructions:k,task-clock,page-faults -o /tmp/ts-perf.txt \
    taskset -c ${CPUS:-0} wine "$exe" /V /G "Z:${tree//\//\\}" > /tmp/ts-out.txt 2>&1
  echo "$(basename $exe) $tree exit=$? lines=$(wc -l < /tmp/ts-out.txt) md5=$(tr -d '\r' < /tmp/ts-out.txt | md5sum | cut -c1-8)"
  grep -v '^#' /tmp/ts-perf.txt | grep . | awk -F, '{printf "   %s %s\n", $3, $1}'
done
