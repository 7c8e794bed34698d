#!/usr/bin/env bash
# Runs a program built on the library (the template game) under an Xvfb of
# its own for a few seconds: its window appears with the given title and
# client size, it presents frames (the title picture is not blank, and Space
# and an arrow key change it), and Esc ends it with exit code 0.
#
#   template_smoke.sh PROGRAM TITLE WIDTHxHEIGHT
set -u
program="$1" title="$2" size="$3"
needed_tools="/usr/bin/import /usr/bin/convert /usr/bin/compare"
. "$(dirname "$0")/../smoke/xvfb_session.sh"

start_program "$program"
shown=$(xdotool getwindowname "$win")
[ "$shown" = "$title" ] || fail "title is '$shown', not '$title'"
geometry=$(xdotool getwindowgeometry "$win")
echo "$geometry" | grep -q "Geometry: $size\$" || fail "client size: $geometry"
position=$(echo "$geometry" | sed -n 's/.*Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p')
read -r x y <<<"$position"
grab() { /usr/bin/import -window root -crop "${size}+$x+$y" +repage "$1"; }

sleep 1
grab "$tmp/title.png"
colours=$(/usr/bin/convert "$tmp/title.png" -format %k info:)
[ "$colours" -gt 1 ] || fail "the title picture is one colour"
xdotool key --window "$win" space
sleep 1
xdotool keydown --window "$win" Left
sleep 0.5
xdotool keyup --window "$win" Left
grab "$tmp/play.png"
differing=$(/usr/bin/compare -metric AE "$tmp/title.png" "$tmp/play.png" null: 2>&1)
[ "$differing" != "0" ] || fail "Space and an arrow key changed nothing on the screen"
echo "'$shown', $size at ($x, $y): $colours colours on the title, $differing pixels changed in play"
quit_with_escape
cleanup
echo "PASS"
