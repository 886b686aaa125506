#!/usr/bin/env bash
# The map window's moves on a large synthetic city, in one process (bench/map_bench.cpp): one zoom
# step redrawn from the kept geometry and a click finding its polygon, each against the drawing
# command without a report (in the same process, and as the `quarlex-cli draw` process), side by side; then the kept geometry's memory against the input's size. Plan and 3D,
# at the drawing area's first size and at a large window's.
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
# `quarlex-cli draw` as a process, without a report: the shortest of three runs, in milliseconds.
cli_ms=
for _ in 1 2 3; do
  t0=$(date +%s%N); "$build/src/cli/quarlex-cli" draw "$work/ville.psdl" >/dev/null; t1=$(date +%s%N)
  ms=$(( (t1 - t0) / 1000000 ))
  if [ -z "$cli_ms" ] || [ "$ms" -lt "$cli_ms" ]; then cli_ms=$ms; fi
done
printf 'input %s bytes\n' "$(stat -c %s "$work/ville.psdl")"
"$build/bench/map_bench" "$work/ville.psdl" --cli-draw-ms "$cli_ms"
"$build/bench/map_bench" "$work/ville.psdl" --3d --cli-draw-ms "$cli_ms"
"$build/bench/map_bench" "$work/ville.psdl" 1600x1000 --cli-draw-ms "$cli_ms"
