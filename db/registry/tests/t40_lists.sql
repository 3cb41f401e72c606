-- Lists: viewing date, entry versus prefix, districts, settlement streets,
-- evenness, order and the columns the programs read.
SELECT plan(35);
SELECT lives_ok($$SELECT * FROM zel.sp_setapprole(name1 => 'WorkGroup', name2 => 'Wq4tNo8Ld', encrypt => 'none', fcreatecookie => true)$$, 'activated');

CREATE FUNCTION pg_temp.streets(d date, untimely boolean DEFAULT false, naim text DEFAULT NULL, entry boolean DEFAULT false,
    rajon integer DEFAULT NULL, allcity boolean DEFAULT false) RETURNS text LANGUAGE sql AS $$
  SELECT string_agg(concat_ws(' ', nullif(prefix, ''), "Naim"), ',' ORDER BY "Naim", prefix)
    FROM zel.adrViewStreet(codeup => 'c643r34t001', dateaward => d, id_rajon => rajon, naim => naim,
                           isentry => entry, untimely => untimely, isallcity => allcity)
$$;

-- validity on the viewing date
SELECT is(pg_temp.streets(t.d, t.u), t.expected, t.what) FROM (VALUES
  ('1955-06-01'::date, false, 'Ленина,1-я Продольная,2-я Продольная,Сталина,Старая', 'before the renaming'),
  ('1961-11-10', false, 'Ленина,Мира,Победы,1-я Продольная,2-я Продольная,Старая', 'on the day of the renaming: the new name'),
  ('1961-11-09', false, 'Ленина,Мира,1-я Продольная,2-я Продольная,Сталина,Старая', 'the day before: the old name'),
  ('2010-05-01', false, 'Ёлочная,Ленина,Мира,Победы,1-я Продольная,2-я Продольная,Садовая', 'liquidated on the day: gone'),
  ('2024-01-01', true, 'Ёлочная,Ленина,Мира,Новая,Победы,1-я Продольная,2-я Продольная,Садовая,Сталина,Старая',
   'without the date: all of them')
) AS t(d, u, expected, what);
SELECT is(pg_temp.streets(NULL), pg_temp.streets(current_date), 'no viewing date: today');

-- name filter
SELECT is(pg_temp.streets('2024-01-01', false, t.naim, t.entry), t.expected, t.what) FROM (VALUES
  ('прод', false, '1-я Продольная,2-я Продольная', 'prefix match, letter case ignored'),
  ('ольн', false, NULL, 'prefix match does not find inner text'),
  ('ольн', true, '1-я Продольная,2-я Продольная', 'entry finds inner text'),
  ('ЕЛОЧ', false, 'Ёлочная', '"е" finds "ё"'),
  ('2-я прод', false, '2-я Продольная', 'prefix and name'),
  ('%', true, NULL, 'a percent sign is a character, not a pattern')
) AS t(naim, entry, expected, what);

-- districts and settlement streets
SELECT is(pg_temp.streets('2024-01-01', false, NULL, false, 6), 'Ленина,1-я Продольная', 'streets of district 02');
SELECT is(pg_temp.streets('2024-01-01', false, NULL, false, 5), 'Ленина,Мира,Победы', 'streets of district 01');
SELECT is(pg_temp.streets('2024-01-01', false, NULL, false, NULL, true),
          'Ёлочная,Ленина,Лесная,Мира,Победы,1-я Продольная,2-я Продольная,Садовая', 'with the streets of the settlements');
SELECT is((SELECT string_agg("Naim", ',') FROM zel.adrViewStreet(codeup => 'c643r34t001v001', dateaward => '2024-01-01')),
          'Лесная', 'streets of a settlement');

-- houses: order, evenness, district, number filter
CREATE FUNCTION pg_temp.houses(ev integer, rajon integer DEFAULT NULL, naim text DEFAULT NULL) RETURNS text LANGUAGE sql AS $$
  SELECT string_agg(concat_ws(' ', "NumHome", nullif("FullBuild", '')), ',')
    FROM zel.adrViewHome(codeup => 'c643r34t001s0001', dateaward => '2024-01-01', id_rajon => rajon, naim => naim, evenness => ev)
$$;
SELECT is(pg_temp.houses(t.ev, t.rj, t.n), t.expected, t.what) FROM (VALUES
  (0, NULL::integer, NULL::text, '1,2,3 а,5 корп. 2,5/1,10', 'all living houses in number order'),
  (1, NULL, NULL, '2,10', 'even numbers'),
  (2, NULL, NULL, '1,3 а,5 корп. 2,5/1', 'odd numbers'),
  (0, 5, NULL, '1,3 а,5 корп. 2,5/1,10', 'district 01: its houses and those of its street without a district of their own'),
  (0, 6, NULL, '2,3 а,5 корп. 2,5/1,10', 'district 02: likewise'),
  (0, NULL, '5', '5 корп. 2,5/1', 'by number')
) AS t(ev, rj, n, expected, what);

SELECT is((SELECT row("NumHome", "FullBuild", "ZIPCode", id_rajon, "DistrictName", "Act", "LiteraType", "AdrId")::text
             FROM zel.adrViewHome(codeup => 'c643r34t001s0001', dateaward => '2024-01-01') WHERE "id_elemAdr" = 31),
          '(1,"",400001,5,Центральный,0,,c643r34t001d01s0001h0000001i004)', 'house row columns');
SELECT is((SELECT row("Naim", "AttrNaim", "CodeUp", "CodeAdr", "LevelAdr", "DateAward", "Spravka", prefix, "Act", "OrgAward", "NumAward")::text
             FROM zel.adrViewStreet(codeup => 'c643r34t001', dateaward => '2024-01-01') WHERE "id_elemAdr" = 11),
          '(Ленина,ул.,c643r34t001,s0001,70,1950-01-01,"названа в 1924 году","",0,Администрация,15)', 'street row columns');
SELECT is((SELECT row("Naim", "FullNaim", "NaimEng", "FullNaimEng", "CodeA2", "CodeA3")::text FROM zel.adrViewCountry(tipsort => 0, dateaward => '2024-01-01')),
          '(Россия,"Российская Федерация",Russia,"Russian Federation",RU,RUS)', 'country row columns');
SELECT is((SELECT string_agg("Naim" || '/' || "ShortNaim" || '/' || id_rajon, ',') FROM zel.adrViewRajon(codeup => 'c643r34t001', dateaward => '2024-01-01')),
          'Центральный/Центр./5,Северный/Сев./6', 'districts of the city');
SELECT is((SELECT string_agg("Naim", ',') FROM zel.adrViewElemAdr(leveladr => 40, codeup => 'c643r34', dateaward => '2024-01-01')),
          'Заречный,Светлый', 'cities of the region');
SELECT is((SELECT string_agg("Naim", ',') FROM zel.adrViewElemAdrABC(leveladr => 70, codeup => 'c643r34t001', dateaward => '2024-01-01')),
          'Ёлочная,Ленина,Мира,Победы,Продольная,Продольная,Садовая', 'alphabetical list');
SELECT is((SELECT string_agg("Naim", ',') FROM zel.adrViewStreetABC(leveladr => 70, codeup => 'c643r34t001', dateaward => '2024-01-01', id_rajon => 5)),
          'Ленина,Мира,Победы', 'alphabetical street list of a district');

-- attributes, districts of an element, organisations
SELECT is((SELECT string_agg(id_attr::text, ',' ORDER BY id_attr) FROM zel.adrViewAttr(opkod => 1, levelattr => 2)),
          '26,27,28', 'attributes of houses');
SELECT is((SELECT count(*) FROM zel.adrViewAttr(opkod => 1, levelattr => 0)), (SELECT count(*) FROM adr.attribute),
          'level 0: the whole catalogue');
SELECT is((SELECT string_agg("Naim", ',') FROM zel.AdrViewRajonEA(id_elemadr => 11)), 'Северный,Центральный', 'districts of a street');
SELECT is((SELECT string_agg("Naim", ',') FROM zel.AdrViewRajonEA(id_elemadr => 3)), 'Северный,Центральный', 'districts of a city');
SELECT is((SELECT string_agg("Naim", ',') FROM zel.adrGetRSOrgan()), 'Администрация,Гордума', 'organisations');
SELECT * FROM finish();
