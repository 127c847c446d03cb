#!/usr/bin/env bash
# The bench command: builds with the benchmarks, writes the bench trees into the
# Wine prefix (once per generator version) and times the check run's baselines.
# Timings are pinned to one CPU like every Wine run of the project; one unpinned
# floor run shows what the pinning changes. Raw figures go to bench/out/.
#   KESTRUNE_BENCH_ROUNDS  timed rounds per tree after the warm-up (default 5)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export KESTRUNE_BUILD="${KESTRUNE_BUILD:-$root/build}"
rounds="${KESTRUNE_BENCH_ROUNDS:-5}"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$KESTRUNE_BUILD" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_BENCH=ON >/dev/null
cmake --build "$KESTRUNE_BUILD"

. "$root/scripts/display.sh"
kestrune_display
. "$root/scripts/wine-env.sh"
baselines_exe="$KESTRUNE_BUILD/bench/kestrune_baselines.exe"
window_exe="$KESTRUNE_BUILD/bench/kestrune_window_run.exe"
actions_exe="$KESTRUNE_BUILD/bench/kestrune_actions_run.exe"
trees="$WINEPREFIX/drive_c/bench-trees"
out="$root/bench/out"
mkdir -p "$out"

# Restarts this prefix's server, pinned or not as KESTRUNE_CPU says, so no
# server started some other way carries over into the timings.
restart_wineserver() {
  wineserver -k 2>/dev/null || true
  wineserver -w
  kestrune_wine_ready
}
trap 'wineserver -k 2>/dev/null || true' EXIT

# Runs the baselines program; its name=value line goes to stdout without Windows line ends.
baselines() {
  kestrune_pin wine "$baselines_exe" "$@" | tr -d '\r'
}

# The check run through the real window, timed from outside from the click on
# "Dateien überprüfen ..." until the inputs are enabled again, with the longest
# wait for an answer from the window and the program's peak working set.
window_measurements() {
  kestrune_pin wine "$window_exe" "$1" | tr -d '\r'
}

# A warm-up walk brings the tree into the file cache; then rounds of floor,
# five-pass and the program's own walk in turn, so a slow phase of the machine
# hits each of them alike.
timed_rounds() {
  local name=$1 tree="C:\\bench-trees\\$1"
  : >"$out/$name.txt"
  echo "== $name: warm-up, then $rounds rounds"
  baselines floor "$tree" >/dev/null
  for round in $(seq "$rounds"); do
    {
      baselines floor "$tree"
      baselines fivepass "$tree"
      baselines run "$tree"
      window_measurements "$tree"
    } | tee -a "$out/$name.txt" | paste -sd' ' | sed "s/^/round $round: /"
  done
}

# One floor walk and one check run with Wine free to use every CPU, to set beside the pinned ones.
unpinned_floor() {
  local name=$1
  echo "one floor run and one check run unpinned (KESTRUNE_CPU=none), wineserver restarted for it"
  KESTRUNE_CPU=none restart_wineserver
  KESTRUNE_CPU=none baselines floor "C:\\bench-trees\\$name" |
    sed 's/^floor_ms=/floor_unpinned_ms=/' | tee -a "$out/$name.txt"
  KESTRUNE_CPU=none window_measurements "C:\\bench-trees\\$name" |
    sed 's/^checkrun_ms=/checkrun_unpinned_ms=/' | tee -a "$out/$name.txt"
  restart_wineserver
}

summary() {
  echo "-- $1, medians pinned to CPU $KESTRUNE_CPU ($(tail -1 "$trees/$1.stamp")):"
  python3 "$root/bench/summarize.py" "$out/$1.txt"
}

start=$SECONDS
restart_wineserver  # also makes the prefix, and with it drive_c, on a fresh machine
python3 "$root/bench/generate_tree.py" "$trees/broken5"
python3 "$root/bench/generate_tree.py" --all-broken "$trees/allbroken"

echo "Timings are pinned to CPU $KESTRUNE_CPU (taskset, wineserver included) unless marked unpinned; $(wine --version 2>/dev/null)."
timed_rounds broken5
unpinned_floor broken5
summary broken5
timed_rounds allbroken
summary allbroken
echo "-- every image broken against 5 % broken, check run through the window (target <= 1.5 x):"
python3 "$root/bench/summarize.py" "$out/allbroken.txt" "$out/broken5.txt" checkrun_ms

# Moving all through the window against the same moves in a plain loop, then
# saving the full list and deleting one entry; every entry is a suspect.
actions_rounds() {
  local count=$1
  echo "== moving all $count entries, saving and deleting one: a warm-up, then $rounds rounds"
  kestrune_pin wine "$actions_exe" "C:\\bench-actions\\$count" "$count" "$rounds" 2>/dev/null | tr -d '\r' |
    tee "$out/actions$count.txt"
  echo "-- moving all $count entries, medians pinned to CPU $KESTRUNE_CPU (move all target <= 1.3 x its floor):"
  python3 "$root/bench/summarize.py" "$out/actions$count.txt"
}
actions_rounds 20000
actions_rounds 75000

echo "== end check per call, 1 KB against 100 MB, pinned to CPU $KESTRUNE_CPU"
baselines endcost >"$out/endcost.txt"
python3 "$root/bench/summarize.py" "$out/endcost.txt"
echo "bench took $((SECONDS - start)) s"
