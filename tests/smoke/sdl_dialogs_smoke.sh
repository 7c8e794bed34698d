#!/usr/bin/env bash
# Drives the dialogs and message boxes of the real program on the SDL host,
# under an Xvfb of its own, with real clicks and keys:
# - a click on the ranking's OK removes the dialog with no further input;
# - Space on the ranking's OK closes it and leaves the title on screen;
# - the Return that closed the ranking, held, does not open it again;
# - after a run, an over-long name brings up the message box drawn inside the
#   window (and on stderr), which uses no processor time while it waits, and
#   is answered by a key and by a click.
# The box needs neither X core fonts nor zenity; the script says which of
# them the machine has.
set -u
program="$1"
unset SDL_VIDEODRIVER
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
tmp=$(mktemp -d)
xvfb_pid=""; app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
fail() { echo "FAIL: $*"; [ -s "$tmp/stderr" ] && sed 's/^/  stderr: /' "$tmp/stderr"; cleanup; exit 1; }
for tool in Xvfb xdotool /usr/bin/import /usr/bin/convert; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
fonts=$(dpkg-query -W -f '${db:Status-Abbrev} ${Package}\n' 'xfonts-*' 2>/dev/null | awk '$1 == "ii" {print $2}' | xargs)
echo "zenity: $(command -v zenity || echo none); X core font packages: ${fonts:-none}"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$tmp/display")"
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$tmp/config"

# The processor time of the program's main thread (the music renders on its
# own audio thread meanwhile).
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/task/$1/stat"; }
shot() { /usr/bin/import -window "$win" "$tmp/shot.png"; }
# The pixel (x, y) of the last shot as "r g b".
pixel() {
  /usr/bin/convert "$tmp/shot.png" -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:
}
# Whether (x, y) shows a dialog's caption bar (navy).
caption_at() { pixel "$1" "$2" | awk '{exit !($1 < 40 && $2 < 40 && $3 > 100 && $3 < 170)}'; }
# Whether some row between y0 and y1 at x shows a caption bar.
caption_between() {
  local x="$1" y
  for y in $(seq "$2" 4 "$3"); do caption_at "$x" "$y" && return 0; done
  return 1
}
# The title: a black field at the left edge (the play scene's is light).
on_title() { pixel 5 100 | awk '{exit !($1 < 20 && $2 < 20 && $3 < 20)}'; }
key() { xdotool key --window "$win" "$@"; }
click_at() { xdotool mousemove --window "$win" "$1" "$2"; sleep 0.2; xdotool click 1; }

"$program" 2>"$tmp/stderr" &
app_pid=$!
win=""
for _ in $(seq 100); do
  win=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n1)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || fail "no window appeared"
xdotool windowfocus "$win" 2>/dev/null
xdotool mousemove 900 700
sleep 1

# The ranking, closed by a click on OK (its centre at 56, 142 in the client area).
key Return; sleep 0.5; shot
caption_at 100 5 || fail "Return on the title showed no ranking"
click_at 56 142
sleep 0.6; shot
caption_at 100 5 && fail "the ranking is still drawn after the click on OK"
on_title || fail "not the title after the click"

# Space on OK: it closes on the release, and no run starts.
key Return; sleep 0.5
xdotool keydown --window "$win" space; sleep 0.4; shot
caption_at 100 5 || fail "the ranking went on the Space press"
xdotool mousemove 900 700
xdotool keyup --window "$win" space; sleep 1; shot
caption_at 100 5 && fail "the ranking is still drawn after Space"
on_title || fail "Space on the ranking's OK started a run"

# The Return that closes it, held for 1.5 s, opens nothing again.
key Return; sleep 0.5
xdotool keydown --window "$win" Return; sleep 1.5; shot
xdotool keyup --window "$win" Return
caption_at 100 5 && fail "the held Return opened the ranking again"
on_title || fail "not the title while Return was held"
echo "ranking: closed by a click, by Space on release, and a held Return did not reopen it"

# A run: standing still, the figure is hit before long; the name dialog follows.
key space
named=""
for _ in $(seq 60); do
  sleep 1; shot
  if caption_at 100 5; then named=1; break; fi
done
[ -n "$named" ] || fail "no name dialog within 60 s of play"
key Tab; sleep 0.2
xdotool type --delay 20 abcdefghijklmnopqrstu; sleep 0.3
key Return; sleep 0.8; shot
caption_between 200 120 300 || fail "no message box drawn in the window"
caption_at 100 5 || fail "the name dialog is not drawn under the box"
grep -q "半角20文字以下にしてください。" "$tmp/stderr" || fail "the box's text is not on stderr"
before=$(cpu_ticks "$app_pid"); sleep 3; after=$(cpu_ticks "$app_pid")
echo "main thread's processor time while the box waits, over 3 s: $((after - before)) ticks"
[ $((after - before)) -le 5 ] || fail "the box's loop used $((after - before)) ticks"

# Answered by a key: the box goes, the name dialog stays.
key Return; sleep 0.6; shot
caption_between 200 120 300 && fail "Return did not answer the box"
caption_at 100 5 || fail "the name dialog went with the box"
# Again, answered by a click on its OK (the box is centred: OK at 150, 219).
key Return; sleep 0.6; shot
caption_between 200 120 300 || fail "no box the second time"
click_at 150 219; sleep 0.6; shot
caption_between 200 120 300 && fail "the click did not answer the box"
caption_at 100 5 || fail "the name dialog went with the box"
echo "box: drawn in the window, answered by Return and by a click"

# A name of 20 bytes goes in; the game-over scene follows.
key BackSpace; sleep 0.2; key Return; sleep 1.5; shot
caption_at 100 5 && fail "the name dialog stayed for a 20-byte name"
# The registry file keeps names in hexadecimal.
grep -qi "=.*6162636465666768696a6b6c6d6e6f7071727374" "$XDG_CONFIG_HOME/quillon/registry" ||
  fail "the name was not stored"

key Escape
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "still running after Esc"
wait "$app_pid"
code=$?
app_pid=""
[ "$code" -eq 0 ] || fail "exit code $code"
echo "PASS"
cleanup
exit 0
