#!/usr/bin/env bash
# The check on the hostile shapes of bench/make_hostile, next to quarlex-cli draw (no report
# kept) on the same file, in one run: for each shape the check's time against the drawing's and
# the check's peak memory against the input's size (the goal: at most 2 x the input + 64 MB).
# A run longer than LIMIT seconds is stopped and shown as such. Measured, not asserted.
# Usage: bench/hostile.sh [BUILD_DIR] [SCALE] [LIMIT]   (defaults: build-bench, 1, 120)
# SCALE multiplies the shapes' sizes; QUARLEX_CLI names another quarlex-cli to measure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
scale=${2:-1}
limit=${3:-120}
. "$root/bench/lib.sh"
bench_tools "$build" make_hostile quarlex-cli
cli=${QUARLEX_CLI:-$build/src/cli/quarlex-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run NAME CMD...: seconds and peak KiB of one run, "stopped" past the limit.
run() {
  local name=$1 t0 t1 rc=0
  shift
  t0=$(now)
  timeout "$limit" /usr/bin/time -v -o "$work/$name.time" "$@" >"$work/$name.out" 2>&1 || rc=$?
  t1=$(now)
  if [ "$rc" = 124 ]; then echo "stopped"; return; fi
  echo "$(elapsed "$t0" "$t1") $(awk -F': ' '/Maximum resident/ {print $2}' "$work/$name.time")"
}

shape() {
  local what=$1 file=$work/ville.psdl input draw check
  shift
  "$build/bench/make_hostile" "$1" "$file" "${@:2}"
  cat "$file" >/dev/null
  input=$(stat -c %s "$file")
  draw=$(run draw "$cli" draw "$file")
  check=$(run check "$cli" check "$file")
  printf '== %s: input %s bytes\n' "$what" "$input"
  if [ "$check" = stopped ] || [ "$draw" = stopped ]; then
    printf 'check %s, draw %s (limit %s s)\n' "${check%% *}" "${draw%% *}" "$limit"
  else
    set -- $draw $check
    printf 'check / draw = %.2f   check peak = %s KiB = %.2f x input + %.1f MB over 2 x input\n' \
      "$(echo "$3 / $1" | bc -l)" "$4" "$(echo "$4 * 1024 / $input" | bc -l)" \
      "$(echo "($4 * 1024 - 2 * $input) / 1048576" | bc -l)"
  fi
  grep -E '^Vérification' "$work/check.out" | tail -1 || true
  rm -f "$file" "$work"/ville*
}

shape "one room of spike corners" spikes $((160000 * scale))
shape "one room of counted attributes of 65,535 references" counted $((8 * scale))
shape "a polygon count of 2147483647 in 28 bytes" count
shape "a sparse file of many vertices" vertices $((20000000 * scale))
shape "rooms of 8,192 corners, not convex" rooms $((100 * scale)) 8192
shape "rooms of 8,193 corners, not convex" rooms $((100 * scale)) 8193
