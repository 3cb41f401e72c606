#!/usr/bin/env bash
# The client login as the programs use it: password login, nothing before
# the application role, no access to the tables.
set -u
PSQL=/usr/lib/postgresql/15/bin/psql
db=$ZEL_TEST_DB
n=0; fails=0
check() {  # description, expected substring, actual output
  n=$((n + 1))
  if [[ "$3" == *"$2"* ]]; then echo "ok $n - $1"; else echo "not ok $n - $1"; echo "#   want: $2"; echo "#   have: $3"; fails=$((fails + 1)); fi
}
client() {  # host, password, sql
  PGPASSWORD=$2 "$PSQL" -X -At -h "$1" -U zelClient -d "$db" -v ON_ERROR_STOP=1 -c "$3" 2>&1
}
echo "1..10"
act="SELECT length(cookie) FROM sp_setapprole(name1 => 'WorkGroup', name2 => 'Wq4tNo8Ld', encrypt => 'none', fcreatecookie => true)"

check "wrong login password is refused" "password authentication failed" "$(client "$PGHOST" wrong 'SELECT 1')"
check "no procedure before activation" "application role is not active" "$(client "$PGHOST" Wq4tNo8Ld 'SELECT * FROM adrGetServiceChar()')"
check "activation and a call on the socket" "1.3" \
  "$(PGPASSWORD=Wq4tNo8Ld "$PSQL" -X -At -h "$PGHOST" -U zelClient -d "$db" -c "$act" -c 'SELECT "Version" FROM adrGetServiceChar()' 2>&1)"
check "activation and a call over TCP" "Ленина" \
  "$(PGPASSWORD=Wq4tNo8Ld "$PSQL" -X -At -h 127.0.0.1 -U zelClient -d "$db" -c "$act" -c 'SELECT naim FROM adrGetElemAdr(id_elemAdr => 11)' 2>&1)"
check "the activation ends with the session" "application role is not active" "$(client "$PGHOST" Wq4tNo8Ld 'SELECT * FROM adrGetServiceChar()')"
check "tables stay closed after activation" "permission denied" \
  "$(PGPASSWORD=Wq4tNo8Ld "$PSQL" -X -At -h "$PGHOST" -U zelClient -d "$db" -c "$act" -c 'SELECT count(*) FROM adr.elem' 2>&1)"
check "no temporary tables to fake an activation" "permission denied" \
  "$(client "$PGHOST" Wq4tNo8Ld 'CREATE TEMP TABLE approle_session (pid int, backend_start timestamptz, role_name text)')"
check "no session settings fake it" "application role is not active" \
  "$(client "$PGHOST" Wq4tNo8Ld "SET search_path = pg_temp, zel; SELECT * FROM adrGetServiceChar()")"
check "the application role's table cannot be written" "permission denied" \
  "$(client "$PGHOST" Wq4tNo8Ld "INSERT INTO adr.approle_session VALUES (pg_backend_pid(), now(), 'x')")"
out=$(PGPASSWORD=Wq4tNo8Ld "$PSQL" -X -At -h "$PGHOST" -U zelClient -d "$db" \
  -c "CREATE TEMP TABLE x AS SELECT 1" 2>&1; PGPASSWORD=Wq4tNo8Ld "$PSQL" -X -At -h "$PGHOST" -U zelClient -d "$db" -c "\\set VERBOSITY verbose" \
  -c "SELECT * FROM adrGetElemAdr(id_elemAdr => 1)" 2>&1)
check "refusal carries SQLSTATE 42501" "42501" "$out"
[ $fails -eq 0 ]
