# Shared by the benchmark scripts: builds the tools they need (Release) and measures time.
# bench_tools BUILD_DIR TARGET...   builds the targets when one of them is missing
bench_tools() {
  local build=$1 root missing=0 t
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  shift
  for t in "$@"; do
    case "$t" in
      quarlex-cli) [ -x "$build/src/cli/quarlex-cli" ] || missing=1 ;;
      *) [ -x "$build/bench/$t" ] || missing=1 ;;
    esac
  done
  if [ "$missing" = 1 ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j8 --target "$@" >/dev/null
  fi
}
now() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc -l; }
