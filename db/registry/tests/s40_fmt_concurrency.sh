#!/usr/bin/env bash
# Two clerks writing one element at the same moment through different tables
# (one its street or house data, the other its name): the formatter's part of
# the element (adr.elem_fmt) ends with both changes, in either order.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/session_lib.sh"
q() { "$PSQL" -X -At -d "$db" -c "$1"; }
diff_rows="SELECT count(*) FROM ((SELECT * FROM adr.elem_fmt EXCEPT ALL SELECT * FROM adr.elem_fmt_src)
                                UNION ALL (SELECT * FROM adr.elem_fmt_src EXCEPT ALL SELECT * FROM adr.elem_fmt)) d"
echo "1..6"

street() { echo "SELECT * FROM zel.adrUpdStreet(opkod => 1, id_elemadr => 11, act => 0, prefix => '$1', exchstr => '', exch => 0, spravka => '');"; }
rename() { echo "SELECT * FROM zel.adrUpdElemAdr(opkod => 1, id_elemadr => 11, id_level => 70, codeup => 'c643r34t001', codeadr => 's0001', naim => '$1', id_attr => 126, orgaward => 1, numaward => '15', dateaward => '1950-01-01', comment => 'главная улица');"; }
part11="SELECT (fmt).prefix || '|' || (fmt).naim FROM adr.elem_fmt WHERE id_elemadr = 11"

# 1. the street data first (its transaction held open), the name meanwhile
{ echo "$act"; echo "BEGIN;"; street 1-я; echo "SELECT pg_sleep(1.5);"; echo "COMMIT;"; } | sess >"$tmp/a" &
sleep 0.5
{ echo "$act"; rename Ленинская; } | sess >"$tmp/b"
wait
check "street data, then the name: no error" "0" "$(cat "$tmp/a" "$tmp/b" | grep -c ERROR)"
check "the part has both" "1-я|Ленинская" "$(q "$part11")"

# 2. the name first, the street data meanwhile
{ echo "$act"; echo "BEGIN;"; rename Ленина; echo "SELECT pg_sleep(1.5);"; echo "COMMIT;"; } | sess >"$tmp/a" &
sleep 0.5
{ echo "$act"; street 2-я; } | sess >"$tmp/b"
wait
check "the name, then street data: no error" "0" "$(cat "$tmp/a" "$tmp/b" | grep -c ERROR)"
check "the part has both" "2-я|Ленина" "$(q "$part11")"

# 3. a house: its data and its number at once
home="SELECT * FROM zel.adrUpdHome(opkod => 1, id_elemadr => 32, literatype => 0, litera => 'Д', act => 0, zipcode => '400002');"
num="SELECT * FROM zel.adrUpdElemAdr(opkod => 1, id_elemadr => 32, id_level => 80, codeup => 'c643r34t001s0001', codeadr => 'h0000002', naim => '2А', id_attr => 26, dateaward => '1950-01-01');"
{ echo "$act"; echo "BEGIN;"; echo "$num"; echo "SELECT pg_sleep(1.5);"; echo "COMMIT;"; } | sess >"$tmp/a" &
sleep 0.5
{ echo "$act"; echo "$home"; } | sess >"$tmp/b"
wait
check "a house's data and number: no error, both in the part" "0:Д|2А" \
  "$(cat "$tmp/a" "$tmp/b" | grep -c ERROR):$(q "SELECT (fmt).litera || '|' || (fmt).naim FROM adr.elem_fmt WHERE id_elemadr = 32")"
check "every part as its definition gives it" "0" "$(q "$diff_rows")"
[ $fails -eq 0 ]
