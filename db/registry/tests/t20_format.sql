-- The template language of addresses: the same template and data give the
-- same text as the library's formatter (worked example and its variants).
SELECT plan(34);
SELECT lives_ok($$SELECT * FROM zel.sp_setapprole(name1 => 'WorkGroup', name2 => 'Wq4tNo8Ld', encrypt => 'none', fcreatecookie => true)$$, 'activated');

\ir fmt_part.sql

CREATE TEMP TABLE p (name text PRIMARY KEY, e adr.fmt_elem);
INSERT INTO p VALUES
  ('region',  pg_temp.part(20, 'Волгоградская', 'r34', 'обл.', 'область', 2)),
  ('city',    pg_temp.part(40, 'Заречный', 't001', 'г.', 'город', 1)),
  ('city20',  pg_temp.part(40, 'Заречный', 't001', 'г.', 'город', 1, conc => 20)),
  ('street',  pg_temp.part(70, 'Ленина', 's0001', 'ул.', 'улица', 1)),
  ('street_blank', pg_temp.part(70, '   ', 's0001', 'ул.', 'улица', 1)),
  ('street_noattr', pg_temp.part(70, 'Ленина', 's0001', '  ', '  ', 1)),
  ('street_mode3', pg_temp.part(70, 'Ленина', 's0001', 'ул.', 'улица', 3)),
  ('street_prefix', pg_temp.part(70, 'Ленина', 's0001', 'ул.', 'улица', 1, prefix => '2-я', exch => 'Малая')),
  ('house',   pg_temp.part(80, '5', 'h0000001', 'д.', 'дом', 1, lit => 'А', lt => 1, bld => '2', bt => 1, zip => '123456')),
  ('house_frac', pg_temp.part(80, '5', 'h0000001', 'д.', 'дом', 1, lit => '1', lt => 2, bld => '2', bt => 1, zip => '123456')),
  ('house_lt0', pg_temp.part(80, '5', 'h0000001', 'д.', 'дом', 1, lit => 'А', lt => 0, zip => '123456')),
  ('house_nonum', pg_temp.part(80, '  ', 'h0000001', 'д.', 'дом', 1, lit => 'Б', lt => 1)),
  ('house_bld', pg_temp.part(80, '7', 'h0000002', 'д.', 'дом', 1, bld => '3', bt => 3)),
  ('house_nozip', pg_temp.part(80, '7', 'h0000002', 'д.', 'дом', 1, zip => '  ')),
  ('flat',    pg_temp.part(90, '12', 'f00012', 'кв.', 'квартира', 1)),
  ('flat_blank', pg_temp.part(90, '', '', 'кв.', 'квартира', 1));

CREATE FUNCTION pg_temp.f(tmpl text, parts text[], separ text DEFAULT ', ', ftype int DEFAULT 0,
    dflt text DEFAULT '', mode int DEFAULT 3, sepattr text DEFAULT ' ') RETURNS text LANGUAGE sql AS $$
  SELECT adr.format_address(tmpl, separ, ftype, ARRAY(SELECT p.e FROM unnest(parts) n JOIN p ON p.name = n),
                            dflt, mode, sepattr)
$$;

SELECT is(pg_temp.f(t.tmpl, t.parts, t.separ, t.ftype, t.dflt, t.mode), t.expected, t.what)
  FROM (VALUES
  ('worked example', '%zip%ci2%st2%ho2', '{city,street,house}'::text[], ', ', 0, '', 3,
     '123456, г. Заречный, ул. Ленина, д. 5 а, корп. 2'),
  ('default address leaves out the city', '%zip%ci2%st2%ho2', '{city,street,house}', ', ', 0, 'c643r34t001i004', 3,
     '123456, ул. Ленина, д. 5 а, корп. 2'),
  ('default address of another city prints it', '%ci2%st2', '{city,street}', ', ', 0, 'c643r34t002i004', 3,
     'г. Заречный, ул. Ленина'),
  ('fraction', '%zip%ci2%st2%ho2', '{city,street,house_frac}', ', ', 0, '', 3,
     '123456, г. Заречный, ул. Ленина, д. 5/1, корп. 2'),
  ('%nh breaks the line', '%zip%ci2%nh1%st2%ho2', '{city,street,house}', ', ', 0, '', 3,
     E'123456, г. Заречный, \r\nул. Ленина, д. 5 а, корп. 2'),
  ('concernment hides the region', '%re2%ci2', '{region,city20}', ', ', 0, '', 3, 'г. Заречный'),
  ('full form writes the region', '%re2%ci2', '{region,city20}', ', ', 1, '', 3, 'Волгоградская обл., г. Заречный'),
  ('attribute after the name', '%re2%ci2', '{region,city}', ', ', 0, '', 3, 'Волгоградская обл., г. Заречный'),
  ('blank name writes nothing', '%ci2%st2', '{city,street_blank}', ', ', 0, '', 3, 'г. Заречный'),
  ('blank attribute: the name alone', '%ci2%st2', '{city,street_noattr}', ', ', 0, '', 3, 'г. Заречный, Ленина'),
  ('mode 3 on address and attribute leaves the part out', '%ci2%st2', '{city,street_mode3}', ', ', 0, '', 3, 'г. Заречный'),
  ('prefix and exchange text', '%st2', '{street_prefix}', ', ', 0, '', 3, 'ул. 2-я Малая Ленина'),
  ('litera of no type loses the separator', '%ho2%zip', '{house_lt0}', ', ', 0, '', 3, 'д. 5123456'),
  ('litera with a blank number drops the previous separator', '%st2%ho2', '{street,house_nonum}', ', ', 0, '', 3, 'ул. Ленина б'),
  ('construction', '%ho2', '{house_bld}', ', ', 0, '', 3, 'д. 7, соор. 3'),
  ('%ns at the start writes nothing', '%ns1%ci2', '{city}', ', ', 0, '', 3, 'г. Заречный'),
  ('%ns right after %nh writes nothing', '%ci2%nh1%ns1%st2', '{city,street}', ', ', 0, '', 3, E'г. Заречный, \r\nул. Ленина'),
  ('%ns after text breaks the line', '%ci2%ns1%st2', '{city,street}', ', ', 0, '', 3, E'г. Заречный, \r\nул. Ленина'),
  ('trailing literal text', '%ci2.', '{city}', ', ', 0, '', 3, 'г. Заречный.'),
  ('separator longer than the text', 'ab%qq1cd', '{city}', ', ', 0, '', 3, 'cd'),
  ('flat with a name', '%st2%rm2', '{street,flat}', ', ', 0, '', 3, 'ул. Ленина, кв. 12'),
  ('flat without a name', '%st2%rm2', '{street,flat_blank}', ', ', 0, '', 3, 'ул. Ленина'),
  ('blank postal code', '%zip%ho2', '{house_nozip}', ', ', 0, '', 3, 'д. 7'),
  ('form 5 then form 2', '%st5%st2', '{street}', ', ', 0, '', 3, ', улица Ленина, Ленина ул.'),
  ('full words', '%ci1%st1', '{city,street}', ', ', 0, '', 3, 'город Заречный, улица Ленина'),
  ('third and fourth forms', '%ci3%st4', '{city,street}', ', ', 0, '', 3, 'г.-1 Заречный, ул.-2 Ленина'),
  ('no attribute digit', '%ci0', '{city}', ', ', 0, '', 3, 'Заречный'),
  ('address placement after', '%ci2%st2', '{city,street}', ', ', 0, '', 2, 'Заречный г., Ленина ул.'),
  ('address placement none', '%ci2%st2', '{city,street}', ', ', 0, '', 0, 'Заречный, Ленина'),
  ('unknown code and short tail', '%qq1%ci2%c', '{city}', ', ', 0, '', 3, 'г. Заречный'),
  ('empty template', '', '{city}', ', ', 0, '', 3, ''),
  ('other separator', '%ci2%st2%ho2', '{city,street,house}', '/', 0, '', 3, 'г. Заречный/ул. Ленина/д. 5 а/корп. 2')
  ) AS t(what, tmpl, parts, separ, ftype, dflt, mode, expected);

-- the same language through the address procedure, with registry and typed parts
SELECT is((SELECT "AdrStr" FROM zel.adrGetFastAddress2(a_ident => 'c643r34t001i004', tipshow => 0,
              adrout => '/s126|Новая;/h26|7|1|Б|1|3;/z400777;/f166;', fmtstring => '%zip%ci2%st2%ho2%rm2', charsepar => ', ')),
          '400777, г. Заречный, ул. Новая, д. 7 б, корп. 3', 'typed street and house from the external string');
