#!/usr/bin/env bash
# build.sh COMMIT NAME : native -O2 harness of the content judges at COMMIT
set -e
d=/tmp/ts-harness/$2; rm -rf $d; mkdir -p $d
git -C /work/wt-thorough-speed archive $1 src CMakeLists.txt | tar -x -C $d
srcs=$(sed -n '/set(KESTRUNE_CONTENT_SOURCES/,/^)/p' $d/CMakeLists.txt | grep '\.cpp' | sed "s|^ *|$d/|")
harness=/tmp/ts-harness/Harness.cpp
if ! grep -q ThoroughWorkspace $d/src/check/thorough/ThoroughCheck.h; then
  sed 's/ThoroughWorkspace workspace;//; s/, workspace)/)/' $harness > $d/Harness.cpp; harness=$d/Harness.cpp
fi
g++ -O2 -g -std=c++20 -I$d/src $srcs $harness -lz -o $d/harness
