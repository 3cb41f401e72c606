#!/usr/bin/env bash
# Registry databases: roles, schema and procedures, demo data, quick copies.
#
# Usage:
#   scripts/registry-db.sh [--dir CLUSTER_DIR] roles
#       create or update the roles (zel_owner, zel_app and the client login)
#   scripts/registry-db.sh [--dir CLUSTER_DIR] create DB [--replace] [--demo [--scale N] [--seed S]]
#       create database DB with the roles, schema, procedures and the
#       application role's password; --replace drops an existing DB first;
#       --demo loads the demo municipality (scale N: N cities, default 1)
#   scripts/registry-db.sh [--dir CLUSTER_DIR] demo DB [--scale N] [--seed S]
#       load the demo municipality into an empty registry database DB
#   scripts/registry-db.sh [--dir CLUSTER_DIR] copy SRC DST
#       create DST as a copy of SRC (CREATE DATABASE ... TEMPLATE; fast, for
#       test suites); an existing DST is dropped first; SRC must have no sessions
#   scripts/registry-db.sh [--dir CLUSTER_DIR] drop DB
#
# The server is reached as the OS user (a superuser role of the same name,
# peer authentication) through PGHOST/PGPORT, or through the socket of the
# cluster made by scripts/pg-cluster.sh in CLUSTER_DIR (--dir).
#
# Settings (environment; the defaults are the programs' defaults):
#   ZEL_CLIENT_LOGIN      client login                   (zelClient)
#   ZEL_CLIENT_PASSWORD   its password                   (Wq4tNo8Ld)
#   ZEL_APPROLE           application role name          (WorkGroup)
#   ZEL_APPROLE_PASSWORD  application role password      (Wq4tNo8Ld)
# Passwords are never put on a command line or into a log: the login gets a
# SCRAM verifier computed here, the application role a bcrypt hash.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
sqldir=$root/db/registry

export ZEL_CLIENT_LOGIN=${ZEL_CLIENT_LOGIN:-zelClient}
export ZEL_CLIENT_PASSWORD=${ZEL_CLIENT_PASSWORD:-Wq4tNo8Ld}
export ZEL_APPROLE=${ZEL_APPROLE:-WorkGroup}
export ZEL_APPROLE_PASSWORD=${ZEL_APPROLE_PASSWORD:-Wq4tNo8Ld}

die() { echo "registry-db: $*" >&2; exit 1; }

. "$here/db-common.sh"   # (takes --dir DIR from the arguments)

cmd_roles() { load_roles zel_owner zel_app ZEL_CLIENT_LOGIN ZEL_CLIENT_PASSWORD; }

cmd_drop() { drop_db "$1"; }

cmd_demo() {
  local db=$1; shift
  local scale=1 seed=1
  while [ $# -gt 0 ]; do
    case $1 in
      --scale) scale=$2; shift 2 ;;
      --seed) seed=$2; shift 2 ;;
      *) die "unknown option '$1'" ;;
    esac
  done
  "$PY" "$here/demo/generate.py" --scale "$scale" --seed "$seed" \
    | psql_admin -d "$db" -1 -f - >/dev/null
  psql_admin -d "$db" -c "VACUUM ANALYZE" >/dev/null
}

cmd_create() {
  local db=$1; shift
  check_name "$db"
  local replace=0 demo=0 demo_args=()
  while [ $# -gt 0 ]; do
    case $1 in
      --replace) replace=1; shift ;;
      --demo) demo=1; shift ;;
      --scale|--seed) demo_args+=("$1" "$2"); shift 2 ;;
      *) die "unknown option '$1'" ;;
    esac
  done
  cmd_roles
  new_db "$db" zel_owner $replace
  {
    schema_files "$sqldir"
    app_role_sql adr ZEL_APPROLE ZEL_APPROLE_PASSWORD
  } | psql_admin -d "$db" -1 -f - >/dev/null
  if [ $demo = 1 ]; then
    cmd_demo "$db" "${demo_args[@]}"
  fi
}

cmd_copy() { copy_db "$1" "$2" zel_owner zel_app; }

[ $# -ge 1 ] || die "usage: $0 [--dir DIR] roles|create|demo|copy|drop ..."
cmd=$1; shift
case $cmd in
  roles) cmd_roles ;;
  create) [ $# -ge 1 ] || die "create needs a database name"; cmd_create "$@" ;;
  demo) [ $# -ge 1 ] || die "demo needs a database name"; cmd_demo "$@" ;;
  copy) [ $# -eq 2 ] || die "copy needs SRC and DST"; cmd_copy "$1" "$2" ;;
  drop) [ $# -eq 1 ] || die "drop needs a database name"; cmd_drop "$1" ;;
  *) die "unknown command '$cmd'" ;;
esac
