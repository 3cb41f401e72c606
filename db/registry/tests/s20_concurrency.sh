#!/usr/bin/env bash
# Two clerks creating the same new element at the same moment end with one
# element, not two and not an error; two different elements with the same
# code end with one of them and a clear refusal.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/session_lib.sh"
echo "1..8"

# 1. find-or-create of the same street: the first holds its transaction open
adopt="SELECT \"RETURN_VALUE\" || ':' || \"Adopted\" FROM zel.adrAdoptElemAdr(id_level => 70, codeup => 'c643r34t001', id_attr => 126, naim => 'Новостроек');"
{ echo "$act"; echo "BEGIN;"; echo "$adopt"; echo "SELECT pg_sleep(1.5);"; echo "COMMIT;"; } | sess >"$tmp/a" &
sleep 0.5
{ echo "$act"; echo "$adopt"; } | sess >"$tmp/b"
wait
a=$(grep ':' "$tmp/a"); b=$(grep ':' "$tmp/b")
check "first clerk creates the street" "0" "${a##*:}"
check "second clerk adopts the same street" "${a%%:*}:1" "$b"
check "one street" "1" "$("$PSQL" -X -At -d "$db" -c "SELECT count(*) FROM adr.elem WHERE naim = 'Новостроек'")"

# 2. both clerks asked for the next code, then saved the same street with it
ins() { echo "SELECT \"RETURN_VALUE\" || ':' || \"Adopted\" FROM zel.adrUpdElemAdr(opkod => 0, id_level => 70, codeup => 'c643r34t001', codeadr => '$1', naim => '$2', id_attr => 126);"; }
{ echo "$act"; echo "BEGIN;"; ins s0100 Зимняя; echo "SELECT pg_sleep(1.5);"; echo "COMMIT;"; } | sess >"$tmp/a" &
sleep 0.5
{ echo "$act"; ins s0100 Зимняя; } | sess >"$tmp/b"
wait
a=$(grep ':' "$tmp/a"); b=$(grep ':' "$tmp/b")
check "same street with the same code: adopted" "${a%%:*}:1" "$b"
check "one street with that code" "1" "$("$PSQL" -X -At -d "$db" -c "SELECT count(*) FROM adr.elem WHERE codeup = 'c643r34t001' AND codeadr = 's0100'")"

# 3. two different streets with the same code: the later one is refused clearly
{ echo "$act"; echo "BEGIN;"; ins s0101 Первая; echo "SELECT pg_sleep(1.5);"; echo "COMMIT;"; } | sess >"$tmp/a" &
sleep 0.5
{ echo "$act"; ins s0101 Другая; } | sess >"$tmp/b"
wait
check "another street with the same code is refused" "1" "$(grep -c 'already used' "$tmp/b")"

# 4. two different streets without codes: both get their own
noc() { echo "SELECT \"CodeAdr\" FROM zel.adrUpdElemAdr(opkod => 0, id_level => 70, codeup => 'c643r34t001', naim => '$1', id_attr => 126);"; }
{ echo "$act"; echo "BEGIN;"; noc Третья; echo "SELECT pg_sleep(1);"; echo "COMMIT;"; } | sess >"$tmp/a" &
sleep 0.3
{ echo "$act"; noc Четвёртая; } | sess >"$tmp/b"
wait
a=$(grep '^s' "$tmp/a"); b=$(grep '^s' "$tmp/b")
check "codes given by the database differ" "s0102 s0103" "$a $b"
check "no error" "0" "$(cat "$tmp/a" "$tmp/b" | grep -c ERROR)"
[ $fails -eq 0 ]
