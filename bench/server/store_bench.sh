#!/usr/bin/env bash
# The score server's figures on both stores: the load benchmark (one server
# on SQLite beside one and two servers on one PostgreSQL database) and the
# cost of a submission at 1e3, 1e5 and 1e6 stored names on SQLite (and on
# PostgreSQL up to 1e5, or the sizes in QUILLON_PG_RANK_ROWS). PostgreSQL is
# a throwaway cluster (tests/server/pg_cluster.sh), removed at the end;
# without PostgreSQL's binaries only the SQLite figures are printed.
#
#   bench/server/store_bench.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
state=$(mktemp -u /tmp/quillon-store-bench.XXXXXX)
trap '"$here/../../tests/server/pg_cluster.sh" stop "$state"' EXIT
"$here/../../tests/server/pg_cluster.sh" start "$state" >&2
cluster=$(sed -n 's/^uri=//p' "$state" 2>/dev/null || true)

if [ -n "$cluster" ]; then
  "$build/bench/server/server_load_bench" --pg "$cluster"
else
  "$build/bench/server/server_load_bench"
fi
"$build/bench/server/server_rank_cost_bench" 1000 100000 1000000 | sed 's/^/sqlite_/'
if [ -n "$cluster" ]; then
  for rows in ${QUILLON_PG_RANK_ROWS:-1000 100000}; do
    psql -q "$cluster" -c "CREATE DATABASE rank_cost_$rows" >/dev/null
    "$build/bench/server/server_rank_cost_bench" --db-uri "${cluster/\/postgres\?/\/rank_cost_$rows?}" "$rows" |
      sed 's/^/postgres_/'
  done
fi
