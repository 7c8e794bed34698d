#!/usr/bin/env bash
# Drives the real program on the SDL host under an Xvfb of its own: the window
# appears with its title, size, centred position and topmost state, runs no
# frames and uses no processor time while another window is active, and Esc
# ends the program with exit code 0.
set -u
program="$1"
unset SDL_VIDEODRIVER
# The X server's graphics drivers are loaded and unloaded by the renderer; the
# leak checker cannot name what they keep, so leaks are checked by the
# headless tests instead.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
fail() { echo "FAIL: $*"; cleanup; exit 1; }
tmp=$(mktemp -d)
xvfb_pid=""; app_pid=""; other_pid=""
cleanup() {
  [ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
for tool in Xvfb xdotool xprop xmessage; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$tmp/display")"
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$tmp/config"

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

"$program" &
app_pid=$!
win=""
for _ in $(seq 100); do
  win=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n1)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || fail "no window appeared"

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
xdotool key --window "$win" Escape
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then fail "still running after Esc"; fi
wait "$app_pid"
code=$?
app_pid=""
[ "$code" -eq 0 ] || fail "exit code $code"
echo "PASS"
cleanup
exit 0
