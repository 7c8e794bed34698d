# Sourced by the smoke scripts: an Xvfb of the script's own (-displayfd picks
# a free display, so several can run at once), the program started on it and
# found by its window, and the ending by Esc. Exits 77 (skipped) when a tool
# named in `needed_tools` is missing. With `window_manager` set (a command),
# that window manager runs on the Xvfb before the program starts. With `address_space_kb` set, the program
# runs with its address space limited to that many kilobytes.
unset SDL_VIDEODRIVER
# System libraries (the X and D-Bus clients, audio and GL drivers) keep
# allocations the leak checker cannot name, so leaks are checked by the
# headless tests instead.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
tmp=$(mktemp -d)
xvfb_pid=""; app_pid=""; other_pid=""; wm_pid=""; win=""
cleanup() {
  [ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
fail() {
  echo "FAIL: $*"
  [ -s "$tmp/stderr" ] && sed 's/^/  stderr: /' "$tmp/stderr"
  cleanup
  exit 1
}
for tool in Xvfb xdotool ${window_manager:+${window_manager%% *} xprop} ${needed_tools:-}; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; rm -rf "$tmp"; exit 77; }
done

# Whether the command holds within that time, tried every 0.2 s.
within() {  # SECONDS COMMAND...
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -ge "$end" ] && return 1
    sleep 0.2
  done
}

# Whether the X server runs and answers a client on $DISPLAY.
display_answers() { kill -0 "$xvfb_pid" 2>/dev/null && xdotool getdisplaygeometry >/dev/null 2>&1; }
# Says how the X server is, with its log; true when it answers.
xvfb_state() {
  local answers=1
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "Xvfb on $DISPLAY has ended"
  elif display_answers; then
    echo "Xvfb on $DISPLAY runs and answers"
    answers=0
  else
    echo "Xvfb on $DISPLAY runs but does not answer"
  fi
  [ -s "$tmp/xvfb.log" ] && sed 's/^/  Xvfb: /' "$tmp/xvfb.log"
  return "$answers"
}
# An Xvfb that has said its display and answers a client on it; one that
# ends or stays silent is reported and replaced, up to three times.
start_xvfb() {
  local attempt
  for attempt in 1 2 3; do
    : >"$tmp/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$tmp/display" ] && break; kill -0 "$xvfb_pid" 2>/dev/null || break; sleep 0.1; done
    if [ -s "$tmp/display" ]; then
      export DISPLAY=":$(head -n1 "$tmp/display")"
      within 10 display_answers && return 0
    fi
    echo "Xvfb, attempt $attempt: $(xvfb_state)" >&2
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  done
  fail "Xvfb did not start"
}
start_xvfb
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$tmp/config"
if [ -n "${window_manager:-}" ]; then
  $window_manager >"$tmp/window_manager.log" 2>&1 &
  wm_pid=$!
  # A window manager announces itself on the root window once it runs; on a
  # busy machine that may take a while.
  wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
  for _ in $(seq 200); do wm_runs && break; sleep 0.1; done
  wm_runs || { cat "$tmp/window_manager.log" >&2; fail "$window_manager did not start"; }
fi

# Processor ticks used so far by process $1 (all threads), or with a second
# argument by its main thread alone.
cpu_ticks() {
  local stat="/proc/$1/stat"
  [ $# -gt 1 ] && stat="/proc/$1/task/$1/stat"
  awk '{print $14 + $15}' "$stat"
}

# Starts the program (stderr kept in $tmp/stderr) and waits for its window.
# The arguments are the command: the program, or a launcher and the program.
# An X server that ends or stops answering under the program is the
# machine's fault, not the program's: it is said, and the program gets one
# more start on a new one (not under a window manager, which would have to
# start again too).
start_program() {
  local attempt
  for attempt in 1 2; do
    if [ -n "${address_space_kb:-}" ]; then
      (ulimit -v "$address_space_kb" && exec "$@") 2>"$tmp/stderr" &
    else
      "$@" 2>"$tmp/stderr" &
    fi
    app_pid=$!
    # Up to 30 s: a sanitizer build on a busy machine starts slowly.
    for _ in $(seq 300); do
      win=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n1)
      [ -n "$win" ] && return 0
      kill -0 "$app_pid" 2>/dev/null || break
      sleep 0.1
    done
    cat "$tmp/stderr" >&2
    xvfb_state >&2 && break
    [ "$attempt" -eq 1 ] && [ -z "${window_manager:-}" ] || break
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
    echo "the X server failed while the program started; once more on a new one" >&2
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    start_xvfb
  done
  fail "no window appeared"
}

# Esc ends the program with exit code 0.
quit_with_escape() {
  xdotool key --window "$win" Escape
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app_pid" 2>/dev/null; then fail "still running after Esc"; fi
  wait "$app_pid"
  local code=$?
  app_pid=""
  [ "$code" -eq 0 ] || fail "exit code $code"
}

# A picture of the program's window in $tmp/shot.png; `shot_then COMMAND...`
# takes one and then runs the command (`within 5 shot_then caption_at 100 5`).
shot() { /usr/bin/import -window "$win" "$tmp/shot.png"; }
shot_then() { shot; "$@"; }
# The pixel (x, y) of the last shot as "r g b".
pixel() {
  /usr/bin/convert "$tmp/shot.png" -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:
}
# Whether (x, y) of the last shot shows a dialog's caption bar (navy).
caption_at() { pixel "$1" "$2" | awk '{exit !($1 < 40 && $2 < 40 && $3 > 100 && $3 < 170)}'; }
no_caption_at() { ! caption_at "$@"; }
key() { xdotool key --window "$win" "$@"; }

# From the title, a run: standing still, the figure is hit before long; the
# name dialog follows and is given a name one character too long, and its
# box must be drawn (`box` is the calling test's own look for it).
run_to_long_name_box() {
  key space
  within 90 shot_then caption_at 100 5 || fail "no name dialog within 90 s of play"
  key Tab; sleep 0.3
  xdotool type --delay 20 abcdefghijklmnopqrstu; sleep 0.5
  key Return
  within 5 shot_then box || fail "no message box drawn in the window"
}
