# Shared by the database scripts (sourced right after they define die and
# before they read their command): the client tools, the cluster of --dir
# (taken from the script's arguments), the server as its superuser, the
# checks of database names, a SCRAM verifier made here so that a password
# never reaches the server, a log or a command line.

PSQL=${ZEL_PSQL:-/usr/lib/postgresql/15/bin/psql}
PY=${ZEL_PYTHON:-/usr/bin/python3}
[ -x "$PY" ] || PY=python3

if [ "${1:-}" = "--dir" ]; then
  [ $# -ge 2 ] || die "--dir needs a folder"
  eval "$("$here/pg-cluster.sh" env "$2")"
  export PGHOST PGPORT
  shift 2
fi
export PGUSER=${PGUSER:-$(id -un)}

psql_admin() { PGOPTIONS="-c client_min_messages=warning" "$PSQL" -X -q -v ON_ERROR_STOP=1 "$@"; }

db_exists() {
  [ "$(psql_admin -d postgres -Atc "SELECT 1 FROM pg_database WHERE datname = '$(printf %s "$1" | sed "s/'/''/g")'")" = 1 ]
}

check_name() {
  [[ $1 =~ ^[A-Za-z_][A-Za-z0-9_]{0,62}$ ]] || die "database name '$1' is not allowed (letters, digits, _)"
}

# SCRAM-SHA-256 verifier of the password in the environment variable named $1.
scram_verifier() {
  ZEL_PW_VAR=$1 "$PY" - <<'PY'
import base64, hashlib, hmac, os
pw = os.environ[os.environ["ZEL_PW_VAR"]].encode("utf-8")
salt = os.urandom(16)
it = 4096
salted = hashlib.pbkdf2_hmac("sha256", pw, salt, it)
ck = hmac.new(salted, b"Client Key", "sha256").digest()
sk = hmac.new(salted, b"Server Key", "sha256").digest()
b = lambda x: base64.b64encode(x).decode()
print(f"SCRAM-SHA-256${it}:{b(salt)}${b(hashlib.sha256(ck).digest())}:{b(sk)}")
PY
}

# Drops database $1 (sessions ended).
drop_db() {
  check_name "$1"
  psql_admin -d postgres -c "DROP DATABASE IF EXISTS \"$1\" WITH (FORCE)"
}

# Makes database $2 a copy of $1 owned by $3, connectable by the group $4
# (rights on the database itself are not copied with it); an existing $2
# is dropped first.
copy_db() {
  check_name "$1"; check_name "$2"
  db_exists "$1" || die "database '$1' does not exist"
  if db_exists "$2"; then drop_db "$2"; fi
  psql_admin -d postgres -c "CREATE DATABASE \"$2\" TEMPLATE \"$1\" OWNER $3"
  psql_admin -d postgres -c "REVOKE ALL ON DATABASE \"$2\" FROM PUBLIC" -c "GRANT CONNECT ON DATABASE \"$2\" TO $4"
}

# Creates or updates the roles (db/common/roles.sql): the owner $1, the
# group of the programs' logins $2, the login named by the environment
# variable $3 with the password in the environment variable $4.
load_roles() {
  {
    echo '\getenv owner ZEL_ROLE_OWNER'
    echo '\getenv app ZEL_ROLE_APP'
    echo "\\getenv login $3"
    echo '\getenv verifier ZEL_SCRAM'
    echo "\\i '$root/db/common/roles.sql'"
  } | ZEL_ROLE_OWNER=$1 ZEL_ROLE_APP=$2 ZEL_SCRAM=$(scram_verifier "$4") psql_admin -d postgres -f - >/dev/null
}

# Makes the empty database $1 owned by $2; an existing one is dropped first
# when $3 is 1, else refused.
new_db() {
  check_name "$1"
  if db_exists "$1"; then
    [ "$3" = 1 ] || die "database '$1' exists (use --replace)"
    drop_db "$1"
  fi
  psql_admin -d postgres -c "CREATE DATABASE \"$1\" OWNER $2 ENCODING 'UTF8' TEMPLATE template0 LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'"
}

# psql lines that read the numbered SQL files of folder $1 in their order,
# each announced and read by name (so that it may read shared pieces beside
# it with \ir); the file names after $1 are left out.
schema_files() {
  local dir=$1 f; shift
  for f in "$dir"/[0-9][0-9]_*.sql; do
    [[ " $* " == *" $(basename "$f") "* ]] && continue
    echo "\\echo loading $(basename "$f")"
    echo "\\i '$f'"
  done
}

# psql lines that set the application role's password through
# SCHEMA.set_app_role ($1) from the name and password in the environment
# variables $2 and $3.
app_role_sql() {
  echo "\\getenv name $2"
  echo "\\getenv pw $3"
  echo "SELECT $1.set_app_role(:'name', :'pw');"
}
