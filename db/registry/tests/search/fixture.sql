-- Additions to the test registry (tests/fixture.sql) for the free-text
-- search rules; loaded by the search tests on their own copy. Ids from 5000.
--   пер. Мира (a second street "Мира" with another attribute word), house 7
--   ул. Римского-Корсакова 3 стр. 1 and 3 соор. 2
--   ул. Молотова 27 (a name with a number, renamed 1957 to ул. Труда)
--   ул. Труда, house 27
--   ул. Чайковского 9 (a "й" to paste decomposed), пл. Зелинского 22 and
--   туп. Белинского 22 (a kind word that fits only the similar name),
--   пр-д Вокзальный 3 ("пр." is проезд here), ул. Степана Разина 4 ("ст."),
--   houses 5 of 1-я and 2-я Продольная (ordinals)
--   80 streets "Садовая" in the city Светлый, only the last with a house 77
--   (a unique house under a common name)
SET search_path = adr, ext, pg_catalog;

INSERT INTO adr.elem (id_elemadr, id_level, codeup, codeadr, code_num, id_up, naim, id_attr, date_award, date_likv, motive_likv)
OVERRIDING SYSTEM VALUE VALUES
  (5001, 70, 'c643r34t001', 's0101', 101, 3, 'Мира', 128, '1960-01-01', NULL, 0),
  (5002, 80, 'c643r34t001s0101', 'h0000001', 1, 5001, '7', 26, '1960-01-01', NULL, 0),
  (5003, 70, 'c643r34t001', 's0102', 102, 3, 'Римского-Корсакова', 126, '1960-01-01', NULL, 0),
  (5004, 80, 'c643r34t001s0102', 'h0000001', 1, 5003, '3', 26, '1960-01-01', NULL, 0),
  (5005, 80, 'c643r34t001s0102', 'h0000002', 2, 5003, '3', 26, '1960-01-01', NULL, 0),
  (5006, 70, 'c643r34t001', 's0103', 103, 3, 'Молотова 27', 126, '1930-01-01', '1957-07-01', 2),
  (5007, 70, 'c643r34t001', 's0104', 104, 3, 'Труда', 126, '1957-07-01', NULL, 0),
  (5008, 80, 'c643r34t001s0104', 'h0000001', 1, 5007, '27', 26, '1957-07-01', NULL, 0);
INSERT INTO adr.street (id_elemadr, act, prefix, exchstr, exch, spravka) VALUES
  (5001, 0, '', '', 0, ''), (5003, 0, '', '', 0, ''), (5006, 0, '', '', 0, ''), (5007, 0, '', '', 0, '');
INSERT INTO adr.home (id_elemadr, litera_type, build_type, act, kadastr, zipcode, litera, building) VALUES
  (5002, NULL, NULL, 0, '', '400004', '', ''),
  (5004, NULL, 1, 0, '', '400005', '', '1'),
  (5005, NULL, 2, 0, '', '400005', '', '2'),
  (5008, NULL, NULL, 0, '', '', '', '');
INSERT INTO adr.elem_rajon (id_elemadr, id_level, id_rajon) VALUES (5003, 70, 6);
INSERT INTO adr.elem_link (id_elemadr, id_parent, type_relation) VALUES (5007, 5006, 2);

INSERT INTO adr.elem (id_elemadr, id_level, codeup, codeadr, code_num, id_up, naim, id_attr, date_award, date_likv, motive_likv)
OVERRIDING SYSTEM VALUE VALUES
  (5009, 70, 'c643r34t001', 's0105', 105, 3, 'Чайковского', 126, '1960-01-01', NULL, 0),
  (5010, 80, 'c643r34t001s0105', 'h0000001', 1, 5009, '9', 26, '1960-01-01', NULL, 0),
  (5011, 70, 'c643r34t001', 's0106', 106, 3, 'Зелинского', 129, '1960-01-01', NULL, 0),
  (5012, 80, 'c643r34t001s0106', 'h0000001', 1, 5011, '22', 26, '1960-01-01', NULL, 0),
  (5013, 70, 'c643r34t001', 's0107', 107, 3, 'Белинского', 132, '1960-01-01', NULL, 0),
  (5014, 80, 'c643r34t001s0107', 'h0000001', 1, 5013, '22', 26, '1960-01-01', NULL, 0),
  (5015, 70, 'c643r34t001', 's0108', 108, 3, 'Вокзальный', 133, '1960-01-01', NULL, 0),
  (5016, 80, 'c643r34t001s0108', 'h0000001', 1, 5015, '3', 26, '1960-01-01', NULL, 0),
  (5017, 70, 'c643r34t001', 's0109', 109, 3, 'Степана Разина', 126, '1960-01-01', NULL, 0),
  (5018, 80, 'c643r34t001s0109', 'h0000001', 1, 5017, '4', 26, '1960-01-01', NULL, 0),
  (5019, 80, 'c643r34t001s0002', 'h0000001', 1, 12, '5', 26, '1960-01-01', NULL, 0),
  (5020, 80, 'c643r34t001s0003', 'h0000001', 1, 13, '5', 26, '1960-01-01', NULL, 0);
INSERT INTO adr.elem (id_elemadr, id_level, codeup, codeadr, code_num, id_up, naim, id_attr, date_award, date_likv, motive_likv)
OVERRIDING SYSTEM VALUE
  SELECT 5100 + k, 70, 'c643r34t002', 's' || lpad(k::text, 4, '0'), k, 4, 'Садовая', 126, '1960-01-01', NULL, 0
    FROM generate_series(1, 80) k;
INSERT INTO adr.elem (id_elemadr, id_level, codeup, codeadr, code_num, id_up, naim, id_attr, date_award, date_likv, motive_likv)
OVERRIDING SYSTEM VALUE VALUES
  (5200, 80, 'c643r34t002s0080', 'h0000001', 1, 5180, '77', 26, '1960-01-01', NULL, 0);
INSERT INTO adr.street (id_elemadr, act, prefix, exchstr, exch, spravka)
  SELECT id, 0, '', '', 0, '' FROM unnest(ARRAY[5009, 5011, 5013, 5015, 5017]) id
  UNION ALL SELECT 5100 + k, 0, '', '', 0, '' FROM generate_series(1, 80) k;
INSERT INTO adr.home (id_elemadr, litera_type, build_type, act, kadastr, zipcode, litera, building)
  SELECT id, NULL, NULL, 0, '', '', '', '' FROM unnest(ARRAY[5010, 5012, 5014, 5016, 5018, 5019, 5020, 5200]) id;
