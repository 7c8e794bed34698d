#!/usr/bin/env bash
# SIGTERM and SIGINT end the real program on the SDL host within a second,
# with exit code 0, whatever is on screen: the title, the ranking dialog, the
# wipe into a run, and the "name too long" box over the name dialog. Over
# that box the window's close box does nothing: the box, the dialog and the
# typed name stay until the box is answered. The program is started with
# SIGINT at its default, as from a terminal (a script's background job would
# have it ignored).
set -u
program="$1"
needed_tools="/usr/bin/import /usr/bin/convert /usr/bin/python3"
. "$(dirname "$0")/xvfb_session.sh"
/usr/bin/python3 -c "import Xlib" 2>/dev/null || { echo "SKIP: python3-xlib is not installed"; cleanup; exit 77; }
close_box() { /usr/bin/python3 "$(dirname "$0")/close_box.py" "$win"; }

box() {
  local y
  for y in $(seq 120 4 300); do caption_at 200 "$y" && return 0; done
  return 1
}
start() {
  start_program env --default-signal=INT "$program"
  xdotool windowfocus "$win" 2>/dev/null
  xdotool mousemove 900 700
  sleep 1
}
# Sends signal $1 and waits at most 3 s for the end; fails unless it came
# within a second with exit code 0. $2 says what was on screen.
ends_on() {
  local started=$(date +%s%N) elapsed_ms code
  kill -"$1" "$app_pid"
  for _ in $(seq 150); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.02; done
  kill -0 "$app_pid" 2>/dev/null && fail "SIG$1 over $2: still running after 3 s"
  wait "$app_pid"
  code=$?
  elapsed_ms=$((($(date +%s%N) - started) / 1000000))
  app_pid=""
  echo "SIG$1 over $2: exit code $code after $elapsed_ms ms"
  [ "$code" -eq 0 ] || fail "SIG$1 over $2: exit code $code"
  [ "$elapsed_ms" -le 1000 ] || fail "SIG$1 over $2: $elapsed_ms ms"
}

start
ends_on INT "the title"

start
key Return
within 5 shot_then caption_at 100 5 || fail "Return on the title showed no ranking"
ends_on TERM "the ranking dialog"

start
key space
sleep 0.15
ends_on TERM "the wipe into a run"

start
run_to_long_name_box
close_box
sleep 1.5; shot
kill -0 "$app_pid" 2>/dev/null || fail "the close box over the box ended the program"
box || fail "the close box took the box away"
caption_at 100 5 || fail "the close box took the name dialog away"
key Return
within 3 shot_then eval '! box' || fail "Return did not answer the box"
caption_at 100 5 || fail "the name dialog went with the box"
echo "close box over the box: nothing happened until the box was answered"
# The name is still there to be corrected: Return brings the box again.
key Return
within 5 shot_then box || fail "the typed name was lost"
ends_on TERM "the name-too-long box"
[ -e "$XDG_CONFIG_HOME/quillon/registry" ] && fail "a score was stored"
grep -v "半角20文字以下にしてください。" "$tmp/stderr" | grep . && fail "more on stderr than the boxes"

echo "PASS"
cleanup
exit 0
