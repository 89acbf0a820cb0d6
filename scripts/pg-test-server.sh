#!/usr/bin/env bash
# A private PostgreSQL cluster for the tests, in a temporary folder, listening
# on 127.0.0.1 on a free port.
#
#   eval "$(scripts/pg-test-server.sh start)"   # prints the QR2FR_TEST_PG* exports
#   scripts/pg-test-server.sh stop "$QR2FR_TEST_PG_DIR"
#
# The tests read QR2FR_TEST_PG (postgresql://127.0.0.1:PORT), QR2FR_TEST_PG_USER
# and QR2FR_TEST_PG_PASSWORD; without them the PostgreSQL tests skip.
set -euo pipefail

bin=${QR2FR_PG_BIN:-}
if [ -z "$bin" ]; then
  for candidate in /usr/lib/postgresql/*/bin; do
    [ -x "$candidate/initdb" ] && bin=$candidate
  done
fi

# initdb refuses to run as root: the cluster then belongs to the postgres user.
as_owner() {
  if [ "$(id -u)" = 0 ]; then
    runuser -u "${QR2FR_PG_OWNER:-postgres}" -- "$@"
  else
    "$@"
  fi
}

start() {
  if [ -z "$bin" ]; then
    echo "pg-test-server: no PostgreSQL server binaries found" >&2
    exit 1
  fi
  local dir port password
  dir=$(mktemp -d "${TMPDIR:-/tmp}/qr2fr-pg.XXXXXX")
  chmod 755 "$dir"
  password=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  if [ "$(id -u)" = 0 ]; then chown "${QR2FR_PG_OWNER:-postgres}" "$dir"; fi
  as_owner bash -c "umask 077; printf '%s\n' '$password' > '$dir/pwfile'"
  as_owner "$bin/initdb" -D "$dir/data" -U qr2fr --pwfile="$dir/pwfile" -A scram-sha-256 \
    -E UTF8 --no-locale >"$dir/initdb.log" 2>&1 || {
    cat "$dir/initdb.log" >&2
    exit 1
  }
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" \
    start >/dev/null || {
    cat "$dir/server.log" >&2
    exit 1
  }
  echo "export QR2FR_TEST_PG_DIR='$dir'"
  echo "export QR2FR_TEST_PG='postgresql://127.0.0.1:$port'"
  echo "export QR2FR_TEST_PG_USER='qr2fr'"
  echo "export QR2FR_TEST_PG_PASSWORD='$password'"
}

stop() {
  local dir=${1:-${QR2FR_TEST_PG_DIR:-}}
  [ -n "$dir" ] && [ -d "$dir" ] || return 0
  case "$dir" in */qr2fr-pg.*) ;; *) echo "pg-test-server: not a test cluster: $dir" >&2; exit 1 ;; esac
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case "${1:-}" in
  start) start ;;
  stop) stop "${2:-}" ;;
  *)
    echo "usage: $0 start | stop [DIR]" >&2
    exit 2
    ;;
esac
