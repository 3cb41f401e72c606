-- The registry behind the certificate database: the link's formatted texts
-- equal the registry's own formatter; both databases read identifiers
-- alike; the register's filters; certificates of an address through the
-- registry's history; the statement's counters; counts per district.
SELECT plan(13);
\ir session.sql
SELECT is(pg_temp.login('kons', 'Kons-2'), 3, 'a consultant reads');

-- the registry of the link, reached here as its own client would
SELECT ext.dblink_connect('reg', format('host=%s port=%s dbname=%s user=zelClient password=Wq4tNo8Ld',
         (SELECT option_value FROM pg_options_to_table((SELECT srvoptions FROM pg_foreign_server WHERE srvname = 'registry')) WHERE option_name = 'host'),
         (SELECT option_value FROM pg_options_to_table((SELECT srvoptions FROM pg_foreign_server WHERE srvname = 'registry')) WHERE option_name = 'port'),
         (SELECT option_value FROM pg_options_to_table((SELECT srvoptions FROM pg_foreign_server WHERE srvname = 'registry')) WHERE option_name = 'dbname')));
SELECT * FROM ext.dblink('reg', $$SELECT length(cookie) FROM zel.sp_setapprole(name1 => 'WorkGroup', name2 => 'Wq4tNo8Ld', encrypt => 'none', fcreatecookie => true)$$) AS t(n integer);

-- every element of the registry fixture, a flat, odd district codes and service characters
CREATE TEMP TABLE ids (a text);
INSERT INTO ids SELECT unnest(ARRAY[
  'c643i004', 'c643r34i004', 'c643r34t001i004', 'c643r34t002i004', 'c643r34t001d01i004', 'c643r34t001d02i004',
  'c643r34t001d01v001i004', 'c643r34t001s0001i004', 'c643r34t001d02s0002i004', 'c643r34t001s0003i004',
  'c643r34t001d01s0004i004', 'c643r34t001s0005i004', 'c643r34t001d01s0006i004', 'c643r34t001s0007i004',
  'c643r34t001s0008i004', 'c643r34t001s0009i004', 'c643r34t001s0010i004', 'c643r34t001d01v001s0001i004',
  'c643r34t001d01s0001h0000001i004', 'c643r34t001d02s0001h0000002i004', 'c643r34t001s0001h0000003i004',
  'c643r34t001s0001h0000004i004', 'c643r34t001s0001h0000005i004', 'c643r34t001s0001h0000006i004',
  'c643r34t001s0001h0000007i004', 'c643r34t001d01s0004h0000001i004', 'c643r34t001s0005h0000001i004',
  'c643r34t001d01s0006h0000001i004', 'c643r34t001d01v001s0001h0000001i004',
  'c643r34t001s0001h0000003f00012i004', 'c643r34t001d02s0001h0000001i014', 'c643r34t001s0099i004',
  'c643r34t001s0001h0000002i004', 'c643r34t001s0006h0000001f00005i004', 'c643r34t001s0004h0000001i004']);
CREATE TEMP TABLE tmpl (t text, s text);
INSERT INTO tmpl VALUES ('%ci2%se2%st2%ho2%rm2', ', '), ('%zip%ci2%se2%st2%ho2', ', '), ('%ar0%ra0', ', '),
  ('%co2%re2%ar2%ci2%ra0', ' / '), ('%st1%ho1%rm1', '');
CREATE TEMP TABLE theirs AS
  SELECT * FROM ext.dblink('reg', format($$
    SELECT i.a, m.t, m.s, f."AdrStr"
      FROM unnest(%L::text[]) i(a) CROSS JOIN unnest(%L::text[], %L::text[]) m(t, s)
      CROSS JOIN LATERAL zel.adrGetFastAddress2(a_ident => i.a, tipshow => 1, fmtstring => m.t, charsepar => m.s) f$$,
    (SELECT array_agg(a) FROM ids), (SELECT array_agg(t) FROM tmpl), (SELECT array_agg(s) FROM tmpl))) AS t(a text, t text, s text, txt text);
-- (the link is the procedures' owner's)
CREATE TEMP TABLE ours (a text, t text, s text, txt text);
CREATE TEMP TABLE odd (a text);
CREATE TEMP TABLE odd_registry (n integer, t text);
GRANT SELECT ON ids, tmpl, odd TO spr_owner;
GRANT INSERT ON ours, odd_registry TO spr_owner;
SET ROLE spr_owner;
INSERT INTO ours
  SELECT f.adrcode AS a, m.t, m.s, f.adrstr AS txt FROM tmpl m CROSS JOIN LATERAL spr.registry_format((SELECT array_agg(a) FROM ids), m.t, m.s) f;
RESET ROLE;
SELECT is((SELECT count(*) FROM theirs), (SELECT count(*) FROM ids) * 5, 'the registry formatted every identifier');
SELECT is(ARRAY(SELECT row(o.a, o.t, o.txt)::text FROM ours o ORDER BY 1),
          ARRAY(SELECT row(r.a, r.t, r.txt)::text FROM theirs r ORDER BY 1),
          'the link gives the registry formatter''s text for every identifier and template');

-- the register shows the registry's text for the desk's template
SELECT is(ARRAY(SELECT v.a_adrstr FROM zel.ViewSprav(formatadr => '%ci2%se2%st2%ho2%rm2', chars => ', ') v ORDER BY v.a_regid),
          ARRAY(SELECT r.txt FROM spr.spravka s JOIN theirs r ON r.a = s.a_adrcode AND r.t = '%ci2%se2%st2%ho2%rm2'
                 ORDER BY s.a_regid),
          'register rows carry the registry''s formatted address');

-- one reading of identifiers in both databases
INSERT INTO odd SELECT a FROM ids;
INSERT INTO odd VALUES ('c643r34t001d01s0012h0000005f00012i004'), (''), ('i004'), ('64334001010010012000000500300012'),
  ('64334001ZZ0010012000000500300000'), ('c643 r34 t001i'), ($$c643r34t001'; DROP TABLE x; --i004$$), ('с643r34i004'),
  ('c643r34t001___s0012%'), ('sssss'), ('c6'), ('c643r34t001s0001h0000003f00012i004extra');
SET ROLE spr_owner;
INSERT INTO odd_registry SELECT r.n, r.t FROM spr.link_rows('SELECT n, codes::text FROM spr_link.code_arrays('
  || spr.link_request(jsonb_build_object('a', (SELECT jsonb_agg(a ORDER BY a) FROM odd))) || ')') r;
RESET ROLE;
SELECT is(ARRAY(SELECT (spr.adrid_code_array(o.a))::text FROM unnest(ARRAY(SELECT a FROM odd ORDER BY a)) WITH ORDINALITY o(a, n) ORDER BY n),
          ARRAY(SELECT r.t FROM odd_registry r ORDER BY r.n),
          'the certificate database reads identifiers as the registry does');

-- filters of the register, as the desk fills them (fixture: 9 Ленина 1,
-- 10 Ленина 2 annulled, 11 Ленина 12 lost relevance, 12 Победы 4 кв. 5,
-- 100 пр-кт Мира 7)
CREATE TEMP TABLE filters (name text, args text, want integer[]);
INSERT INTO filters VALUES
  ('nothing set', $$nstart => 0, nend => 0, datestart => '01.01.1900', dateend => '01.01.1900', a_went1 => '01.01.1900', a_went2 => '01.01.1900', is_r => false$$, '{9,10,11,12,100}'),
  ('numbers 10..99 in numeric order', $$nstart => 10, nend => 99$$, '{10,11,12}'),
  ('numbers up to 11', $$nstart => 0, nend => 11$$, '{9,10,11}'),
  ('registration dates of February', $$datestart => '01.02.2024', dateend => '29.02.2024'$$, '{10,100}'),
  ('registration dates up to 2023', $$datestart => '01.01.1900', dateend => '31.12.2023'$$, '{11}'),
  ('issued in January', $$a_went1 => '01.01.2024', a_went2 => '31.01.2024'$$, '{9,11}'),
  ('recipient, any letter case', $$whomto => 'ромашка'$$, '{9}'),
  ('recipient with % and _ as characters', $$whomto => '100%_'$$, '{9}'),
  ('recipient % alone', $$whomto => '%'$$, '{9}'),
  ('recipient with a quote', $$whomto => 'o''brien'$$, '{12}'),
  ('recipient, е for ё', $$whomto => 'иванов петр'$$, '{10}'),
  ('previous address', $$prevadr => 'СТАЛИНА'$$, '{9}'),
  ('object', $$objecttype => 'магазин'$$, '{100}'),
  ('usage goal in the object filter', $$objecttype => 'Коммерческое использование'$$, '{10,100}'),
  ('cadastral number', $$knumber => '000101'$$, '{9}'),
  ('in force', $$isannul => 1$$, '{9,12,100}'),
  ('annulled or no longer relevant', $$isannul => 0$$, '{10,11}'),
  ('district d01', $$id_raicity => 'c643r34t001d01i004'$$, '{9,11,100}'),
  ('district d02', $$id_raicity => 'c643r34t001d02i004'$$, '{10}'),
  ('all districts', $$id_raicity => ''$$, '{9,10,11,12,100}'),
  ('a house: its identifier without the tail', $$address => 'c643r34t001d01s0001h0000001'$$, '{9}'),
  ('a street mask selects its houses', $$address => 'c643r34t001___s0001%'$$, '{9,10,11}'),
  ('a house and its history', $$address => 'c643r34t001s0001h0000007|c643r34t001___s0004h0000001%'$$, '{11,100}'),
  ('a house mask selects its flats', $$address => 'c643r34t001s0006h0000001%'$$, '{12}'),
  ('a city selects everything in it', $$address => 'c643r34t001%'$$, '{9,10,11,12,100}'),
  ('another city', $$address => 'c643r34t002%'$$, '{}'),
  ('SQL in a pattern is a value', $$address => 'x''; DELETE FROM spr.spravka; --|'$$, '{}'),
  ('in force on a street', $$isannul => 1, address => 'c643r34t001___s0001%'$$, '{9}');
SELECT is(ARRAY(SELECT name || ': ' || pg_temp.regids(args)::text FROM filters ORDER BY name),
          ARRAY(SELECT name || ': ' || want::text FROM filters ORDER BY name), 'register filters');
SELECT is((SELECT count(*) FROM spr.spravka), 5::bigint, 'nothing was deleted by a pattern');
SELECT is(ARRAY[ARRAY(SELECT a_regid FROM zel.ViewSprav(is_r => false)), ARRAY(SELECT a_regid FROM zel.ViewSprav(is_r => true)),
                ARRAY(SELECT a_regid FROM zel.ViewSprav_1(is_r => true, a_went1 => '01.01.1900'))],
          ARRAY[ARRAY[100, 12, 11, 10, 9], ARRAY[100, 9, 11, 10, 12], ARRAY[100, 9, 11, 10, 12]],
          'order: by number, highest first; for notices by district, then address (ViewSprav_1 the same)');

-- certificates of an address through the registry's history
SELECT is(ARRAY(SELECT a_regid FROM zel.ViewSprav_Adr(address => 'c643r34t001s0004h0000001i004', id => 3, vczelconnstr => 'Password=x')),
          '{11}', 'other certificates of пр-кт Мира 7 include those of its former address ул. Ленина 12');
SELECT is(ARRAY(SELECT "Address" || '=' || a_regid FROM zel.CheckHome(address => 'c643r34t001s0001h0000001i004, c643r34t001s0004h0000001i004|c643r34t001s0001h0000002i004 c643r34t001s0001h0000005i004')),
          ARRAY['c643r34t001s0001h0000001i004=9', 'c643r34t001s0001h0000002i004=10', 'c643r34t001s0004h0000001i004=11', 'c643r34t001s0004h0000001i004=100'],
          'houses of a street in one call, readdressed ones with their history');
SELECT is(ARRAY[(SELECT a_id FROM zel.GetSpravByAdr(a_id => 0, a_adrcode => 'c643r34t001d01s0004h0000001i004')),
                (SELECT a_id FROM zel.GetSpravByAdr(a_id => 3, a_adrcode => 'c643r34t001s0004h0000001i004')),
                (SELECT a_id FROM zel.GetSpravByAdr(a_id => 0, a_adrcode => 'c643r34t001s0001h0000003i004'))],
          ARRAY[3, 4, 0], 'earlier certificate of an address: newest in force first, then through the history; 0 when none');

-- the statement: counters for legal entities (with sole traders) and natural persons
CREATE FUNCTION pg_temp.stmt(d1 text, d2 text, u integer, p integer, f integer DEFAULT 0, pd integer DEFAULT 0) RETURNS text LANGUAGE sql AS $$
  SELECT string_agg(coalesce(a_regid::text, '-'), ',' ORDER BY a_regid) || ' | ' ||
         min(sprjur) || ' ' || min(sprph) || ' ' || min(totaljur) || ' ' || min(totalph) || ' ' || min(iar) || ' ' || min(totaliar)
    FROM zel.SprRepDone1(start_date => d1, end_date => d2, n_user => u, vczelconnstr => NULL, period => p, finish => f, payed => pd)
$$;
SELECT is(ARRAY[pg_temp.stmt('01.01.2024', '31.03.2024', 0, 0), pg_temp.stmt('01.02.2024', '29.02.2024', 0, 0),
                pg_temp.stmt('01.01.2024', '31.01.2024', 0, 1), pg_temp.stmt('01.01.2024', '31.03.2024', 4, 0),
                pg_temp.stmt('01.01.2024', '31.03.2024', 0, 0, 2, 0), pg_temp.stmt('01.01.2020', '31.12.2020', 0, 0)],
          ARRAY['9,10,12,100 | 2 2 2 2 3 3', '10,100 | 1 1 2 1 0 1', '9,11 | 1 1 1 1 1 1', '10,12 | 0 2 0 2 1 1',
                '9,100 | 2 0 2 0 3 3', '- | 0 0 0 0 0 0'],
          'statement rows and counters (period, executor, issued, running totals since January)');
SELECT is(ARRAY(SELECT coalesce(a_raionadmcode, '-') || '=' || "Quantity" FROM zel.ViewQuantSprav(datebeg => '2024-01-01', dateend => '2024-12-31')),
          ARRAY['c643r34t001d01i004=2', 'c643r34t001d02i004=1', '-=1'], 'certificates per district');
SELECT * FROM finish();
