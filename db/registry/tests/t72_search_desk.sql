-- Free-text address search on text as clerks type and paste it: house and
-- flat joined by a dash, text pasted from documents, a unique house under a
-- common street name, entrances and floors, the kind word against the name,
-- ambiguous short forms and ordinals, the wrong keyboard layout.
\ir search/fixture.sql
RESET search_path;
SELECT plan(98);
SELECT lives_ok($$SELECT * FROM zel.sp_setapprole(name1 => 'WorkGroup', name2 => 'Wq4tNo8Ld', encrypt => 'none', fcreatecookie => true)$$, 'activated');

CREATE FUNCTION pg_temp.hits(q text)
  RETURNS SETOF zel.t_found LANGUAGE sql AS $$
  SELECT * FROM zel.adrFindAddressByString(adrstr => q, typeobject => '', islikv => false, iszipcode => false)
$$;
-- the first row: its element and flat ("36 кв 7", "36")
CREATE FUNCTION pg_temp.first(q text) RETURNS text LANGUAGE sql AS $$
  SELECT "id_elemAdr" || coalesce(' кв ' || "Flat", '') FROM pg_temp.hits(q) LIMIT 1
$$;

-- house and flat joined by a dash
SELECT is(pg_temp.first(t.q), t.want, t.what) FROM (VALUES
  ('ленина 10-7', '36 кв 7', '"10-7"'),
  ('ленина 10 - 7', '36 кв 7', '"10 - 7"'),
  ('ленина, 10 -7', '36 кв 7', '"10 -7"'),
  ('Ленина д. 10-7', '36 кв 7', 'after "д."'),
  ('ленина 3а-12', '33 кв 12', 'litera and flat "3а-12"'),
  ('ленина 3 а-12', '33 кв 12', 'litera apart and flat "3 а-12"'),
  ('ленина 5/1-3', '35 кв 3', 'fraction and flat "5/1-3"'),
  ('ленина 10-7 заречный', '36 кв 7', 'the city after it'),
  ('мира 7-15 пер', '5002 кв 15', 'the flat is no house of another street'),
  ('1-я продольная 5', '5019', 'an ordinal keeps its dash'),
  ('ленина 3-а', '33', 'a litera after a dash stays a litera')
) AS t(q, want, what);
SELECT is((SELECT "FullAdrId" || ' ' || "AdrStr" FROM pg_temp.hits('ленина 10-7') LIMIT 1),
          'c643r34t001s0001h0000006f00007i004 400001, г. Заречный, ул. Ленина, д. 10, кв. 7',
          'a dashed flat goes into the identifier and the text');

-- text pasted from documents: Unicode spaces, dashes, combining marks,
-- invisible characters
SELECT is(pg_temp.first(t.q), t.want, t.what) FROM (VALUES
  (E'ул.\u00a0Ленина, д.\u00a010', '36', 'no-break spaces after "ул." and "д."'),
  (E'ул.\u202fЛенина,\u2009д.\u200710', '36', 'narrow, thin and figure spaces'),
  (E'Ленина\u3000д.\u205f10', '36', 'ideographic and mathematical spaces'),
  (E'ленина 10\u20137', '36 кв 7', 'an en dash between house and flat'),
  (E'ленина 10 \u2014 7', '36 кв 7', 'an em dash'),
  (E'ленина 10\u22127', '36 кв 7', 'a minus sign'),
  (E'ленина 3\u2011а', '33', 'a non-breaking hyphen before the litera'),
  (E'Римского\u2010Корсакова 3 стр. 1', '5004', 'a Unicode hyphen in a name'),
  (E'Чаи\u0306ковского 9', '5010', '"й" as "и" and a combining breve'),
  (E'Е\u0308лочная', '19', '"Ё" as "Е" and a combining diaeresis'),
  (E'Ле\u0301нина 10', '36', 'a stress accent'),
  (E'Лен\u00adина 10', '36', 'a soft hyphen'),
  (E'Лени\u200bна 10', '36', 'a zero-width space'),
  (E'\ufeffленина 10', '36', 'a byte order mark'),
  (E'«ул. Ленина, д. 10»', '36', 'quotation marks'),
  (E'„ул. Ленина“, д. 10', '36', 'low and high quotation marks'),
  ('Адрес: ул. Ленина, д. 3 а.', '33', 'a full stop after a litera'),
  ('Заречный/Ленина/д.10', '36', 'slashes between the parts')
) AS t(q, want, what);

-- a unique house under a common street name: the house is looked up under
-- every candidate street, and ranks first
SELECT is(pg_temp.first('садовая 77'), '5200', 'the one house 77 among 81 streets of the name');
SELECT is((SELECT count(*) FROM pg_temp.hits('садовая 77') WHERE "LevelAdr" = 80), 1::bigint, '... the only house row');
SELECT is(pg_temp.first('светлый садовая 77'), '5200', '... and with its city');
SELECT is((SELECT round("Score"::numeric, 2) FROM pg_temp.hits('садовая 77') LIMIT 1), 1.00, '... found as typed');

-- entrances, floors, offices: read and left out (an office or room is the flat)
SELECT is(pg_temp.first(t.q), t.want, t.what) FROM (VALUES
  ('ленина 10 подъезд 2', '36', '"подъезд 2"'),
  ('ленина 10, под. 2, кв. 7', '36 кв 7', '"под. 2" before the flat'),
  ('ленина 10, 2 эт.', '36', '"2 эт."'),
  ('ленина 10 эт.3 оф. 5', '36 кв 5', '"эт.3" and an office'),
  ('ленина 10, 1 подъезд', '36', '"1 подъезд"'),
  ('ленина 10 п. 1', '36', '"п. 1" after the house'),
  ('ленина 10 подъезд 3 этаж 4 кв 7', '36 кв 7', 'entrance, floor and flat'),
  ('3 этаж ленина 10', '36', 'the floor first'),
  ('ленина 10 3 подъезд 8 эт.', '36', 'numbers before their words'),
  ('ленина 10 3эт', '36', '"3эт" glued'),
  ('ленина 10 каб. 12', '36', 'a cabinet'),
  ('ленина 10 этаж', '36', 'a floor word alone'),
  ('ленина 10 комн. 4', '36 кв 4', 'a room is the flat'),
  ('ленина д. 3 а 2 эт.', '33', 'a litera apart before the floor')
) AS t(q, want, what);

-- the name typed counts first; a kind word that fits no candidate is a weak
-- hint; the score is 1 only when every word was found as typed
SELECT is(pg_temp.first(t.q), t.want, t.what) FROM (VALUES
  ('пл. Белинского 22', '5014', 'the exact name of another kind before a similar name of the kind typed'),
  ('пл. Зелинского 22', '5012', 'name and kind as typed'),
  ('туп. Зелинского 22', '5012', 'a kind word that fits no candidate is a weak hint'),
  ('ул. Мира 7', '38', 'a kind word that fits neither street of the name'),
  ('пер. Мира 7', '5002', 'a kind word that fits one of them decides')
) AS t(q, want, what);
SELECT is((SELECT round("Score"::numeric, 2) FROM pg_temp.hits(t.q) LIMIT 1), t.score, t.what) FROM (VALUES
  ('пл. Зелинского 22', 1.00, 'score 1: every word as typed'),
  ('Заречный, ул. Ленина, д. 10', 1.00, 'score 1: the city word is found as typed too'),
  ('г. Заречный ул. Ленина 3а', 1.00, 'score 1: with a litera'),
  ('садовая 77', 1.00, 'score 1: a number typed and found')
) AS t(q, score, what);
SELECT cmp_ok((SELECT "Score" FROM pg_temp.hits(t.q) LIMIT 1), '<', 1::real, t.what) FROM (VALUES
  ('пл. Белинского 22', 'below 1: the kind word does not fit'),
  ('пер. Ленина 10', 'below 1: the kind word of another kind'),
  ('линина 10', 'below 1: a typo'),
  ('ленина 3', 'below 1: the house has a litera not typed'),
  ('ленина 99', 'below 1: the number not found'),
  ('светлый ленина 10', 'below 1: a word found nowhere')
) AS t(q, what);

-- ambiguous short forms resolved against the candidates; ordinal numbers
-- in any form
SELECT is(pg_temp.first(t.q), t.want, t.what) FROM (VALUES
  ('пр. Мира 7', '38', '"пр." as проспект'),
  ('пр. Вокзальный 3', '5016', '"пр." as проезд'),
  ('пр Вокзальный, 3', '5016', '"пр" without the dot'),
  ('ул. Ст. Разина 4', '5018', '"Ст." as an abbreviated given name'),
  ('Ст. Разина 4', '5018', '... without the kind word'),
  ('2-я продольная 5', '5020', '"2-я"'),
  ('2я продольная 5', '5020', '"2я"'),
  ('2-ая Продольная 5', '5020', '"2-ая"'),
  ('вторая продольная 5', '5020', '"вторая"'),
  ('Второй Продольная 5', '5020', '"второй": another ending still finds the number'),
  ('II Продольная 5', '5020', 'Roman "II"'),
  ('ул. продольная 2-я, 5', '5020', 'the ordinal after the name'),
  ('первая продольная 5', '5019', '"первая"'),
  ('1й продольная 5', '5019', '"1й"'),
  ('д 5 а 2-я продольная', '5020', 'a house number before the ordinal'),
  ('2 продольная 5', '5020', 'a bare number before the name')
) AS t(q, want, what);

-- the wrong keyboard layout
SELECT is(pg_temp.first(t.q), t.want, t.what) FROM (VALUES
  ('ktybyf 10', '36', '"ktybyf 10"'),
  ('KTYBYF 10', '36', 'in capitals'),
  ('ek Ktybyf 10 rd 7', '36 кв 7', 'with the kind word and a flat'),
  ('ek/ ktybyf? l/10', '36', 'its dots and commas ("/", "?")'),
  ('ktybyf l/5/1', '35', 'a fraction keeps its slash'),
  ('ktybyf ek/? l/1', '31', 'numbers count for neither reading'),
  ('~kjxyfz', '19', '"~" is "Ё"'),
  ('hbvcrjuj-rjhcfrjdf 3 cnh 1', '5004', 'a hyphenated name and a building'),
  ('Чайковского 9', '5010', 'the right layout stays')
) AS t(q, want, what);
SELECT is(pg_temp.first('zzz 10'), NULL, 'Latin text that reads as nothing either way: nothing');

-- hostile text keeps being a value
SELECT lives_ok(format($$SELECT * FROM zel.adrFindAddressByString(adrstr => %L)$$, t.q), 'no error: ' || t.what) FROM (VALUES
  (E'\'; DROP TABLE adr.elem; --', 'SQL in the other layout'),
  (repeat('1-', 5000), 'ten kilobytes of dashes and numbers'),
  (repeat(E'\u0308', 5000), 'combining marks only'),
  (repeat(E'\u00a0', 5000) || 'ленина 10', 'no-break spaces'),
  (repeat('подъезд ', 1000), 'extra words only'),
  (repeat('ii ', 2000), 'Roman numerals only'),
  (E'ленина 10\x01-\x027', 'control characters around a dash')
) AS t(q, what);
SELECT is((SELECT count(*) FROM adr.elem WHERE id_elemadr = 11), 1::bigint, 'the registry is untouched');

SELECT * FROM finish();
