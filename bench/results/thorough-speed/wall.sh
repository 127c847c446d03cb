#!/usr/bin/env bash
export KESTRUNE_BUILD=/work/wt-thorough-speed/build
. /work/wt-thorough-speed/scripts/wine-env.sh
for r in 1 2 3; do for exe in before pairs; do for tree in mixed jpeg; do
  s=$(date +%s%N); taskset -c 0,1 wine /tmp/ts-exe/$exe.exe "Z:\\tmp\\ts-tree\\$tree" /V >/dev/null 2>&1; e=$(date +%s%N)
  echo "round $r: $exe.exe unpinned $tree wall_ms=$(( (e - s) / 1000000 ))"
done; done; done
