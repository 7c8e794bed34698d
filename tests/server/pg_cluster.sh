#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the store's tests and the benchmarks:
# made in a fresh directory under /tmp, listening only on a Unix socket in
# that directory (no TCP port to collide with), trusted local logins.
# PostgreSQL refuses to run as root, so as root it runs as the postgres user.
#
#   pg_cluster.sh start STATE   writes "uri=..." and "dir=..." to STATE; with no
#                               server binaries it says so, writes nothing, exits 0
#   pg_cluster.sh stop STATE    stops the cluster of STATE and removes it
set -euo pipefail
action=$1 state=$2
port=19432

bin=${QUILLON_PG_BIN:-}
if [ -z "$bin" ]; then
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
fi

stop() {
  [ -f "$state" ] || return 0
  dir=$(sed -n 's/^dir=//p' "$state")
  rm -f "$state"
  [ -n "$dir" ] && [ -d "$dir" ] || return 0
  run=()
  [ "$(id -u)" -eq 0 ] && run=(runuser -u postgres --)
  "${run[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}

case "$action" in
  start)
    stop
    if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
      echo "pg_cluster: no PostgreSQL server binaries (/usr/lib/postgresql/*/bin): the PostgreSQL cases will skip"
      exit 0
    fi
    run=()
    if [ "$(id -u)" -eq 0 ]; then
      if ! id postgres >/dev/null 2>&1; then
        echo "pg_cluster: running as root and there is no postgres user: the PostgreSQL cases will skip"
        exit 0
      fi
      run=(runuser -u postgres --)
    fi
    dir=$(mktemp -d /tmp/quillon-pg.XXXXXX)
    [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
    if ! "${run[@]}" "$bin/initdb" -D "$dir/data" -U quillon --auth=trust -E UTF8 --no-sync >"$dir/initdb.log" 2>&1; then
      cat "$dir/initdb.log" >&2
      rm -rf "$dir"
      exit 1
    fi
    if ! "${run[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses='' -k $dir -p $port -c max_connections=200" start >/dev/null; then
      cat "$dir/server.log" >&2
      rm -rf "$dir"
      exit 1
    fi
    printf 'uri=postgresql:///postgres?host=%s&port=%s&user=quillon\ndir=%s\n' "$dir" "$port" "$dir" >"$state"
    echo "pg_cluster: PostgreSQL at $dir (port $port)"
    ;;
  stop) stop ;;
  *) echo "usage: pg_cluster.sh start|stop STATE" >&2; exit 2 ;;
esac
