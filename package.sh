#!/usr/bin/env bash
# Builds the Debian package of Quarlex: installs what is missing (the build packages, plus
# dpkg-dev and file, which the package's dependency lookup needs), builds a Release tree in
# build-package/ without tests or benchmarks, and writes build-package/quarlex_VERSION_ARCH.deb.
# Install it with: apt-get install ./build-package/quarlex_*.deb
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/build-package}

QUARLEX_PACKAGE_DEPS=1 "$here/scripts/install-deps"
rm -f "$build"/quarlex_*.deb
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DQUARLEX_BUILD_TESTS=OFF -DQUARLEX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)"
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/quarlex_*.deb)
echo
echo "Paquet : $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends
