-- Small registry for the tests (loaded as a superuser straight into the
-- tables). Dates: today's registry as of 2024; the street "Сталина" was
-- renamed "Победы" on 10.11.1961; house 12 of ул. Ленина was readdressed to
-- пр-кт Мира 7 on 01.03.2015; ул. Старая was liquidated on 01.05.2010.
SET search_path = adr, ext, pg_catalog;

INSERT INTO adr.organ (id_org, naim, fullnaim) OVERRIDING SYSTEM VALUE VALUES
  (1, 'Администрация', 'Администрация городского округа Заречный'),
  (2, 'Гордума', 'Городская дума Заречного');

INSERT INTO adr.elem (id_elemadr, id_level, codeup, codeadr, code_num, id_up, naim, id_attr, date_award, date_likv,
                      motive_likv, org_award, num_award, org_likv, num_likv, id_parent, truthlevel, comment)
OVERRIDING SYSTEM VALUE VALUES
  (1, 10, '', 'c643', 643, NULL, 'Россия', 1, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, 1, NULL),
  (2, 20, 'c643', 'r34', 34, 1, 'Волгоградская', 58, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, 1, NULL),
  (3, 40, 'c643r34', 't001', 1, 2, 'Заречный', 20, '1950-01-01', NULL, 0, NULL, NULL, NULL, NULL, NULL, 1, NULL),
  (4, 40, 'c643r34', 't002', 2, 2, 'Светлый', 20, '1950-01-01', NULL, 0, NULL, NULL, NULL, NULL, NULL, 1, NULL),
  (5, 50, 'c643r34t001', 'd01', 1, 3, 'Центральный', 96, '1970-01-01', NULL, 0, NULL, NULL, NULL, NULL, NULL, 1, NULL),
  (6, 50, 'c643r34t001', 'd02', 2, 3, 'Северный', 96, '1970-01-01', NULL, 0, NULL, NULL, NULL, NULL, NULL, 1, NULL),
  (7, 60, 'c643r34t001', 'v001', 1, 3, 'Лесной', 81, '1960-01-01', NULL, 0, NULL, NULL, NULL, NULL, NULL, 1, NULL),
  (11, 70, 'c643r34t001', 's0001', 1, 3, 'Ленина', 126, '1950-01-01', NULL, 0, 1, '15', NULL, NULL, NULL, 1, 'главная улица'),
  (12, 70, 'c643r34t001', 's0002', 2, 3, 'Продольная', 126, '1955-01-01', NULL, 0, NULL, NULL, NULL, NULL, NULL, 1, NULL),
  (13, 70, 'c643r34t001', 's0003', 3, 3, 'Продольная', 126, '1955-01-01', NULL, 0, NULL, NULL, NULL, NULL, NULL, 1, NULL),
  (14, 70, 'c643r34t001', 's0004', 4, 3, 'Мира', 127, '1960-01-01', NULL, 0, NULL, NULL, NULL, NULL, NULL, 1, NULL),
  (15, 70, 'c643r34t001', 's0005', 5, 3, 'Сталина', 126, '1950-01-01', '1961-11-10', 2, NULL, NULL, 2, '117', NULL, 1, NULL),
  (16, 70, 'c643r34t001', 's0006', 6, 3, 'Победы', 126, '1961-11-10', NULL, 0, 2, '117', NULL, NULL, 15, 1, NULL),
  (17, 70, 'c643r34t001', 's0007', 7, 3, 'Старая', 126, '1950-01-01', '2010-05-01', 1, NULL, NULL, 1, '44', NULL, 1, NULL),
  (18, 70, 'c643r34t001', 's0008', 8, 3, 'Новая', 126, '2030-01-01', NULL, 0, NULL, NULL, NULL, NULL, NULL, 1, NULL),
  (19, 70, 'c643r34t001', 's0009', 9, 3, 'Ёлочная', 126, '1990-01-01', NULL, 0, NULL, NULL, NULL, NULL, NULL, 1, NULL),
  (20, 70, 'c643r34t001', 's0010', 10, 3, 'Садовая', 126, '1990-01-01', NULL, 0, NULL, NULL, NULL, NULL, NULL, 1, NULL),
  (21, 70, 'c643r34t001v001', 's0001', 1, 7, 'Лесная', 126, '1960-01-01', NULL, 0, NULL, NULL, NULL, NULL, NULL, 1, NULL),
  (31, 80, 'c643r34t001s0001', 'h0000001', 1, 11, '1', 26, '1950-01-01', NULL, 0, NULL, NULL, NULL, NULL, NULL, 1, NULL),
  (32, 80, 'c643r34t001s0001', 'h0000002', 2, 11, '2', 26, '1950-01-01', NULL, 0, NULL, NULL, NULL, NULL, NULL, 1, NULL),
  (33, 80, 'c643r34t001s0001', 'h0000003', 3, 11, '3', 26, '1950-01-01', NULL, 0, NULL, NULL, NULL, NULL, NULL, 1, NULL),
  (34, 80, 'c643r34t001s0001', 'h0000004', 4, 11, '5', 26, '1950-01-01', NULL, 0, NULL, NULL, NULL, NULL, NULL, 1, NULL),
  (35, 80, 'c643r34t001s0001', 'h0000005', 5, 11, '5', 26, '1950-01-01', NULL, 0, NULL, NULL, NULL, NULL, NULL, 1, NULL),
  (36, 80, 'c643r34t001s0001', 'h0000006', 6, 11, '10', 26, '1950-01-01', NULL, 0, NULL, NULL, NULL, NULL, NULL, 1, NULL),
  (37, 80, 'c643r34t001s0001', 'h0000007', 7, 11, '12', 26, '1950-01-01', '2015-03-01', 3, NULL, NULL, 1, '88', NULL, 1, NULL),
  (38, 80, 'c643r34t001s0004', 'h0000001', 1, 14, '7', 26, '2015-03-01', NULL, 0, 1, '88', NULL, NULL, 37, 1, NULL),
  (39, 80, 'c643r34t001s0005', 'h0000001', 1, 15, '4', 26, '1950-01-01', '1961-11-10', 0, NULL, NULL, 2, '117', NULL, 1, NULL),
  (40, 80, 'c643r34t001s0006', 'h0000001', 1, 16, '4', 26, '1961-11-10', NULL, 0, 2, '117', NULL, NULL, 39, 1, NULL),
  (41, 80, 'c643r34t001v001s0001', 'h0000001', 1, 21, '8', 26, '1960-01-01', NULL, 0, NULL, NULL, NULL, NULL, NULL, 1, NULL);

INSERT INTO adr.country (id_elemadr, fullnaim, fullnaim_rp, naim_eng, fullnaim_eng, code_a2, code_a3)
VALUES (1, 'Российская Федерация', 'Российской Федерации', 'Russia', 'Russian Federation', 'RU', 'RUS');
INSERT INTO adr.city (id_elemadr, concernment) VALUES (3, 0), (4, 20);
INSERT INTO adr.rajon (id_elemadr, shortnaim) VALUES (5, 'Центр.'), (6, 'Сев.');
INSERT INTO adr.settlement (id_elemadr, act, prefix) VALUES (7, 0, '');
INSERT INTO adr.street (id_elemadr, act, prefix, exchstr, exch, spravka) VALUES
  (11, 0, '', '', 0, 'названа в 1924 году'), (12, 0, '1-я', '', 0, ''), (13, 0, '2-я', '', 0, ''),
  (14, 0, '', '', 0, ''), (15, 0, '', '', 0, ''), (16, 0, '', '', 0, ''), (17, 0, '', '', 0, ''),
  (18, 1, '', '', 0, ''), (19, 0, '', '', 0, ''), (20, 0, '', 'Малая', 1, ''), (21, 0, '', '', 0, '');
INSERT INTO adr.home (id_elemadr, litera_type, build_type, act, kadastr, zipcode, litera, building) VALUES
  (31, NULL, NULL, 0, '34:01:000101:11', '400001', '', ''),
  (32, NULL, NULL, 0, '', '400002', '', ''),
  (33, 0, NULL, 0, '', '400001', 'А', ''),
  (34, NULL, 0, 0, '', '', '', '2'),
  (35, 1, NULL, 0, '', '', '1', ''),
  (36, NULL, NULL, 0, '', '400001', '', ''),
  (37, NULL, NULL, 0, '', '', '', ''),
  (38, NULL, NULL, 0, '', '400003', '', ''),
  (39, NULL, NULL, 0, '', '', '', ''),
  (40, NULL, NULL, 0, '', '', '', ''),
  (41, NULL, NULL, 0, '', '', '', '');
INSERT INTO adr.elem_rajon (id_elemadr, id_level, id_rajon) VALUES
  (11, 70, 5), (11, 70, 6), (14, 70, 5), (12, 70, 6), (16, 70, 5), (7, 60, 5),
  (31, 80, 5), (32, 80, 6), (38, 80, 5);
INSERT INTO adr.elem_link (id_elemadr, id_parent, type_relation) VALUES
  (16, 15, 2), (38, 37, 3), (40, 39, 7);

ALTER TABLE adr.elem ALTER COLUMN id_elemadr RESTART WITH 1000;
ALTER TABLE adr.organ ALTER COLUMN id_org RESTART WITH 100;
