-- The formatter in use (adr.format_address: C when the server has the
-- registry's library, else the plpgsql one) gives the text of the plpgsql
-- formatter for the shared cases and for many more made from them.
SELECT plan(5);
SELECT diag('adr.format_address is the ' || adr.formatter_kind() || ' formatter');

\ir fmt_part.sql
CREATE TEMP TABLE p (name text PRIMARY KEY, e adr.fmt_elem);
INSERT INTO p VALUES
  ('country', pg_temp.part(10, 'Россия', 'c643', '', 'страна', 0)),
  ('region',  pg_temp.part(20, 'Волгоградская', 'r34', 'обл.', 'область', 2)),
  ('area',    pg_temp.part(30, 'Степной', 'a001', 'р-н', 'район', 2)),
  ('city',    pg_temp.part(40, 'Заречный', 't001', 'г.', 'город', 1)),
  ('city20',  pg_temp.part(40, 'Заречный', 't001', 'г.', 'город', 1, conc => 20)),
  ('city30',  pg_temp.part(40, 'Заречный', 't001', 'г.', 'город', 1, conc => 30)),
  ('rajon',   pg_temp.part(50, 'Центральный', 'd01', 'р-н', 'район', 2)),
  ('settl',   pg_temp.part(60, 'Лесной', 'v001', 'пос.', 'поселок', 1, prefix => 'Новый', exch => ' ')),
  ('street',  pg_temp.part(70, 'Ленина', 's0001', 'ул.', 'улица', 1)),
  ('street_blank', pg_temp.part(70, '   ', 's0001', 'ул.', 'улица', 1)),
  ('street_tab', pg_temp.part(70, E'\t', 's0001', 'ул.', 'улица', 1)),
  ('street_noattr', pg_temp.part(70, 'Ленина', 's0001', '  ', '  ', 1)),
  ('street_nullattr', ROW(70, 'Ленина', 's0001', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)::adr.fmt_elem),
  ('street_mode3', pg_temp.part(70, 'Ленина', 's0001', 'ул.', 'улица', 3)),
  ('street_mode2', pg_temp.part(70, 'Ленина', 's0001', ' ул. ', ' улица ', 2)),
  ('street_prefix', pg_temp.part(70, 'Ленина', 's0001', 'ул.', 'улица', 1, prefix => '2-я', exch => 'Малая')),
  ('house',   pg_temp.part(80, '5', 'h0000001', 'д.', 'дом', 1, lit => 'А', lt => 1, bld => '2', bt => 1, zip => '123456')),
  ('house_frac', pg_temp.part(80, '5', 'h0000001', 'д.', 'дом', 1, lit => '1', lt => 2, bld => '2', bt => 2, zip => '123456')),
  ('house_lt0', pg_temp.part(80, '5', 'h0000001', 'д.', 'дом', 1, lit => 'Ё', lt => 0, zip => '123456')),
  ('house_nonum', pg_temp.part(80, '  ', 'h0000001', 'д.', 'дом', 1, lit => 'Б', lt => 1)),
  ('house_bld', pg_temp.part(80, '7', 'h0000002', 'д.', 'дом', 1, bld => '3', bt => 3)),
  ('house_bld9', pg_temp.part(80, '7', 'h0000002', 'д.', 'дом', 1, lit => 'x', lt => 7, bld => '3', bt => 9)),
  ('house_nozip', pg_temp.part(80, '7', 'h0000002', 'д.', 'дом', 1, zip => '  ')),
  ('house_null', ROW(80, '9', 'h0000009', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'в', NULL, '1', NULL, '400000', NULL)::adr.fmt_elem),
  ('flat',    pg_temp.part(90, '12', 'f00012', 'кв.', 'квартира', 1)),
  ('flat_blank', pg_temp.part(90, '', '', 'кв.', 'квартира', 1)),
  ('odd_level', pg_temp.part(45, 'Нигде', 'x', 'x', 'x', 1));

CREATE TEMP TABLE sets (parts text[]);
INSERT INTO sets VALUES
  ('{city,street,house}'), ('{region,city20,street_prefix,house_frac,flat}'), ('{country,region,area,city30,rajon,settl,street,house,flat}'),
  ('{city,street_blank,house_nonum}'), ('{street,house_nonum}'), ('{city,street_tab,house_lt0}'), ('{street_noattr,house_bld,flat_blank}'),
  ('{street_nullattr,house_null}'), ('{street_mode3,house_nozip}'), ('{street_mode2,house_bld9}'), ('{}'), ('{odd_level,city}'),
  ('{city,city20,street,street_blank}');
CREATE TEMP TABLE tmpls (t text);
INSERT INTO tmpls VALUES
  ('%zip%ci2%st2%ho2'), ('%zip%co2%re2%ar2%ci2%ra2%se2%st2%ho2%rm2'), ('%co1%re1%ar1%ci1%ra1%se1%st1%ho1%rm1'),
  ('%ci3%st4%ho3%rm4'), ('%ci0%st9%hox%rmа'), ('%st5%st2%st5%ho5'), ('%ci2%nh1%ns1%st2'), ('%ci2%ns1%st2%ns1'), ('%ns1%ci2'),
  ('Адрес: %ci2 — %st2; %ho2.'), ('ab%qq1cd'), ('%qq1%ci2%c'), ('%'), ('%%ci2'), ('%c%i2'), ('%ци2%st2'), (''), (NULL),
  ('%zip%ho2%zip'), ('%ho2%ho2'), ('%rm2%st2'), (E'%ci2\r\n'), (E'%ci2%nh1'), ('x' || repeat('%st2', 70) || 'tail');

CREATE TEMP TABLE cmp AS
  SELECT s.parts, t.t, sep, ft, dflt, mode, sa,
         adr.format_address(t.t, sep, ft, ARRAY(SELECT p.e FROM unnest(s.parts) n JOIN p ON p.name = n), dflt, mode, sa) AS got,
         adr.format_address_sql(t.t, sep, ft, ARRAY(SELECT p.e FROM unnest(s.parts) n JOIN p ON p.name = n), dflt, mode, sa) AS want
    FROM sets s, tmpls t,
         unnest(ARRAY[', ', '/', '', NULL, ' ;; ']) sep, unnest(ARRAY[0, 1, NULL]) ft,
         unnest(ARRAY['', 'c643r34t001i004', 'c643r34a001t002v001s0001h0000001i004', NULL]) dflt,
         unnest(ARRAY[3, 0, 1, 2, NULL]) mode, unnest(ARRAY[' ', '', NULL, ' - ']) sa;
SELECT cmp_ok((SELECT count(*) FROM cmp), '>', 100000::bigint, 'many combinations');
SELECT is((SELECT count(*) FROM cmp WHERE got IS DISTINCT FROM want), 0::bigint, 'the same text for every combination');
SELECT is((SELECT count(*) FROM cmp WHERE got IS NULL), (SELECT count(*) FROM cmp WHERE want IS NULL), 'Null where the plpgsql formatter gives Null');
SELECT is(adr.format_address('%ci2', ', ', 0, NULL), adr.format_address_sql('%ci2', ', ', 0, NULL), 'no parts at all');
SELECT is(adr.format_address('%ci2', ', ', 0, ARRAY[NULL::adr.fmt_elem, (SELECT e FROM p WHERE name = 'city')]),
          'г. Заречный', 'a Null part is skipped');
SELECT * FROM finish();
