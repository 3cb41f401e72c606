-- Saving certificates: annulment of the older ones of the address,
-- registration numbers, sizes, dates, keys that do not exist, references in
-- use, the document size limit.
SELECT plan(12);
\ir session.sql
SELECT is(pg_temp.login('ivanova', 'Опер 1 '), 2, 'operator logged in');

-- a new certificate: number 500, address and history, date, state
CREATE FUNCTION pg_temp.ins(adr text, hist text DEFAULT '', dreg text DEFAULT '01.04.2024', st integer DEFAULT 0)
  RETURNS text LANGUAGE sql AS $$
  SELECT format('SELECT * FROM zel.InsertSprav(a_id => 0, regn => %L, dreg => %L, typespr => 1, a_adrcode => %L, adrstr => %L, annul => %s)',
                '500', dreg, adr, hist, st)
$$;

-- fixture: 9 ул. Ленина 1 (10.01.2024, in force), 10 Ленина 2 (annulled),
-- 11 Ленина 12 (2023, lost relevance), 12 Победы 4 кв. 5 (in force),
-- 100 пр-кт Мира 7 (formerly Ленина 12; in force)
CREATE TEMP TABLE annul_cases (name text, stmt text, want text);
INSERT INTO annul_cases VALUES
  ('same house, other district code and service characters',
   pg_temp.ins('c643r34t001d02s0001h0000001i014'), '9=1 10=1 11=2 12=0 100=0 500=0'),
  ('same house, but the new certificate is older',
   pg_temp.ins('c643r34t001s0001h0000001i004', '', '01.06.2023'), '9=0 10=1 11=2 12=0 100=0 500=0'),
  ('new address with its old one in the history: only certificates in force',
   pg_temp.ins('c643r34t001s0004h0000001i004', 'c643r34t001s0001h0000007i004, c643r34t001s0004h0000001i004'),
   '9=0 10=1 11=2 12=0 100=1 500=0'),
  ('a house does not annul the certificates of its flats',
   pg_temp.ins('c643r34t001s0006h0000001i004', 'c643r34t001s0005h0000001i004'), '9=0 10=1 11=2 12=0 100=0 500=0'),
  ('a certificate saved annulled annuls nothing',
   pg_temp.ins('c643r34t001s0001h0000001i004', '', '01.04.2024', 1), '9=0 10=1 11=2 12=0 100=0 500=1'),
  ('the street does not annul its houses',
   pg_temp.ins('c643r34t001d01s0001i004'), '9=0 10=1 11=2 12=0 100=0 500=0'),
  ('saving a certificate again never annuls itself',
   $$SELECT * FROM zel.UpdateSprav(a_id => 1, regn => '9', dreg => '10.01.2024', a_adrcode => 'c643r34t001d01s0001h0000001i004',
                                   adrstr => 'c643r34t001d01s0001h0000001i004', annul => 0)$$, '9=0 10=1 11=2 12=0 100=0'),
  ('an older certificate saved again annuls nothing newer',
   $$SELECT * FROM zel.UpdateSprav(a_id => 4, regn => '11', dreg => '30.12.2023', a_adrcode => 'c643r34t001s0001h0000007i004',
                                   adrstr => 'c643r34t001s0004h0000001i004', annul => 0)$$, '9=0 10=1 11=0 12=0 100=0'),
  ('a newer one saved again annuls the older one of the history',
   $$SELECT * FROM zel.UpdSpravState(id => 4, annul => 0); SELECT * FROM zel.UpdateSprav(a_id => 3, regn => '100', dreg => '20.02.2024',
        a_adrcode => 'c643r34t001s0004h0000001i004', adrstr => 'c643r34t001s0001h0000007i004', annul => 0)$$, '9=0 10=1 11=1 12=0 100=0');
SELECT is(ARRAY(SELECT name || ': ' || pg_temp.states_after(stmt) FROM annul_cases ORDER BY name),
          ARRAY(SELECT name || ': ' || want FROM annul_cases ORDER BY name), 'annulment on save');
SELECT is((SELECT "Annulled" FROM zel.InsertSprav(a_id => 0, regn => '501', dreg => '02.04.2024', a_adrcode => 'c643r34t001s0001h0000001i004')),
          1, 'the save tells how many it annulled');

-- registration numbers: digits only, 1 .. 2^31-1, unique
CREATE TEMP TABLE numbers (regn text, want text);
INSERT INTO numbers VALUES ('777', 'ok'), (' 0778 ', 'ok'), ('A15', '22023'), ('12-3', '22023'), ('1e3', '22023'),
  ('١٢', '22023'), ('2147483647', 'ok'), ('2147483648', '22003'), ('99999999999999999999', '22003'), ('0', '22003'),
  ('', '23502'), (NULL, '23502'), ('9', '23505'), ('0009', '23505');
SELECT is(ARRAY(SELECT coalesce(regn, 'Null') || ' ' || pg_temp.tried(format('SELECT * FROM zel.InsertSprav(a_id => 0, regn => %L, a_adrcode => ''c643r34t001s0001h0000003i004'')', regn)) FROM numbers ORDER BY 1),
          ARRAY(SELECT coalesce(regn, 'Null') || ' ' || want FROM numbers ORDER BY 1), 'registration numbers');
SELECT is((SELECT "regN" FROM zel.DetermineSprRegID()), 502, 'the proposed number follows the highest one numerically (not as text)');

-- sizes: a text one character over its column is refused, never cut
CREATE TEMP TABLE sizes (field text, len integer, want text);
INSERT INTO sizes VALUES ('a_adrstr', 500, 'ok'), ('a_adrstr', 501, '22001'), ('a_whomto', 200, 'ok'), ('a_whomto', 201, '22001'),
  ('a_kadastr', 51, '22001'), ('a_adrcode', 101, '22001'), ('a_reason', 751, '22001'), ('a_prevadr', 301, '22001');
SELECT is(ARRAY(SELECT field || ' ' || len || ' ' || pg_temp.tried(format('SELECT * FROM zel.InsertSprav(a_id => 0, regn => ''600'', %I => %L)',
                                                                    field, repeat('ж', len))) FROM sizes ORDER BY 1),
          ARRAY(SELECT field || ' ' || len || ' ' || want FROM sizes ORDER BY 1), 'texts longer than their column are refused');
CREATE TEMP TABLE saved AS SELECT a_id FROM zel.InsertSprav(a_id => 0, regn => '601', a_adrstr => repeat('ж', 500));
SELECT is((SELECT length(a_adrstr) FROM zel.GetSpravka(a_id => (SELECT a_id FROM saved))), 500, 'a text of the full size is stored whole');

-- dates: issue and payment dates only with their flags; bad dates refused
INSERT INTO saved SELECT a_id FROM zel.InsertSprav(a_id => 0, regn => '602', a_finished => 0, a_went => '05.04.2024', a_payed => 1,
                                                 a_paydate => '06.04.2024', a_come => '', dreg => NULL);
SELECT is((SELECT ARRAY[g.a_went::text, g.a_paydate::text, g.a_come::text]
             FROM zel.GetSpravka(a_id => (SELECT max(a_id) FROM saved)) g),
          ARRAY[NULL, '2024-04-06', NULL], 'an issue date without the issued flag is not stored; an empty date stays empty');
SELECT is(ARRAY[pg_temp.tried($$SELECT * FROM zel.InsertSprav(a_id => 0, regn => '603', dreg => '31.02.2024')$$),
                pg_temp.tried($$SELECT * FROM zel.InsertSprav(a_id => 0, regn => '603', dreg => '2024-04-01')$$),
                pg_temp.tried($$SELECT * FROM zel.UpdateSpec(a_id => 2, a_finished => 0, a_went => '01.04.2024', a_payed => 0, a_paydate => '01.04.2024')$$)],
          ARRAY['22008', '22007', 'ok'], 'dates: impossible or in another form refused');

-- writes to keys that do not exist are refused, never reported as done
SELECT is(ARRAY(SELECT pg_temp.tried(s) FROM unnest(ARRAY[
    $$SELECT * FROM zel.UpdateSprav(a_id => 999, regn => '999')$$,
    $$SELECT * FROM zel.UpdateSpec(a_id => 999)$$,
    $$SELECT * FROM zel.UpdSpravState(id => 999, annul => 1)$$,
    $$SELECT * FROM zel.DelDocument(id_document => 999)$$,
    $$SELECT * FROM zel.UpdDocument(id_spravka => 999, docname => 'a.txt', doc => '\x00'::bytea)$$,
    $$SELECT * FROM zel.UpdSpravTypeDoc(id => 999, naim => 'x', isedit => 1)$$,
    $$SELECT * FROM zel.UpdSpravTypeDoc(id => 999, naim => '', isedit => 2)$$,
    $$SELECT * FROM zel.AddPrichina(id_pr => 999, name_pr => 'x')$$,
    $$SELECT * FROM zel.UpdOrg(id => 999, naim => 'x', isedit => 1)$$,
    $$SELECT * FROM zel.UpdIAR(id => 999, isedit => 2)$$]) s),
  ARRAY['P0002', 'P0002', 'P0002', 'P0002', 'P0002', 'P0002', 'P0002', 'P0002', 'P0002', 'P0002'], 'missing keys are refused');

-- entries in use; the document size limit
SELECT is(pg_temp.login('admin', 'Adm1nSpr'), 1, 'administrator');
SELECT is(ARRAY[pg_temp.tried($$SELECT * FROM zel.UpdSpravTypeSpr(id => 1, naim => '', isedit => 2)$$),
                pg_temp.tried($$SELECT * FROM zel.UpdKategory(id => 1, naim => '', isedit => 2)$$),
                pg_temp.tried($$SELECT * FROM zel.DelUser(id => 2)$$),
                pg_temp.tried($$SELECT * FROM zel.DelUser(id => 1)$$),
                (SELECT id::text FROM zel.UpdObj(id => 1, naim => '', isedit => 0, visible => true)),
                (SELECT id::text FROM zel.UpdObj(id => 2, naim => '', isedit => 0, visible => true)),
                (SELECT id::text FROM zel.UpdObj(id => 0, naim => ' жилой дом ', isedit => 1, visible => true)),
                pg_temp.tried($$SELECT * FROM zel.UpdDocument(id_spravka => 1, docname => 'скан.tif', doc => convert_to(repeat('a', 60 * 1024 * 1024), 'UTF8'))$$)],
          ARRAY['23503', '23503', '23503', '23503', '0', '0', '0', '54000'],
          'deleting entries in use is refused; duplicate object name; 60 MB document over the 50 MB limit');
SELECT * FROM finish();
