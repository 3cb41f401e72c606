#!/usr/bin/env bash
# The database's readers of the address identifier (adr.adrid_codes,
# adr.adrid_code_array_sql, adr.adrid_code_array: C or SQL) and of the
# external string (adr.adrout_field, adr.typed_part) against the table of
# cases the library's reader is held to (address_codec_cases.tsv).
set -u
source "$(dirname "${BASH_SOURCE[0]}")/session_lib.sh"
cases="$(dirname "${BASH_SOURCE[0]}")/address_codec_cases.tsv"
q() { "$PSQL" -X -At -q -v ON_ERROR_STOP=1 -d "$db" "$@"; }

# each line as it is, then split at the tabs: the kind, the input, the rest
q -c "CREATE TABLE codec_line (n serial, line text)" || exit 1
grep -v -e '^#' -e '^$' "$cases" \
  | q -c "COPY codec_line (line) FROM STDIN (FORMAT csv, DELIMITER E'\x01', QUOTE E'\x02')" || exit 1
q -c "CREATE VIEW codec_case AS
        SELECT n, l[1] AS kind, l[2] AS input, l[3:] AS f FROM codec_line, string_to_array(line, E'\t') l" || exit 1
echo "1..4"

# each identifier: the nine codes ("-" none) as every reader gives them
ids="SELECT n, f[10] AS note, array_to_string(f[1:9], ' ') AS want,
            array_to_string(ARRAY(SELECT coalesce(c, '-') FROM unnest(%s) c), ' ') AS have
       FROM codec_case WHERE kind = 'id'"
for reader in "adr.adrid_code_array(input)" "adr.adrid_code_array_sql(input)" \
  "ARRAY(SELECT (SELECT codeadr FROM adr.adrid_codes(input) WHERE id_level = l) FROM generate_series(10, 90, 10) l)"; do
  check "identifiers read by ${reader%%(*}" "" "$(q -c "SELECT string_agg(note || ': want ' || want || ', have ' || have, '; ')
                                                     FROM ($(printf "$ids" "$reader")) x WHERE want <> have")"
done

# each typed part: found, attribute id, name, house fields; each index or flat part
check "typed parts and fields" "" "$(q -c "
  SELECT string_agg(f[array_length(f, 1)] || ': want ' || want || ', have ' || have, '; ')
    FROM (SELECT f, array_to_string(f[2:8], '|') AS want,
                 CASE WHEN p = '' THEN '0||||||'
                      ELSE concat_ws('|', '1', coalesce(adr.attr_id(t.attr), 0), t.naim, coalesce(t.litera_type, 0),
                                     coalesce(t.litera, ''), coalesce(t.build_type, 0), coalesce(t.building, '')) END AS have
            FROM codec_case, adr.adrout_field(input, '/' || f[1]) p,
                 adr.typed_part(p, 10 * position(f[1] IN 'cratdvsh')) t
           WHERE kind = 'part'
          UNION ALL
          SELECT f, f[2], adr.adrout_field(input, '/' || f[1]) FROM codec_case WHERE kind = 'field') x
   WHERE want <> have")"
[ "$fails" -eq 0 ]
