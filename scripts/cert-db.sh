#!/usr/bin/env bash
# Certificate databases: roles, schema and procedures, the link to the
# registry, demo data, quick copies.
#
# Usage:
#   scripts/cert-db.sh [--dir CLUSTER_DIR] roles
#       create or update the roles (spr_owner, spr_app and the desk's login)
#   scripts/cert-db.sh [--dir CLUSTER_DIR] create DB [--replace] [--registry REGDB [--demo [--scale N] [--seed S]]]
#       create database DB with the roles, schema, procedures, the
#       application role's password and the first administrator; with
#       --registry also the link to the registry database REGDB (see link)
#       and, with --demo, the demo desk on that registry
#   scripts/cert-db.sh [--dir CLUSTER_DIR] link DB REGDB [--registry-dir REG_CLUSTER_DIR]
#       the link of DB to the registry database REGDB: the registry login,
#       its reads in REGDB (db/certificates/registry_link.sql), the foreign
#       server "registry" and the user mapping of the procedures' owner; the
#       registry lies in the same cluster unless --registry-dir names its
#       cluster (made by scripts/pg-cluster.sh)
#   scripts/cert-db.sh [--dir CLUSTER_DIR] demo DB REGDB [--scale N] [--seed S]
#       load the demo desk (about 60,000 certificates times N over ten
#       years) into an empty certificate database DB on the addresses of the
#       registry REGDB (same cluster)
#   scripts/cert-db.sh [--dir CLUSTER_DIR] copy SRC DST
#       create DST as a copy of SRC (CREATE DATABASE ... TEMPLATE), link
#       included; an existing DST is dropped first; SRC must have no sessions
#   scripts/cert-db.sh [--dir CLUSTER_DIR] drop DB
#
# The server is reached as the OS user (a superuser role of the same name,
# peer authentication) through PGHOST/PGPORT, or through the socket of the
# cluster made by scripts/pg-cluster.sh in CLUSTER_DIR (--dir).
#
# Settings (environment; the defaults are the desk's defaults):
#   ZEL_CERT_LOGIN              the desk's login                    (TVKUser)
#   ZEL_CERT_PASSWORD           its password                        (Tvk5Spr8q)
#   ZEL_CERT_APPROLE            application role name               (Velmora)
#   ZEL_CERT_APPROLE_PASSWORD   application role password           (bxlokun)
#   ZEL_CERT_ADMIN_LOGIN        first administrator's login         (admin)
#   ZEL_CERT_ADMIN_PASSWORD     first administrator's password      (Adm1nSpr)
#   ZEL_CERT_LINK_LOGIN         registry login of the link          (sprRegistryReader)
#   ZEL_CERT_LINK_PASSWORD      its password                        (Rl7Qm2Vx9)
# Passwords are never put on a command line or into a log: logins get a SCRAM
# verifier computed here, the application role and the desk's users bcrypt
# hashes; the link's password is kept by the server in the user mapping.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
sqldir=$root/db/certificates

export ZEL_CERT_LOGIN=${ZEL_CERT_LOGIN:-TVKUser}
export ZEL_CERT_PASSWORD=${ZEL_CERT_PASSWORD:-Tvk5Spr8q}
export ZEL_CERT_APPROLE=${ZEL_CERT_APPROLE:-Velmora}
export ZEL_CERT_APPROLE_PASSWORD=${ZEL_CERT_APPROLE_PASSWORD:-bxlokun}
export ZEL_CERT_ADMIN_LOGIN=${ZEL_CERT_ADMIN_LOGIN:-admin}
export ZEL_CERT_ADMIN_PASSWORD=${ZEL_CERT_ADMIN_PASSWORD:-Adm1nSpr}
export ZEL_CERT_LINK_LOGIN=${ZEL_CERT_LINK_LOGIN:-sprRegistryReader}
export ZEL_CERT_LINK_PASSWORD=${ZEL_CERT_LINK_PASSWORD:-Rl7Qm2Vx9}

die() { echo "cert-db: $*" >&2; exit 1; }

. "$here/db-common.sh"   # (takes --dir DIR from the arguments)

# The registry's reading of address identifiers (one definition for both
# databases), renamed into the certificate database's schema.
registry_reader() {
  local src=$root/db/registry/10_core.sql out
  out=$(awk '/^CREATE FUNCTION adr\.adrid_code_array_sql\(a text\)/ { on = 1 }
             on { print }
             on && /ELSE array_fill\(NULL::text, ARRAY\[9\]\) END;/ { exit }' "$src")
  case $out in
    *"ELSE array_fill(NULL::text, ARRAY[9]) END;") ;;
    *) die "the identifier reading was not found in $src" ;;
  esac
  printf '%s\n' "$out" | sed 's/adr\.adrid_code_array_sql/spr.adrid_code_array/'
}

cmd_roles() { load_roles spr_owner spr_app ZEL_CERT_LOGIN ZEL_CERT_PASSWORD; }

cmd_drop() { drop_db "$1"; }

cmd_link() {
  local db=$1 regdb=$2; shift 2
  check_name "$db"; check_name "$regdb"
  local reghost=${PGHOST:-} regport=${PGPORT:-5432}
  while [ $# -gt 0 ]; do
    case $1 in
      --registry-dir)
        [ $# -ge 2 ] || die "--registry-dir needs a folder"
        eval "$(PGHOST= PGPORT= "$here/pg-cluster.sh" env "$2" | sed 's/^export PGHOST=/reghost=/; s/ PGPORT=/; regport=/')"
        shift 2 ;;
      *) die "unknown option '$1'" ;;
    esac
  done
  [ -n "$reghost" ] || die "the registry's server is not known (PGHOST or --registry-dir)"
  # the registry side: the login and its reads
  {
    echo '\getenv reader ZEL_CERT_LINK_LOGIN'
    echo '\getenv verifier ZEL_SCRAM'
    echo "SELECT format('CREATE ROLE %I LOGIN', :'reader') WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'reader') \\gexec"
    echo "SELECT format('ALTER ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT PASSWORD %L', :'reader', :'verifier') \\gexec"
    echo "SELECT set_config('spr.link_reader', :'reader', false);"
    cat "$sqldir/registry_link.sql"
  } | ZEL_SCRAM=$(scram_verifier ZEL_CERT_LINK_PASSWORD) PGHOST=$reghost PGPORT=$regport psql_admin -d "$regdb" -1 -f - >/dev/null
  # the certificate side: the foreign server and the owner's mapping
  {
    echo '\getenv reader ZEL_CERT_LINK_LOGIN'
    echo '\getenv pw ZEL_CERT_LINK_PASSWORD'
    echo '\getenv reghost ZEL_REGHOST'
    echo '\getenv regport ZEL_REGPORT'
    echo '\getenv regdb ZEL_REGDB'
    cat <<'SQL'
DROP SERVER IF EXISTS registry CASCADE;
SELECT format('CREATE SERVER registry FOREIGN DATA WRAPPER dblink_fdw OPTIONS (host %L, port %L, dbname %L)',
              :'reghost', :'regport', :'regdb') \gexec
SELECT format('CREATE USER MAPPING FOR spr_owner SERVER registry OPTIONS (user %L, password %L)', :'reader', :'pw') \gexec
GRANT USAGE ON FOREIGN SERVER registry TO spr_owner;
SQL
  } | ZEL_REGHOST=$reghost ZEL_REGPORT=$regport ZEL_REGDB=$regdb psql_admin -d "$db" -1 -f - >/dev/null
}

cmd_demo() {
  local db=$1 regdb=$2; shift 2
  check_name "$db"; check_name "$regdb"
  local scale=1 seed=1
  while [ $# -gt 0 ]; do
    case $1 in
      --scale) scale=$2; shift 2 ;;
      --seed) seed=$2; shift 2 ;;
      *) die "unknown option '$1'" ;;
    esac
  done
  local addr rc=0
  addr=$(mktemp)
  psql_admin -d "$regdb" -At -F $'\t' -f "$here/demo/registry_addresses.sql" >"$addr" \
    && "$PY" "$here/demo/certificates.py" --scale "$scale" --seed "$seed" --addresses "$addr" \
         | psql_admin -d "$db" -1 -f - >/dev/null || rc=$?
  rm -f "$addr"
  [ $rc = 0 ] || die "the demo did not load"
  psql_admin -d "$db" -c "VACUUM ANALYZE" >/dev/null
}

cmd_create() {
  local db=$1; shift
  check_name "$db"
  local replace=0 demo=0 regdb= demo_args=()
  while [ $# -gt 0 ]; do
    case $1 in
      --replace) replace=1; shift ;;
      --registry) regdb=$2; shift 2 ;;
      --demo) demo=1; shift ;;
      --scale|--seed) demo_args+=("$1" "$2"); shift 2 ;;
      *) die "unknown option '$1'" ;;
    esac
  done
  [ $demo = 0 ] || [ -n "$regdb" ] || die "--demo needs --registry REGDB"
  cmd_roles
  new_db "$db" spr_owner $replace
  {
    echo "\\echo loading 01_schema.sql"
    echo "\\i '$sqldir/01_schema.sql'"
    echo "SET search_path = spr, ext, pg_catalog;"
    registry_reader
    schema_files "$sqldir" 01_schema.sql
    app_role_sql spr ZEL_CERT_APPROLE ZEL_CERT_APPROLE_PASSWORD
    echo '\getenv admin ZEL_CERT_ADMIN_LOGIN'
    echo '\getenv adminpw ZEL_CERT_ADMIN_PASSWORD'
    echo "INSERT INTO spr.employee (naim, sql_login, pw_hash, access) VALUES ('Администратор', :'admin', spr.hash_password(:'adminpw'), 1);"
  } | psql_admin -d "$db" -1 -f - >/dev/null
  if [ -n "$regdb" ]; then
    cmd_link "$db" "$regdb"
  fi
  if [ $demo = 1 ]; then
    cmd_demo "$db" "$regdb" "${demo_args[@]}"
  fi
}

cmd_copy() { copy_db "$1" "$2" spr_owner spr_app; }

[ $# -ge 1 ] || die "usage: $0 [--dir DIR] roles|create|link|demo|copy|drop ..."
cmd=$1; shift
case $cmd in
  roles) cmd_roles ;;
  create) [ $# -ge 1 ] || die "create needs a database name"; cmd_create "$@" ;;
  link) [ $# -ge 2 ] || die "link needs DB and REGDB"; cmd_link "$@" ;;
  demo) [ $# -ge 2 ] || die "demo needs DB and REGDB"; cmd_demo "$@" ;;
  copy) [ $# -eq 2 ] || die "copy needs SRC and DST"; cmd_copy "$1" "$2" ;;
  drop) [ $# -eq 1 ] || die "drop needs a database name"; cmd_drop "$1" ;;
  *) die "unknown command '$cmd'" ;;
esac
