#!/usr/bin/env bash
# The threaded passes of two builds side by side on the same generated cities, in one run: draw
# with and without outputs, vrml, the check of a clean and of a dense city, its JSON form. Each
# command runs ROUNDS times, the two builds in turn (the order swapped every round), next to `cat`
# of the input plus `cp` of a file the size of the outputs; the new build also pinned to one
# processor (the first this script may run on). Prints, from the medians: each build's time over (cat + cp), its CPU
# time (user + sys), its peak memory, the new build's CPU time over its CPU time on one processor,
# and whether both builds wrote the same bytes (cmp of every output and of the standard output).
# Usage: bench/passes.sh OLD_BUILD NEW_BUILD [ROUNDS] [POLYGONS_LARGE]   (defaults: 5, 3000000)
# PASSES_ONLY=REGEX times only the commands whose name matches (grep -E).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { echo "usage: $0 OLD_BUILD NEW_BUILD [ROUNDS] [POLYGONS_LARGE]" >&2; exit 2; }
old=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
rounds=${3:-5}
large=${4:-3000000}
. "$root/bench/lib.sh"
bench_tools "$old" quarlex-cli
bench_tools "$new" make_city timed quarlex-cli
# The one-processor runs stay on the processors this script was given (taskset -c A-B bench/...).
one_cpu=$(awk '/^Cpus_allowed_list/ {sub(/[-,].*/, "", $2); print $2}' /proc/self/status)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$new/bench/make_city" "$work/ville.psdl" 300000
"$new/bench/make_city" "$work/grand.psdl" "$large"
"$new/bench/make_city" "$work/propre.psdl" "$large" --grammar
"$new/bench/make_city" "$work/net.psdl" 300000 --grammar

# name | input | outputs | command...
cases=(
  "draw --keep-report --vrml|ville.psdl|ville\$.txt ville_.txt ville2.wrl|draw --keep-report --vrml"
  "draw --keep-report --vrml, 3M|grand.psdl|grand\$.txt grand_.txt grand2.wrl|draw --keep-report --vrml"
  "vrml|ville.psdl|ville.wrl|vrml"
  "vrml, 3M|grand.psdl|grand.wrl|vrml"
  "draw, no output|ville.psdl||draw"
  "draw, no output, 3M|grand.psdl||draw"
  "check, clean|net.psdl|net-verif.txt|check"
  "check, clean, 3M|propre.psdl|propre-verif.txt|check"
  "check --json, clean, 3M|propre.psdl|propre-verif.txt|check --json"
  "check, dense|ville.psdl|ville-verif.txt|check"
  "check --json, dense|ville.psdl|ville-verif.txt|check --json"
  "check, dense, 3M|grand.psdl|grand-verif.txt|check"
  "check --json, dense, 3M|grand.psdl|grand-verif.txt|check --json"
)

# run PREFIX BUILD INPUT OUTPUTS ARGS...: removes the outputs, runs the command (after PREFIX,
# empty or a taskset), prints "seconds cpu-seconds peak-KiB" (bench/timed: microseconds).
run() {
  local prefix=$1 build=$2 input=$3 outputs=$4 o
  shift 4
  for o in $outputs; do rm -f "$work/$o"; done
  # shellcheck disable=SC2086
  "$new/bench/timed" "$work/time" $prefix "$build/src/cli/quarlex-cli" "$@" \
    "$work/$input" >"$work/stdout" 2>/dev/null || true
  cat "$work/time"
}
reference() {
  rm -f "$work/copy"
  "$new/bench/timed" "$work/time" cat "$work/$1" >/dev/null
  "$new/bench/timed" "$work/time2" cp "$work/same-size" "$work/copy"
  cat "$work/time" "$work/time2" | awk '{s += $1} END {print s}'
}
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
column() { local n=$1; shift; printf '%s\n' "$@" | awk -v n="$n" '{print $n}'; }

printf '%-34s %9s %9s %9s %9s %9s %9s %9s %9s  %s\n' "command ($rounds rounds, medians)" \
  "old/ref" "new/ref" "new/old" "old cpu" "new cpu" "cpu/1cpu" "old KiB" "new KiB" "outputs"
for c in "${cases[@]}"; do
  IFS='|' read -r name input outputs command <<<"$c"
  if [ -n "${PASSES_ONLY:-}" ] && ! grep -qE -- "$PASSES_ONLY" <<<"$name"; then continue; fi
  read -r -a args <<<"$command"
  run "" "$old" "$input" "$outputs" "${args[@]}" >/dev/null
  size=0
  for o in $outputs; do
    mv "$work/$o" "$work/$o.old"
    size=$((size + $(stat -c %s "$work/$o.old")))
  done
  mv "$work/stdout" "$work/stdout.old"
  run "" "$new" "$input" "$outputs" "${args[@]}" >/dev/null
  same=same
  for o in $outputs; do
    cmp -s "$work/$o" "$work/$o.old" || same="$o differs"
    rm -f "$work/$o.old"
  done
  cmp -s "$work/stdout" "$work/stdout.old" || same="stdout differs"
  head -c "$size" /dev/zero >"$work/same-size"
  cat "$work/$input" >/dev/null  # warm the page cache

  old_r=() new_r=() one_r=() ref_s=()
  for r in $(seq "$rounds"); do
    if [ $((r % 2)) = 1 ]; then
      old_r+=("$(run "" "$old" "$input" "$outputs" "${args[@]}")")
      new_r+=("$(run "" "$new" "$input" "$outputs" "${args[@]}")")
    else
      new_r+=("$(run "" "$new" "$input" "$outputs" "${args[@]}")")
      old_r+=("$(run "" "$old" "$input" "$outputs" "${args[@]}")")
    fi
    one_r+=("$(run "taskset -c $one_cpu" "$new" "$input" "$outputs" "${args[@]}")")
    ref_s+=("$(reference "$input")")
  done
  for o in $outputs; do rm -f "$work/$o"; done
  rm -f "$work/same-size" "$work/copy"
  ref=$(median "${ref_s[@]}")
  ow=$(median $(column 1 "${old_r[@]}")) nw=$(median $(column 1 "${new_r[@]}"))
  oc=$(median $(column 2 "${old_r[@]}")) nc=$(median $(column 2 "${new_r[@]}"))
  pc=$(median $(column 2 "${one_r[@]}"))
  om=$(median $(column 3 "${old_r[@]}")) nm=$(median $(column 3 "${new_r[@]}"))
  printf '%-34s %9.2f %9.2f %9.2f %9.3f %9.3f %9.2f %9d %9d  %s\n' "$name" \
    "$(echo "$ow / $ref" | bc -l)" "$(echo "$nw / $ref" | bc -l)" "$(echo "$nw / $ow" | bc -l)" \
    "$oc" "$nc" "$(echo "$nc / ($pc + 0.0001)" | bc -l)" "$om" "$nm" "$same"
done
echo "processors allowed: $(nproc); load: $(cut -d' ' -f1-3 /proc/loadavg)"
