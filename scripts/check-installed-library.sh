#!/usr/bin/env bash
# The library as its users get it, from a build of this tree:
# 0. everything installed into a temporary prefix and uninstalled again
#    leaves no file or link;
# 1. installed (component dev) into a temporary prefix, the template game is
#    built from a copy of examples/template against that prefix alone and run
#    under Xvfb (its own title and size, frames, Esc);
# 2. one file is built with pkg-config's flags alone;
# 3. the tree is built as part of another project (FetchContent), with the
#    template game on it.
#
#   scripts/check-installed-library.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath "$1")"
source="$PWD"
jobs=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy

echo "-- everything installed, then uninstalled"
cmake --install "$build" --prefix "$work/all" >/dev/null
cmake --build "$build" --target uninstall >/dev/null
left=$(find "$work/all" ! -type d)
[ -z "$left" ] || { echo "FAIL: left after uninstall: $left"; exit 1; }

echo "-- installing the library into $work/prefix"
cmake --install "$build" --prefix "$work/prefix" --component dev >/dev/null
cp -r examples/template "$work/template"
cmake -S "$work/template" -B "$work/template-build" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/template-build" -j "$jobs"
tests/examples/template_smoke.sh "$work/template-build/quillon-template" "ほしあつめロケット" 480x320

echo "-- one file with pkg-config's flags"
libdir=$(dirname "$(find "$work/prefix" -name quillon.pc)")
flags=$(PKG_CONFIG_PATH="$libdir" pkg-config --cflags --libs quillon-sdl)
# shellcheck disable=SC2086
g++ -std=c++20 -o "$work/hello" tests/examples/pkgconfig/hello.cpp $flags
echo "built $(basename "$work/hello") with: $flags"

echo "-- the tree inside another project"
cmake -S tests/examples/subproject -B "$work/subproject" -DQUILLON_SOURCE="$source" >/dev/null
cmake --build "$work/subproject" -j "$jobs" >/dev/null
[ -x "$work/subproject/quillon-template" ] && [ -f "$work/subproject/loop.mid" ] ||
  { echo "FAIL: the template was not built inside another project"; exit 1; }
echo "library checks passed"
