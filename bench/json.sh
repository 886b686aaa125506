#!/usr/bin/env bash
# quarlex-cli tojson and fromjson on the bench city written by the grammar, side by side in one
# run with cat and cp: tojson against cat of the PSDL plus cp of its JSON, fromjson against cat
# of the JSON plus cp of the PSDL; the JSON's size against the PSDL's; the peak memories (tojson
# on a city a quarter the size too, to show it flat); and the same JSON read whole by a DOM
# library (nlohmann-json), for what the streaming reader gives. Each command runs five times in
# turn and keeps its fastest.
# Usage: bench/json.sh [BUILD_DIR] [POLYGONS]   (defaults: build-bench, 300000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
polygons=${2:-300000}
. "$root/bench/lib.sh"
bench_tools "$build" make_city json_dom quarlex-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cli="$build/src/cli/quarlex-cli"

# fastest NAME OUTPUT CMD...: the fastest of five runs, in seconds, each writing OUTPUT anew (a
# replaced file is flushed to the disk first, which bench/replace.sh times); the peak memory of
# the last goes to $work/NAME.time.
fastest() {
  local name=$1 output=$2 best='' t0 t1 s i
  shift 2
  for i in 1 2 3 4 5; do
    rm -f "$output"
    t0=$(now); /usr/bin/time -v -o "$work/$name.time" "$@" >"$work/$name.out"; t1=$(now)
    s=$(elapsed "$t0" "$t1")
    if [ -z "$best" ] || [ "$(echo "$s < $best" | bc -l)" = 1 ]; then best=$s; fi
  done
  echo "$best"
}
peak() { awk -F': ' '/Maximum resident/ {print $2}' "$work/$1.time"; }

"$build/bench/make_city" "$work/small.psdl" "$((polygons / 4))" --grammar
"$build/bench/make_city" "$work/ville.psdl" "$polygons" --grammar
"$cli" tojson "$work/ville.psdl" --quiet >/dev/null
cp "$work/ville.json" "$work/edit.json"
psdl=$(stat -c %s "$work/ville.psdl")
json=$(stat -c %s "$work/ville.json")
cat "$work/ville.psdl" "$work/ville.json" >/dev/null  # warm the page cache

cat_psdl=$(fastest cat_psdl "$work/none" cat "$work/ville.psdl")
cp_json=$(fastest cp_json "$work/copy.json" cp "$work/ville.json" "$work/copy.json")
tojson=$(fastest tojson "$work/out.json" "$cli" tojson "$work/ville.psdl" --output "$work/out.json" --quiet)
fastest tojson_small "$work/small.json" "$cli" tojson "$work/small.psdl" --quiet >/dev/null
cat_json=$(fastest cat_json "$work/none" cat "$work/ville.json")
cp_psdl=$(fastest cp_psdl "$work/copy.psdl" cp "$work/ville.psdl" "$work/copy.psdl")
fromjson=$(fastest fromjson "$work/edit.psdl" "$cli" fromjson "$work/edit.json" --quiet)
dom=$(fastest dom "$work/none" "$build/bench/json_dom" "$work/ville.json")
# fromjson prints the check's summary of the file it writes (read from memory, beside the write
# and after the parse): the check alone, for its share.
check=$(fastest check "$work/ville-verif.txt" "$cli" check "$work/ville.psdl")
cmp -s "$work/ville.psdl" "$work/edit.psdl" || { echo "fromjson(tojson(F)) n'est pas F" >&2; exit 1; }

echo "== bench city by the grammar: $polygons polygons, PSDL $psdl bytes, JSON $json bytes"
printf 'JSON size / PSDL size                  = %.2f\n' "$(echo "$json / $psdl" | bc -l)"
printf 'tojson / (cat PSDL + cp JSON)          = %.2f   (target: 2 or less)\n' \
  "$(echo "$tojson / ($cat_psdl + $cp_json)" | bc -l)"
printf 'fromjson / (cat JSON + cp PSDL)        = %.2f   (target: 3 or less)\n' \
  "$(echo "$fromjson / ($cat_json + $cp_psdl)" | bc -l)"
printf '  the check of the PSDL alone         = %.2f   (check / (cat JSON + cp PSDL))\n' \
  "$(echo "$check / ($cat_json + $cp_psdl)" | bc -l)"
printf 'tojson peak memory, city / quarter     = %s KiB / %s KiB   (target: flat)\n' \
  "$(peak tojson)" "$(peak tojson_small)"
printf 'fromjson peak / (2 x JSON + 40 MB)     = %.2f   (target: 1 or less; %s KiB)\n' \
  "$(echo "$(peak fromjson) * 1024 / (2 * $json + 40 * 1048576)" | bc -l)" "$(peak fromjson)"
printf 'DOM read (nlohmann) / fromjson         = %.2f   (time), %.2f (peak memory; %s KiB)\n' \
  "$(echo "$dom / $fromjson" | bc -l)" "$(echo "$(peak dom) / $(peak fromjson)" | bc -l)" "$(peak dom)"
