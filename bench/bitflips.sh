#!/usr/bin/env bash
# Single-bit flips in photos of our own: how many the thorough check lists,
# beside djpeg and jpeginfo -c (see bench/bitflips.py). Builds first; the
# flipped copies go to build/bitflips/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build.sh"
for tool in djpeg jpeginfo; do
  command -v "$tool" >/dev/null || sudo_apt=1
done
if [ "${sudo_apt:-0}" = 1 ]; then
  if [ "$(id -u)" = 0 ]; then apt-get install -y libjpeg-turbo-progs jpeginfo; else sudo apt-get install -y libjpeg-turbo-progs jpeginfo; fi
fi
export KESTRUNE_BUILD="$root/build"
. "$root/scripts/wine-env.sh"
kestrune_wine_ready
rm -rf "$KESTRUNE_BUILD/bitflips"
python3 "$root/bench/bitflips.py" "$KESTRUNE_BUILD/bitflips" \
  taskset -c "${KESTRUNE_CPU/none/0-63}" wine "$KESTRUNE_BUILD/KestruneKonsole.exe"
