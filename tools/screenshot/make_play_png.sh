#!/bin/sh
# Remakes docs/play.png, the README's picture of the play scene:
#   tools/screenshot/make_play_png.sh [BUILD_DIR=build] [PLAY_FRAMES=240] [SEED=20240501]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build"}
frames=${2:-240}
seed=${3:-20240501}
cmake --build "$build" --target quillon_screenshot
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$build/tools/screenshot/quillon_screenshot" "$tmp/play.bmp" "$frames" "$seed"
mkdir -p "$root/docs"
/usr/bin/convert "$tmp/play.bmp" -strip "$root/docs/play.png"
echo "wrote $root/docs/play.png"
