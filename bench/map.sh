#!/usr/bin/env bash
# The map window's moves on a large synthetic city, in one process (bench/map_bench.cpp): one zoom
# step redrawn from the kept geometry and a click finding its polygon, each against the drawing
# command without a report (in the same process, and as the `quarlex-cli draw` process), side by
# side; the window's "&Dessiner" against `quarlex-cli draw --png` of the same view and size; then
# the memory the window keeps against the input's size. Plan and 3D, at the drawing area's first
# size and at a large window's.
# Usage: bench/map.sh [BUILD_DIR] [POLYGONS]   (defaults: build-bench, 300000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
polygons=${2:-300000}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j4 --target make_city map_bench quarlex-cli >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_city" "$work/ville.psdl" "$polygons"
cat "$work/ville.psdl" >/dev/null  # warm the page cache
# A `quarlex-cli draw` process (its further arguments given): the shortest of three runs, in ms.
cli_ms() {
  local best= t0 t1 ms
  for _ in 1 2 3; do
    t0=$(date +%s%N); "$build/src/cli/quarlex-cli" draw "$work/ville.psdl" "$@" >/dev/null; t1=$(date +%s%N)
    ms=$(( (t1 - t0) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}
draw_ms=$(cli_ms)
printf 'input %s bytes\n' "$(stat -c %s "$work/ville.psdl")"
# Each view against the drawing without a picture and against the picture of the same view and
# size (`draw --png`), which is what the window's "&Dessiner" makes too.
for view in "" "--3d" "1600x1000"; do
  size=449x417; [ "$view" = 1600x1000 ] && size=1600x1000
  png_args=(--png "$work/carte.png" --size "$size"); [ "$view" = --3d ] && png_args+=(--3d)
  png_ms=$(cli_ms "${png_args[@]}")
  # shellcheck disable=SC2086
  "$build/bench/map_bench" "$work/ville.psdl" $view --cli-draw-ms "$draw_ms" --cli-png-ms "$png_ms"
done
