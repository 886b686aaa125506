#!/usr/bin/env bash
# Two builds side by side on the same generated files, in one run: draw --keep-report --vrml,
# vrml, hexdump, unhex, update and to-midtown of each, interleaved (the order of the two builds
# swapped every round, every output removed before each pass so that each writes new files), next
# to `cat` of the input plus `cp` of a file the size of the outputs. Prints, from the medians of
# ROUNDS rounds, each build's time over (cat + cp), the new build's time over the old one's, and
# whether both builds wrote the same bytes (cmp of every output).
# Usage: bench/compare.sh OLD_BUILD NEW_BUILD [ROUNDS]   (default: 5 rounds)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { echo "usage: $0 OLD_BUILD NEW_BUILD [ROUNDS]" >&2; exit 2; }
old=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
rounds=${3:-5}
. "$root/bench/lib.sh"
bench_tools "$old" make_city make_psdl quarlex-cli
bench_tools "$new" make_city make_psdl quarlex-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The bench cities of draw.sh and vrml.sh, a random file and its dump, and a city and a spread
# file of about 100 MB each (Midnight form for to-midtown).
"$new/bench/make_city" "$work/draw.psdl" 300000
"$new/bench/make_city" "$work/vrml.psdl" 600000
"$new/bench/make_city" "$work/update.psdl" 2000000
"$new/bench/make_psdl" "$work/spread.psdl" 5000000 4000000 5000 250000
"$new/bench/make_city" "$work/midnight.psdl" 2000000 --midnight
head -c 64M /dev/urandom >"$work/random.dat"
"$new/src/cli/quarlex-cli" hexdump "$work/random.dat" >/dev/null
mv "$work/random.asc" "$work/dump.asc"

# name | input | outputs | command...
cases=(
  "draw --keep-report --vrml|draw.psdl|draw\$.txt draw_.txt draw2.wrl|draw --keep-report --vrml"
  "vrml|vrml.psdl|vrml.wrl|vrml"
  "hexdump|random.dat|random.asc|hexdump"
  "unhex|dump.asc|dump.bin|unhex"
  "update, every setting, city|update.psdl|update2.psdl|update --ground 2,5 --buildings 12 --min 10 --max 20 --seed 7 --texture 5 --polygon 3"
  "update, texture only, spread|spread.psdl|spread2.psdl|update --texture 5 --polygon 3"
  "to-midtown|midnight.psdl|midnight2.bin|to-midtown"
)

# run BUILD INPUT OUTPUTS ARGS...: removes the outputs, runs the command, prints its seconds.
run() {
  local build=$1 input=$2 outputs=$3 t0 t1 o
  shift 3
  for o in $outputs; do rm -f "$work/$o"; done
  t0=$(now)
  "$build/src/cli/quarlex-cli" "$@" "$work/$input" >/dev/null
  t1=$(now)
  elapsed "$t0" "$t1"
}
# reference INPUT: cat of the input plus cp of $work/same-size, in seconds.
reference() {
  local t0 t1 t2 t3
  rm -f "$work/copy"
  t0=$(now); cat "$work/$1" >/dev/null; t1=$(now)
  t2=$(now); cp "$work/same-size" "$work/copy"; t3=$(now)
  echo "$t1 - $t0 + $t3 - $t2" | bc -l
}
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

printf '%-30s %14s %14s %9s  %s\n' "command ($rounds rounds, medians)" "old/(cat+cp)" "new/(cat+cp)" "new/old" "outputs"
for c in "${cases[@]}"; do
  IFS='|' read -r name input outputs command <<<"$c"
  read -r -a args <<<"$command"
  # The same bytes from both builds.
  run "$old" "$input" "$outputs" "${args[@]}" >/dev/null
  size=0
  for o in $outputs; do
    mv "$work/$o" "$work/$o.old"
    size=$((size + $(stat -c %s "$work/$o.old")))
  done
  run "$new" "$input" "$outputs" "${args[@]}" >/dev/null
  same=same
  for o in $outputs; do
    cmp -s "$work/$o" "$work/$o.old" || same="$o differs"
    rm -f "$work/$o.old"
  done
  head -c "$size" /dev/zero >"$work/same-size"
  cat "$work/$input" >/dev/null  # warm the page cache

  old_s=() new_s=() ref_s=()
  for r in $(seq "$rounds"); do
    if [ $((r % 2)) = 1 ]; then
      old_s+=("$(run "$old" "$input" "$outputs" "${args[@]}")")
      new_s+=("$(run "$new" "$input" "$outputs" "${args[@]}")")
    else
      new_s+=("$(run "$new" "$input" "$outputs" "${args[@]}")")
      old_s+=("$(run "$old" "$input" "$outputs" "${args[@]}")")
    fi
    ref_s+=("$(reference "$input")")
  done
  for o in $outputs; do rm -f "$work/$o"; done
  rm -f "$work/same-size" "$work/copy"
  o=$(median "${old_s[@]}") n=$(median "${new_s[@]}") ref=$(median "${ref_s[@]}")
  printf '%-30s %14.2f %14.2f %9.2f  %s\n' "$name" "$(echo "$o / $ref" | bc -l)" "$(echo "$n / $ref" | bc -l)" \
    "$(echo "$n / $o" | bc -l)" "$same"
done
