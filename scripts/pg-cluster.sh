#!/usr/bin/env bash
# Private PostgreSQL 15 cluster for the registry: development, tests and demos.
#
# Usage: scripts/pg-cluster.sh start|stop|status|env DIR
#
#   start   create the cluster in DIR/data when missing (initdb), then start it;
#           a cluster that already runs is left alone.
#   stop    stop it (fast shutdown); a stopped cluster is fine.
#   status  exit 0 when it runs, 3 when it does not.
#   env     print the libpq variables (PGHOST, PGPORT) for this cluster, for eval.
#
# The server listens on a Unix socket in DIR/socket and on 127.0.0.1, port
# $ZEL_PGPORT (default 55432). Authentication: the OS user that runs this
# script connects over the socket by peer authentication as a superuser role of
# the same name; every other login (zelClient, ...) needs its password
# (scram-sha-256) on the socket and on 127.0.0.1.
#
# PostgreSQL refuses to run as root: when this script runs as root, DIR/data
# belongs to the system user "postgres" and the server runs as that user.
#
# Environment:
#   ZEL_PGPORT   port (default 55432)
#   ZEL_PGFAST   1 = throw-away cluster: no fsync, no synchronous commit
#                (tests); only read when the cluster is created.
#   ZEL_PGLISTEN TCP addresses to listen on (default 127.0.0.1; empty = the
#                Unix socket only); only read when the cluster is created.
set -euo pipefail

PGBIN=${ZEL_PGBIN:-/usr/lib/postgresql/15/bin}
PORT=${ZEL_PGPORT:-55432}

die() { echo "pg-cluster: $*" >&2; exit 1; }

[ $# -eq 2 ] || die "usage: $0 start|stop|status|env DIR"
cmd=$1
dir=$2
[ -x "$PGBIN/pg_ctl" ] || die "PostgreSQL 15 is not installed ($PGBIN/pg_ctl missing)"

me=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  runas=(runuser -u postgres --)
  server_user=postgres
else
  runas=()
  server_user=$me
fi

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
data=$dir/data
sock=$dir/socket
log=$dir/server.log

as_server() { "${runas[@]}" "$@"; }

running() {
  [ -f "$data/PG_VERSION" ] && as_server "$PGBIN/pg_ctl" -D "$data" status >/dev/null 2>&1
}

prepare_dirs() {
  mkdir -p "$sock"
  if [ "$server_user" != "$me" ]; then
    # The server user must reach DIR; make DIR and its parents traversable.
    chmod o+x "$dir"
    chown "$server_user" "$sock"
    [ -e "$log" ] || : >"$log"
    chown "$server_user" "$log"
    p=$dir
    while [ "$p" != "/" ]; do
      if ! runuser -u "$server_user" -- test -x "$p"; then
        die "the server user '$server_user' cannot enter $p; choose a cluster folder it can reach"
      fi
      p=$(dirname "$p")
    done
  fi
  chmod 0700 "$sock" 2>/dev/null || true
  if [ "$server_user" != "$me" ]; then chmod 0755 "$sock"; fi
}

init_cluster() {
  [ -f "$data/PG_VERSION" ] && return 0
  mkdir -p "$data"
  [ "$server_user" != "$me" ] && chown "$server_user" "$data"
  chmod 0700 "$data"
  # The bootstrap superuser is named after the OS user running this script,
  # so that peer authentication lets it administer the cluster.
  as_server "$PGBIN/initdb" -D "$data" -U "$me" --encoding=UTF8 --locale=C.UTF-8 \
    --auth-local=peer --auth-host=scram-sha-256 --no-sync --no-instructions >/dev/null
  cat >"$data/pg_hba.conf" <<HBA
# Written by scripts/pg-cluster.sh.
# TYPE  DATABASE  USER       ADDRESS        METHOD
local   all       $me        peer
local   all       all                       scram-sha-256
host    all       all        127.0.0.1/32   scram-sha-256
HBA
  {
    echo "# Written by scripts/pg-cluster.sh."
    echo "listen_addresses = '${ZEL_PGLISTEN-127.0.0.1}'"
    echo "unix_socket_directories = '$sock'"
    echo "password_encryption = 'scram-sha-256'"
    echo "max_connections = 60"
    echo "shared_buffers = 256MB"
    echo "work_mem = 16MB"
    echo "maintenance_work_mem = 256MB"
    echo "log_min_messages = warning"
    echo "log_statement = 'none'"
    echo "timezone = 'UTC'"
    echo "lc_messages = 'C'"
    if [ "${ZEL_PGFAST:-0}" = 1 ]; then
      echo "fsync = off"
      echo "synchronous_commit = off"
      echo "full_page_writes = off"
    fi
  } >>"$data/postgresql.conf"
  [ "$server_user" != "$me" ] && chown "$server_user" "$data/pg_hba.conf" "$data/postgresql.conf"
  return 0
}

case $cmd in
  start)
    prepare_dirs
    init_cluster
    if running; then exit 0; fi
    if ! as_server "$PGBIN/pg_ctl" -D "$data" -l "$log" -w -t 60 \
        -o "-p $PORT -k $sock" start >/dev/null; then
      tail -n 20 "$log" >&2 || true
      die "the server did not start (port $PORT in use? see $log)"
    fi
    ;;
  stop)
    if running; then
      as_server "$PGBIN/pg_ctl" -D "$data" -m fast -w -t 60 stop >/dev/null
    fi
    ;;
  status)
    if running; then echo "running: socket $sock, port $(sed -n 4p "$data/postmaster.pid" 2>/dev/null || echo "$PORT")"; exit 0; fi
    echo "not running"; exit 3
    ;;
  env)
    p=$PORT
    [ -f "$data/postmaster.pid" ] && p=$(sed -n 4p "$data/postmaster.pid")
    printf 'export PGHOST=%q PGPORT=%q\n' "$sock" "$p"
    ;;
  *)
    die "unknown command '$cmd' (start|stop|status|env)"
    ;;
esac
