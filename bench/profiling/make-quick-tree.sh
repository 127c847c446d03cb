#!/usr/bin/env bash
# The quick trees these figures were measured on: make-quick-tree.sh FOLDER
#   FOLDER/jpeg  JPEGs of 0.1 to 12 megapixels, baseline, optimised, progressive,
#                with restart intervals, 4:2:0 and 4:4:4, encoded by cjpeg
#   FOLDER/png   PNGs of 10 KB to 15 MB: RGB, RGBA, grey, palette, 16 bit,
#                interlaced, written by ImageMagick
#   FOLDER/mixed one 12-megapixel progressive JPEG first, then many small files
set -euo pipefail
out="$1"
mkdir -p "$out/src" "$out/jpeg" "$out/png" "$out/mixed"
n=0
for size in 320x240 800x600 1600x1200 2592x1944 4000x3000; do
  src="$out/src/$size.ppm"
  [ -f "$src" ] || convert -size "$size" plasma:fractal -seed 7 +noise Gaussian -attenuate 0.4 "$src"
  for opts in "-quality 85" "-quality 92 -optimize" "-quality 90 -progressive" "-quality 92 -restart 16" "-quality 95 -sample 1x1"; do
    n=$((n + 1))
    cjpeg $opts -outfile "$out/jpeg/$n-$size.jpg" "$src"
  done
done
for i in $(seq 1 60); do cjpeg -quality 80 -outfile "$out/jpeg/small-$i.jpg" "$out/src/320x240.ppm"; done
p=0
for size in 320x240 800x600 1600x1200 2592x1944; do
  src="$out/src/$size.ppm"
  for opts in "-define png:color-type=2" "-alpha set -define png:color-type=6" "-colorspace gray" "-colors 200" \
              "-depth 16" "-interlace PNG"; do
    p=$((p + 1))
    convert "$src" $opts "$out/png/$p-$size.png"
  done
done
for i in $(seq 1 60); do convert "$out/src/320x240.ppm" "$out/png/small-$i.png"; done
cjpeg -quality 92 -progressive -outfile "$out/mixed/000-large.jpg" "$out/src/4000x3000.ppm"
for i in $(seq 1 80); do cp "$out/jpeg/small-1.jpg" "$out/mixed/s$i.jpg"; cp "$out/png/small-1.png" "$out/mixed/s$i.png"; done
