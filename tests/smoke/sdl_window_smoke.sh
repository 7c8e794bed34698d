#!/usr/bin/env bash
# Drives the real program on the SDL host under an Xvfb of its own: the window
# appears with its title, size, centred position and topmost state, runs no
# frames and uses no processor time while another window is active, and Esc
# ends the program with exit code 0.
set -u
program="$1"
needed_tools="xprop xmessage"
. "$(dirname "$0")/xvfb_session.sh"

start_program "$program"

title=$(xdotool getwindowname "$win")
[ "$title" = "クイロン！！" ] || fail "title is '$title'"
geometry=$(xdotool getwindowgeometry "$win")
echo "$geometry" | grep -q "Geometry: 300x400" || fail "client size: $geometry"
# Outer 306 x 425 centred on 1024 x 768 is (359, 171); the client area lies
# 3 pixels in and below the 19-pixel caption.
echo "$geometry" | grep -q "Position: 362,193" || fail "position: $geometry"
xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "not topmost"

# Another application becomes active: the program pauses completely.
xmessage -geometry +0+0 "other application" &
other_pid=$!
sleep 1
other=$(xdotool search --class Xmessage 2>/dev/null | tail -n1)
[ -n "$other" ] || fail "no other window"
xdotool windowfocus "$other" 2>/dev/null
sleep 0.5
before=$(cpu_ticks "$app_pid")
sleep 5
after=$(cpu_ticks "$app_pid")
used=$((after - before))
echo "processor time while inactive over 5 s: ${used} ticks"
[ "$used" -le 5 ] || fail "used $used ticks while inactive"

xdotool windowfocus "$win" 2>/dev/null
sleep 0.3
quit_with_escape
echo "PASS"
cleanup
exit 0
