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
#   bash bench/run.sh --fill    the end check of JPEGs with a long run of zeros
#                               among their segments, in files of 5 GB: the first
#                               8 KB of a photo cut near its Exif segment's end
#                               before zeros, and 300,000 zeros between two
#                               segments before the picture and zeros, beside the
#                               cut 8 KB alone, with the reads of each, 7 rounds
#                               (also the first part of --jpeg)
#   bash bench/run.sh --heal    restoring a damaged 64 MB photo from its backup
#                               copy (read, checksum, write, flush, read back,
#                               time, second name, swap) beside the system's
#                               copy and plain copies with and without a flush
#                               of the same bytes, 9 rounds; its peak working set;
#                               then a photo's copy found by its checksum among
#                               the 100,000 small photos of --catalog and healed,
#                               beside one walk of them, 3 rounds
#   bash bench/run.sh --console KestruneKonsole.exe against the floor on a
#                               100,000-file tree, its suspects against the
#                               windowless walk's, 7 rounds
#   bash bench/run.sh --thorough KestruneKonsole.exe /V on trees of real encoded
#                               JPEGs, PNGs, GIFs and BMPs: unpinned beside
#                               jpeginfo -c and pngcheck -q as users run them,
#                               each pinned to one CPU, and beside one plain
#                               read of every byte, 5 rounds; the same on an
#                               empty page cache (root only), 2 rounds; crafted
#                               inputs by bytes per second beside real photos;
#                               the whole archive (for the counting walk); the
#                               peak working set of every run and on a
#                               100-megapixel JPEG and a 20,000 x 20,000 PNG
#   bash bench/run.sh --count   the walk that counts beside a thorough run, alone,
#                               against KestruneKonsole.exe /V, unpinned, on the
#                               phone tree and the thorough bench's whole archive, 5 rounds
#   bash bench/run.sh --catalog KestruneKonsole.exe /P, which makes a catalog of
#                               checksums, against /V without one, and /V with
#                               the catalog against one plain read of every
#                               byte, unpinned, on the --thorough trees, each
#                               and as one archive with one catalog, on
#                               100,000 small photos (5 rounds) and on 1,000,000
#                               (2 rounds); the comparing run and the plain read
#                               on an empty page cache (root only), 2 rounds;
#                               the peak working set of every run
#   bash bench/run.sh --reconcile a comparing run's bookkeeping of missing and
#                               moved files at its end, over an unchanged
#                               catalog of 1,000,000 records, beside the look-ups
#                               of every file the run makes anyway, 5 rounds
#
#   KESTRUNE_BENCH_ROUNDS  timed rounds per tree after the warm-up
#   KESTRUNE_BENCH_COLD_ROUNDS  rounds on an empty page cache (--jpeg, --thorough, --catalog)
#   KESTRUNE_BENCH_MILLION_ROUNDS  rounds on the 1,000,000 photos of --catalog (2)
#   KESTRUNE_BENCH_SEARCH_ROUNDS  rounds of the search for a copy in --heal (3)
#   KESTRUNE_NATIVE_CPU    the CPU of the pinned runs of --thorough (the last)
#   KESTRUNE_BENCH_SCALE   files of each repeated kind in the --thorough trees (1)
#   KESTRUNE_BENCH_PARTS   the parts of --thorough to run, of: jpeg png gif bmp
#                               crafted archive peak (all); of --catalog: jpeg
#                               png gif bmp archive small million (all)
#   KESTRUNE_BENCH_BEFORE_KONSOLE  another build's KestruneKonsole.exe, timed in
#                               turn with this build's on the whole archive (--thorough)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export KESTRUNE_BUILD="${KESTRUNE_BUILD:-$root/build}"
out="$root/bench/out"

usage() {
  echo "usage: bash bench/run.sh [--scale | --actions | --jpeg | --fill | --heal | --console | --thorough | --count | --catalog | --reconcile]" >&2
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

# Restoring a damaged photo from its backup copy beside plain copies of the same bytes.
heal_mode() {
  local rounds="${KESTRUNE_BENCH_ROUNDS:-9}"
  echo "== restoring a damaged 64 MB photo from its backup copy, $rounds rounds"
  kestrune_pin wine "$baselines_exe" healcost "$rounds" 64 | tr -d '\r' >"$out/healcost.txt"
  echo "-- restore against the system's copy and against a copy flushed to the disk (target: 1.2 x):"
  python3 "$root/bench/summarize.py" "$out/healcost.txt" --pair restore_ms copy_ms --pair restore_ms flushedcopy_ms
  heal_search_rounds "${KESTRUNE_BENCH_SEARCH_ROUNDS:-3}"
}

# Milliseconds a command takes, its program's start included.
wall_ms() {
  local began
  began=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  echo $(( ($(date +%s%N) - began) / 1000000 ))
}

# Finding a photo's copy by its checksum in a backup without a catalog of its
# own, the 100,000 small photos of --catalog: the console program heals a
# photo gone from an archive of its own whose copy lies somewhere in that
# backup, beside one walk of the backup that counts its files, each started
# as a program, in turn.
heal_search_rounds() {
  local rounds=$1 backup='C:\bench-trees\catalog\small' archive="$trees/heal-archive" photo round heal walk
  local konsole="$KESTRUNE_BUILD/KestruneKonsole.exe"
  python3 "$root/bench/generate_thorough_trees.py" "$trees/thorough" --scale "${KESTRUNE_BENCH_SCALE:-1}"
  python3 "$root/bench/generate_catalog_trees.py" "$trees/catalog/small" "$trees/thorough/tiles"
  photo=$(find "$trees/catalog/small" -name '*.jpg' | sort | sed -n 50000p)
  echo "== finding a photo's copy among 100,000 by its checksum, healing it, beside one walk of the backup, $rounds rounds"
  : >"$out/healsearch.txt"
  for round in $(seq "$rounds"); do
    rm -rf "$archive"
    mkdir -p "$archive"
    cp -p "$photo" "$archive/Foto.jpg"
    wine "$konsole" 'C:\bench-trees\heal-archive' /P >/dev/null 2>&1
    rm "$archive/Foto.jpg"
    if [ $((round % 2)) -eq 1 ]; then
      heal=$(wall_ms wine "$konsole" 'C:\bench-trees\heal-archive' /W:"$backup")
      walk=$(wall_ms wine "$baselines_exe" count "$backup")
    else
      walk=$(wall_ms wine "$baselines_exe" count "$backup")
      heal=$(wall_ms wine "$konsole" 'C:\bench-trees\heal-archive' /W:"$backup")
    fi
    [ -f "$archive/Foto.jpg" ] && cmp -s "$photo" "$archive/Foto.jpg" || echo "round $round: NOT HEALED" >&2
    echo "round $round ($(cut -d' ' -f1 /proc/loadavg) load): heal_ms=$heal walk_ms=$walk"
    echo "heal_ms=$heal walk_ms=$walk" >>"$out/healsearch.txt"
  done
  rm -rf "$archive"
  echo "-- the heal that searches the backup against one walk of it (report):"
  python3 "$root/bench/summarize.py" "$out/healsearch.txt" --pair heal_ms walk_ms
}

# Runs of zeros among a JPEG's segments in files of 5 GB, whose zeros are
# holes: what the end check reads of them, beside the cut photo alone.
fill_mode() {
  local rounds="${KESTRUNE_BENCH_ROUNDS:-7}"
  echo "== the end check of JPEGs with a run of zeros among their segments, 5 GB each, per call, $rounds rounds"
  kestrune_pin wine "$baselines_exe" fillcost "$rounds" | tr -d '\r' >"$out/fillcost.txt"
  echo "-- cut_zeros_check against cut_check: the first 8 KB of a photo, cut near its Exif segment's end, before"
  echo "   zeros up to 5 GB against the 8 KB alone (target: a few reads, well under a second);"
  echo "   between_check against cut_check: 300,000 zeros between two segments, the picture, zeros up to 5 GB (passes; report):"
  python3 "$root/bench/summarize.py" "$out/fillcost.txt" --pair cut_zeros_check_us cut_check_us \
    --pair between_check_us cut_check_us
}

# JPEGs whose last two bytes are not their end marker, judged by the end of
# their image: large files against small ones and against plain reads; the
# phone tree against the same photos without their trailers and against its
# floor, warm and then on an empty page cache.
jpeg_mode() {
  local rounds="${KESTRUNE_BENCH_ROUNDS:-7}" tree='C:\bench-trees\phone' round=0
  local cold_rounds="${KESTRUNE_BENCH_COLD_ROUNDS:-3}"
  fill_mode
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
# The one CPU of the pinned runs, Kestrune's and the native baselines': the last
# by default, away from CPU 0, where the other modes pin Wine.
one_cpu() { echo "${KESTRUNE_NATIVE_CPU:-$(($(nproc) - 1))}"; }
# This prefix's wineserver (wineserver or wineserver64): it works in a folder
# named after the prefix's device and inode, server-DEVICE-INODE in hex.
wineserver_pid() {
  local folder pid
  folder=$(printf 'server-%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
  for pid in $(pgrep '^wineserver'); do
    if [[ $(readlink "/proc/$pid/cwd" 2>/dev/null) == */"$folder" ]]; then echo "$pid"; fi
  done
}
# The thorough check held to one CPU, its wineserver too for that run; figures named thorough_pinned.
thorough_pinned() {
  local server line status=0
  server=$(wineserver_pid)
  if [ -z "$server" ]; then
    echo "no wineserver of $WINEPREFIX to pin" >&2
    return 1
  fi
  taskset -a -p -c "$(one_cpu)" "$server" >/dev/null
  line=$(taskset -c "$(one_cpu)" wine "$baselines_exe" thorough "$1" | tr -d '\r') || status=$?
  taskset -a -p -c "0-$(($(nproc) - 1))" "$server" >/dev/null
  sed -E 's/(^| )thorough_/\1thorough_pinned_/g' <<<"$line"
  return "$status"
}
# Another build's KestruneKonsole.exe (KESTRUNE_BENCH_BEFORE_KONSOLE), as thorough; figures named thorough_before.
thorough_before() {
  wine "$baselines_exe" thorough "$1" "Z:$(tr / '\\' <<<"$KESTRUNE_BENCH_BEFORE_KONSOLE")" | tr -d '\r' |
    sed -E 's/(^| )thorough_/\1thorough_before_/g'
}
# A native program timed from start to end: NAME COMMAND...; prints NAME_ms and
# NAME_cpu_ms, the processor time of it and its children.
native() {
  local name=$1
  shift
  python3 -c 'import resource, subprocess, sys, time
start = time.perf_counter()
subprocess.run(sys.argv[2:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
wall = time.perf_counter() - start
used = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"{sys.argv[1]}_ms={wall * 1000:.0f} {sys.argv[1]}_cpu_ms={(used.ru_utime + used.ru_stime) * 1000:.0f}")' "$name" "$@"
}
# The Unix folder of a bench tree, given its Windows path below C:\bench-trees.
unix_tree() { echo "$trees/${1#C:\\bench-trees\\}" | tr '\\' /; }
# Every JPEG of a tree checked by jpeginfo -c, every PNG by pngcheck -q, in one
# process as their users run them, timed: NAME TOOL TREE [a command to run it
# under, as taskset -c 0].
each_file() {
  local name=$1 tool=$2 tree=$3 pattern='*.jp*g' option=-c
  shift 3
  if [ "$tool" = pngcheck ]; then pattern='*.png' option=-q; fi
  native "$name" "$@" sh -c 'find "$1" -iname "$2" -print0 | xargs -0 "$3" "$4"' sh "$(unix_tree "$tree")" \
    "$pattern" "$tool" "$option"
}
by_jpeginfo() { each_file jpeginfo jpeginfo "$1"; }
by_pngcheck() { each_file pngcheck pngcheck "$1"; }
by_jpeginfo_pinned() { each_file jpeginfo_pinned jpeginfo "$1" taskset -c "$(one_cpu)"; }
by_pngcheck_pinned() { each_file pngcheck_pinned pngcheck "$1" taskset -c "$(one_cpu)"; }
coldthorough() { cold thorough "$1"; }
coldreadall() { cold readall "$1"; }
coldby_jpeginfo() { cold by_jpeginfo "$1"; }
coldby_pngcheck() { cold by_pngcheck "$1"; }

# Rounds on an empty page cache of the given measurements, into a file of their own: FILE TREE MEASUREMENT...
cold_rounds_of() {
  local file=$1 tree=$2 round
  shift 2
  : >"$file"
  if ! drop_page_cache; then
    echo "COLD ROUNDS SKIPPED: the page cache cannot be emptied here (needs root and a writable /proc/sys/vm/drop_caches)"
    return 1
  fi
  for round in $(seq "$cold_rounds"); do
    one_round "cold round $round" "$file" "$tree" $(rotated "$round" "$@")
  done
}

# Warm rounds, then rounds on an empty page cache, of the thorough check beside
# its baseline on one tree: NAME BASELINE (jpeginfo or pngcheck). Unpinned, both
# as users run them; pinned to one CPU, both; and one plain read of every byte.
thorough_rounds() {
  local name=$1 baseline=$2 tree="C:\\bench-trees\\thorough\\archive\\$1" round
  local target="${targets[$baseline]}"
  : >"$out/thorough-$name.txt"
  echo "== $name ($(tail -1 "$trees/thorough/archive/$name.stamp")): warm-up, then $rounds rounds of the thorough"
  echo "   check and $baseline as users run them, both pinned to CPU $(one_cpu), and a plain read, in turn"
  readall "$tree" >/dev/null
  for round in $(seq "$rounds"); do
    one_round "round $round" "$out/thorough-$name.txt" "$tree" \
      $(rotated "$round" thorough "by_$baseline" thorough_pinned "by_${baseline}_pinned" readall)
  done
  echo "-- $name: $baseline against the thorough check as users run them (target >= ${target% *} x),"
  echo "   both on one CPU (target >= ${target#* } x); the same by processor time (Kestrune's with its wineserver's),"
  echo "   which a loaded machine disturbs less; the thorough check against one plain read of every byte (report):"
  python3 "$root/bench/summarize.py" "$out/thorough-$name.txt" --pair "${baseline}_ms" thorough_ms \
    --pair "${baseline}_pinned_ms" thorough_pinned_ms --pair "${baseline}_cpu_ms" thorough_cpu+server_ms \
    --pair "${baseline}_pinned_cpu_ms" thorough_pinned_cpu+server_ms \
    --pair thorough_ms readall_ms --pair thorough_pinned_ms readall_ms \
    $(rates "$tree" thorough_ms "${baseline}_ms" thorough_cpu+server_ms "${baseline}_cpu_ms")
  cold_rounds_of "$out/thorough-$name-cold.txt" "$tree" coldthorough "coldby_$baseline" coldreadall || return 0
  echo "-- $name on an empty page cache:"
  python3 "$root/bench/summarize.py" "$out/thorough-$name-cold.txt" --pair "cold_${baseline}_ms" cold_thorough_ms \
    --pair cold_thorough_ms cold_readall_ms
}

# A tree without a baseline of its format (GIF, BMP): the thorough check beside one plain read.
plain_read_rounds() {
  local name=$1 tree="C:\\bench-trees\\thorough\\archive\\$1" round
  : >"$out/thorough-$name.txt"
  echo "== $name ($(tail -1 "$trees/thorough/archive/$name.stamp")): warm-up, then $rounds rounds of the thorough check and a plain read"
  readall "$tree" >/dev/null
  for round in $(seq "$rounds"); do
    one_round "round $round" "$out/thorough-$name.txt" "$tree" $(rotated "$round" thorough readall)
  done
  echo "-- $name: the thorough check against one plain read of every byte (report):"
  python3 "$root/bench/summarize.py" "$out/thorough-$name.txt" --pair thorough_ms readall_ms \
    $(rates "$tree" thorough_ms thorough_cpu+server_ms)
  cold_rounds_of "$out/thorough-$name-cold.txt" "$tree" coldthorough coldreadall || return 0
  echo "-- $name on an empty page cache:"
  python3 "$root/bench/summarize.py" "$out/thorough-$name-cold.txt" --pair cold_thorough_ms cold_readall_ms
}

# The bytes of every file below a tree, given its Windows path.
tree_bytes() { find "$(unix_tree "$1")" -type f -printf '%s\n' | awk '{ n += $1 } END { print n + 0 }'; }
# The options of summarize.py that show each figure as megabytes per second of a tree: TREE FIGURE...
rates() {
  local bytes name
  bytes=$(tree_bytes "$1")
  shift
  for name in "$@"; do echo "--rate $name $bytes"; done
}

# Each crafted input in a folder of its own, checked by one thorough run; the
# figures named after it (eob_runs_ms, eob_runs_listed ...). TREE is the folder of the crafted inputs.
crafted() { thorough "$1\\$2" | sed -E "s/(^| )thorough_/\1$3_/g; s/(^| )suspects=/\1$3_listed=/"; }
eob_runs() { crafted "$1" eob-runs eob_runs; }
zero_tail() { crafted "$1" zero-tail zero_tail; }
ff_tail() { crafted "$1" ff-tail ff_tail; }
photos() { crafted "$1" photos photos; }
empty() { crafted "$1" empty empty; }

# Crafted inputs beside real photos: each one's bytes per second, less the
# program's start (a run over an empty folder), should not fall far below the photos'.
crafted_rounds() {
  local tree='C:\bench-trees\thorough\crafted' round options=()
  : >"$out/thorough-crafted.txt"
  echo "== crafted inputs ($(tail -1 "$trees/thorough/crafted.stamp")): warm-up, then $rounds rounds of each, in turn"
  readall "$tree" >/dev/null
  for round in $(seq "$rounds"); do
    one_round "round $round" "$out/thorough-crafted.txt" "$tree" $(rotated "$round" empty photos eob_runs zero_tail ff_tail)
  done
  for name in photos eob-runs zero-tail ff-tail; do
    options+=($(rates "$tree\\$name" "${name//-/_}_ms" "${name//-/_}_cpu+server_ms"))
  done
  echo "-- crafted inputs: bytes per second of each, and less the start of the program (an empty folder's run),"
  echo "   beside real photos', by wall and by processor time:"
  python3 "$root/bench/summarize.py" "$out/thorough-crafted.txt" "${options[@]}" --start empty_ms empty_cpu+server_ms
}

# Issue 29's counting walk is measured here: one thorough run over the whole
# archive (the four trees), its wall time; with KESTRUNE_BENCH_BEFORE_KONSOLE
# naming a KestruneKonsole.exe built without the counting walk, that build in turn.
archive_rounds() {
  local tree='C:\bench-trees\thorough\archive' round measurements=(thorough)
  if [ -n "${KESTRUNE_BENCH_BEFORE_KONSOLE:-}" ]; then measurements+=(thorough_before); fi
  : >"$out/thorough-archive.txt"
  echo "== the whole archive, $(tree_bytes "$tree") bytes: warm-up, then $rounds rounds of: ${measurements[*]}"
  readall "$tree" >/dev/null
  for round in $(seq "$rounds"); do
    one_round "round $round" "$out/thorough-archive.txt" "$tree" $(rotated "$round" "${measurements[@]}")
  done
  if [ ${#measurements[@]} -gt 1 ]; then
    echo "-- the whole archive: this build against $KESTRUNE_BENCH_BEFORE_KONSOLE (counting walk: target <= 1.10 x):"
    python3 "$root/bench/summarize.py" "$out/thorough-archive.txt" --pair thorough_ms thorough_before_ms
  else
    echo "-- the whole archive, a thorough run's wall time (KESTRUNE_BENCH_BEFORE_KONSOLE unset: no build to set beside it):"
    python3 "$root/bench/summarize.py" "$out/thorough-archive.txt" $(rates "$tree" thorough_ms thorough_cpu+server_ms)
  fi
}

# Whether KESTRUNE_BENCH_PARTS (all by default) names a part of --thorough: PART.
wanted() { [[ " ${KESTRUNE_BENCH_PARTS:-jpeg png gif bmp crafted archive peak} " == *" $1 "* ]]; }

# Installs jpeginfo and pngcheck, which only this mode uses, when they are missing.
install_baselines() {
  local missing=() tool
  for tool in jpeginfo pngcheck; do
    dpkg-query -W -f='${Status}' "$tool" 2>/dev/null | grep -q 'install ok installed' || missing+=("$tool")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "installing the baselines ${missing[*]}"
    local as_root
    as_root=$([ "$(id -u)" = 0 ] || echo sudo)
    $as_root apt-get update -qq >/dev/null
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
}

# The thorough check against jpeginfo -c and pngcheck -q, each as its users run
# it (Kestrune under Wine on every CPU, unpinned; the baselines natively, which
# use one) and each held to one CPU; GIF and BMP beside plain reads; crafted
# inputs by their bytes per second; the whole archive for the counting walk;
# then the peak working set on the largest pictures and over every run.
thorough_mode() {
  local rounds="${KESTRUNE_BENCH_ROUNDS:-5}" cold_rounds="${KESTRUNE_BENCH_COLD_ROUNDS:-2}"
  local -A targets=([jpeginfo]="4 2" [pngcheck]="1.5 1.2")
  install_baselines
  python3 "$root/bench/generate_thorough_trees.py" "$trees/thorough" --scale "${KESTRUNE_BENCH_SCALE:-1}"
  echo "Kestrune runs unpinned on $(nproc) CPUs, as a user runs it, and pinned to CPU $(one_cpu) with its wineserver;"
  echo "the native baselines run as users run them (one process, one CPU) and pinned to CPU $(one_cpu)."
  export KESTRUNE_CPU=none
  restart_wineserver
  # The peak working set below is read from every file of this run, and only of this run.
  rm -f "$out"/thorough-*.txt
  # A catalog that --catalog left would make /V compare instead of judge.
  forget_catalogs
  if wanted jpeg; then thorough_rounds jpeg jpeginfo; fi
  if wanted png; then thorough_rounds png pngcheck; fi
  if wanted gif; then plain_read_rounds gif; fi
  if wanted bmp; then plain_read_rounds bmp; fi
  if wanted crafted; then crafted_rounds; fi
  if wanted archive; then archive_rounds; fi
  if wanted peak; then
    echo "== peak working set of KestruneKonsole.exe /V on the largest pictures (target < 64 MB)"
    for tree in big-jpeg big-png; do
      thorough "C:\\bench-trees\\thorough\\$tree" | tee "$out/thorough-$tree.txt"
    done
  fi
  echo "-- the largest peak working set of each run above (target < 64 MB):"
  grep -o '[a-z_]*peak_ws_kb=[0-9]*' "$out"/thorough-*.txt | sed -E 's/^.*thorough-([a-z-]+)\.txt:/\1 /; s/=/ /' |
    sort -k3,3n | LC_ALL=C awk '{ most[$1 " " $2] = $3 }
      END { for (n in most) printf "  %-40s %.1f MB (%s)\n", n, most[n] / 1024, most[n] < 64 * 1024 ? "below 64 MB" : "TARGET MISSED" }' |
    sort
}

# The catalog of checksums kept in a tree's folder, given the tree's Windows path.
catalog_of() { echo "$(unix_tree "$1")/Kestrune-Prüfsummen.db"; }
forget_catalog() { rm -f "$(catalog_of "$1")" "$(catalog_of "$1")-journal"; }
forget_catalogs() {
  rm -f "$trees"/thorough/archive/Kestrune-Prüfsummen.db* "$trees"/thorough/archive/*/Kestrune-Prüfsummen.db* \
    "$trees"/catalog/*/Kestrune-Prüfsummen.db*
}
# A thorough run without a catalog (named thorough), and one that makes the
# catalog (named keep), each where there was none.
bare() {
  forget_catalog "$1"
  thorough "$1"
}
keep() {
  forget_catalog "$1"
  wine "$baselines_exe" keep "$1" | tr -d '\r'
}
# A thorough run that compares with the catalog, made before where there is none (named compare).
ensure_catalog() { [ -e "$(catalog_of "$1")" ] || keep "$1" >/dev/null; }
compare() {
  ensure_catalog "$1"
  wine "$baselines_exe" compare "$1" | tr -d '\r'
}
coldcompare() { cold compare "$1"; }
# One plain read of every byte by a program started for it, as the console program is (named plainread).
plainread() { wine "$baselines_exe" plainread "$1" | tr -d '\r'; }
coldplainread() { cold plainread "$1"; }

# On one tree: a thorough run without a catalog, one that makes it, one that
# compares with it and one plain read of every byte, in turn, warm; then the
# run that compares and the plain read on an empty page cache: NAME TREE ROUNDS.
# The plain read is made within the bench's program (readall) and by a program
# started for it (plainread): the console program's start, some 70 ms under
# Wine, is most of what a warm read of a few hundred megabytes costs.
catalog_rounds() {
  local name=$1 tree=$2 rounds=$3 round stamp described
  stamp=$(unix_tree "$tree").stamp
  # A tree of trees (the whole archive) has no stamp of its own.
  if [ -f "$stamp" ]; then described=$(tail -1 "$stamp"); else described="$(tree_bytes "$tree") bytes"; fi
  : >"$out/catalog-$name.txt"
  echo "== $name ($described): warm-up, then $rounds rounds of a thorough run without a catalog,"
  echo "   one that makes it, one that compares with it and a plain read, in turn"
  readall "$tree" >/dev/null
  for round in $(seq "$rounds"); do
    one_round "round $round" "$out/catalog-$name.txt" "$tree" $(rotated "$round" bare keep compare readall plainread)
  done
  echo "-- $name: the run that makes the catalog against the same run without one (target <= 1.05 x);"
  echo "   the run that compares with it against one plain read of every byte (target <= 1.3 x), within the"
  echo "   bench's program and by a program of its own, and against the run without a catalog (report):"
  python3 "$root/bench/summarize.py" "$out/catalog-$name.txt" --pair keep_ms thorough_ms --pair compare_ms readall_ms \
    --pair compare_ms plainread_ms --pair compare_ms thorough_ms $(rates "$tree" compare_ms readall_ms)
  ensure_catalog "$tree"
  cold_rounds_of "$out/catalog-$name-cold.txt" "$tree" coldcompare coldreadall coldplainread || return 0
  echo "-- $name on an empty page cache: the run that compares against one plain read (target <= 1.1 x):"
  python3 "$root/bench/summarize.py" "$out/catalog-$name-cold.txt" --pair cold_compare_ms cold_readall_ms \
    --pair cold_compare_ms cold_plainread_ms
}

# Whether KESTRUNE_BENCH_PARTS (all by default) names a part of --catalog: PART.
catalog_wanted() { [[ " ${KESTRUNE_BENCH_PARTS:-jpeg png gif bmp archive small million} " == *" $1 "* ]]; }

# The catalog of checksums on the thorough bench's trees, on 100,000 small
# photos and on 1,000,000: the run that makes it against the thorough run
# without it, the run that compares with it against one plain read; the peak
# working set of every run. The catalogs go at the end, so that no other
# mode's /V compares with them.
catalog_mode() {
  local rounds="${KESTRUNE_BENCH_ROUNDS:-5}" cold_rounds="${KESTRUNE_BENCH_COLD_ROUNDS:-2}" name
  python3 "$root/bench/generate_thorough_trees.py" "$trees/thorough" --scale "${KESTRUNE_BENCH_SCALE:-1}"
  mkdir -p "$trees/catalog"
  python3 "$root/bench/generate_catalog_trees.py" "$trees/catalog/small" "$trees/thorough/tiles"
  if catalog_wanted million; then
    python3 "$root/bench/generate_catalog_trees.py" "$trees/catalog/million" "$trees/thorough/tiles" --million
  fi
  echo "Kestrune runs unpinned on $(nproc) CPUs, as a user runs it."
  export KESTRUNE_CPU=none
  restart_wineserver
  forget_catalogs
  for name in jpeg png gif bmp; do
    if catalog_wanted "$name"; then catalog_rounds "$name" "C:\\bench-trees\\thorough\\archive\\$name" "$rounds"; fi
  done
  if catalog_wanted archive; then catalog_rounds archive 'C:\bench-trees\thorough\archive' "$rounds"; fi
  if catalog_wanted small; then catalog_rounds small 'C:\bench-trees\catalog\small' "$rounds"; fi
  if catalog_wanted million; then
    catalog_rounds million 'C:\bench-trees\catalog\million' "${KESTRUNE_BENCH_MILLION_ROUNDS:-2}"
  fi
  echo "-- the largest peak working set of each run above (target < 64 MB):"
  grep -o '[a-z_]*peak_ws_kb=[0-9]*' "$out"/catalog-*.txt | sed -E 's/^.*catalog-([a-z-]+)\.txt:/\1 /; s/=/ /' |
    sort -k3,3n | LC_ALL=C awk '{ most[$1 " " $2] = $3 }
      END { for (n in most) printf "  %-40s %.1f MB (%s)\n", n, most[n] / 1024, most[n] < 64 * 1024 ? "below 64 MB" : "TARGET MISSED" }' |
    sort
  forget_catalogs
}

# The bookkeeping of missing and moved files as a comparing run ends, on a
# catalog of a million records that the bench's program makes in a scratch
# folder, beside the look-ups of every file that the run makes anyway.
reconcile_mode() {
  local rounds="${KESTRUNE_BENCH_ROUNDS:-5}"
  echo "== the bookkeeping of missing and moved files over an unchanged catalog of 1,000,000 records, $rounds rounds"
  kestrune_pin wine "$baselines_exe" reconcile 1000000 "$rounds" | tr -d '\r' >"$out/reconcile.txt"
  echo "-- reconcile against find: the records of the walked part read against the files found (report;"
  echo "   beside the whole comparing run at a million, target <= 2 %):"
  python3 "$root/bench/summarize.py" "$out/reconcile.txt" --pair reconcile_ms find_ms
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
  python3 "$root/bench/generate_thorough_trees.py" "$trees/thorough" --scale "${KESTRUNE_BENCH_SCALE:-1}"
  echo "Kestrune runs unpinned on $(nproc) CPUs, as a user runs it."
  export KESTRUNE_CPU=none
  restart_wineserver
  for name in phone archive; do
    tree='C:\bench-trees\phone'
    [ "$name" = archive ] && tree='C:\bench-trees\thorough\archive'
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
    --fill)
      prepare
      fill_mode
      ;;
    --heal)
      prepare
      heal_mode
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
    --catalog)
      prepare
      catalog_mode
      ;;
    --reconcile)
      prepare
      reconcile_mode
      ;;
    *) usage ;;
  esac
  echo "bench took $((SECONDS - start)) s"
}

main "$@"
