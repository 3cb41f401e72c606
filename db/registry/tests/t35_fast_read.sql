-- The address procedure's fast path and the single-object reads: the parts
-- table kept by the triggers, the reading of identifiers, the address text
-- against the general formatter, and the activation check made inside the
-- reads' own queries.
SELECT plan(25);

-- before activation every read refuses with 42501, also with a token the
-- client set itself: nothing is returned as "not found"
DO $$ BEGIN PERFORM set_config('zel.approle_token', 'guess', false); END $$;
SELECT throws_ok(q, '42501', NULL, 'refused before activation: ' || q)
  FROM (VALUES ($$SELECT * FROM zel.adrGetElemAdr(id_elemadr => 11)$$),
               ($$SELECT * FROM zel.adrGetOnlyExtHome(id_elemadr => 31)$$),
               ($$SELECT * FROM zel.adrCheckLevelAdr(codeup => 'c643r34t001')$$),
               ($$SELECT * FROM zel.adrGetFastAddress2(a_ident => 'c643r34t001s0001h0000001i004', fmtstring => '%ci2')$$),
               ($$SELECT * FROM zel.adrGetFastAddress2(a_ident => 'c999i004', fmtstring => '%ci2')$$)) t(q);
DO $$ BEGIN PERFORM set_config('zel.approle_token', '', false); END $$;
SELECT lives_ok($$SELECT * FROM zel.sp_setapprole(name1 => 'WorkGroup', name2 => 'Wq4tNo8Ld', encrypt => 'none', fcreatecookie => true)$$, 'activated');
SELECT is((SELECT count(*) FROM zel.adrGetElemAdr(id_elemadr => 99999)), 0::bigint, 'once active, an unknown id is simply not found');
SELECT is((SELECT count(*) FROM zel.adrGetOnlyExtHome(id_elemadr => 11)), 0::bigint, 'a street has no house data (no error)');

-- the parts table is what its definition gives
CREATE FUNCTION pg_temp.fmt_diff() RETURNS bigint LANGUAGE sql AS $$
  SELECT count(*) FROM ((SELECT * FROM adr.elem_fmt EXCEPT ALL SELECT * FROM adr.elem_fmt_src)
                        UNION ALL (SELECT * FROM adr.elem_fmt_src EXCEPT ALL SELECT * FROM adr.elem_fmt)) d
$$;
SELECT is(pg_temp.fmt_diff(), 0::bigint, 'parts of the loaded registry');
SELECT is((SELECT count(*) FROM adr.elem_fmt), (SELECT count(*) FROM adr.elem), 'one part per element');

-- ... and stays so through the writes of the clerks
SELECT lives_ok($$
  SELECT * FROM zel.adrUpdStreet(opkod => 1, id_elemadr => 11, act => 0, prefix => '1-я', exchstr => 'Большая', exch => 1, spravka => '');
  SELECT * FROM zel.adrUpdHome(opkod => 1, id_elemadr => 32, literatype => 0, litera => 'В', buildtype => 2, building => '4', zipcode => '400099', act => 0);
  SELECT * FROM zel.adrUpdCity(opkod => 1, id_elemadr => 3, concernment => 30);
  SELECT * FROM zel.adrUpdElemAdr(opkod => 1, id_elemadr => 12, id_level => 70, codeup => 'c643r34t001', codeadr => 's0002',
                                  naim => 'Поперечная', id_attr => 128);
  SELECT * FROM zel.adrUpdAttribute(opkod => 1, id_attr => 26, naim => 'дом', fullnaim => 'дом', showmode => 1,
                                    naim1 => 'д', naim2 => 'дом', levels => 2);
  SELECT * FROM zel.adrUpdElemAdr(opkod => 0, id_level => 80, codeup => 'c643r34t001s0004', naim => '9', id_attr => 27);
  SELECT * FROM zel.adrUpdElemAdr(opkod => 2, id_elemadr => 36)
$$, 'street data, house data, a city, a renamed street, an attribute, a new and a deleted house');
SELECT is(pg_temp.fmt_diff(), 0::bigint, 'parts after the writes');
SELECT is((SELECT (fmt).attr_naim FROM adr.elem_fmt WHERE id_elemadr = 31), 'дом', 'a changed attribute reaches the parts of its elements');
SELECT is((SELECT count(*) FROM adr.elem_fmt WHERE id_elemadr = 36), 0::bigint, 'a deleted element has no part');
SELECT lives_ok($$SELECT adr.elem_fmt_rebuild()$$, 'rebuild');
SELECT is(pg_temp.fmt_diff(), 0::bigint, 'parts after a rebuild');

-- identifiers: the array readings agree with the reading by rows
CREATE TEMP TABLE ids AS
  SELECT adr.full_adrid(e.codeup || e.codeadr) AS a FROM adr.elem e
  UNION SELECT replace(adr.full_adrid(e.codeup || e.codeadr), 'i', 'f00012i') FROM adr.elem e WHERE e.id_level = 80
  UNION SELECT x FROM unnest(ARRAY['', 'c643i004', 'r34c643t001i004', 'c643r34t001s0001h0000001iab4', 'c643r34t001s0001f00003i004',
                                   'xyz', 'c6i', 'ic643', 'c643r34t001d02d01s0001i004', 'c643r34t001sh0000001i004',
                                   '643' || '34' || '000' || '001' || '00' || '000' || '0001' || '0000003' || '00' || '3',
                                   '643' || '34' || '000' || '001' || '02' || '000' || '0001' || '0000003' || '00' || '3' || '00012',
                                   'ZZZ' || '34' || '000' || '001' || '00' || '000' || '0001' || '0000003' || '00' || '3',
                                   '643' || '34' || '000' || '001' || '00' || '000' || '0001' || '0000003' || '00' || '2',
                                   'ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ3ZZZZZ', '00000000000000000000000000000300001',
                                   'ё43' || '34' || '000' || '001' || '00' || '000' || '0001' || '00000ё3' || '00' || '3ё',
                                   'с643r34t001i004', 'c643r34t0ё1s0001h00000ё1iё', 'iцc643r', 'c643r34t001s0001h0000001ff',
                                   repeat('i', 35), repeat('ё', 35)]) x;
INSERT INTO ids VALUES (NULL);
CREATE FUNCTION pg_temp.codes_by_rows(a text) RETURNS text[] LANGUAGE sql AS $$
  SELECT ARRAY(SELECT c.codeadr FROM generate_series(10, 90, 10) l
                 LEFT JOIN adr.adrid_codes(a) c ON c.id_level = l ORDER BY l)
$$;
SELECT is((SELECT count(*) FROM ids WHERE adr.adrid_code_array(a) IS DISTINCT FROM pg_temp.codes_by_rows(a)), 0::bigint,
  'adrid_code_array reads every identifier as adrid_codes does');
SELECT is((SELECT count(*) FROM ids WHERE adr.adrid_code_array_sql(a) IS DISTINCT FROM adr.adrid_code_array(a)
                                       OR adr.adrid_chains_sql(adr.adrid_code_array_sql(a))
                                          IS DISTINCT FROM adr.adrid_chains(adr.adrid_code_array(a))), 0::bigint,
  'the readings in use (C or SQL) read every identifier as the SQL ones');
SELECT is((SELECT count(*) FROM ids
            WHERE ARRAY(SELECT f.id_elemadr FROM adr.elem_fmt f
                         WHERE f.chain = ANY (adr.adrid_chains(adr.adrid_code_array(a))) ORDER BY f.id_level)
                  IS DISTINCT FROM
                  ARRAY(SELECT x.id_elemadr FROM adr.adrid_elems(a) x WHERE x.id_elemadr IS NOT NULL ORDER BY x.id_level)),
          0::bigint, 'the chains of an identifier find the elements adrid_elems finds');

-- the address text is that of the general formatter, for every element
CREATE TEMP TABLE fa AS
  SELECT e.id_elemadr, t.tmpl, k.tip, f.*
    FROM adr.elem e
    CROSS JOIN (VALUES ('%zip%ci2%se2%st2%ho2'), ('%co2%re1%ar2%ci3%ra2%se4%st1%ho2'), ('%ci2%nh1%ns1%st5%st2%ho0'), ('')) t(tmpl)
    CROSS JOIN (VALUES (0), (1)) k(tip)
    CROSS JOIN LATERAL zel.adrGetFastAddress2(a_ident => adr.full_adrid(e.codeup || e.codeadr), tipshow => k.tip,
                                              fmtstring => t.tmpl, charsepar => ', ') f;
SELECT is((SELECT count(*) FROM fa), (SELECT count(*) * 8 FROM adr.elem), 'one row per call');
SELECT is((SELECT count(*) FROM fa WHERE "AdrStr" IS DISTINCT FROM left(adr.format_elem(id_elemadr, tmpl, ', ', tip), 250)), 0::bigint,
  'the text of every element is that of the general formatter');
SELECT is((SELECT count(*) FROM fa f JOIN adr.elem e USING (id_elemadr)
            WHERE ARRAY[f.id_country, f.id_region, f.id_area, f.id_city, f.id_settlement, f.id_street, f.id_home]
                  IS DISTINCT FROM
                  ARRAY(SELECT coalesce((SELECT x.id_elemadr FROM adr.adrid_elems(adr.full_adrid(e.codeup || e.codeadr)) x
                                          WHERE x.id_level = l), 0)
                          FROM unnest(ARRAY[10, 20, 30, 40, 60, 70, 80]) l)), 0::bigint,
  'the ids are those of the elements the identifier names');
SELECT is((SELECT row("AdrStr", id_city, id_street, id_home)::text
             FROM zel.adrGetFastAddress2(a_ident => 'c643r34t001s0001h0000001f00007i004', adrout => '/f168;',
                                         fmtstring => '%ci2%st2%ho2%rm2', charsepar => ', ')),
          '("г. Заречный, ул. 1-я Большая Ленина, дом 1, комн. 7",3,11,31)', 'the flat takes the attribute of "/f"');
SELECT is((SELECT "AdrStr" FROM zel.adrGetFastAddress2(a_ident => 'c643r34t001s0001h0000001f00007i004', adrout => '/f 999 ;',
                                                        fmtstring => '%ho2%rm2', charsepar => ', ')),
          'дом 1, 7', 'an unknown flat attribute: the number alone');
SELECT is((SELECT "AdrStr" FROM zel.adrGetFastAddress2(a_ident => 'c643r34t001s0001h0000001f00007i004', adrout => '/fx;',
                                                        fmtstring => '%ho2%rm2', charsepar => ', ')),
          'дом 1, 7', 'a flat attribute that is no number: the number alone');

SELECT * FROM finish();
