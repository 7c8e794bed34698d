#!/usr/bin/env bash
# The Debian packages' round trip, for a machine that may be changed (CI, as
# root): makes the three packages from BUILD_DIR (scripts/make-packages.sh),
# checks them with lintian (no error), installs them with apt-get, starts the
# installed game under Xvfb for a few seconds and the installed server, as
# its own user on its own folder, for one submission from the game's
# session, then purges them and checks that nothing of theirs is left: no
# file that no package owns, no user, no package pulled in for them.
#
#   scripts/check-packages.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "SKIP: the package round trip needs root"; exit 0; }
build="$(realpath "$1")"
work=$(mktemp -d)
server_pid=""
apt=(apt-get -o DPkg::Lock::Timeout=900 -y)
ours=(quillon quillon-scores libquillon-dev)
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  # Never leave the packages behind, whatever failed.
  if dpkg-query -W "${ours[@]}" >/dev/null 2>&1; then
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge "${ours[@]}" >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

scripts/make-packages.sh "$build"
debs=("$build"/quillon_*.deb "$build"/quillon-scores_*.deb "$build"/libquillon-dev_*.deb)
for deb in "${debs[@]}"; do
  lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1 | grep -v "root privileges" || true
  lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports errors on $(basename "$deb")"
done

# What the machine holds before: files outside the package manager's own
# folders, users and groups, packages.
snapshot() {
  find /usr /etc /var /opt /srv /lib -xdev \
    \( -path /var/cache -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /var/log -o -path /var/tmp \
       -o -path /var/lib/systemd -o -path /etc/ld.so.cache \) -prune -o -print 2>/dev/null | sort
}
snapshot >"$work/files.before"
getent passwd | cut -d: -f1 | sort >"$work/users.before"
getent group | cut -d: -f1 | sort >"$work/groups.before"
dpkg-query -W -f '${Package}\n' | sort >"$work/packages.before"

echo "-- installing ${debs[*]##*/}"
DEBIAN_FRONTEND=noninteractive "${apt[@]}" install --no-install-recommends "${debs[@]}" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt-get install"; }
getent passwd quillon-scores >/dev/null || fail "no user quillon-scores"
[ "$(stat -c %U /var/lib/quillon-scores)" = quillon-scores ] || fail "/var/lib/quillon-scores is not the server's"
grep -q "^ExecStart=/usr/bin/quillon-scores " /lib/systemd/system/quillon-scores.service ||
  fail "the unit does not start /usr/bin/quillon-scores"

echo "-- the installed game"
SDL_AUDIODRIVER=dummy tests/examples/template_smoke.sh /usr/games/quillon "クイロン！！" 300x400

echo "-- the installed server, one submission"
session="$build/tests/server/server_game_session"
[ -x "$session" ] || fail "$session is not built"
runuser -u quillon-scores -- /usr/bin/quillon-scores --listen 127.0.0.1:0 --db /var/lib/quillon-scores/scores.db \
  >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
base=""
for _ in $(seq 100); do
  base=$(sed -n 's|^quillon-scores: listening on \(http://[^/]*\)/ .*|\1|p' "$work/server.out")
  [ -n "$base" ] && break
  sleep 0.1
done
[ -n "$base" ] || fail "the installed server did not start: $(cat "$work/server.err")"
url=$("$session" "$base" "package" "$work/player") || fail "the game session failed"
status=$(curl -sS -o "$work/reply.html" -w '%{http_code}' "$url")
[ "$status" = 200 ] && grep -q 'を登録しました。' "$work/reply.html" || fail "the submission got $status"
curl -sS "$base/ranking.json" | grep -q '"package"' || fail "the ranking does not hold the entry"
kill "$server_pid"; wait "$server_pid" || true; server_pid=""
[ -s /var/lib/quillon-scores/scores.db ] || fail "no database in /var/lib/quillon-scores"
echo "submitted to $base as the user quillon-scores"

echo "-- purging"
DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge "${ours[@]}" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt-get purge"; }
# Packages apt pulled in for ours go too.
dpkg-query -W -f '${Package}\n' | sort >"$work/packages.after"
pulled=$(comm -13 "$work/packages.before" "$work/packages.after" | grep -Fxf <(apt-mark showauto) || true)
if [ -n "$pulled" ]; then
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge $pulled >/dev/null
fi
snapshot >"$work/files.after"
left=""
while IFS= read -r path; do
  dpkg -S "$path" >/dev/null 2>&1 || left+="$path"$'\n'
done < <(comm -13 "$work/files.before" "$work/files.after")
[ -z "$left" ] || fail "left behind after the purge: $left"
getent passwd | cut -d: -f1 | sort | comm -13 "$work/users.before" - | grep -q . && fail "a user is left"
getent group | cut -d: -f1 | sort | comm -13 "$work/groups.before" - | grep -q . && fail "a group is left"
echo "packages installed, run and purged; nothing of theirs is left"
