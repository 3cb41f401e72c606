#!/usr/bin/env bash
# The desk's login as the desk uses it, and two clerks at once: the same
# proposed registration number (one wins, the other is told), and two
# certificates saved on one address at the same moment (the later one
# annuls the earlier; never two in force).
set -u
PSQL=/usr/lib/postgresql/15/bin/psql
db=$ZEL_TEST_DB
n=0; fails=0
check() {  # description, expected substring, actual output
  n=$((n + 1))
  if [[ "$3" == *"$2"* ]]; then echo "ok $n - $1"; else echo "not ok $n - $1"; echo "#   want: $2"; echo "#   have: $3"; fails=$((fails + 1)); fi
}
desk() {  # password, then statements on standard input
  PGPASSWORD=$1 "$PSQL" -X -At -q -h "$PGHOST" -U TVKUser -d "$db" -v ON_ERROR_STOP=1 2>&1
}
check_eq() {  # description, expected, actual (exactly)
  n=$((n + 1))
  if [[ "$3" == "$2" ]]; then echo "ok $n - $1"; else echo "not ok $n - $1"; echo "#   want: $2"; echo "#   have: $3"; fails=$((fails + 1)); fi
}
admin() { "$PSQL" -X -At -q -d "$db" -c "$1" 2>&1; }
act="SELECT FROM sp_setapprole(name1 => 'Velmora', name2 => 'bxlokun', encrypt => 'none', fcreatecookie => true);
SELECT FROM GetEmployee(login => 'ivanova', pass => 'Опер 1 ');"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
echo "1..10"

check "a wrong login password is refused" "password authentication failed" "$(echo 'SELECT 1;' | desk wrong)"
check "nothing before the application role" "Роль приложения не активирована" "$(echo 'SELECT * FROM ViewTypeSpr();' | desk Tvk5Spr8q)"
check "tables stay closed after activation" "permission denied" \
  "$(printf '%s\nSELECT count(*) FROM spr.spravka;\n' "$act" | desk Tvk5Spr8q)"
check "the link is not the desk's" "permission denied" \
  "$(printf '%s\nSELECT * FROM ext.dblink(%s, %s) AS t(n int);\n' "$act" "'registry'" "'SELECT 1'" | desk Tvk5Spr8q)"
check_eq "the link's password is not readable" "0" \
  "$(echo "SELECT count(*) FROM pg_user_mappings WHERE umoptions::text LIKE '%password%';" | desk Tvk5Spr8q)"

# 1. two clerks with the same proposed number: the first holds its transaction open
ins() {  # number, identifier, date
  echo "SELECT a_id FROM InsertSprav(a_id => 0, regn => '$1', dreg => '$3', typespr => 1, a_adrcode => '$2', adrstr => '$2', annul => 0);"
}
next=$( { echo "$act"; echo 'SELECT "regN" FROM DetermineSprRegID();'; } | desk Tvk5Spr8q)
{ echo "$act"; echo "BEGIN;"; ins "$next" c643r34t001s0001h0000003i004 01.04.2024; echo "SELECT pg_sleep(1.5);"; echo "COMMIT;"; } \
  | desk Tvk5Spr8q >"$tmp/a" &
sleep 0.5
{ echo "$act"; ins "$next" c643r34t001s0001h0000004i004 01.04.2024; } | desk Tvk5Spr8q >"$tmp/b"
wait
check_eq "the first clerk saves with the proposed number" "0" "$(grep -c ERROR "$tmp/a")"
check "the second clerk is told the number is taken" "Справка с регистрационным номером $next уже есть" "$(cat "$tmp/b")"
check_eq "the next proposal follows the saved number" "$((next + 1))" \
  "$( { echo "$act"; echo 'SELECT "regN" FROM DetermineSprRegID();'; } | desk Tvk5Spr8q)"

# 2. two certificates on ул. Ленина 1 at once (one with the district code
# in its identifier): the later waits for the earlier and annuls it
a=$((next + 1)); b=$((next + 2))
{ echo "$act"; echo "BEGIN;"; ins $a c643r34t001s0001h0000001i004 02.04.2024; echo "SELECT pg_sleep(1.5);"; echo "COMMIT;"; } \
  | desk Tvk5Spr8q >"$tmp/a" &
sleep 0.5
{ echo "$act"; ins $b c643r34t001d01s0001h0000001i004 03.04.2024; } | desk Tvk5Spr8q >"$tmp/b"
wait
check_eq "both saves succeed" "0" "$(cat "$tmp/a" "$tmp/b" | grep -c ERROR)"
check_eq "one certificate of the address stays in force, the latest" "$b" \
  "$(admin "SELECT string_agg(a_regid::text, ',') FROM spr.spravka WHERE adr_key = 'c643r34t001s0001h0000001' AND annul = 0")"
[ $fails -eq 0 ]
