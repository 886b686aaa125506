#!/usr/bin/env bash
# The map as a picture on a large synthetic city: `quarlex-cli draw --png` next to the same draw
# without a picture, in one run, then the polygon viewer redrawing one polygon and a range of
# 1,000, as ratios to the map's drawing (in process, bench/picture_bench.cpp).
# Usage: bench/picture.sh [BUILD_DIR] [POLYGONS]   (defaults: build-bench, 300000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
polygons=${2:-300000}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j8 --target make_city quarlex-cli picture_bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_city" "$work/ville.psdl" "$polygons"
cli=$build/src/cli/quarlex-cli

# Each command is timed three times; the shortest run counts.
best() {  # best NAME COMMAND...: keeps the shortest time in seconds in the variable NAME
  local name=$1 t0 t1 s b=
  shift
  for _ in 1 2 3; do
    t0=$(date +%s.%N); "$@" >/dev/null; t1=$(date +%s.%N)
    s=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$b" ] || [ "$(echo "$s < $b" | bc -l)" = 1 ]; then b=$s; fi
  done
  printf -v "$name" '%s' "$b"
}
cat "$work/ville.psdl" >/dev/null  # warm the page cache
best plain_s "$cli" draw "$work/ville.psdl"
best png_s "$cli" draw "$work/ville.psdl" --png "$work/plan.png"
best png3d_s "$cli" draw "$work/ville.psdl" --3d --origin --png "$work/3d.png"
best big_s "$cli" draw "$work/ville.psdl" --png "$work/big.png" --size 2000x2000
/usr/bin/time -v -o "$work/time.txt" "$cli" draw "$work/ville.psdl" --png "$work/plan.png" >/dev/null
/usr/bin/time -v -o "$work/time-plain.txt" "$cli" draw "$work/ville.psdl" >/dev/null

peak=$(awk -F': ' '/Maximum resident/ {print $2}' "$work/time.txt")
peak_plain=$(awk -F': ' '/Maximum resident/ {print $2}' "$work/time-plain.txt")
printf 'input %s bytes (%s polygons)\n' "$(stat -c %s "$work/ville.psdl")" "$polygons"
printf 'draw --png (plan)             / draw = %.2f  (the picture adds %.0f%%)\n' \
  "$(echo "$png_s / $plain_s" | bc -l)" "$(echo "100 * ($png_s - $plain_s) / $plain_s" | bc -l)"
printf 'draw --png --3d --origin      / draw = %.2f\n' "$(echo "$png3d_s / $plain_s" | bc -l)"
printf 'draw --png --size 2000x2000   / draw = %.2f\n' "$(echo "$big_s / $plain_s" | bc -l)"
printf 'peak memory: draw --png %s KiB, draw %s KiB\n' "$peak" "$peak_plain"
"$build/bench/picture_bench" "$work/ville.psdl"
"$build/bench/picture_bench" "$work/ville.psdl" --3d
