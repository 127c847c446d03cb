#!/usr/bin/env bash
# The fuzz command: builds the window-free judge natively with clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer into ./build-fuzz, replays
# every kept finding and crafted input, then runs each fuzzer for SECONDS
# (60 when not given). Fails on any finding; what a fuzzer found is kept in
# build-fuzz/artifacts, its log in build-fuzz/logs.
#     bash scripts/fuzz.sh [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
bash "$root/scripts/setup.sh"
build="$root/build-fuzz"
cmake -S "$root" -B "$build" -G Ninja -DKESTRUNE_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
fuzzers="$build/tests/fuzz"
corpus="$build/corpus"
mkdir -p "$build/logs"
# The seeds; on the way every layout of the table is judged under its cap.
"$fuzzers/kestrune_fuzz_seeds" "$corpus" >"$build/logs/seed-costs.txt"

# Small limits, so that a file that makes the judge hold, read or take too
# much is a finding too; the read cap is the inputs' own (CostCappedSource).
# Inputs reach 64 KB, a segment's most. With AddressSanitizer's quarantine of
# freed memory held at 16 MB, a whole run peaks at 60 to 80 MB; one block of
# 32 MB for so small an input is a finding on its own.
export ASAN_OPTIONS="quarantine_size_mb=16${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
limits=(-rss_limit_mb=128 -malloc_limit_mb=32 -timeout=5 -max_len=65536)

status=0
finding() {  # target, input or artifact, log
  echo "fuzz: FINDING in $1: $2"
  grep -m3 -E '^kestrune fuzz:|^SUMMARY|ERROR: libFuzzer|runtime error' "$3" | sed 's/^/fuzz:   /'
  status=1
}

for target in image_content jpeg_image samsung_trailer mpf_images xmp_container sniff_format jpeg_data png_data gif_data bmp_data; do
  fuzzer="$fuzzers/fuzz_$target"
  log="$build/logs/$target.log"
  # Every kept finding and crafted input once: each must pass now.
  for input in "$root/tests/fuzz/findings/$target"/* "$corpus/crafted/$target"/*; do
    [ -f "$input" ] || continue
    "$fuzzer" "${limits[@]}" "$input" >"$log.replay" 2>&1 || finding "$target" "$input" "$log.replay"
  done
  mkdir -p "$corpus/found/$target" "$build/artifacts/$target"
  if "$fuzzer" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 \
       -artifact_prefix="$build/artifacts/$target/" "$corpus/found/$target" "$corpus/seeds/$target" >"$log" 2>&1; then
    runs="$(grep -m1 '^stat::number_of_executed_units' "$log" | awk '{print $2}')"
    peak="$(grep -m1 '^stat::peak_rss_mb' "$log" | awk '{print $2}')"
    last="$(grep -E '^#[0-9]+' "$log" | tail -1 | sed -E 's/^#[0-9]+[[:space:]]+[A-Z]+[[:space:]]+//')"
    echo "fuzz: $target: $runs inputs in ${seconds} s, peak ${peak} MB; $last"
  else
    artifact="$(sed -n 's/.*Test unit written to //p' "$log" | head -1)"
    finding "$target" "${artifact:-see $log}" "$log"
  fi
done
[ "$status" -eq 0 ] || echo "fuzz: keep each finding under tests/fuzz/findings/<fuzzer>/ as a case that must pass"
exit $status
