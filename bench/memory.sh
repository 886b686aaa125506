#!/usr/bin/env bash
# Peak memory of the two commands whose memory once grew with their input, each on two input sizes
# (the second four times the first), in one run: "&Dessiner" (quarlex-cli draw) on synthetic
# cities, and the dump with one endless line beside its ASCII column and above it
# (quarlex-cli hexdump --ascii --per-line 1e18, with --ascii-above) on random files. Flat memory
# shows as a ratio near 1. Measured, not asserted.
# Usage: bench/memory.sh [BUILD_DIR] [POLYGONS] [SIZE_MB]   (defaults: build-bench, 250000, 64)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
polygons=${2:-250000}
size_mb=${3:-64}
. "$root/bench/lib.sh"
bench_tools "$build" make_city quarlex-cli
cli=$build/src/cli/quarlex-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# peak_kib FILE COMMAND...: runs the command and prints its maximum resident set in KiB.
peak_kib() {
  local out=$1; shift
  /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null
  awk -F': ' '/Maximum resident/ {print $2}' "$work/time.txt"
  rm -f "$out"
}

report() {
  local what=$1 small=$2 large=$3
  printf '%-44s %8s KiB  %8s KiB   x4 input: %.2f\n' "$what" "$small" "$large" "$(echo "$large / $small" | bc -l)"
}

"$build/bench/make_city" "$work/small.psdl" "$polygons"
"$build/bench/make_city" "$work/large.psdl" $((polygons * 4))
head -c $((size_mb << 20)) /dev/urandom >"$work/small.bin"
head -c $((size_mb << 22)) /dev/urandom >"$work/large.bin"

printf 'inputs: cities of %s and %s polygons (%s and %s bytes), random files of %s and %s MiB\n' \
  "$polygons" $((polygons * 4)) "$(stat -c %s "$work/small.psdl")" "$(stat -c %s "$work/large.psdl")" \
  "$size_mb" $((size_mb * 4))
printf '%-44s %12s  %12s\n' "" "small" "large"
report "draw" \
  "$(peak_kib "$work/small_.txt" "$cli" draw "$work/small.psdl")" \
  "$(peak_kib "$work/large_.txt" "$cli" draw "$work/large.psdl")"
report "draw --keep-report --vrml" \
  "$(peak_kib "$work/small2.wrl" "$cli" draw --keep-report --vrml "$work/small.psdl")" \
  "$(peak_kib "$work/large2.wrl" "$cli" draw --keep-report --vrml "$work/large.psdl")"
rm -f "$work"/*'$.txt' "$work"/*_.txt
report "hexdump --ascii --per-line 1e18" \
  "$(peak_kib "$work/small.asc" "$cli" hexdump --ascii --per-line 1e18 "$work/small.bin")" \
  "$(peak_kib "$work/large.asc" "$cli" hexdump --ascii --per-line 1e18 "$work/large.bin")"
report "hexdump --ascii --ascii-above --per-line 1e18" \
  "$(peak_kib "$work/small.asc" "$cli" hexdump --ascii --ascii-above --per-line 1e18 "$work/small.bin")" \
  "$(peak_kib "$work/large.asc" "$cli" hexdump --ascii --ascii-above --per-line 1e18 "$work/large.bin")"
