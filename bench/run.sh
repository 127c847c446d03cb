#!/usr/bin/env bash
# The bench command: builds with the benchmarks, writes the bench trees into the
# Wine prefix (once per generator version) and times the check run against its
# baselines in interleaved rounds. Timings are pinned to one CPU like every Wine
# run of the project. Raw figures go to bench/out/.
#
#   bash bench/run.sh           the 100,000-file trees: floor, five-pass walk, the
#                               program's walk and the check run through the
#                               window, 7 rounds; one unpinned round; end check
#   bash bench/run.sh --scale   the 1,000,000-file tree: floor and check run
#                               through the window, 2 rounds
#   bash bench/run.sh --actions moving all 20,000 and 75,000 entries through the
#                               window beside the same moves in a plain loop,
#                               saving the list and deleting one entry, 5 rounds
#   bash bench/run.sh --jpeg    JPEGs judged by the end of their image: the check
#                               of 50 MB against 1 MB and against plain reads; a
#                               phone-like tree's check beside the same photos
#                               without trailers, beside its floor and per kind
#                               of photo, 7 rounds; the same trees on an empty
#                               page cache (root only), 3 rounds
#   bash bench/run.sh --console KestruneKonsole.exe against the floor on a
#                               100,000-file tree, its suspects against the
#                               windowless walk's, 7 rounds
#   bash bench/run.sh --thorough KestruneKonsole.exe /V, unpinned, against
#                               jpeginfo -c and pngcheck natively on one CPU and
#                               against one plain read of every byte, on the
#                               phone tree, camera photos and PNGs, 5 rounds;
#                               the same on an empty page cache (root only),
#                               2 rounds; its peak working set on a
#                               100-megapixel progressive JPEG and a 20,000 x
#                               20,000 PNG
#   bash bench/run.sh --count   the walk that counts beside a thorough run, alone,
#                               against KestruneKonsole.exe /V, unpinned, on the
#                               phone tree and camera photos, 5 rounds
#
#   KESTRUNE_BENCH_ROUNDS  timed rounds per tree after the warm-up
#   KESTRUNE_BENCH_COLD_ROUNDS  rounds on an empty page cache (--jpeg, --thorough)
#   KESTRUNE_NATIVE_CPU    the CPU of the native baselines of --thorough (0)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export KESTRUNE_BUILD="${KESTRUNE_BUILD:-$root/build}"
out="$root/bench/out"

usage() {
  echo "usage: bash bench/run.sh [--scale | --actions | --jpeg | --console | --thorough | --count]" >&2
  exit 2
}

# Set-up, a build with the benchmarks, a display and the Wine environment.
prepare() {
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
  mkdir -p "$out"
  trap 'wineserver -k 2>/dev/null || true; kestrune_stop_display' EXIT
  restart_wineserver  # also makes the prefix, and with it drive_c, on a fresh machine
  echo "Timings are pinned to CPU $KESTRUNE_CPU (taskset, wineserver included) unless marked unpinned; $(wine --version 2>/dev/null)."
  echo "Machine load before the timings: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) CPUs."
}

# Restarts this prefix's server, pinned or not as KESTRUNE_CPU says, so no
# server started some other way carries over into the timings.
restart_wineserver() {
  wineserver -k 2>/dev/null || true
  wineserver -w
  kestrune_wine_ready
}

# Writes a tree with the generator unless it is up to date; NAME then its options.
tree() {
  local name=$1
  shift
  python3 "$root/bench/generate_tree.py" "$@" "$trees/$name"
}

# The measurements of one round, each printing a line of name=value figures
# (wall time, the program's and the wineserver's processor time) without
# Windows line ends. Each takes the tree's Windows path.
floor() { kestrune_pin wine "$baselines_exe" floor "$1" | tr -d '\r'; }
fivepass() { kestrune_pin wine "$baselines_exe" fivepass "$1" | tr -d '\r'; }
run() { kestrune_pin wine "$baselines_exe" run "$1" | tr -d '\r'; }
# The check run through the real window, timed from outside from the click on
# "Dateien überprüfen ..." until the inputs are enabled again, with the longest
# wait for an answer from the window and the program's peak working set.
checkrun() { kestrune_pin wine "$window_exe" "$1" | tr -d '\r'; }

# One round of the given measurements on a tree: their lines are appended to
# FILE only when every one of them ended well and all that count suspects
# listed the same number; otherwise the round is reported as failed.
one_round() {
  local label=$1 file=$2 tree=$3 lines="" line failed="" counts="" load
  shift 3
  load=$(cut -d' ' -f1 /proc/loadavg)
  for measurement in "$@"; do
    if line=$("$measurement" "$tree") && [ -n "$line" ]; then lines+="$line"$'\n'; else failed+=" $measurement failed;"; fi
    if [[ $line =~ suspects=([0-9]+) ]]; then counts+="$measurement ${BASH_REMATCH[1]}"$'\n'; fi
  done
  if [ -z "$failed" ] && [ "$(cut -d' ' -f2 <<<"${counts%$'\n'}" | sort -u | wc -l)" -gt 1 ]; then
    failed=" listed different numbers of suspects ($(paste -sd',' <<<"${counts%$'\n'}" | sed 's/,/, /g'));"
  fi
  if [ -n "$failed" ]; then
    echo "$label ($load load) FAILED, not published:$failed"
    return
  fi
  printf '%s' "$lines" >>"$file"
  echo "$label ($load load): $(paste -sd' ' <<<"${lines%$'\n'}")"
}

# A warm-up walk brings the tree into the file cache; then ROUNDS rounds of the
# given measurements in turn, so a slow phase of the machine hits each alike.
timed_rounds() {
  local name=$1 rounds=$2 tree="C:\\bench-trees\\$1"
  shift 2
  : >"$out/$name.txt"
  echo "== $name: warm-up, then $rounds rounds of: $*"
  floor "$tree" >/dev/null
  for round in $(seq "$rounds"); do one_round "round $round" "$out/$name.txt" "$tree" "$@"; done
}

# One floor walk and one check run with Wine free to use every CPU, to set
# beside the pinned ones; in a file of their own, out of the pinned series.
unpinned_round() {
  local name=$1
  echo "one floor run and one check run unpinned (KESTRUNE_CPU=none), wineserver restarted for it"
  : >"$out/$name-unpinned.txt"
  KESTRUNE_CPU=none restart_wineserver
  KESTRUNE_CPU=none one_round "unpinned" "$out/$name-unpinned.txt" "C:\\bench-trees\\$name" floor checkrun
  restart_wineserver
}

summary() {
  local name=$1
  shift
  echo "-- $name, pinned to CPU $KESTRUNE_CPU ($(tail -1 "$trees/$name.stamp")):"
  python3 "$root/bench/summarize.py" "$out/$name.txt" "$@"
}

# The 100,000-file trees with 5 % and with every image broken.
standard_mode() {
  local rounds="${KESTRUNE_BENCH_ROUNDS:-7}"
  tree broken5
  tree allbroken --all-broken
  timed_rounds broken5 "$rounds" floor fivepass run checkrun
  unpinned_round broken5
  summary broken5
  echo "-- broken5, one round unpinned:"
  python3 "$root/bench/summarize.py" "$out/broken5-unpinned.txt"
  timed_rounds allbroken "$rounds" floor run checkrun
  summary allbroken
  echo "-- every image broken against 5 % broken, check run through the window (target <= 1.5 x):"
  python3 "$root/bench/summarize.py" "$out/allbroken.txt" --against "$out/broken5.txt" checkrun_ms

  echo "== end check per call, 1 KB against 100 MB, pinned to CPU $KESTRUNE_CPU"
  kestrune_pin wine "$baselines_exe" endcost | tr -d '\r' >"$out/endcost.txt"
  python3 "$root/bench/summarize.py" "$out/endcost.txt"
}

# The 1,000,000-file tree: what a run keeps of its folders stays within its
# budget, so the peak working set stays below 64 MB.
scale_mode() {
  local rounds="${KESTRUNE_BENCH_ROUNDS:-2}"
  tree million5 --million
  timed_rounds million5 "$rounds" floor checkrun
  summary million5 --peak-ws-mb 64
}

# Moving all through the window against the same moves in a plain loop, then
# saving the full list and deleting one entry; every entry is a suspect.
actions_rounds() {
  local count=$1 rounds=$2
  echo "== moving all $count entries, saving and deleting one: a warm-up, then $rounds rounds"
  # Its warnings and failed rounds show on stderr; a failed round is not in the figures.
  kestrune_pin wine "$actions_exe" "C:\\bench-actions\\$count" "$count" "$rounds" | tr -d '\r' |
    tee "$out/actions$count.txt" ||
    echo "-- some rounds of moving all $count entries FAILED (said above); they are left out of the figures"
  echo "-- moving all $count entries, pinned to CPU $KESTRUNE_CPU (move all target <= 1.3 x its floor):"
  python3 "$root/bench/summarize.py" "$out/actions$count.txt"
}

# The list actions at 20,000 and 75,000 entries.
actions_mode() {
  local rounds="${KESTRUNE_BENCH_ROUNDS:-5}"
  actions_rounds 20000 "$rounds"
  actions_rounds 75000 "$rounds"
}

# The phone tree's measurements of one round take its path; the same photos cut
# at their image's end lie beside it, in "$1-cut". ROUND, set by the caller,
# picks which piece of work in a process comes first.
# The end check per kind of photo.
phonekinds() { kestrune_pin wine "$baselines_exe" phonekinds "$1" "$round" | tr -d '\r'; }
# The motion photos' check beside the floor's reads of them and a plain read of their images.
phonewalk() { kestrune_pin wine "$baselines_exe" phonewalk "$1" "$1-cut" "$round" | tr -d '\r'; }
# The program's walk of the photos without their trailers; its figures are named cut_run.
cutrun() { run "$1-cut" | sed -E 's/(^| )run_/\1cut_run_/g'; }

# Empties the page cache, so the next walk reads from the disk; needs root.
drop_page_cache() { [ "$(id -u)" = 0 ] && sync && echo 3 2>/dev/null >/proc/sys/vm/drop_caches; }
# A walk on an empty page cache, its figures named cold_NAME.
cold() {
  drop_page_cache || { echo "the page cache could not be emptied" >&2; return 1; }
  "$1" "$2" | sed -E "s/(^| )([a-z_]+_ms)=/\1cold_\2=/g"
}
coldfloor() { cold floor "$1"; }
coldrun() { cold run "$1"; }
coldcutrun() { cold cutrun "$1"; }

# The words after N, rotated by N places: the order of a round's walks.
rotated() {
  local n=$1
  shift
  local words=("$@") i
  for i in "${!words[@]}"; do echo "${words[(i + n) % ${#words[@]}]}"; done
}

# JPEGs whose last two bytes are not their end marker, judged by the end of
# their image: large files against small ones and against plain reads; the
# phone tree against the same photos without their trailers and against its
# floor, warm and then on an empty page cache.
jpeg_mode() {
  local rounds="${KESTRUNE_BENCH_ROUNDS:-7}" tree='C:\bench-trees\phone' round=0
  local cold_rounds="${KESTRUNE_BENCH_COLD_ROUNDS:-3}"
  echo "== the end check of JPEGs not ending in their end marker (1 MB and 50 MB with an undeclared 30 KB block;"
  echo "   50 MB cut off before its end) beside plain reads of them, per call, $rounds rounds"
  kestrune_pin wine "$baselines_exe" walkcost "$rounds" | tr -d '\r' >"$out/walkcost.txt"
  echo "-- large_check against small_check: the 50 MB file against the same layout at 1 MB (target <= 1.1 x);"
  echo "   large_check against large_read, cut_check against cut_read: each against one plain read of its file (report; less is better);"
  echo "   zero_tail_check against cut_check: 1 MB cut off in 50 MB of zeros against 50 MB cut off (a few reads more at most):"
  python3 "$root/bench/summarize.py" "$out/walkcost.txt" --pair large_check_us small_check_us \
    --pair large_check_us large_read_us --pair cut_check_us cut_read_us --pair zero_tail_check_us cut_check_us

  python3 "$root/bench/generate_phone_tree.py" "$trees/phone"
  python3 "$root/bench/generate_phone_tree.py" --cut "$trees/phone-cut"
  : >"$out/phone.txt"
  : >"$out/phonekinds.txt"
  : >"$out/phonecold.txt"
  echo "== phone and phone-cut (the same photos ending at their image's end): warm-up, then $rounds rounds"
  echo "   of floor, run, cut_run and the motion photos alone, in turn; then the check per photo"
  floor "$tree" >/dev/null
  floor "$tree-cut" >/dev/null
  phonewalk "$tree" >/dev/null
  for round in $(seq "$rounds"); do
    one_round "round $round" "$out/phone.txt" "$tree" $(rotated "$round" floor run cutrun phonewalk)
    one_round "round $round, per photo" "$out/phonekinds.txt" "$tree" phonekinds
  done
  summary phone --pair run_ms cut_run_ms --pair run_ms floor_ms --pair cut_run_ms floor_ms \
    --pair run_cpu+server_ms cut_run_cpu+server_ms --pair run_cpu+server_ms floor_cpu+server_ms \
    --pair google_check_ms google_floor_ms --pair google_check_ms google_imageread_ms
  echo "   (run against cut_run: target <= 1.15 x; run against floor: target <= 1.2 x; the same by processor time;"
  echo "   the motion photos' check against the floor's reads of the same 600 files, and against one plain read"
  echo "   of their images: report)"
  echo "-- the end check per photo, Samsung trailers and motion photos against plain photos (motion photos: target <= 1.3 x):"
  python3 "$root/bench/summarize.py" "$out/phonekinds.txt" --pair samsung_check_us plain_check_us \
    --pair google_check_us plain_check_us

  echo "== phone and phone-cut on an empty page cache, emptied before each walk: $cold_rounds rounds of floor, run and cut_run"
  if ! drop_page_cache; then
    echo "COLD ROUNDS SKIPPED: the page cache cannot be emptied here (needs root and a writable /proc/sys/vm/drop_caches)"
    return
  fi
  for round in $(seq "$cold_rounds"); do
    one_round "cold round $round" "$out/phonecold.txt" "$tree" $(rotated "$round" coldfloor coldrun coldcutrun)
  done
  echo "-- cold, pinned to CPU $KESTRUNE_CPU (run against cut_run: target <= 1.2 x; against the floor: report):"
  python3 "$root/bench/summarize.py" "$out/phonecold.txt" --pair cold_run_ms cold_cut_run_ms \
    --pair cold_run_ms cold_floor_ms --pair cold_cut_run_ms cold_floor_ms \
    --pair cold_run_cpu+server_ms cold_cut_run_cpu+server_ms
}

# The console program, started and waited for as a scheduled task is, with its
# output redirected, on its own copy of the 100,000-file tree with 5 % broken.
console() { kestrune_pin wine "$baselines_exe" console "$1" | tr -d '\r'; }

# Each round also walks the tree without a window, as the program's walk does:
# a console program that listed other suspects than that walk fails its round,
# so a program that lists nothing never passes as a fast one.
console_mode() {
  local rounds="${KESTRUNE_BENCH_ROUNDS:-7}"
  tree console5
  timed_rounds console5 "$rounds" floor console run
  summary console5
}

# The thorough check as a user runs it: KestruneKonsole.exe /V under Wine on
# every CPU it chooses, its figures named thorough; one plain read of every
# byte under Wine, named readall.
thorough() { wine "$baselines_exe" thorough "$1" | tr -d '\r'; }
readall() { wine "$baselines_exe" readall "$1" | tr -d '\r'; }
# A native baseline on one CPU, its wall time named by its first word: NAME COMMAND...
native() {
  local name=$1
  shift
  python3 -c 'import subprocess, sys, time
start = time.perf_counter()
subprocess.run(sys.argv[2:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print(f"{sys.argv[1]}_ms={(time.perf_counter() - start) * 1000:.0f}")' "$name" taskset -c "${KESTRUNE_NATIVE_CPU:-0}" "$@"
}
# The Unix folder of a bench tree, given its Windows path below C:\bench-trees.
unix_tree() { echo "$trees/${1#C:\\bench-trees\\}" | tr '\\' /; }
# Every JPEG of a tree checked by jpeginfo -c, every PNG by pngcheck, as their users run them.
by_jpeginfo() { native jpeginfo sh -c 'find "$1" -iname "*.jp*g" -print0 | xargs -0 jpeginfo -c' sh "$(unix_tree "$1")"; }
by_pngcheck() { native pngcheck sh -c 'find "$1" -iname "*.png" -print0 | xargs -0 pngcheck -q' sh "$(unix_tree "$1")"; }
coldthorough() { cold thorough "$1"; }
coldreadall() { cold readall "$1"; }
coldby_jpeginfo() { cold by_jpeginfo "$1"; }
coldby_pngcheck() { cold by_pngcheck "$1"; }

# Warm rounds, then rounds on an empty page cache, of the thorough check beside
# its baselines on one tree: NAME TREE BASELINE (jpeginfo or pngcheck).
thorough_rounds() {
  local name=$1 tree=$2 baseline=$3 round
  : >"$out/thorough-$name.txt"
  : >"$out/thorough-$name-cold.txt"
  echo "== $name: warm-up, then $rounds rounds of the thorough check, $baseline and a plain read, in turn"
  readall "$tree" >/dev/null
  for round in $(seq "$rounds"); do
    one_round "round $round" "$out/thorough-$name.txt" "$tree" $(rotated "$round" thorough "by_$baseline" readall)
  done
  echo "-- $name: $baseline against the thorough check (target >= 4 x for jpeginfo, >= 1 x for pngcheck);"
  echo "   the thorough check against one plain read of every byte (report):"
  python3 "$root/bench/summarize.py" "$out/thorough-$name.txt" --pair "${baseline}_ms" thorough_ms --pair thorough_ms readall_ms
  if ! drop_page_cache; then
    echo "COLD ROUNDS SKIPPED: the page cache cannot be emptied here (needs root and a writable /proc/sys/vm/drop_caches)"
    return
  fi
  for round in $(seq "$cold_rounds"); do
    one_round "cold round $round" "$out/thorough-$name-cold.txt" "$tree" \
      $(rotated "$round" coldthorough "coldby_$baseline" coldreadall)
  done
  echo "-- $name on an empty page cache:"
  python3 "$root/bench/summarize.py" "$out/thorough-$name-cold.txt" --pair "cold_${baseline}_ms" cold_thorough_ms \
    --pair cold_thorough_ms cold_readall_ms
}

# The thorough check against jpeginfo -c and pngcheck, each as its users run
# it: Kestrune under Wine on every CPU (unpinned), the baselines natively on
# one; then its peak working set on the largest pictures.
thorough_mode() {
  local rounds="${KESTRUNE_BENCH_ROUNDS:-5}" cold_rounds="${KESTRUNE_BENCH_COLD_ROUNDS:-2}" peaks="$out/thorough-peaks.txt"
  local missing=()
  for tool in jpeginfo pngcheck; do
    dpkg-query -W -f='${Status}' "$tool" 2>/dev/null | grep -q 'install ok installed' || missing+=("$tool")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "installing the baselines ${missing[*]}"
    $([ "$(id -u)" = 0 ] || echo sudo) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
  python3 "$root/bench/generate_phone_tree.py" "$trees/phone"
  python3 "$root/bench/generate_thorough_trees.py" "$trees/thorough"
  echo "Kestrune runs unpinned on $(nproc) CPUs, as a user runs it; the native baselines on CPU ${KESTRUNE_NATIVE_CPU:-0}."
  export KESTRUNE_CPU=none
  restart_wineserver
  thorough_rounds phone 'C:\bench-trees\phone' jpeginfo
  thorough_rounds camera 'C:\bench-trees\thorough\camera' jpeginfo
  thorough_rounds png 'C:\bench-trees\thorough\png' pngcheck
  echo "== peak working set of KestruneKonsole.exe /V (target < 64 MB)"
  : >"$peaks"
  for tree in big-jpeg big-png; do
    thorough "C:\\bench-trees\\thorough\\$tree" | sed "s/^/$tree: /" | tee -a "$peaks"
  done
  sed -E 's/^([a-z-]+):.*thorough_peak_ws_kb=([0-9]+).*/\1: \2 KB peak working set/' "$peaks" |
    awk '{ printf "%s %.1f MB (%s)\n", $1, $2 / 1024, $2 < 64 * 1024 ? "below 64 MB" : "TARGET MISSED" }'
}

# The walk that counts what a thorough run will check, timed alone, named count.
count() { wine "$baselines_exe" count "$1" | tr -d '\r'; }

# What counting beside a thorough run costs: the counting walk alone against
# the whole thorough run, which includes it, in turn on each tree. The walk
# runs on a thread of its own beside the run's, so its time alone is an upper
# bound of what it adds to the run's wall time.
count_mode() {
  local rounds="${KESTRUNE_BENCH_ROUNDS:-5}" name tree round
  python3 "$root/bench/generate_phone_tree.py" "$trees/phone"
  python3 "$root/bench/generate_thorough_trees.py" "$trees/thorough"
  echo "Kestrune runs unpinned on $(nproc) CPUs, as a user runs it."
  export KESTRUNE_CPU=none
  restart_wineserver
  for name in phone camera; do
    tree='C:\bench-trees\phone'
    [ "$name" = camera ] && tree='C:\bench-trees\thorough\camera'
    : >"$out/count-$name.txt"
    echo "== $name: warm-up, then $rounds rounds of the counting walk alone and the thorough check, in turn"
    count "$tree" >/dev/null
    for round in $(seq "$rounds"); do
      one_round "round $round" "$out/count-$name.txt" "$tree" $(rotated "$round" count thorough)
    done
    echo "-- $name: the counting walk alone against the thorough check (target <= 0.10 x):"
    python3 "$root/bench/summarize.py" "$out/count-$name.txt" --pair count_ms thorough_ms \
      --pair count_cpu_ms thorough_cpu_ms
  done
}

main() {
  local start=$SECONDS
  case "${1:-}" in
    "")
      prepare
      standard_mode
      ;;
    --scale)
      prepare
      scale_mode
      ;;
    --actions)
      prepare
      actions_mode
      ;;
    --jpeg)
      prepare
      jpeg_mode
      ;;
    --console)
      prepare
      console_mode
      ;;
    --thorough)
      prepare
      thorough_mode
      ;;
    --count)
      prepare
      count_mode
      ;;
    *) usage ;;
  esac
  echo "bench took $((SECONDS - start)) s"
}

main "$@"
