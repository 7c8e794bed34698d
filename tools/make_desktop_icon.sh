#!/usr/bin/env bash
# Writes resources/desktop/quillon.png, the desktop icon, from the window icon
# resources/icons/MAIN.bmp (made by make_bitmaps.py), scaled up without blur.
set -euo pipefail
cd "$(dirname "$0")/.."
/usr/bin/convert resources/icons/MAIN.bmp -filter point -resize 64x64 PNG32:resources/desktop/quillon.png
