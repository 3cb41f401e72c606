-- Houses of a street by number, and the free-text search (first version).
SELECT plan(14);
SELECT lives_ok($$SELECT * FROM zel.sp_setapprole(name1 => 'WorkGroup', name2 => 'Wq4tNo8Ld', encrypt => 'none', fcreatecookie => true)$$, 'activated');

SELECT is((SELECT string_agg("NumHome" || coalesce(' ' || nullif("FullBuild", ''), ''), ',') FROM zel.adrFindAddress(codeup => 'c643r34t001', dateaward => '2024-01-01', naim => 'лен', isentry => false, numhome => '5')),
          '5 корп. 2,5/1', 'houses of a street by number');
SELECT is((SELECT string_agg("Naim", ',') FROM zel.adrFindAddress(codeup => 'c643r34t001', dateaward => '2024-01-01', naim => 'есн', isentry => true, numhome => '')),
          'Лесная', 'without a number: the streets, settlement streets included');
SELECT is((SELECT count(*) FROM zel.adrFindAddress(codeup => 'c643r34t001', naim => '', numhome => '1')), 0::bigint, 'no street name: nothing');

CREATE FUNCTION pg_temp.first(q text, typ text DEFAULT '', likv boolean DEFAULT false, zip boolean DEFAULT false) RETURNS text LANGUAGE sql AS $$
  SELECT "AdrStr" || ' [' || "FoundBy" || ']' FROM zel.adrFindAddressByString(adrstr => q, typeobject => typ, islikv => likv, iszipcode => zip) LIMIT 1
$$;
SELECT is(pg_temp.first(t.q, t.typ, false, t.zip), t.expected, t.what) FROM (VALUES
  ('ул Ленина 5/1', '', false, 'г. Заречный, ул. Ленина, д. 5/1 [name]', 'street and fraction'),
  ('Заречный, ленина д 3а', '', false, '400001, г. Заречный, ул. Ленина, д. 3 а [name]', 'city, street and litera'),
  ('пр-т Мира 7', '', false, '400003, г. Заречный, пр-кт Мира, д. 7 [name]', 'abbreviated attribute'),
  ('ленима 10', '', false, '400001, г. Заречный, ул. Ленина, д. 10 [name]', 'a typo'),
  ('сталина 4', '', false, 'г. Заречный, ул. Победы, д. 4 [previous name]', 'an old name leads to the current address'),
  ('елочная', 's', false, 'г. Заречный, ул. Ёлочная [name]', '"е" for "ё", streets only'),
  ('400002 ленина 2', '', true, '400002, г. Заречный, ул. Ленина, д. 2 [name]', 'with a postal code that matches'),
  ('400009 ленина 2', '', true, NULL, 'with a postal code that does not match')
) AS t(q, typ, zip, expected, what);
SELECT lives_ok($$SELECT * FROM zel.adrFindAddressByString(adrstr => E'\'; DROP TABLE adr.elem; -- % _ \\ \t' || repeat('ж', 400))$$,
  'odd text is a value');
SELECT is((SELECT count(*) FROM zel.adrFindAddressByString(adrstr => '   ')), 0::bigint, 'blank text: nothing');
SELECT * FROM finish();
