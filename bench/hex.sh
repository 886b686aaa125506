#!/usr/bin/env bash
# "E&xe --> Hexa-Ascii" (quarlex-cli hexdump) and "&Hexa-Ascii --> Exe" (unhex) on a 256 MB random
# file, each timed next to a reference tool in the same run (best of ROUNDS, interleaved, every
# output removed before each pass so all tools write a new file):
#   hexdump (default options)            vs  xxd -p -u -c 32   (same digit lines)
#   unhex of that dump                   vs  xxd -r -p of xxd's dump
#   hexdump (default options)            vs  base64
#   hexdump --ascii --addresses --group 4  vs  xxd -u -c 32 -g 4 (both with addresses and ASCII)
#   hexdump over an older dump           vs  xxd -p -u -c 32 over its older output
# (the last pair shows the cost of replacing a file by renaming: ext4 starts writing the new
# file's data out at the rename, where the shell's truncation lets xxd's writes go on in the
# background)
# and checks the results (digits equal to xxd's, bytes read back equal to the input). Prints the
# speed-ups and the peak memory, also on a file an eighth of the size (flat memory: about equal).
# Then, on one core (taskset -c CORE, 0 unless HEX_BENCH_CORE says another), each command against
# copying or reading what it reads and writes, in the same run, each run after a sync (so that no
# run pays for writing back the files of the one before):
#   hexdump (default options)                          vs  cp of its dump
#   unhex of that dump                                 vs  cp of its output
#   hexdump --per-line 16 --group 4 --ascii --addresses  vs  cp of its dump
#   unhex of that dump                                 vs  cat of the dump + cp of its output
# (with HEX_BENCH_OTHER_CLI set to another build's quarlex-cli, that one is timed beside it, in
# the same rounds, and compared with the same bases).
# Usage: bench/hex.sh [BUILD_DIR] [ROUNDS] [SIZE_MB]   (defaults: build-bench, 3, 256)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
rounds=${2:-3}
size_mb=${3:-256}
cli=$build/src/cli/quarlex-cli
if [ ! -x "$cli" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j8 --target quarlex-cli >/dev/null
fi
for tool in xxd base64 bc; do
  command -v "$tool" >/dev/null || { echo "$tool introuvable (scripts/install-deps)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

head -c "${size_mb}M" /dev/urandom >"$work/big.dat"
head -c "$((size_mb * 1024 / 8))K" "$work/big.dat" >"$work/small.dat"

now() { date +%s.%N; }
# Runs a command with its standard output in $1 (or /dev/null), prints its elapsed seconds;
# the peak memory goes to $work/peak.
timed() {
  local out=$1 t0 t1
  shift
  t0=$(now)
  /usr/bin/time -f %M -o "$work/peak" "$@" >"$out"
  t1=$(now)
  echo "$t1 - $t0" | bc -l
}
min() { printf '%s\n' "$@" | sort -g | head -1; }
ratio() { echo "$1 / $2" | bc -l; }

cat "$work/big.dat" >/dev/null  # warm the page cache
dump=() xxd_dump=() b64=() unhex=() xxd_unhex=() full=() xxd_full=() over=() xxd_over=()
for _ in $(seq "$rounds"); do
  rm -f "$work"/big.asc "$work"/big.bin "$work"/xxd.* "$work"/b64.txt
  xxd_dump+=("$(timed "$work/xxd.txt" xxd -p -u -c 32 "$work/big.dat")")
  dump+=("$(timed /dev/null "$cli" hexdump "$work/big.dat")")
  dump_peak=$(cat "$work/peak")
  b64+=("$(timed "$work/b64.txt" base64 "$work/big.dat")")
  xxd_unhex+=("$(timed "$work/xxd.bin" xxd -r -p "$work/xxd.txt")")
  unhex+=("$(timed /dev/null "$cli" unhex "$work/big.asc")")
  unhex_peak=$(cat "$work/peak")
  rm -f "$work/big.asc" "$work/xxd.full"
  xxd_full+=("$(timed "$work/xxd.full" xxd -u -c 32 -g 4 "$work/big.dat")")
  full+=("$(timed /dev/null "$cli" hexdump --ascii --addresses --group 4 "$work/big.dat")")
  full_peak=$(cat "$work/peak")
  xxd_over+=("$(timed "$work/xxd.txt" xxd -p -u -c 32 "$work/big.dat")")
  over+=("$(timed /dev/null "$cli" hexdump "$work/big.dat")")
done

# The results are the right ones: xxd's digit lines, and the input read back.
"$cli" hexdump "$work/big.dat" >/dev/null
"$cli" unhex "$work/big.asc" >/dev/null
head -n -2 "$work/big.asc" | tr -d '\r' | cmp -s - "$work/xxd.txt" || { echo "dump digits differ from xxd" >&2; exit 1; }
cmp -s "$work/big.bin" "$work/big.dat" || { echo "unhex does not give the input back" >&2; exit 1; }
dump_mb=$(($(stat -c %s "$work/big.asc") / 1000000))
"$cli" hexdump --ascii --addresses --group 4 "$work/big.dat" >/dev/null
"$cli" unhex "$work/big.asc" >/dev/null
cmp -s "$work/big.bin" "$work/big.dat" || { echo "dump with options does not read back" >&2; exit 1; }
full_mb=$(($(stat -c %s "$work/big.asc") / 1000000))

# Peak memory on the small file.
rm -f "$work/small.asc"
timed /dev/null "$cli" hexdump "$work/small.dat" >/dev/null
small_dump_peak=$(cat "$work/peak")
timed /dev/null "$cli" unhex "$work/small.asc" >/dev/null
small_unhex_peak=$(cat "$work/peak")

# One core: each command beside the copy of what it writes (and the reading of what it reads).
core=${HEX_BENCH_CORE:-0}
other=${HEX_BENCH_OTHER_CLI:-}
ln -f "$work/big.dat" "$work/full.dat"
one() {
  local out=$1
  shift
  sync
  timed "$out" taskset -c "$core" "$@"
}
declare -A best
keep() { if [ -z "${best[$1]:-}" ] || [ "$(echo "$2 < ${best[$1]}" | bc -l)" = 1 ]; then best[$1]=$2; fi; }
clis=("$cli")
[ -n "$other" ] && clis+=("$other")
for _ in $(seq "$rounds"); do
  for c in "${clis[@]}"; do
    rm -f "$work"/big.asc "$work"/big.bin "$work"/full.asc "$work"/full.bin
    keep "$c dump" "$(one /dev/null "$c" hexdump --quiet "$work/big.dat")"
    keep "$c unhex" "$(one /dev/null "$c" unhex --quiet "$work/big.asc")"
    keep "$c full" "$(one /dev/null "$c" hexdump --quiet --per-line 16 --group 4 --ascii --addresses "$work/full.dat")"
    keep "$c unfull" "$(one /dev/null "$c" unhex --quiet "$work/full.asc")"
    cmp -s "$work/big.bin" "$work/big.dat" || { echo "$c: unhex does not give the input back" >&2; exit 1; }
    cmp -s "$work/full.bin" "$work/big.dat" || { echo "$c: the dump with options does not read back" >&2; exit 1; }
    if [ "$c" = "$cli" ]; then
      cp "$work/big.asc" "$work/ref.asc"
      cp "$work/full.asc" "$work/ref-full.asc"
    else
      cmp -s "$work/big.asc" "$work/ref.asc" || { echo "$c: another dump" >&2; exit 1; }
      cmp -s "$work/full.asc" "$work/ref-full.asc" || { echo "$c: another dump with options" >&2; exit 1; }
    fi
  done
  rm -f "$work"/copy.*
  keep "cp dump" "$(one /dev/null cp "$work/big.asc" "$work/copy.asc")"
  keep "cp bin" "$(one /dev/null cp "$work/big.bin" "$work/copy.bin")"
  keep "cp full" "$(one /dev/null cp "$work/full.asc" "$work/copy.full")"
  keep "cat full" "$(one /dev/null cat "$work/full.asc")"
done
oneCore() {
  local c=$1
  printf '  %-62s %6.2f\n' "hexdump default / cp of its dump" "$(ratio "${best[$c dump]}" "${best[cp dump]}")"
  printf '  %-62s %6.2f\n' "unhex of it / cp of its output" "$(ratio "${best[$c unhex]}" "${best[cp bin]}")"
  printf '  %-62s %6.2f\n' "hexdump --per-line 16 --group 4 --ascii --addresses / cp of it" \
    "$(ratio "${best[$c full]}" "${best[cp full]}")"
  printf '  %-62s %6.2f\n' "unhex of that dump / (cat of the dump + cp of its output)" \
    "$(ratio "${best[$c unfull]}" "$(echo "${best[cat full]} + ${best[cp bin]}" | bc -l)")"
}

echo "Input: $size_mb MB of random bytes; dump $dump_mb MB (default), $full_mb MB (with options); best of $rounds"
printf '%-52s %6.1fx\n' "hexdump default: xxd -p -u -c 32 / hexdump" "$(ratio "$(min "${xxd_dump[@]}")" "$(min "${dump[@]}")")"
printf '%-52s %6.1fx\n' "unhex: xxd -r -p / unhex" "$(ratio "$(min "${xxd_unhex[@]}")" "$(min "${unhex[@]}")")"
printf '%-52s %6.2f\n' "hexdump default / base64 (time ratio)" "$(ratio "$(min "${dump[@]}")" "$(min "${b64[@]}")")"
printf '%-52s %6.1fx\n' "hexdump --ascii --addresses --group 4: xxd -u -g 4 / it" "$(ratio "$(min "${xxd_full[@]}")" "$(min "${full[@]}")")"
printf '%-52s %6.1fx\n' "replacing older outputs: xxd -p -u -c 32 / hexdump" "$(ratio "$(min "${xxd_over[@]}")" "$(min "${over[@]}")")"
echo "Peak memory (KiB), $size_mb MB / $((size_mb / 8)) MB input:"
echo "  hexdump default   $dump_peak / $small_dump_peak"
echo "  unhex             $unhex_peak / $small_unhex_peak"
echo "  hexdump, options  $full_peak"
echo "On core $core (time ratios, best of $rounds):"
oneCore "$cli"
if [ -n "$other" ]; then
  echo "  the same for $other:"
  oneCore "$other"
fi
