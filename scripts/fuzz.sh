#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under the address and undefined-behaviour sanitizers,
# then runs each one for a bounded time from its seed corpus. Fails on any crash, leak, timeout,
# sanitizer report or broken property; the input that failed is kept in the work folder.
# Usage: scripts/fuzz.sh [seconds per target (default 45)] [target...]
# Environment: FUZZ_BUILD (build folder, default build-fuzz), FUZZ_WORK (default $FUZZ_BUILD/fuzz-work),
#              FUZZ_JOBS (targets run at once, default the number of processors).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-45}
[ $# -gt 0 ] && shift
build=${FUZZ_BUILD:-$here/build-fuzz}
work=${FUZZ_WORK:-$build/fuzz-work}
jobs=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}

QUARLEX_FUZZ_DEPS=1 "$here/scripts/install-deps"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQUARLEX_SANITIZE=ON -DQUARLEX_FUZZ=ON -DQUARLEX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target quarlex_fuzz_all

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for d in "$here"/tests/fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
fi

rm -rf "$work"
mkdir -p "$work"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$here/tests/fuzz/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

run_one() {
  local t=$1 dir="$work/$1"
  mkdir -p "$dir/corpus" "$dir/tmp"
  local extra=()
  [ -d "$here/tests/fuzz/regressions/$t" ] && extra+=("$here/tests/fuzz/regressions/$t")
  # New inputs go to the first folder (the work copy); the seeds in the tree stay as they are.
  if TMPDIR="$dir/tmp" "$build/tests/fuzz/$t" -max_total_time="$seconds" -max_len=8192 -timeout=20 \
      -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$dir/" \
      "$dir/corpus" "$here/tests/fuzz/corpus/$t" "${extra[@]}" >"$dir/log" 2>&1; then
    echo ok >"$dir/result"
  else
    echo "échec ($?)" >"$dir/result"
  fi
}

running=0
for t in "${targets[@]}"; do
  [ -x "$build/tests/fuzz/$t" ] || { echo "Cible inconnue : $t" >&2; exit 2; }
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
wait

failed=0
printf '%-22s %12s %8s %9s  %s\n' cible exécutions secondes corpus résultat
for t in "${targets[@]}"; do
  dir="$work/$t"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
  time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$dir/log" | tail -1)
  corpus=$(find "$dir/corpus" -type f | wc -l)
  result=$(cat "$dir/result")
  printf '%-22s %12s %8s %9s  %s\n' "$t" "${runs:-?}" "${time:-?}" "$corpus" "$result"
  if [ "$result" != ok ]; then
    failed=1
    echo "---- $t : fin du journal ($dir/log)" >&2
    tail -n 40 "$dir/log" >&2
    ls "$dir"/crash-* "$dir"/leak-* "$dir"/timeout-* "$dir"/oom-* 2>/dev/null >&2 || true
  fi
done
exit "$failed"
