#!/usr/bin/env bash
# Makes SQLite's one-file source, sqlite3.c and sqlite3.h, in FOLDER/amalgamation
# from Debian's source package sqlite3 at the version pinned here, with Debian's
# patches applied. CMake runs it when it configures the Windows build; it does
# nothing when the stamp FOLDER/amalgamation/made-from names that version already.
# apt works on a configuration of its own in FOLDER/apt, so the machine's
# sources, lists and caches stay as they are; it needs no root.
#     sqlite-amalgamation.sh FOLDER
set -euo pipefail
version=3.40.1-2+deb12u2
dsc_sha256=ee3459ae9d00939741c7708fc1b8ce1bde12d8c3fb1dfa005bbbc8651d884e23

mkdir -p "$1"
folder="$(cd "$1" && pwd)"
stamp="$folder/amalgamation/made-from"
made_from="sqlite3 $version $dsc_sha256"
[ "$(cat "$stamp" 2>/dev/null)" = "$made_from" ] && exit 0

rm -rf "$folder/apt" "$folder/source" "$folder/amalgamation"
apt="$folder/apt"
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d" "$apt/preferences.d" \
  "$folder/source" "$folder/amalgamation"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
  >"$apt/sources.list"
# apt's download user cannot reach the build folder: it downloads as whoever runs
# this; what it gets is checked against the signed index and the sum above.
cat >"$apt/apt.conf" <<EOF
Dir::State::Lists "$apt/lists";
Dir::Cache "$apt/cache";
Dir::Etc::SourceList "$apt/sources.list";
Dir::Etc::SourceParts "$apt/sources.list.d";
Dir::Etc::Preferences "$apt/preferences";
Dir::Etc::PreferencesParts "$apt/preferences.d";
APT::Sandbox::User "$(id -un)";
EOF

echo "sqlite: fetching Debian's source package sqlite3 $version" >&2
apt-get -c "$apt/apt.conf" -qq update
cd "$folder/source"
apt-get -c "$apt/apt.conf" -qq source --download-only "sqlite3=$version"
dsc="sqlite3_$version.dsc"
echo "$dsc_sha256  $dsc" | sha256sum --check --quiet || { echo "sqlite: $dsc is not the one pinned" >&2; exit 1; }
# apt would unpack without checking the tarballs against the .dsc; dpkg-source does.
dpkg-source --require-strong-checksums -x "$dsc" unpacked >unpack.log 2>&1 || { cat unpack.log >&2; exit 1; }

echo "sqlite: making the amalgamation natively" >&2
mkdir made
cd made
log="$folder/source/made.log"
{ ../unpacked/configure CC=cc && make -j"$(nproc)" sqlite3.c; } >"$log" 2>&1 || { tail -n 30 "$log" >&2; exit 1; }
cp sqlite3.c sqlite3.h "$folder/amalgamation/"
# The unpacked tree and the native build are 180 MB that nothing needs again.
cd "$folder/source"
rm -rf unpacked made
echo "$made_from" >"$stamp"
