#!/usr/bin/env bash
# quarlex-cli check next to quarlex-cli draw (no report kept) on the same file, in one run, on two
# synthetic cities of the same size: the usual bench city (legacy attribute words, no trailer: a
# finding or more in every room) and the grid written by the grammar, on one colour of a
# chequerboard (no finding). Each command runs five times in turn and keeps its fastest; prints
# the ratios, the peak memories against the input's size, and what the check found, counted by
# rule. Then the repair next to the check on the grammar city with faults to mend, and its change
# list counted by mend.
# Usage: bench/check.sh [BUILD_DIR] [POLYGONS]   (defaults: build-bench, 300000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
polygons=${2:-300000}
. "$root/bench/lib.sh"
bench_tools "$build" make_city quarlex-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cli="$build/src/cli/quarlex-cli"

# fastest NAME CMD...: the fastest of five runs, in seconds; the peak memory of the last goes to
# $work/NAME.time. The check's findings go to a file, as the window's "-verif.txt" does, and its
# exit code 1 (findings) is expected. The files of $work/ville-* are removed before each run, so
# that each writes new files (one that replaces an older file flushes it to the disk first, a cost
# that bench/replace.sh measures on its own).
fastest() {
  local name=$1 best='' t0 t1 s i
  shift
  for i in 1 2 3 4 5; do
    rm -f "$work"/ville-*
    t0=$(now); /usr/bin/time -v -o "$work/$name.time" "$@" >"$work/$name.out" || true; t1=$(now)
    s=$(elapsed "$t0" "$t1")
    if [ -z "$best" ] || [ "$(echo "$s < $best" | bc -l)" = 1 ]; then best=$s; fi
  done
  echo "$best"
}
peak() { awk -F': ' '/Maximum resident/ {print $2}' "$work/$1.time"; }

for city in bench grammar; do
  flags=(); [ "$city" = grammar ] && flags=(--grammar)
  "$build/bench/make_city" "$work/ville.psdl" "$polygons" "${flags[@]}"
  cat "$work/ville.psdl" >/dev/null  # warm the page cache
  input=$(stat -c %s "$work/ville.psdl")
  draw_s=$(fastest draw "$cli" draw "$work/ville.psdl")
  check_s=$(fastest check "$cli" check "$work/ville.psdl")
  echo "== $city city: input $input bytes ($polygons polygons), findings $(stat -c %s "$work/check.out") bytes"
  printf 'check / draw                  = %.2f   (target: 1 or less)\n' "$(echo "$check_s / $draw_s" | bc -l)"
  printf 'check peak memory / input     = %.2f   (target: 2 or less; %s KiB)\n' \
    "$(echo "$(peak check) * 1024 / $input" | bc -l)" "$(peak check)"
  printf 'draw peak memory / input      = %.2f   (%s KiB)\n' "$(echo "$(peak draw) * 1024 / $input" | bc -l)" "$(peak draw)"
  sed -n 's/^[^:]* : [^(]*(\([a-z-]*\)) : .*/\1/p' "$work/check.out" | sort | uniq -c | sort -rn
  tail -2 "$work/check.out"
done

"$build/bench/make_city" "$work/ville.psdl" "$polygons" --grammar --faults
cat "$work/ville.psdl" >/dev/null
check_s=$(fastest check "$cli" check "$work/ville.psdl")
repair_s=$(fastest repair "$cli" repair "$work/ville.psdl")
echo "== grammar city with faults: input $(stat -c %s "$work/ville.psdl") bytes ($polygons polygons)"
printf 'repair / check                = %.2f   (target: 2 or less)\n' "$(echo "$repair_s / $check_s" | bc -l)"
iconv -f WINDOWS-1252 -t UTF-8 "$work/ville-repare.txt" >"$work/repair.txt"
sed -n 's/^[^:]* : \([^ ]*\) (\([a-z-]*\)) : .*/\1 \2/p' "$work/repair.txt" | sort | uniq -c | sort -rn
tail -2 "$work/repair.txt"
