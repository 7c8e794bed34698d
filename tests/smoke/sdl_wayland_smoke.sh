#!/usr/bin/env bash
# The real program on Wayland: a weston of the script's own (its X11 backend
# on an Xvfb, which gives it a seat with a keyboard) in a runtime directory of
# its own. With libdecor's decoration plugins and with none, the window
# maps and shows its picture, runs frames, and takes keys: Space starts a
# run and Esc ends the program with exit code 0. Skips where weston is not
# installed.
#
#   sdl_wayland_smoke.sh PROGRAM
set -u
program="$1"
needed_tools="weston cc /usr/bin/import /usr/bin/compare"
. "$(dirname "$0")/xvfb_session.sh"

runtime="$tmp/runtime"
mkdir -p "$runtime" && chmod 700 "$runtime"
socket=quillon-smoke
XDG_RUNTIME_DIR="$runtime" weston --backend=x11-backend.so --use-pixman --no-config --idle-time=0 \
  --socket="$socket" --width=800 --height=600 >"$tmp/weston.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do [ -S "$runtime/$socket" ] && break; sleep 0.1; done
[ -S "$runtime/$socket" ] || fail "weston did not start: $(tail -n3 "$tmp/weston.log")"
output=""
for _ in $(seq 50); do
  output=$(xdotool search --class Weston 2>/dev/null | head -n1)
  [ -n "$output" ] && break
  sleep 0.1
done
[ -n "$output" ] || fail "no weston output window on the Xvfb"
# Keys typed on the Xvfb reach the compositor's window, which hands them to
# the focused Wayland client.
xdotool windowfocus "$output" 2>/dev/null

# Presents are counted by the measuring shim (bench/shell/present_log.c),
# preloaded; a sanitized program is told not to mind that it comes first.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0"
cc -O2 -shared -fPIC -o "$tmp/present_log.so" "$(dirname "$0")/../../bench/shell/present_log.c" -ldl ||
  fail "cannot build the present counter"

output_shot() { /usr/bin/import -window "$output" "$1"; }
differing() { /usr/bin/compare -metric AE "$1" "$2" null: 2>&1; }
presents() { if [ -f "$tmp/presents" ]; then wc -l <"$tmp/presents"; else echo 0; fi; }
presented_more_than() { [ "$(presents)" -gt "$1" ]; }
changed_from() {  # FILE PIXELS: the output now differs from FILE in more than PIXELS pixels
  output_shot "$tmp/now.png"
  [ "$(differing "$1" "$tmp/now.png")" -gt "$2" ]
}
ended() { ! kill -0 "$app_pid" 2>/dev/null; }

run_once() {  # $1: what the run is called; $2: libdecor's plugin directory, empty for the default
  local plugins=()
  [ -n "$2" ] && plugins=(LIBDECOR_PLUGIN_DIR="$2")
  output_shot "$tmp/desktop.png"
  rm -f "$tmp/presents"
  env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" "${plugins[@]}" PRESENT_LOG="$tmp/presents" \
    LD_PRELOAD="$tmp/present_log.so" "$program" 2>"$tmp/stderr" &
  app_pid=$!
  # The title runs at a frame per 30 ms or so: 30 presents take about a second.
  within 10 presented_more_than 30 || fail "$1: $(presents) presents within 10 s: the window never ran frames"
  # Most of the 300 x 400 picture differs from the empty desktop.
  within 5 changed_from "$tmp/desktop.png" 60000 || fail "$1: the window's picture is not on the output"
  output_shot "$tmp/title.png"
  # The play scene's field is light where the title's is black.
  xdotool key --window "$output" space
  within 5 changed_from "$tmp/title.png" 30000 || fail "$1: Space started no run"
  xdotool key --window "$output" Escape
  within 10 ended || fail "$1: still running after Esc"
  wait "$app_pid"
  local code=$?
  app_pid=""
  [ "$code" -eq 0 ] || fail "$1: exit code $code"
  echo "$1: frames ($(presents) presents), the picture on the output, Space and Esc taken, exit code 0"
}

empty_plugins="$tmp/no-plugins"
mkdir -p "$empty_plugins"
run_once "no decoration plugin" "$empty_plugins"
if ls /usr/lib/*/libdecor/plugins-1/*.so >/dev/null 2>&1; then
  run_once "libdecor's plugins" ""
else
  echo "libdecor's plugins: none installed, not tried"
fi
echo "PASS"
cleanup
exit 0
