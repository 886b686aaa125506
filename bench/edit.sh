#!/usr/bin/env bash
# "&Exécuter" (also with --fix-bounds) and "&Vers Midtown" (also with --keep-trailer) on large
# synthetic PSDL files, each timed next to `cp` of the same input in the same run (best of ROUNDS,
# interleaved); prints the ratios and the peak memory of each pass on the large file and on one an
# eighth of its size (flat memory: about equal). Every output is removed before each run, so that
# each pass writes a new file: one that replaces an older file flushes it to the disk first, a
# cost that bench/replace.sh measures on its own. With OLD_BUILD, that build runs in the same rounds
# (the two in turn, the order swapped every round), its ratio is printed beside, and the outputs of
# the two are compared with cmp.
# Usage: bench/edit.sh [BUILD_DIR] [ROUNDS] [OLD_BUILD]   (defaults: build-bench, 3, none)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
rounds=${2:-3}
old_build=${3:-}
cli=$build/src/cli/quarlex-cli
old_cli=${old_build:+$old_build/src/cli/quarlex-cli}
if [ ! -x "$build/bench/make_city" ] || [ ! -x "$build/bench/make_psdl" ] || [ ! -x "$cli" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j8 --target make_city make_psdl quarlex-cli >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The bench city of 1.2 million polygons (54 MB), in both forms; a city of 5 million polygons
# (mostly polygon records), and a file spread over every section
# (12 million vertices, 10 million Vertex2 values, 5000 textures, 600000 polygons); both
# above 200 MB, in the Midtown and the Midnight forms; and small ones for the memory check.
"$build/bench/make_city" "$work/bench.psdl" 1200000
"$build/bench/make_city" "$work/benchmn.psdl" 1200000 --midnight
"$build/bench/make_city" "$work/city.psdl" 5000000
"$build/bench/make_city" "$work/citymn.psdl" 5000000 --midnight
"$build/bench/make_psdl" "$work/spread.psdl" 12000000 10000000 5000 600000
"$build/bench/make_psdl" "$work/spreadmn.psdl" 12000000 10000000 5000 600000 --midnight
"$build/bench/make_psdl" "$work/small.psdl" 1500000 1250000 5000 75000
"$build/bench/make_psdl" "$work/smallmn.psdl" 1500000 1250000 5000 75000 --midnight

now() { date +%s.%N; }
# Runs a command, prints its elapsed seconds; peak memory goes to $work/peak.
timed() {
  local t0 t1
  t0=$(now)
  /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null
  t1=$(now)
  echo "$t1 - $t0" | bc -l
}
min() { printf '%s\n' "$@" | sort -g | head -1; }

# A Midtown file with a trailer to recompute the bounds of: the spread file converted.
"$cli" to-midtown --quiet "$work/spreadmn.psdl" >/dev/null
mv "$work/spreadmn2.bin" "$work/spreadfix.psdl"
"$cli" to-midtown --quiet "$work/smallmn.psdl" >/dev/null
mv "$work/smallmn2.bin" "$work/smallfix.psdl"
"$cli" to-midtown --quiet "$work/benchmn.psdl" >/dev/null
mv "$work/benchmn2.bin" "$work/benchfix.psdl"

update_all=(update --ground 2,5 --buildings 12 --min 10 --max 20 --seed 7 --texture 5 --polygon 3)
update_texture=(update --texture 5 --polygon 3)

# name | input | output | command...
cases=(
  "update, texture only, bench|bench.psdl|bench2.psdl|${update_texture[*]}"
  "update, every setting, bench|bench.psdl|bench2.psdl|${update_all[*]}"
  "update, fix-bounds, bench|benchfix.psdl|benchfix2.psdl|${update_texture[*]} --fix-bounds"
  "update, all, fix-bounds, bench|benchfix.psdl|benchfix2.psdl|${update_all[*]} --fix-bounds"
  "to-midtown, bench|benchmn.psdl|benchmn2.bin|to-midtown"
  "update, texture only, city|city.psdl|city2.psdl|${update_texture[*]}"
  "update, every setting, city|city.psdl|city2.psdl|${update_all[*]}"
  "update, every setting, spread|spread.psdl|spread2.psdl|${update_all[*]}"
  "update, every setting, fix-bounds|spreadfix.psdl|spreadfix2.psdl|${update_all[*]} --fix-bounds"
  "to-midtown, city|citymn.psdl|citymn2.bin|to-midtown"
  "to-midtown, spread|spreadmn.psdl|spreadmn2.bin|to-midtown"
  "to-midtown --keep-trailer, spread|spreadmn.psdl|spreadmn2.bin|to-midtown --keep-trailer"
)

for c in "${cases[@]}"; do
  IFS='|' read -r name input output command <<<"$c"
  read -r -a args <<<"$command"
  same=''
  if [ -n "$old_cli" ]; then
    rm -f "$work/$output"
    "$old_cli" "${args[@]}" "$work/$input" >/dev/null
    mv "$work/$output" "$work/$output.old"
    "$cli" "${args[@]}" "$work/$input" >/dev/null
    if cmp -s "$work/$output" "$work/$output.old"; then same='   same bytes'; else same='   OUTPUTS DIFFER'; fi
    rm -f "$work/$output" "$work/$output.old"
  fi
  cat "$work/$input" >/dev/null  # warm the page cache
  pass=() copy=() old=()
  for r in $(seq "$rounds"); do
    rm -f "$work/copy" "$work/$output"
    copy+=("$(timed cp "$work/$input" "$work/copy")")
    if [ -n "$old_cli" ] && [ $((r % 2)) = 0 ]; then
      rm -f "$work/$output"
      old+=("$(timed "$old_cli" "${args[@]}" "$work/$input")")
      rm -f "$work/$output"
    fi
    pass+=("$(timed "$cli" "${args[@]}" "$work/$input")")
    peak=$(cat "$work/peak")
    if [ -n "$old_cli" ] && [ $((r % 2)) = 1 ]; then
      rm -f "$work/$output"
      old+=("$(timed "$old_cli" "${args[@]}" "$work/$input")")
    fi
  done
  small=${input/city/small}; small=${small/spread/small}; small=${small/bench/small}
  small_output=${output/city/small}; small_output=${small_output/spread/small}
  small_output=${small_output/bench/small}
  rm -f "$work/$small_output"
  timed "$cli" "${args[@]}" "$work/$small" >/dev/null
  small_peak=$(cat "$work/peak")
  size=$(stat -c %s "$work/$input")
  beside=''
  if [ -n "$old_cli" ]; then
    beside=$(printf '   old / cp = %.2f' "$(echo "$(min "${old[@]}") / $(min "${copy[@]}")" | bc -l)")
  fi
  printf '%-32s %4d MB   pass / cp = %.2f%s   peak %s KiB (%s KiB on %d MB)%s\n' "$name" \
    $((size / 1000000)) "$(echo "$(min "${pass[@]}") / $(min "${copy[@]}")" | bc -l)" "$beside" \
    "$peak" "$small_peak" $(($(stat -c %s "$work/$small") / 1000000)) "$same"
  rm -f "$work/copy" "$work/$output" "$work/$small_output"
done
