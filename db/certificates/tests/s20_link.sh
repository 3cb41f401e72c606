#!/usr/bin/env bash
# The link to the registry as the desk meets it: address texts follow a
# change in the registry; a lost registry connection is opened again within
# the session; a registry that refuses the link gives a clear error.
set -u
PSQL=/usr/lib/postgresql/15/bin/psql
db=$ZEL_TEST_DB
n=0; fails=0
check() {  # description, expected, actual (exactly)
  n=$((n + 1))
  if [[ "$3" == "$2" ]]; then echo "ok $n - $1"; else echo "not ok $n - $1"; echo "#   want: $2"; echo "#   have: $3"; fails=$((fails + 1)); fi
}
desk() { PGPASSWORD=Tvk5Spr8q "$PSQL" -X -At -q -h "$PGHOST" -U TVKUser -d "$db" -v ON_ERROR_STOP=1 2>&1; }
admin() { "$PSQL" -X -At -q -d "$1" -c "$2" 2>&1; }
act="SELECT FROM sp_setapprole(name1 => 'Velmora', name2 => 'bxlokun', encrypt => 'none', fcreatecookie => true);"
text9="SELECT a_adrstr FROM ViewSprav(formatadr => '%st2%ho2', chars => ', ', nstart => 9, nend => 9);"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
reg=$(admin "$db" "SELECT option_value FROM pg_foreign_server s, pg_options_to_table(s.srvoptions) WHERE s.srvname = 'registry' AND option_name = 'dbname'")
echo "1..7"

check "the registry's text" "ул. Ленина, д. 1" "$( { echo "$act"; echo "$text9"; } | desk)"
# (texts of another template, made before the change)
{ echo "$act"; echo "SELECT count(*) FROM ViewSprav(formatadr => '%ho2', chars => ', ') \\g /dev/null"; } | desk
admin "$reg" "UPDATE adr.elem SET naim = 'Ленина-Новая' WHERE id_elemadr = 11" >/dev/null
check "a renamed street shows at once" "ул. Ленина-Новая, д. 1" "$( { echo "$act"; echo "$text9"; } | desk)"
admin "$reg" "UPDATE adr.elem SET naim = 'Ленина' WHERE id_elemadr = 11" >/dev/null
check "texts are kept with the registry's version" "1" \
  "$(admin "$db" "SELECT count(DISTINCT version) FROM spr.adr_text WHERE tmpl = '%st2%ho2'")"
check "texts older than the registry are dropped, whatever their template" "0 0" \
  "$(admin "$db" "SELECT count(DISTINCT version) - 1, count(*) FILTER (WHERE tmpl = '%ho2') FROM spr.adr_text" | tr '|' ' ')"

# the registry drops the link's connection in the middle of a desk session
out=$( { echo "$act"; echo "$text9"
         echo "SELECT pg_sleep(1) \\g /dev/null"; echo "$text9"; } | desk &
       sleep 0.7
       admin "$reg" "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE usename = 'sprRegistryReader'" >"$tmp/killed"
       wait)
check "a lost registry connection is opened again" "1: ул. Ленина, д. 1
ул. Ленина, д. 1" "$(cat "$tmp/killed"): $out"

# a registry that refuses the link's login
admin "$db" "ALTER USER MAPPING FOR spr_owner SERVER registry OPTIONS (SET password 'wrong')" >/dev/null
out=$( { echo "$act"; echo "$text9"; } | desk)
check "a refused link is a clear error" "1" "$(grep -c 'Нет связи с адресным реестром' <<<"$out")"
check "the error does not show the link's password" "0" "$(grep -c -e 'wrong' -e 'Rl7Qm2Vx9' <<<"$out")"
[ $fails -eq 0 ]
