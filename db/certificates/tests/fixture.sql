-- Small certificate desk for the tests (loaded as a superuser straight into
-- the tables), on the addresses of the registry's test fixture: ул. Ленина
-- 1, 2 and 12 (readdressed to пр-кт Мира 7 in 2015), ул. Победы 4 (until
-- 1961 ул. Сталина 4). The first administrator (admin) is made by
-- scripts/cert-db.sh; the users below have the passwords of the tests.
SET search_path = spr, ext, pg_catalog;

INSERT INTO spr.employee (employee_id, naim, sql_login, pw_hash, access) OVERRIDING SYSTEM VALUE VALUES
  (2, 'Иванова', 'ivanova', spr.hash_password('Опер 1 '), 0),
  (3, 'Консультант', 'kons', spr.hash_password('Kons-2'), 2),
  (4, 'Петрова', 'petrova', spr.hash_password('Oper-2'), 0);
SELECT setval(pg_get_serial_sequence('spr.employee', 'employee_id'), 10);

INSERT INTO spr.type_spr (id, naim) OVERRIDING SYSTEM VALUE VALUES
  (1, 'Справка о присвоении адреса'), (2, 'Справка об уточнении адреса');
INSERT INTO spr.type_doc (id, naim) OVERRIDING SYSTEM VALUE VALUES (1, 'заявление'), (2, 'копия паспорта');
INSERT INTO spr.prichina (id, naim) OVERRIDING SYSTEM VALUE VALUES (1, 'строительство не завершено');
INSERT INTO spr.org (id, naim, boss) OVERRIDING SYSTEM VALUE VALUES (1, 'БТИ', 'Сидоров А. А.');
INSERT INTO spr.kategory (id, naim) OVERRIDING SYSTEM VALUE VALUES (1, 'выписка'), (2, 'справка по телефону');
INSERT INTO spr.obj (id_obj, naim, visible, is_obj, code, code_up) OVERRIDING SYSTEM VALUE VALUES
  (1, 'Жилой дом', true, true, '01', ''),
  (2, 'Нежилое здание', true, true, '02', ''),
  (3, 'Магазин', true, true, '02.01', '02'),
  (4, 'Для проживания', true, false, '10', ''),
  (5, 'Коммерческое использование', true, false, '11', ''),
  (6, 'Гараж', false, true, '03', '');
SELECT setval(pg_get_serial_sequence('spr.type_spr', 'id'), 10);
SELECT setval(pg_get_serial_sequence('spr.type_doc', 'id'), 10);
SELECT setval(pg_get_serial_sequence('spr.prichina', 'id'), 10);
SELECT setval(pg_get_serial_sequence('spr.org', 'id'), 10);
SELECT setval(pg_get_serial_sequence('spr.kategory', 'id'), 10);
SELECT setval(pg_get_serial_sequence('spr.obj', 'id_obj'), 10);

INSERT INTO spr.spravka (a_id, a_regid, a_datereg, a_typespr, a_typereg, a_whomto, a_adrcode, a_adrstr,
    a_idobject, a_idusagegoal, a_idoperator, a_finished, a_went, a_payed, a_paydate, a_whotype, annul,
    a_kadastr, a_prevadr, a_raionadmcode)
OVERRIDING SYSTEM VALUE VALUES
  (1, 9, '2024-01-10', 1, 1, 'ООО "Ромашка" 100%_скидка', 'c643r34t001d01s0001h0000001i004', 'г. Заречный, ул. Ленина, 1',
   1, 4, 2, true, '2024-01-20', true, '2024-01-15', 0, 0, '34:01:000101:11', 'ул. Сталина, 4', 'c643r34t001d01i004'),
  (2, 10, '2024-02-05', 1, 0, 'Иванов Пётр', 'c643r34t001s0001h0000002i004', 'г. Заречный, ул. Ленина, 2',
   2, 5, 4, false, NULL, false, NULL, 1, 1, '', '', 'c643r34t001d02i004'),
  (3, 100, '2024-02-20', 2, 1, 'Сидорова', 'c643r34t001s0004h0000001i004', 'г. Заречный, пр-кт Мира, 7',
   3, 5, 2, true, '2024-03-01', false, NULL, 2, 0, '', 'ул. Ленина, 12', 'c643r34t001d01i004'),
  (4, 11, '2023-12-30', 1, 1, 'Петров', 'c643r34t001s0001h0000007i004', 'г. Заречный, ул. Ленина, 12',
   1, 4, 2, true, '2024-01-05', true, '2024-01-04', 1, 2, '', '', 'c643r34t001d01i004'),
  (5, 12, '2024-03-10', 1, 1, 'O''Brien', 'c643r34t001s0006h0000001f00005i004', 'г. Заречный, ул. Победы, 4, кв. 5',
   1, 4, 4, false, NULL, false, NULL, 1, 0, '', '', NULL);
UPDATE spr.spravka SET adr_key = spr.adr_key(a_adrcode), rajon_key = spr.rajon_key(a_raionadmcode);
SELECT setval(pg_get_serial_sequence('spr.spravka', 'a_id'), 10);
INSERT INTO spr.document (a_id, doc_name, icon, doc) VALUES (1, 'заявление.pdf', NULL, '\x255044462d'::bytea);
INSERT INTO spr.iar (user_id, kategory_id, date_iar, prim) VALUES
  (2, 1, '2024-01-15', ''), (2, 2, '2024-03-05', ''), (4, 1, '2024-03-20', ''), (4, 1, '2023-12-01', '');
