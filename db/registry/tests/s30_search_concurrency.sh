#!/usr/bin/env bash
# The search rows when two clerks write at once: two new streets with the
# same attribute word in different places (no common lock) are both saved
# without an error and both found.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/session_lib.sh"
echo "1..4"

new() { echo "SELECT \"CodeAdr\" FROM zel.adrUpdElemAdr(opkod => 0, id_level => 70, codeup => '$1', naim => '$2', id_attr => 126);"; }
{ echo "$act"; echo "BEGIN;"; new c643r34t001 Рассветная; echo "SELECT pg_sleep(1.5);"; echo "COMMIT;"; } | sess >"$tmp/a" &
sleep 0.5
{ echo "$act"; new c643r34t001v001 Закатная; } | sess >"$tmp/b"
wait
check "no error for either clerk" "0" "$(cat "$tmp/a" "$tmp/b" | grep -c ERROR)"
found() {
  { echo "$act"; echo "SELECT \"Naim\" FROM zel.adrFindAddressByString(adrstr => '$1', typeobject => 's') LIMIT 1;"; } | sess | tail -1
}
check "the first street is found" "Рассветная" "$(found 'ул рассветная')"
check "the second street is found" "Закатная" "$(found 'лесной закатная')"
check "the attribute counts are right" "0" \
  "$("$PSQL" -X -At -d "$db" -c "SELECT count(*) FROM adr.search_attr_pop p WHERE p.n <> (SELECT count(*) FROM adr.search_elem s WHERE s.id_attr = p.id_attr)")"
[ $fails -eq 0 ]
