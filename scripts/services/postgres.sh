#!/usr/bin/env bash
# Starts a throwaway PostgreSQL cluster for the tests, listening on loopback
# only. Idempotent: a running cluster is left alone. Logins are checked: a
# password made here (scram) over TCP, kept in a passfile only the caller reads.
#
#   BEVARO_PG_DIR   cluster folder (default /tmp/bevaro-postgres)
#   BEVARO_PG_PORT  port (default 54329)
# Tests connect with: host=127.0.0.1 port=$BEVARO_PG_PORT user=bevaro dbname=postgres
#                     passfile=$BEVARO_PG_DIR.pgpass
set -euo pipefail

dir="${BEVARO_PG_DIR:-/tmp/bevaro-postgres}"
port="${BEVARO_PG_PORT:-54329}"
passfile="$dir.pgpass"
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
if [ -z "$bin" ]; then
  echo "postgres.sh: the PostgreSQL server is not installed (package postgresql)" >&2
  exit 1
fi

# The server refuses to run as root: as root, run it as the postgres user.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

if [ -f "$dir/PG_VERSION" ] && as_owner "$bin/pg_ctl" -D "$dir" status >/dev/null 2>&1; then
  exit 0
fi

if [ ! -f "$dir/PG_VERSION" ]; then
  rm -rf "$dir"
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir"
  chmod 700 "$dir"
  password="$(head -c 24 /dev/urandom | base64 | tr -d '/+=')"
  pwfile="$(mktemp)"
  printf '%s\n' "$password" >"$pwfile"
  [ "$(id -u)" -eq 0 ] && chown postgres "$pwfile"
  as_owner "$bin/initdb" -D "$dir" -U bevaro --pwfile="$pwfile" \
    --auth-host=scram-sha-256 --auth-local=peer -E UTF8 --no-locale >/dev/null
  rm -f "$pwfile"
  umask 077
  printf '127.0.0.1:%s:*:bevaro:%s\n' "$port" "$password" >"$passfile"
  chmod 600 "$passfile"
fi

as_owner "$bin/pg_ctl" -D "$dir" -l "$dir/server.log" -w \
  -o "-c listen_addresses=127.0.0.1 -p $port -k $dir" start >/dev/null
