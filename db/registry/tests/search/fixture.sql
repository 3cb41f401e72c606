-- Additions to the test registry (tests/fixture.sql) for the free-text
-- search rules; loaded by the search tests on their own copy. Ids from 5000.
--   пер. Мира (a second street "Мира" with another attribute word), house 7
--   ул. Римского-Корсакова 3 стр. 1 and 3 соор. 2
--   ул. Молотова 27 (a name with a number, renamed 1957 to ул. Труда)
--   ул. Труда, house 27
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
