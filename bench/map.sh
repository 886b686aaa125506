#!/usr/bin/env bash
# The map window's moves on a large synthetic city, in one process (bench/map_bench.cpp): one zoom
# step redrawn from the kept geometry and a click finding its polygon, each against `draw` without
# a report, side by side; then the kept geometry's memory against the input's size. Plan and 3D,
# at the drawing area's first size and at a large window's.
# Usage: bench/map.sh [BUILD_DIR] [POLYGONS]   (defaults: build-bench, 300000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
polygons=${2:-300000}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j4 --target make_city map_bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_city" "$work/ville.psdl" "$polygons"
cat "$work/ville.psdl" >/dev/null  # warm the page cache
printf 'input %s bytes\n' "$(stat -c %s "$work/ville.psdl")"
"$build/bench/map_bench" "$work/ville.psdl"
"$build/bench/map_bench" "$work/ville.psdl" --3d
"$build/bench/map_bench" "$work/ville.psdl" 1600x1000
