#!/usr/bin/env bash
# The whole road of a score: quillon-scores on a free loopback port; the game
# on the headless host through a qualifying run, the name dialog and the
# send button; the URL it handed to the shell requested with curl; the entry
# in the database and on /ranking.json. With --browser, headless Chromium
# then loads the ranking page, which must show both names, escaped.
# Finally SIGTERM stops the server cleanly, and the database keeps it all.
#
#   end_to_end.sh SERVER GAME_SESSION WORKDIR [--browser]
# Exits 77 (skipped) for --browser when Chromium is not installed.
set -euo pipefail
server=$1 session=$2 work=$3 mode=${4:-}

browser=""
if [ "$mode" = --browser ]; then
  browser=$(command -v chromium || command -v chromium-browser || true)
  if [ -z "$browser" ]; then
    echo "chromium is not installed: skipped"
    exit 77
  fi
fi

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work"
# Made here, not by the background job, which may not have run yet below.
: >"$work/server.out"
: >"$work/server.err"
"$server" --listen 127.0.0.1:0 --db "$work/scores.db" >"$work/server.out" 2>"$work/server.err" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

base=""
for _ in $(seq 100); do
  base=$(sed -n 's|^quillon-scores: listening on \(http://[^/]*\)/ .*|\1|p' "$work/server.out")
  [ -n "$base" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$base" ] || fail "the server did not start: $(cat "$work/server.err")"
echo "server at $base"

# Two players: a name with HTML's special characters, and a Japanese one.
names=('<i>Q&"x</i>' 'クイロン')
urls=()
for i in "${!names[@]}"; do
  url=$("$session" "$base" "${names[$i]}" "$work/player$i") || fail "the game session for ${names[$i]} failed"
  case "$url" in
    "$base/~orwin/cgi-bin/hiscore/hiscore.cgi?name="*"&data=0&type=c") ;;
    *) fail "the game handed an unexpected URL to the shell: $url" ;;
  esac
  echo "the game sent $url"
  status=$(curl -sS -o "$work/reply$i.html" -w '%{http_code}' "$url")
  [ "$status" = 200 ] || fail "the submission got $status: $(cat "$work/reply$i.html")"
  grep -q 'を登録しました。' "$work/reply$i.html" || fail "the reply does not say the score was registered"
  grep -q '<tr class="mine"' "$work/reply$i.html" || fail "the reply does not mark the entry"
  urls+=("$url")
done

curl -sS -o "$work/ranking.json" "$base/ranking.json"

# The page in a real browser: the names shown as text, not as markup.
if [ -n "$browser" ]; then
  flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
         --disable-component-update --disable-sync --user-data-dir="$work/chromium-profile")
  [ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
  timeout 120 "$browser" "${flags[@]}" --dump-dom "$base/" >"$work/dom.html" 2>"$work/chromium.err" ||
    fail "chromium failed: $(tail -5 "$work/chromium.err")"
  grep -qF '<td class="name">&lt;i&gt;Q&amp;"x&lt;/i&gt;</td>' "$work/dom.html" ||
    fail "the page does not show the escaped name: $(cat "$work/dom.html")"
  grep -qF '<i>Q' "$work/dom.html" && fail "the name became markup in the page"
  grep -qF '<td class="name">クイロン</td>' "$work/dom.html" || fail "the page does not show the Japanese name"
  echo "chromium shows both names"
fi

# A clean stop on SIGTERM.
kill -TERM "$pid"
code=0
wait "$pid" || code=$?
trap - EXIT
[ "$code" = 0 ] || fail "the server exited with $code on SIGTERM: $(cat "$work/server.err")"
grep -q '^quillon-scores: stopped' "$work/server.out" || fail "the server did not report its stop"

# Each sent entry, by its name's CP932 bytes and its score, in the database
# and (in UTF-8) on /ranking.json.
python3 - "$work/scores.db" "$work/ranking.json" "${urls[@]}" <<'PY'
import json, sqlite3, sys
from urllib.parse import urlsplit, parse_qs, unquote_to_bytes
db, ranking, urls = sys.argv[1], json.load(open(sys.argv[2], encoding="utf-8")), sys.argv[3:]
con = sqlite3.connect(db)
for url in urls:
    query = urlsplit(url).query
    raw_name = dict(p.split("=", 1) for p in query.split("&"))["name"]
    name = unquote_to_bytes(raw_name)
    score = int(parse_qs(query)["score"][0])
    row = con.execute("SELECT score, display_name FROM scores WHERE name = ?", (name,)).fetchone()
    assert row is not None, f"{name!r} is not in the database"
    assert row[0] == score, f"{name!r}: {row[0]} in the database, {score} sent"
    shown = name.decode("cp932")
    assert row[1] == shown, f"{row[1]!r} stored for display, {shown!r} expected"
    entries = [e for e in ranking["ranking"] if e["name"] == shown]
    assert len(entries) == 1 and entries[0]["score"] == score, f"{shown!r} not on /ranking.json: {ranking}"
    print(f"stored and ranked: {shown} {score}")
assert con.execute("SELECT COUNT(*) FROM scores").fetchone()[0] == len(urls)
PY
echo "end to end: passed"
