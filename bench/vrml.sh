#!/usr/bin/env bash
# "Sortie en &VRML" on a large synthetic city, timed next to `cat` of the same input and `cp` of a
# file the size of the VRML output, in one run; prints the ratios and the export's peak memory.
# Usage: bench/vrml.sh [BUILD_DIR] [POLYGONS]   (defaults: build-bench, 600000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
polygons=${2:-600000}
. "$root/bench/lib.sh"
bench_tools "$build" make_city quarlex-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_city" "$work/ville.psdl" "$polygons"


cat "$work/ville.psdl" >/dev/null  # warm the page cache
t0=$(now); /usr/bin/time -v -o "$work/time.txt" "$build/src/cli/quarlex-cli" vrml "$work/ville.psdl" >/dev/null; t1=$(now)
size=$(stat -c %s "$work/ville.wrl")
head -c "$size" /dev/zero >"$work/same-size"
t2=$(now); cat "$work/ville.psdl" >/dev/null; t3=$(now)
t4=$(now); cp "$work/same-size" "$work/copy"; t5=$(now)

export_s=$(elapsed "$t0" "$t1"); cat_s=$(elapsed "$t2" "$t3"); cp_s=$(elapsed "$t4" "$t5")
peak=$(awk -F': ' '/Maximum resident/ {print $2}' "$work/time.txt")
printf 'input %s bytes (%s polygons), VRML %s bytes\n' "$(stat -c %s "$work/ville.psdl")" "$polygons" "$size"
printf 'export / cat input      = %.1f\n' "$(echo "$export_s / $cat_s" | bc -l)"
printf 'export / cp VRML size   = %.1f\n' "$(echo "$export_s / $cp_s" | bc -l)"
printf 'export / (cat + cp)     = %.2f   (target: 2.5 or less)\n' "$(echo "$export_s / ($cat_s + $cp_s)" | bc -l)"
printf 'export peak memory      = %s KiB\n' "$peak"
