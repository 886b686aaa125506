#!/usr/bin/env bash
# Installs what is missing, builds Quarlex in build/ and starts the window.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/configure-build" "$here/build"
exec "$here/build/src/app/quarlex" "$@"
