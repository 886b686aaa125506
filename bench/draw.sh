#!/usr/bin/env bash
# "&Dessiner" with the reports and the VRML file (quarlex-cli draw --keep-report --vrml) on a large
# synthetic city, timed next to `cat` of the input plus `cp` of a file the size of its outputs
# ("$.txt", "_.txt", "2.wrl"), in one run; prints the ratio and the command's peak memory.
# Usage: bench/draw.sh [BUILD_DIR] [POLYGONS]   (defaults: build-bench, 300000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
polygons=${2:-300000}
. "$root/bench/lib.sh"
bench_tools "$build" make_city quarlex-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_city" "$work/ville.psdl" "$polygons"


cat "$work/ville.psdl" >/dev/null  # warm the page cache
t0=$(now)
/usr/bin/time -v -o "$work/time.txt" "$build/src/cli/quarlex-cli" draw --keep-report --vrml "$work/ville.psdl" >/dev/null
t1=$(now)
size=$(( $(stat -c %s "$work/ville\$.txt") + $(stat -c %s "$work/ville_.txt") + $(stat -c %s "$work/ville2.wrl") ))
head -c "$size" /dev/zero >"$work/same-size"
t2=$(now); cat "$work/ville.psdl" >/dev/null; t3=$(now)
t4=$(now); cp "$work/same-size" "$work/copy"; t5=$(now)

draw_s=$(elapsed "$t0" "$t1"); cat_s=$(elapsed "$t2" "$t3"); cp_s=$(elapsed "$t4" "$t5")
peak=$(awk -F': ' '/Maximum resident/ {print $2}' "$work/time.txt")
printf 'input %s bytes (%s polygons), outputs %s bytes\n' "$(stat -c %s "$work/ville.psdl")" "$polygons" "$size"
printf 'draw / (cat input + cp outputs) = %.2f   (target: 2.5 or less)\n' "$(echo "$draw_s / ($cat_s + $cp_s)" | bc -l)"
printf 'draw / cat input                = %.1f\n' "$(echo "$draw_s / $cat_s" | bc -l)"
printf 'draw / cp outputs               = %.2f\n' "$(echo "$draw_s / $cp_s" | bc -l)"
printf 'draw peak memory                = %s KiB\n' "$peak"
