#!/usr/bin/env bash
# Drives the real program on the SDL host under an Xvfb of its own, with its
# address space limited to 600 MB (unless it is built with the sanitizers,
# which need more): the window appears with its title, size, centred position
# and topmost state; moved partly past the screen's top-left corner it still
# shows its whole picture at its own origin; it runs no frames and uses no
# processor time while another window is active; it runs at most three
# threads (main, audio, the SoundFont's loader) whatever the core count, and
# two once start-up is over; Esc ends the program with
# exit code 0. Started with no display, it says so on one line and fails at
# once.
#
#   sdl_window_smoke.sh PROGRAM [sanitized]
set -u
program="$1"
[ "${2:-}" = sanitized ] || address_space_kb=600000
needed_tools="xprop xmessage /usr/bin/import /usr/bin/convert /usr/bin/compare"
. "$(dirname "$0")/xvfb_session.sh"

# No display at all, and a display that is not there: one line on stderr that
# names the drivers tried, a failing exit code, at once. Wayland is tried only
# where WAYLAND_DISPLAY names a compositor, so without one its client library
# has nothing to say even with no runtime directory.
mkdir -p "$tmp/runtime" && chmod 700 "$tmp/runtime"
no_display() {  # $1: the display to name, empty for none; $2: the Wayland display, empty for none
  local started code lines elapsed_ms said unset=() set=()
  if [ -n "$1" ]; then set+=(DISPLAY="$1"); else unset+=(-u DISPLAY); fi
  if [ -n "$2" ]; then
    set+=(WAYLAND_DISPLAY="$2" XDG_RUNTIME_DIR="$tmp/runtime")
  else
    unset+=(-u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR)
  fi
  said="x11; WAYLAND_DISPLAY is not set"
  [ -n "$2" ] && said="x11, wayland"
  started=$(date +%s%N)
  env "${unset[@]}" "${set[@]}" timeout 10 "$program" >/dev/null 2>"$tmp/no-display.err"
  code=$?
  elapsed_ms=$((($(date +%s%N) - started) / 1000000))
  lines=$(wc -l <"$tmp/no-display.err")
  [ "$code" -ne 0 ] || fail "exit code 0 without a display"
  [ "$lines" -eq 1 ] && grep -qF "quillon: no display: no window can be opened (video drivers tried: $said)" \
    "$tmp/no-display.err" || fail "without a display it said: $(cat "$tmp/no-display.err")"
  [ "$elapsed_ms" -lt 3000 ] || fail "took $elapsed_ms ms to give up without a display"
  echo "without a display (DISPLAY '$1', WAYLAND_DISPLAY '$2'): exit code $code after $elapsed_ms ms: $(cat "$tmp/no-display.err")"
}
absent=99
while [ -e "/tmp/.X11-unix/X$absent" ] || [ -e "/tmp/.X$absent-lock" ]; do absent=$((absent + 1)); done
no_display "" ""
no_display ":$absent" ""
no_display ":$absent" "quillon-no-such-compositor"

# The client area's pixels as they lie on the screen: W x H at (X, Y).
grab() { /usr/bin/import -window root -crop "$1x$2+$3+$4" +repage "$5"; }

start_program "$program"

title=$(xdotool getwindowname "$win")
[ "$title" = "クイロン！！" ] || fail "title is '$title'"
geometry=$(xdotool getwindowgeometry "$win")
echo "$geometry" | grep -q "Geometry: 300x400" || fail "client size: $geometry"
# Outer 306 x 425 centred on 1024 x 768 is (359, 171); the client area lies
# 3 pixels in and below the 19-pixel caption.
echo "$geometry" | grep -q "Position: 362,193" || fail "position: $geometry"
xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "not topmost"

# Past the screen's top-left corner: what is left on the screen is the
# bottom-right part of the same picture. The title is still once its logo
# has settled (about 250 frames).
sleep 5
threads=$(ls "/proc/$app_pid/task" | wc -l)
echo "threads after start-up: $threads"
[ "$threads" -le 2 ] || fail "$threads threads after start-up: $(cat /proc/"$app_pid"/task/*/comm | tr '\n' ' ')"
grab 300 400 362 193 "$tmp/centred.png"
xdotool windowmove "$win" -40 -12
sleep 0.5
grab 260 388 0 0 "$tmp/moved.png"
/usr/bin/convert "$tmp/centred.png" -crop 260x388+40+12 +repage "$tmp/expected.png"
differing=$(/usr/bin/compare -metric AE "$tmp/expected.png" "$tmp/moved.png" null: 2>&1)
[ "$differing" = "0" ] || fail "moved to (-40, -12), $differing pixels differ from the picture's visible part"
xdotool windowmove "$win" 362 193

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
