#!/usr/bin/env bash
# Installs what is missing, builds Quarlex in build/ and runs every test through CTest.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/configure-build" "$here/build"
cd "$here/build"
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" "$@"
