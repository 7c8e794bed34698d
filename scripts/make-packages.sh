#!/usr/bin/env bash
# Makes the three Debian packages from one build of this tree: quillon (the
# game and the gallery), quillon-scores (the score server) and libquillon-dev
# (the library for developers), in BUILD_DIR (default build-packages). A new
# build folder is configured as Debian builds its packages (dpkg-buildflags
# with every hardening feature) and without the tests; an existing one (CI
# passes its test build) is reconfigured for /usr and reused as it is.
#
#   scripts/make-packages.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-packages}"
release=()
if [ ! -f "$build/CMakeCache.txt" ]; then
  flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
  release=(-DCMAKE_BUILD_TYPE=None -DQUILLON_TESTS=OFF
           "-DCMAKE_C_FLAGS=$(flags CFLAGS) $(flags CPPFLAGS)" "-DCMAKE_CXX_FLAGS=$(flags CXXFLAGS) $(flags CPPFLAGS)"
           "-DCMAKE_EXE_LINKER_FLAGS=$(flags LDFLAGS)")
fi
cmake -S . -B "$build" "${release[@]}" -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR="lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)" \
  -DQUILLON_GAMES_BINDIR=games -DQUILLON_SYSTEMD_UNITDIR=/lib/systemd/system >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB)
for deb in "$build"/*.deb; do
  echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) kB, $(dpkg-deb -f "$deb" Depends)"
done
