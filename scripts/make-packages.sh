#!/usr/bin/env bash
# Makes the three Debian packages from one build of this tree: quillon (the
# game and the gallery), quillon-scores (the score server) and libquillon-dev
# (the library for developers), in BUILD_DIR (default build-packages). An
# existing build folder is reconfigured for /usr and reused.
#
#   scripts/make-packages.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-packages}"
cmake -S . -B "$build" -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR="lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)" \
  -DQUILLON_GAMES_BINDIR=games -DQUILLON_SYSTEMD_UNITDIR=/lib/systemd/system >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB)
for deb in "$build"/*.deb; do
  echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) kB, $(dpkg-deb -f "$deb" Depends)"
done
