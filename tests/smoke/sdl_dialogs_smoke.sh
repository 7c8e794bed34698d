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
needed_tools="/usr/bin/import /usr/bin/convert"
. "$(dirname "$0")/xvfb_session.sh"
fonts=$(dpkg-query -W -f '${db:Status-Abbrev} ${Package}\n' 'xfonts-*' 2>/dev/null | awk '$1 == "ii" {print $2}' | xargs)
echo "zenity: $(command -v zenity || echo none); X core font packages: ${fonts:-none}"

# Whether some row between y0 and y1 at x shows a caption bar.
caption_between() {
  local x="$1" y
  for y in $(seq "$2" 4 "$3"); do caption_at "$x" "$y" && return 0; done
  return 1
}
# The title: a black field at the left edge (the play scene's is light).
on_title() { pixel 5 100 | awk '{exit !($1 < 20 && $2 < 20 && $3 < 20)}'; }
click_at() { xdotool mousemove --window "$win" "$1" "$2"; sleep 0.2; xdotool click 1; }
no_box() { ! caption_between 200 120 300; }
box() { caption_between 200 120 300; }

start_program "$program"
xdotool windowfocus "$win" 2>/dev/null
xdotool mousemove 900 700
sleep 1

# The ranking, closed by a click on OK (its centre at 56, 142 in the client
# area), and nothing else: no key, no mouse movement after it.
key Return
within 5 shot_then caption_at 100 5 || fail "Return on the title showed no ranking"
click_at 56 142
within 3 shot_then no_caption_at 100 5 || fail "the ranking is still drawn after the click on OK"
on_title || fail "not the title after the click"

# Space on OK: it closes on the release, and no run starts.
key Return
within 5 shot_then caption_at 100 5 || fail "no ranking the second time"
xdotool keydown --window "$win" space; sleep 0.5; shot
caption_at 100 5 || fail "the ranking went on the Space press"
xdotool mousemove 900 700
xdotool keyup --window "$win" space
within 3 shot_then no_caption_at 100 5 || fail "the ranking is still drawn after Space"
sleep 1; shot
on_title || fail "Space on the ranking's OK started a run"

# The Return that closes it, held for 1.5 s, opens nothing again.
key Return
within 5 shot_then caption_at 100 5 || fail "no ranking the third time"
xdotool keydown --window "$win" Return
within 3 shot_then no_caption_at 100 5 || fail "Return did not close the ranking"
sleep 1.5; shot
xdotool keyup --window "$win" Return
caption_at 100 5 && fail "the held Return opened the ranking again"
on_title || fail "not the title while Return was held"
echo "ranking: closed by a click, by Space on release, and a held Return did not reopen it"

run_to_long_name_box
caption_at 100 5 || fail "the name dialog is not drawn under the box"
grep -q "半角20文字以下にしてください。" "$tmp/stderr" || fail "the box's text is not on stderr"
before=$(cpu_ticks "$app_pid" main); sleep 3; after=$(cpu_ticks "$app_pid" main)
echo "main thread's processor time while the box waits, over 3 s: $((after - before)) ticks"
[ $((after - before)) -le 5 ] || fail "the box's loop used $((after - before)) ticks"

# Answered by a key: the box goes, the name dialog stays.
key Return
within 3 shot_then no_box || fail "Return did not answer the box"
caption_at 100 5 || fail "the name dialog went with the box"
# Again, answered by a click on its OK (the box is centred: OK at 150, 219).
key Return
within 5 shot_then box || fail "no box the second time"
click_at 150 219
within 3 shot_then no_box || fail "the click did not answer the box"
caption_at 100 5 || fail "the name dialog went with the box"
echo "box: drawn in the window, answered by Return and by a click"

# A name of 20 bytes goes in; the game-over scene follows.
key BackSpace; sleep 0.3; key Return
within 3 shot_then no_caption_at 100 5 || fail "the name dialog stayed for a 20-byte name"
# The registry file keeps names in hexadecimal.
grep -qi "=.*6162636465666768696a6b6c6d6e6f7071727374" "$XDG_CONFIG_HOME/quillon/registry" ||
  fail "the name was not stored"

quit_with_escape
echo "PASS"
cleanup
exit 0
