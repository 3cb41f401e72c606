# Shared by the session scripts where clerks work at once (sourced): the
# client tool, the test database, TAP checks, the activation statement, a
# session reading its statements from standard input, and a scratch folder.
PSQL=/usr/lib/postgresql/15/bin/psql
db=$ZEL_TEST_DB
n=0; fails=0
check() {  # description, expected, actual
  n=$((n + 1))
  if [[ "$3" == "$2" ]]; then echo "ok $n - $1"; else echo "not ok $n - $1"; echo "#   want: $2"; echo "#   have: $3"; fails=$((fails + 1)); fi
}
act="SELECT 1 FROM zel.sp_setapprole(name1 => 'WorkGroup', name2 => 'Wq4tNo8Ld', encrypt => 'none', fcreatecookie => true);"
sess() { "$PSQL" -X -At -q -d "$db" -v ON_ERROR_STOP=1 2>&1; }
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
