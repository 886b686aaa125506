#!/usr/bin/env bash
# The cost of replacing older outputs: each output that replaces a file is flushed to the disk
# (fsync, then its folder) before it takes the older file's name. Times, side by side in one run
# (best of three), `draw --keep-report --vrml` and `vrml` writing new files and replacing older
# ones, against cp of the same bytes with and without sync, and prints the ratios.
# Usage: bench/replace.sh [BUILD_DIR] [POLYGONS]   (defaults: build-bench, 300000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
polygons=${2:-300000}
. "$root/bench/lib.sh"
bench_tools "$build" make_city quarlex-cli
work=$(mktemp -d "$root/.bench-replace-XXXXXX")  # on the disk of the tree, not a tmpfs
trap 'rm -rf "$work"' EXIT
cli=$build/src/cli/quarlex-cli
"$build/bench/make_city" "$work/ville.psdl" "$polygons"
cat "$work/ville.psdl" >/dev/null  # warm the page cache

best() {  # best of three runs of "$@", in seconds
  local b= t0 t1 s i
  for i in 1 2 3; do
    [ -n "${before:-}" ] && eval "$before"
    t0=$(now); "$@" >/dev/null; t1=$(now)
    s=$(elapsed "$t0" "$t1")
    if [ -z "$b" ] || [ "$(echo "$s < $b" | bc -l)" = 1 ]; then b=$s; fi
  done
  echo "$b"
}
copy_synced() { cp "$work/same-size" "$work/copy" && sync "$work/copy" && sync -f "$work"; }

for command in "draw --keep-report --vrml" "vrml"; do
  outputs="ville\$.txt ville_.txt ville2.wrl"
  [ "$command" = vrml ] && outputs="ville.wrl"
  # shellcheck disable=SC2086
  before="(cd '$work' && rm -f $outputs)"
  new_s=$(best $cli $command "$work/ville.psdl")
  before=""
  replace_s=$(best $cli $command "$work/ville.psdl")
  size=0
  for o in $outputs; do size=$(( size + $(stat -c %s "$work/$o") )); done
  head -c "$size" /dev/zero >"$work/same-size"
  before="rm -f '$work/copy'"
  cp_s=$(best cp "$work/same-size" "$work/copy")
  before=""
  cp_sync_s=$(best copy_synced)
  printf '%s: outputs %s bytes\n' "$command" "$size"
  printf '  replacing / writing new files       = %.2f\n' "$(echo "$replace_s / $new_s" | bc -l)"
  printf '  writing new files / cp              = %.2f\n' "$(echo "$new_s / $cp_s" | bc -l)"
  printf '  replacing / (cp + sync)             = %.2f\n' "$(echo "$replace_s / $cp_sync_s" | bc -l)"
  printf '  (replacing - new) / (cp + sync - cp) = %.2f\n' \
    "$(echo "($replace_s - $new_s) / ($cp_sync_s - $cp_s)" | bc -l)"
done
