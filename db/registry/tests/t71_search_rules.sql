-- Free-text address search: what it understands, levels, liquidated
-- elements, postal codes, old names, the kept search rows, hostile input.
\ir search/fixture.sql
RESET search_path;
SELECT plan(139);
SELECT lives_ok($$SELECT * FROM zel.sp_setapprole(name1 => 'WorkGroup', name2 => 'Wq4tNo8Ld', encrypt => 'none', fcreatecookie => true)$$, 'activated');

CREATE FUNCTION pg_temp.hits(q text, typ text DEFAULT '', likv boolean DEFAULT false, zip boolean DEFAULT false)
  RETURNS SETOF zel.t_found LANGUAGE sql AS $$
  SELECT * FROM zel.adrFindAddressByString(adrstr => q, typeobject => typ, islikv => likv, iszipcode => zip)
$$;
CREATE FUNCTION pg_temp.first(q text, typ text DEFAULT '', likv boolean DEFAULT false, zip boolean DEFAULT false)
  RETURNS integer LANGUAGE sql AS $$ SELECT "id_elemAdr" FROM pg_temp.hits(q, typ, likv, zip) LIMIT 1 $$;
CREATE FUNCTION pg_temp.ids(q text, typ text DEFAULT '', likv boolean DEFAULT false, zip boolean DEFAULT false)
  RETURNS integer[] LANGUAGE sql AS $$ SELECT coalesce(array_agg("id_elemAdr"), '{}') FROM pg_temp.hits(q, typ, likv, zip) $$;

-- house numbers, literas, fractions, corpus, building, structure, flats
SELECT is(pg_temp.first(t.q), t.want, t.what) FROM (VALUES
  ('ленина 5 корп 2', 34, 'corpus: "5 корп 2"'),
  ('ленина д.5 к.2', 34, 'corpus: "д.5 к.2"'),
  ('Ленина, дом 5, корпус 2', 34, 'corpus: "дом 5, корпус 2"'),
  ('ленина 5к2', 34, 'corpus glued: "5к2"'),
  ('ленина 5/1', 35, 'fraction "5/1"'),
  ('ленина 5 / 1', 35, 'fraction with blanks'),
  ('ленина д. 5/1', 35, 'fraction after "д."'),
  ('ленина 3а', 33, 'litera glued "3а"'),
  ('ленина 3 а', 33, 'litera apart "3 а"'),
  ('ЛЕНИНА 3А', 33, 'capital litera'),
  ('ленина 3 лит а', 33, 'litera with a marker'),
  ('мира, д. 7, пер.', 5002, 'a letter with a dot after the number is an attribute word, no litera'),
  ('ленина №10', 36, 'number sign'),
  ('римского-корсакова 3 стр 1', 5004, 'building "стр 1"'),
  ('римского-корсакова 3 строение 1', 5004, 'building "строение 1"'),
  ('римского-корсакова 3 соор 2', 5005, 'structure "соор 2"'),
  ('римского корсакова 3 с1', 5004, 'hyphenated name typed with a blank; "с1"'),
  ('корсакова 3 стр. 1', 5004, 'one word of a two-word name'),
  ('ленина 10 кв 7', 36, 'a flat: "кв 7"'),
  ('ленина 10, кв.7', 36, 'a flat: "кв.7"'),
  ('ленина 10 квартира 7', 36, 'a flat: "квартира 7"')
) AS t(q, want, what);
SELECT is((SELECT "FullAdrId" || ' ' || "Flat" || ' ' || "AdrStr" FROM pg_temp.hits('ленина 10 кв 7') LIMIT 1),
          'c643r34t001s0001h0000006f00007i004 7 400001, г. Заречный, ул. Ленина, д. 10, кв. 7',
          'the flat goes into the identifier and the text');
SELECT is((SELECT "FullAdrId" FROM pg_temp.hits('ленина 1') LIMIT 1), 'c643r34t001d01s0001h0000001i004',
          'the identifier carries the district');

-- attribute words: any form, anywhere, or missing; a typed word ranks its kind first
SELECT is(pg_temp.first(t.q), t.want, t.what) FROM (VALUES
  ('пр-т мира 7', 38, 'short form "пр-т"'),
  ('проспект мира 7', 38, 'full form "проспект"'),
  ('Мира пр-кт. 7', 38, 'after the name, with a dot'),
  ('просп. Мира, д. 7', 38, 'extra form "просп."'),
  ('пер мира 7', 5002, 'another kind of street of the same name'),
  ('переулок Мира 7', 5002, 'its full word'),
  ('ул. Ленина 2', 32, '"ул." before the name'),
  ('ленина ул 2', 32, '"ул" after the name'),
  ('улица ленина д 2', 32, '"улица", "д"'),
  ('ленина 2', 32, 'no attribute word')
) AS t(q, want, what);
SELECT is(pg_temp.ids('мира 7') @> ARRAY[38, 5002], true, 'no attribute word: both streets of the name');

-- words in any order, city, settlement and district words
SELECT is(pg_temp.first(t.q), t.want, t.what) FROM (VALUES
  ('5/1 ленина заречный', 35, 'number first, city last'),
  ('Заречный, ул Ленина, 5/1', 35, 'city first'),
  ('г. Заречный ленина 1', 31, 'city with its attribute word'),
  ('лесной лесная 8', 41, 'settlement and its street'),
  ('пос. Лесной, ул. Лесная, д. 8', 41, 'settlement with attribute words'),
  ('лесная 8 пос лесной', 41, 'settlement after the street'),
  ('центральный р-н ленина 1', 31, 'district word'),
  ('Корсакова 3 стр 1 Северный район', 5004, 'district after the address')
) AS t(q, want, what);

-- typos, "ё"/"е", prefixes
SELECT is(pg_temp.first(t.q), t.want, t.what) FROM (VALUES
  ('ленниа 10', 36, 'two letters swapped'),
  ('линина 10', 36, 'a wrong letter'),
  ('ленинаа 10', 36, 'a letter too many'),
  ('ленна 10', 36, 'a letter missing'),
  ('римскго-корсокова 3 стр 1', 5004, 'two typos in long words'),
  ('заречнй ленина 1', 31, 'a typo in the city'),
  ('елочная', 19, '"е" for "ё"'),
  ('Ёлочная', 19, '"ё" as written'),
  ('ёлочьная', 19, '"ё" and a typo'),
  ('1-я продольная', 12, 'prefix "1-я" before'),
  ('продольная 2-я', 13, 'prefix "2-я" after')
) AS t(q, want, what);
SELECT is((SELECT array_agg(x ORDER BY x) FROM unnest((pg_temp.ids('продольная'))[1:2]) x), ARRAY[12, 13],
          'a name without its prefix: both prefixed streets first');
SELECT is(pg_temp.ids('лнн 10'), '{}'::integer[], 'short words must be exact');

-- levels (typeobject)
SELECT is(pg_temp.first(t.q, t.typ), t.want, t.what) FROM (VALUES
  ('ленина 5/1', '', 35, 'no level: the house'),
  ('ленина 5/1', 'h', 35, 'h: the house'),
  ('ленина 5/1', 's', 11, 's: the street of the address'),
  ('ленина 5/1', 't', 3, 't: the city of the address'),
  ('ленина 5/1', 'c', 1, 'c: the country'),
  ('ленина 1', 'd', 5, 'd: the district the house lies in'),
  ('центральный', 'd', 5, 'd: a district by its name'),
  ('лесной', 'v', 7, 'v: the settlement'),
  ('лесная 8', 'v', 7, 'v: the settlement of a street'),
  ('заречный', 't', 3, 't: the city by its name'),
  ('ленина 5/1', 'x', 35, 'an unknown letter: all levels'),
  ('ленина 5/1', 'S', 11, 'the letter in capitals')
) AS t(q, typ, want, what);
SELECT is(pg_temp.ids('ленина', 'h'), '{}'::integer[], 'h without a number: nothing');
SELECT is((SELECT count(*) FROM pg_temp.hits('ленина 5', 's') WHERE "LevelAdr" <> 70), 0::bigint,
          'only elements of the level asked for');
SELECT is((SELECT count(*) FROM pg_temp.hits('ленина 99')), 1::bigint, 'a house not in the registry: its street');
SELECT is(pg_temp.first('ленина 99'), 11, 'that street');

-- liquidated elements and old names
SELECT is(pg_temp.first('сталина 4'), 40, 'an old street name finds the current house');
SELECT is((SELECT "FoundBy" || ' / ' || "OldName" || ' / ' || "AdrStr" FROM pg_temp.hits('сталина 4') LIMIT 1),
          'previous name / ул. Сталина / г. Заречный, ул. Победы, д. 4', 'marked as found by the old name');
SELECT is((SELECT "FoundBy" FROM pg_temp.hits('победы 4') LIMIT 1), 'name', 'the current name is no old name');
SELECT is(pg_temp.first('ул сталина', 's'), 16, 'the old street leads to the renamed one');
SELECT is(pg_temp.first('ленина 12'), 38, 'a readdressed house: its new address');
SELECT is((SELECT "FoundBy" FROM pg_temp.hits('ленина 12') LIMIT 1), 'previous name', '... found by the old address');
SELECT is(pg_temp.first('молотова 27'), 5007, 'an old name with a number in it');
SELECT is(pg_temp.first('труда 27'), 5008, 'the number of the current street is a house number');
SELECT is(pg_temp.ids('старая', 's'), '{}'::integer[], 'a liquidated street without successor: not without islikv');
SELECT is(pg_temp.first('старая', 's', true), 17, 'islikv: the liquidated street');
SELECT is((SELECT "DateLikv" FROM pg_temp.hits('старая', 's', true) LIMIT 1), '2010-05-01'::date, '... with its liquidation date');
SELECT is(pg_temp.first('ленина 12', '', true), 37, 'islikv: the liquidated house first');
SELECT ok(pg_temp.ids('ленина 12', '', true) @> ARRAY[37, 38], 'islikv: and its new address');
SELECT is(pg_temp.first('сталина 4', '', true), 39, 'islikv: the old house of the renamed street first');
SELECT is((SELECT count(*) FROM pg_temp.hits('ленина 12') WHERE "DateLikv" IS NOT NULL), 0::bigint,
          'without islikv no liquidated row');
SELECT is(pg_temp.first('новая'), 18, 'an element awarded for a later date is found');

-- postal codes
SELECT is(pg_temp.first(t.q, t.typ, false, t.zip), t.want, t.what) FROM (VALUES
  ('400002 ленина 2', '', true, 32, 'a matching postal code'),
  ('ленина 2, 400002', '', true, 32, 'the postal code at the end'),
  ('400009 ленина 2', '', true, NULL, 'a postal code that does not match: nothing'),
  ('400009 ленина 2', '', false, 32, 'iszipcode 0: the postal code is ignored'),
  ('400001 ленина', 's', true, 11, 'a street with a house of that code'),
  ('400003 ленина', 's', true, NULL, 'a street without a house of that code: nothing')
) AS t(q, typ, zip, want, what);

-- rows
SELECT is((SELECT count(*) FROM pg_temp.hits('ленина 5') h
            WHERE h."AdrStr" IS DISTINCT FROM adr.format_elem(h."id_elemAdr", '%zip%ci2%se2%st2%ho2', ', ', 0)), 0::bigint,
          'AdrStr is the registry''s default address text');
SELECT is((SELECT count(*) FROM adr.elem e
            WHERE adr.format_default(e.id_elemadr) IS DISTINCT FROM adr.format_elem(e.id_elemadr, '%zip%ci2%se2%st2%ho2', ', ', 0)),
          0::bigint, 'the fast address text equals the formatter''s for every element');
SELECT is((SELECT count(*) FROM adr.elem e
            WHERE adr.format_default(e.id_elemadr, true) IS DISTINCT FROM adr.format_elem(e.id_elemadr, '%se2%st2%ho2', ', ', 0)),
          0::bigint, '... and so does the short one of the houses of a street');
SELECT ok((SELECT bool_and(s BETWEEN 0 AND 1) FROM (SELECT "Score" AS s FROM pg_temp.hits('ленина')) x), 'scores between 0 and 1');
SELECT ok((SELECT bool_and(s <= p) FROM (SELECT "Score" s, lag("Score", 1, 1) OVER () p FROM pg_temp.hits('лени')) x),
          'best first');
SELECT is((SELECT round("Score"::numeric, 2) FROM pg_temp.hits('ул ленина 5/1') LIMIT 1), 1.00, 'all found as typed: score 1');
SELECT cmp_ok((SELECT "Score" FROM pg_temp.hits('линина 5/1') LIMIT 1), '<', 1::real, 'a typo lowers the score');
SELECT cmp_ok((SELECT count(*) FROM pg_temp.hits('а')), '<=', 20::bigint, 'at most 20 rows');
SELECT is((SELECT "StreetNaim" || ' | ' || "NumHome" || ' | ' || "FullBuild" || ' | ' || "ZIPCode" FROM pg_temp.hits('ленина 5 корп 2') LIMIT 1),
          'ул. Ленина | 5 | корп. 2 | ', 'house columns');

-- the search rows follow every change of the registry
SELECT lives_ok($$SELECT * FROM zel.adrUpdElemAdr(opkod => 0, id_level => 70, codeup => 'c643r34t001', naim => 'Черёмуховая', id_attr => 126)$$,
  'a new street');
SELECT ok(EXISTS (SELECT 1 FROM pg_temp.hits('черемуховая', 's') WHERE "Naim" = 'Черёмуховая'), '... is found at once');
UPDATE adr.elem SET naim = 'Ульяновская' WHERE id_elemadr = 20;
SELECT is(pg_temp.first('ульяновская', 's'), 20, 'a renamed element is found by its new name');
SELECT ok(NOT EXISTS (SELECT 1 FROM adr.search_elem s JOIN adr.search_word w ON w.id_word = ANY (s.own)
                   WHERE s.id_elemadr = 20 AND w.word = 'садовая'), '... and its old name left its search row');
UPDATE adr.street SET prefix = 'Верхняя' WHERE id_elemadr = 19;
SELECT is(pg_temp.first('верхняя елочная', 's'), 19, 'a new prefix is found');
UPDATE adr.elem SET naim = 'Приозёрный' WHERE id_elemadr = 3;
SELECT is(pg_temp.first('приозерный ленина 2'), 32, 'streets are found by the new name of their city');
SELECT cmp_ok((SELECT "Score" FROM pg_temp.hits('светлый ленина 2') LIMIT 1), '<',
              (SELECT "Score" FROM pg_temp.hits('приозерный ленина 2') LIMIT 1), 'another city''s name lowers the address');
INSERT INTO adr.elem_rajon (id_elemadr, id_level, id_rajon) VALUES (21, 70, 6);
SELECT is(pg_temp.first('северный лесная 8'), 41, 'a new district link is found');
UPDATE adr.elem SET naim = 'Заводской' WHERE id_elemadr = 6;
SELECT is(pg_temp.first('заводской лесная 8'), 41, 'a renamed district is found under its new name');
UPDATE adr.elem SET date_likv = '2020-01-01', motive_likv = 1 WHERE id_elemadr = 14;
SELECT is((SELECT count(*) FROM pg_temp.hits('пр-т мира', 's') WHERE "id_elemAdr" = 14), 0::bigint, 'a street liquidated now is left out');
DELETE FROM adr.elem WHERE id_elemadr = (SELECT max(id_elemadr) FROM adr.elem WHERE naim = 'Черёмуховая');
SELECT is((SELECT count(*) FROM adr.search_elem s WHERE NOT EXISTS (SELECT 1 FROM adr.elem e WHERE e.id_elemadr = s.id_elemadr)),
          0::bigint, 'deleted elements leave no search rows');
SELECT is((SELECT count(*) FROM adr.elem e WHERE e.id_level <= 70) - (SELECT count(*) FROM adr.search_elem), 0::bigint,
          'one search row per element above houses');
CREATE TEMP TABLE kept AS SELECT id_elemadr, own, ctx FROM adr.search_elem;
SELECT lives_ok($$SELECT adr.search_rebuild()$$, 'the rows can be rebuilt');
SELECT is((SELECT count(*) FROM adr.search_elem s JOIN kept k USING (id_elemadr)
            WHERE (SELECT array_agg(w.word ORDER BY w.word) FROM adr.search_word w WHERE w.id_word = ANY (s.own || s.ctx))
                  IS DISTINCT FROM (SELECT array_agg(w.word ORDER BY w.word) FROM adr.search_word w WHERE w.id_word = ANY (k.own || k.ctx))),
          0::bigint, 'the kept rows equal a rebuild');
UPDATE adr.attribute SET naim2 = 'улк' WHERE id_attr = 126;
SELECT is(pg_temp.first('улк ленина 2'), 32, 'a new form of an attribute word is understood');

-- any text is a value; odd input never fails
SELECT lives_ok(format($$SELECT * FROM zel.adrFindAddressByString(adrstr => %L)$$, t.q), 'no error: ' || t.what) FROM (VALUES
  (E'\'; DROP TABLE adr.elem; --', 'quote and SQL'),
  (E'ленина\\5 %% _ \\\\', 'backslashes, percent, underscore'),
  (E'лен\x01ина\x7f 5\t\r\n', 'control characters'),
  (repeat('ж', 5000), 'a very long word'),
  (repeat('ленина 5 ', 400), 'a very long text'),
  ('5/', 'a bare fraction'),
  ('д. к. кв. стр.', 'markers only'),
  ('...,,,;;;', 'punctuation only'),
  ('123456789012345678901234567890', 'a huge number'),
  ('ул. ул. ул.', 'attribute words only'),
  ('ленина 5 кв', 'a flat marker without a number'),
  ('😀 ленина 🏠 5', 'emoji'),
  ('{1,2}', 'an array literal'),
  ('[а-я]+(', 'a regular expression')
) AS t(q, what);
SELECT is((SELECT count(*) FROM adr.elem WHERE id_elemadr = 11), 1::bigint, 'the registry is untouched');
SELECT is(pg_temp.ids(NULL), '{}'::integer[], 'Null text: nothing');
SELECT is(pg_temp.ids('   '), '{}'::integer[], 'blank text: nothing');
SELECT is(pg_temp.first('ул. ул. ул.'), NULL::integer, 'attribute words only match no name');
SELECT is(pg_temp.ids(repeat(' ', 250) || 'ленина 5'), '{}'::integer[], 'the text is cut at 250 characters');
SELECT is(pg_temp.first(repeat(' ', 240) || 'ленина 5'), 34, 'within 250 characters it counts');
SELECT is(pg_temp.first('ленина 5 кв'), 34, 'a flat marker without a number is ignored');

SELECT * FROM finish();
