#!/usr/bin/env bash
# Installs the build into a fresh prefix with `cmake --install`, checks that the programs, the
# desktop entry, the icon and the file type are there, and runs the installed quarlex-cli from
# that prefix: its version line, a hex dump and its reading back to the same bytes, then the
# picture of a small city (drawn by the program it hands draw --png over to).
# Usage: install-and-run.sh CMAKE BUILD_DIR WORK_DIR EXPECTED_VERSION_LINE CITY_PSDL
set -euo pipefail
cmake=$1 build=$2 work=$3 expected_version=$4 city=$5

fail() { echo "FAILED: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/files"
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" ||
  { cat "$work/install.log" >&2; fail "cmake --install into $prefix"; }

for f in bin/quarlex bin/quarlex-cli libexec/quarlex/quarlex-cli-picture; do
  [ -x "$prefix/$f" ] || fail "$f is not installed as a program"
done
for f in share/applications/quarlex.desktop share/icons/hicolor/scalable/apps/quarlex.svg \
  share/mime/packages/quarlex.xml; do
  [ -s "$prefix/$f" ] || fail "$f is not installed"
done

cli=$prefix/bin/quarlex-cli
version=$("$cli" --version) || fail "installed quarlex-cli --version exited with $?"
[ "$version" = "$expected_version" ] ||
  fail "installed quarlex-cli --version printed '$version', expected '$expected_version'"

# Every byte value, and a length that leaves a short last line.
cd "$work/files"
for round in 1 2 3; do
  for i in $(seq 0 255); do printf "\\$(printf '%03o' "$i")"; done
done >data.raw
printf 'fin' >>data.raw
[ "$(stat -c %s data.raw)" = 771 ] || fail "the test file was not made as intended"

"$cli" hexdump data.raw >hexdump.out || fail "installed quarlex-cli hexdump exited with $?"
[ -s data.asc ] || fail "installed quarlex-cli hexdump wrote no data.asc"
"$cli" unhex data.asc >unhex.out || fail "installed quarlex-cli unhex exited with $?"
cmp data.raw data.bin || fail "the dump read back differs from the dumped file"

cp "$city" ville.psdl
"$cli" draw --png ville.png ville.psdl >draw.out || fail "installed quarlex-cli draw --png exited with $?"
[ "$(head -c 8 ville.png | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
  fail "installed quarlex-cli draw --png wrote no PNG"
echo "installed quarlex-cli: '$version', hexdump and unhex give back the 771 bytes, draw --png draws"

