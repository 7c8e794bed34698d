#!/usr/bin/env bash
# The click that activates the window reaches it: under a click-to-focus
# window manager (openbox) on an Xvfb of its own, with the ranking dialog up
# and another application active, one click on the dialog's OK both
# activates the game window and closes the dialog.
#
#   sdl_focus_click_smoke.sh PROGRAM
set -u
program="$1"
window_manager="openbox --sm-disable"
needed_tools="xmessage /usr/bin/import /usr/bin/convert"
. "$(dirname "$0")/xvfb_session.sh"

active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
active_is_not() { ! active_is "$1"; }

start_program "$program"
within 5 active_is "$win" || fail "the window manager did not activate the new window"
xdotool mousemove 900 700
sleep 1
xdotool key --window "$win" Return
within 5 shot_then caption_at 100 5 || fail "Return on the title showed no ranking"

xmessage -geometry +0+0 "other application" 2>/dev/null &
other_pid=$!
other=""
for _ in $(seq 50); do
  other=$(xdotool search --onlyvisible --class Xmessage 2>/dev/null | tail -n1)
  [ -n "$other" ] && break
  sleep 0.1
done
[ -n "$other" ] || fail "no other window"
xdotool windowactivate "$other" 2>/dev/null
within 3 active_is_not "$win" || fail "the game window stayed active"

# One click on OK (its centre at 56, 142 in the client area).
xdotool mousemove --window "$win" 56 142
sleep 0.3
xdotool click 1
within 3 active_is "$win" || fail "the click did not activate the game window"
within 3 shot_then no_caption_at 100 5 || fail "the click activated the window but the ranking stayed"
echo "one click on the inactive window's OK activated it and closed the ranking"

quit_with_escape
echo "PASS"
cleanup
exit 0
