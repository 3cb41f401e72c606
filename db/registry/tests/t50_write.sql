-- Writing: insert, update, delete with refusals, codes, duplicates, level
-- data, attributes, organisations, districts, renaming, liquidation carried
-- down, union and separation links.
SELECT plan(64);
SELECT lives_ok($$SELECT * FROM zel.sp_setapprole(name1 => 'WorkGroup', name2 => 'Wq4tNo8Ld', encrypt => 'none', fcreatecookie => true)$$, 'activated');

-- insert with a given code and with a code given by the database
CREATE TEMP TABLE r1 AS SELECT * FROM zel.adrUpdElemAdr(opkod => 0, id_level => 70, codeup => 'c643r34t001', codeadr => 's0011',
  naim => 'Весенняя', id_attr => 126, truthlevel => 2, dateaward => '2020-02-02', numaward => '5', orgaward => 1,
  comment => 'Добавлено из адресной строки');
SELECT is((SELECT row("CodeAdr", "Adopted")::text FROM r1), '(s0011,0)', 'insert with the code sent');
SELECT is((SELECT row(naim, codeup, codeadr, id_up, id_attr, truthlevel, date_award, num_award, org_award, comment)::text
             FROM adr.elem WHERE id_elemadr = (SELECT "RETURN_VALUE" FROM r1)),
          '(Весенняя,c643r34t001,s0011,3,126,2,2020-02-02,5,1,"Добавлено из адресной строки")', 'stored as sent, superior found');
SELECT is((SELECT "CodeAdr" FROM zel.adrUpdElemAdr(opkod => 0, id_level => 70, codeup => 'c643r34t001', codeadr => NULL, naim => 'Летняя', id_attr => 126)),
          's0012', 'no code sent: the next free one');
SELECT is((SELECT "CodeAdr" FROM zel.adrUpdElemAdr(opkod => 0, id_level => 80, codeup => 'c643r34t001s0001', codeadr => '', naim => '14', id_attr => 26)),
          'h0000008', 'next house code counts the liquidated house');
-- the same code again: the same new element is adopted, another is refused
SELECT is((SELECT row("RETURN_VALUE" = (SELECT "RETURN_VALUE" FROM r1), "Adopted")::text
             FROM zel.adrUpdElemAdr(opkod => 0, id_level => 70, codeup => 'c643r34t001', codeadr => 's0011', naim => 'ВЕСЕННЯЯ', id_attr => 126)),
          '(t,1)', 'the same street created with the same code again is adopted');
SELECT throws_ok($$SELECT * FROM zel.adrUpdElemAdr(opkod => 0, id_level => 70, codeup => 'c643r34t001', codeadr => 's0011', naim => 'Осенняя', id_attr => 126)$$,
  '23505', NULL, 'a code in use by another element is refused');
SELECT throws_ok($$SELECT * FROM zel.adrUpdElemAdr(opkod => 0, id_level => 80, codeup => 'c643r34t001s0001', codeadr => 'h0000001', naim => '1', id_attr => 26)$$,
  '23505', NULL, 'houses are never adopted by code (they differ by litera and building)');

-- refused inserts
SELECT throws_ok(t.sql, t.state, NULL, t.what) FROM (VALUES
  ($$SELECT * FROM zel.adrUpdElemAdr(opkod => 0, id_level => 70, codeup => 'c643r34t009', naim => 'Нигде', id_attr => 126)$$, '23503', 'unknown superior'),
  ($$SELECT * FROM zel.adrUpdElemAdr(opkod => 0, id_level => 70, codeup => 'c643r34t001', naim => 'Улица', id_attr => 26)$$, '23514', 'attribute not allowed at the level'),
  ($$SELECT * FROM zel.adrUpdElemAdr(opkod => 0, id_level => 70, codeup => 'c643r34t001', naim => 'Улица', id_attr => 5)$$, '23503', 'unknown attribute'),
  ($$SELECT * FROM zel.adrUpdElemAdr(opkod => 0, id_level => 70, codeup => 'c643r34t001', naim => '  ', id_attr => 126)$$, '22023', 'no name'),
  ($$SELECT * FROM zel.adrUpdElemAdr(opkod => 0, id_level => 70, codeup => 'c643r34t001', codeadr => 'h0000009', naim => 'Улица')$$, '22023', 'code of another level'),
  ($$SELECT * FROM zel.adrUpdElemAdr(opkod => 0, id_level => 90, codeup => 'c643r34t001s0001h0000001', naim => '5')$$, '22023', 'flats are not stored'),
  ($$SELECT * FROM zel.adrUpdElemAdr(opkod => 0, id_level => 60, codeup => 'c643r34t001s0001', naim => 'Посёлок')$$, '22023', 'a settlement under a street'),
  ($$SELECT * FROM zel.adrUpdElemAdr(opkod => 0, id_level => 70, codeup => 'c643r34t001', naim => 'Улица', dateaward => '2020-01-01', datelikv => '2019-01-01')$$, '23514', 'liquidated before its award'),
  ($$SELECT * FROM zel.adrUpdElemAdr(opkod => 5, id_level => 70, codeup => 'c643r34t001', naim => 'Улица')$$, '22023', 'unknown operation')
) AS t(sql, state, what);

-- texts are cut to their size in characters
CREATE TEMP TABLE r2 AS SELECT * FROM zel.adrUpdElemAdr(opkod => 0, id_level => 70,
             codeup => 'c643r34t001', naim => repeat('Щ', 200), id_attr => 126, numaward => 'ЖЖЖЖЖЖЖЖЖЖЖЖЖ');
SELECT is((SELECT length(naim) FROM adr.elem WHERE id_elemadr = (SELECT "RETURN_VALUE" FROM r2)),
          150, 'a Cyrillic name is cut to 150 characters');

-- update
SELECT lives_ok($$SELECT * FROM zel.adrUpdElemAdr(opkod => 1, id_elemadr => 20, id_level => 70, codeup => 'c643r34t001', codeadr => 's0010',
  naim => 'Садовая', id_attr => 128, truthlevel => 1, dateaward => '1990-01-01', comment => 'теперь переулок')$$, 'update');
SELECT is((SELECT row(id_attr, comment)::text FROM adr.elem WHERE id_elemadr = 20), '(128,"теперь переулок")', 'updated');
SELECT throws_ok($$SELECT * FROM zel.adrUpdElemAdr(opkod => 1, id_elemadr => 11, id_level => 70, codeup => 'c643r34t001', codeadr => 's0099', naim => 'Ленина', id_attr => 126)$$,
  '22023', NULL, 'the code of an element with subordinates cannot change');
SELECT throws_ok($$SELECT * FROM zel.adrUpdElemAdr(opkod => 1, id_elemadr => 99999, id_level => 70, codeup => 'c643r34t001', naim => 'Нет')$$,
  '23503', NULL, 'update of a missing element');

-- delete and its refusals
SELECT is(ARRAY(SELECT (SELECT "RETURN_VALUE" FROM zel.adrUpdElemAdr(opkod => 2, id_elemadr => i)) FROM unnest(ARRAY[11, 5, 39, 37, 19, 19]) i),
          ARRAY[1, 2, 3, 3, 0, 0], 'delete: refused with subordinates (1), as a district in use (2), with successors (3); done (0)');
SELECT is((SELECT count(*) FROM adr.elem WHERE id_elemadr = 19), 0::bigint, 'the deleted street is gone');
SELECT is((SELECT count(*) FROM adr.street WHERE id_elemadr = 19), 0::bigint, 'with its data');

-- level data, stored encodings
SELECT lives_ok($$SELECT * FROM zel.adrUpdHome(id_elemadr => 36, literatype => 1, litera => '2', buildtype => NULL, building => 'x',
  act => 0, zipcode => '400010', kadastr => 'к', opkod => 1)$$, 'house data');
SELECT is((SELECT row("Litera", "LiteraType", building, "BuildType", "ZIPCode")::text FROM zel.adrGetOnlyExtHome(id_elemadr => 36)),
          '(2,1,"",,400010)', 'a building without its type is not stored');
SELECT throws_ok($$SELECT * FROM zel.adrUpdHome(id_elemadr => 36, literatype => 2, litera => 'а', opkod => 1)$$, '22023', NULL,
  'litera type beyond the stored range');
SELECT throws_ok($$SELECT * FROM zel.adrUpdStreet(id_elemadr => 36, act => 0, prefix => '', opkod => 0)$$, '22023', NULL,
  'street data on a house is refused');
SELECT lives_ok($$SELECT * FROM zel.adrUpdStreet(id_elemadr => 14, act => 1, exchstr => 'Новая', exch => 1, prefix => 'Б.', spravka => 'с', opkod => 1)$$, 'street data');
SELECT is((SELECT row(prefix, "ExchStr", "Act")::text FROM zel.adrGetOnlyExtStreet(id_elemadr => 14)), '(Б.,Новая,1)', 'street data stored');
SELECT lives_ok($$SELECT * FROM zel.adrUpdCity(id_elemadr => 3, concernment => 0, opkod => 2)$$, 'city data dropped');
SELECT is((SELECT count(*) FROM zel.adrGetOnlyExtCity(id_elemadr => 3)), 0::bigint, 'no city data');
SELECT lives_ok($$SELECT * FROM zel.adrUpdHomeZIPCode(id_elemadr => 37, zipcode => '400099')$$, 'postal code');
SELECT is((SELECT zipcode::text FROM adr.home WHERE id_elemadr = 37), '400099', 'postal code stored');
-- the postal code of many houses in one call: all of them or none
SELECT is((SELECT "RETURN_VALUE" FROM zel.adrUpdHomesZIPCode(id_elemadrlist => '36, 37,36,31', zipcode => '400123')), 3,
  'every house once');
SELECT is(ARRAY(SELECT id_elemadr || ':' || zipcode FROM adr.home WHERE id_elemadr IN (31, 32, 36, 37) ORDER BY 1),
  '{31:400123,32:400002,36:400123,37:400123}', 'the listed houses got it, no other');
SELECT throws_ok(format($$SELECT * FROM zel.adrUpdHomesZIPCode(id_elemadrlist => %L, zipcode => %L)$$, t.ids, t.code),
  t.state, NULL, t.what) FROM (VALUES
  ('31,14', '400555', '22023', 'a street among the houses refuses all'),
  ('31,99999', '400555', '23503', 'an element that is not there refuses all'),
  ('31', '40055', '22023', 'a partial postal code'),
  ('31', NULL, '22023', 'no postal code'),
  ('', '400555', '22023', 'no houses'),
  ('31;32', '400555', '22023', 'not a list of numbers'),
  ('31,-32', '400555', '22023', 'a negative id')
) AS t(ids, code, state, what);
SELECT is((SELECT count(*) FROM adr.home WHERE zipcode = '400555'), 0::bigint, 'nothing written by a refused call');

-- duplicates
SELECT is(ARRAY(SELECT "id_elemAdr" FROM zel.adrFindElemAdr(id_elemadr => 0, id_attr => 126, id_level => 70, codeup => 'c643r34t001', naim => t.n)),
          t.expected, t.what) FROM (VALUES
  ('продольная', ARRAY[12, 13], 'same name, case ignored: both candidates'),
  ('Старая', '{}'::integer[], 'a liquidated street is no candidate'),
  ('Мира', '{}'::integer[], 'another attribute is no candidate')
) AS t(n, expected, what);
SELECT is(ARRAY(SELECT "id_elemAdr" FROM zel.adrFindElemAdr(id_elemadr => 12, id_attr => 126, id_level => 70, codeup => 'c643r34t001', naim => 'Продольная')),
          ARRAY[13], 'the element itself is no candidate');
SELECT is(ARRAY(SELECT "id_elemAdr" FROM zel.adrFindElemAdr(id_attr => 126, id_level => 70, codeup => 'c643r34t001', dateaward => '1960-01-01', naim => 'Сталина')),
          ARRAY[15], 'with a date: candidates valid on that date');
SELECT is(ARRAY(SELECT (SELECT kol FROM zel.adrFindStreet(id_elemadr => 13, act => a, exch => e, exchstr => x, prefix => p)) FROM
                (VALUES (0, 0, '', '2-я'), (1, 0, '', '2-я'), (0, 0, '', '1-я'), (0, 1, 'Малая', '2-я')) v(a, e, x, p)),
          ARRAY[1, 1, 0, 0], 'street match: prefix and exchange text, not actuality');
SELECT is(ARRAY(SELECT (SELECT kol FROM zel.adrFindHome(id_elemadr => h, literatype => lt, litera => l, buildtype => bt, building => b, act => 1)) FROM
                (VALUES (33, 0, 'а', NULL, NULL), (33, NULL, NULL, NULL, NULL), (33, 0, 'б', NULL, NULL),
                        (34, NULL, NULL, 0, '2'), (34, NULL, NULL, 1, '2'), (31, NULL, 'а', NULL, NULL)) v(h, lt, l, bt, b)),
          ARRAY[1, 0, 0, 1, 0, 1], 'house match: litera (any case) and building with their types');

-- the atomic find-or-create
SELECT is((SELECT row("RETURN_VALUE", "Adopted")::text FROM zel.adrAdoptElemAdr(id_level => 70, codeup => 'c643r34t001', id_attr => 126, naim => 'ленина')),
          '(11,1)', 'an existing street is adopted');
SELECT is((SELECT row("CodeAdr", "Adopted")::text FROM zel.adrAdoptElemAdr(id_level => 80, codeup => 'c643r34t001s0001', id_attr => 26, naim => '3', literatype => 0, litera => 'Б')),
          '(h0000009,0)', 'house 3 б is new beside 3 а');
SELECT is((SELECT row("RETURN_VALUE", "Adopted")::text FROM zel.adrAdoptElemAdr(id_level => 80, codeup => 'c643r34t001s0001', id_attr => 26, naim => '3', literatype => 0, litera => 'а')),
          '(33,1)', 'house 3 а is adopted');

-- attributes and organisations
SELECT is((SELECT "RETURN_VALUE" FROM zel.adrUpdAttribute(opkod => 2, id_attr => 126)), 1, 'an attribute in use cannot be deleted');
SELECT is((SELECT "RETURN_VALUE" FROM zel.adrUpdAttribute(opkod => 2, id_attr => (SELECT "RETURN_VALUE" FROM zel.adrUpdAttribute(opkod => 0, naim => 'тр.', fullnaim => 'тропа', showmode => 1, levels => 4)))),
          0, 'a new attribute can be deleted');
SELECT is((SELECT "RETURN_VALUE" FROM zel.adrUpdOrg(opkod => 2, id_org => 1)), 1, 'an organisation named by decrees cannot be deleted');
SELECT is((SELECT "RETURN_VALUE" FROM zel.adrUpdOrg(opkod => 2, id_org => (SELECT "RETURN_VALUE" FROM zel.adrUpdOrg(opkod => 0, naim => 'Комитет', fullnaim => NULL)))),
          0, 'an organisation without full name is stored and deleted');

-- districts
SELECT lives_ok($$SELECT * FROM zel.adrUpdRajonElemAdr(id_rajon => 6, id_elemadr => 31)$$, 'house to another district');
SELECT is((SELECT array_agg(id_rajon) FROM adr.elem_rajon WHERE id_elemadr = 31), ARRAY[6], 'a house lies in one district only');
SELECT throws_ok($$SELECT * FROM zel.adrUpdRajonElemAdr(id_rajon => 11, id_elemadr => 31)$$, '22023', NULL, 'only districts take elements');
SELECT lives_ok($$SELECT * FROM zel.adrDelRajonElemAdr(id_elemadr => 11)$$, 'street out of its districts');
SELECT is((SELECT count(*) FROM adr.elem_rajon WHERE id_elemadr = 11), 0::bigint, 'no districts left');
SELECT * FROM finish();
