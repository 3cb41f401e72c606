-- Moving a subtree under another superior in one call: the state the
-- database is left in for subtrees of several shapes (codes, predecessors
-- and history links, level data, city districts), re-deriving districts in
-- place, moving the subordinates of a renamed element, and refusals that
-- leave nothing behind.
SELECT plan(28);
SELECT lives_ok($$SELECT * FROM zel.sp_setapprole(name1 => 'WorkGroup', name2 => 'Wq4tNo8Ld', encrypt => 'none', fcreatecookie => true)$$, 'activated');

-- The districts an element keeps under its new superior's districts (id and
-- the district it replaced).
SELECT is(adr.derived_districts(c.lv, c.own, c.sup, c.pred), c.derived, c.what) FROM (VALUES
  ('house: the superior''s only district', 80, '{6}'::integer[], '{5}'::integer[], '{0}'::integer[], '{5}'::integer[]),
  ('house without one: the superior''s only district', 80, '{}', '{5}', '{0}', '{5}'),
  ('house: its own district where the superior lies', 80, '{6}', '{5,6}', '{0,0}', '{6}'),
  ('house: the successor of its district', 80, '{6}', '{5,8}', '{0,6}', '{8}'),
  ('house: none of the superior''s', 80, '{6}', '{5,9}', '{0,0}', '{}'),
  ('house: superior in no district', 80, '{6}', '{}', '{}', '{}'),
  ('street: kept, replaced, dropped', 70, '{5,6,7}', '{5,8,9}', '{0,6,0}', '{5,8}'),
  ('street: the superior''s only district', 70, '{6,7}', '{5}', '{0}', '{5}'),
  ('settlement: successor already among its own', 60, '{5,6}', '{5,5,4}', '{0,6,0}', '{5}'),
  ('street: superior in no district', 70, '{5}', '{}', '{}', '{}')
) AS c(what, lv, own, sup, pred, derived);

-- Runs the setup and the call, reads the probe and rolls all of it back.
CREATE FUNCTION pg_temp.after(setup text, call text, probe text) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  result text;
BEGIN
  BEGIN
    IF setup <> '' THEN EXECUTE setup; END IF;
    EXECUTE call;
    EXECUTE probe INTO result;
    RAISE EXCEPTION USING ERRCODE = 'ZZ999', MESSAGE = coalesce(result, '<null>');
  EXCEPTION WHEN SQLSTATE 'ZZ999' THEN
    RETURN SQLERRM;
  END;
END $$;

-- The elements created by a move: chain, name, predecessor with the kind of
-- link, districts.
CREATE VIEW pg_temp.copies AS
  SELECT string_agg(e.codeup || e.codeadr || ' ' || e.naim || '<-' || e.id_parent || ':' || l.type_relation
                    || '[' || coalesce((SELECT string_agg(r.id_rajon::text, ',' ORDER BY r.id_rajon) FROM adr.elem_rajon r
                                         WHERE r.id_elemadr = e.id_elemadr), '') || ']',
                    ' ' ORDER BY e.codeup || e.codeadr) AS copies
    FROM adr.elem e LEFT JOIN adr.elem_link l ON l.id_elemadr = e.id_elemadr AND l.id_parent = e.id_parent
   WHERE e.id_elemadr > 41;

SELECT is(pg_temp.after(c.setup, c.call, c.probe), c.expected, c.what) FROM (VALUES
  ('a house to another street: the next free code, the street''s only district',
   'INSERT INTO adr.elem_rajon VALUES (20, 70, 6)',
   $$SELECT * FROM zel.adrMoveElemAdr(id_elemadr => 31, codeup => 'c643r34t001s0010', orgaward => 1, numaward => '9', dateaward => '2020-05-01')$$,
   'SELECT copies FROM pg_temp.copies',
   'c643r34t001s0010h0000001 1<-31:7[6]'),
  ('a street with its living houses into a settlement of the city; the liquidated house stays',
   '',
   $$SELECT * FROM zel.adrMoveElemAdr(id_elemadr => 11, codeup => 'c643r34t001v001', dateaward => '2020-05-01')$$,
   'SELECT copies FROM pg_temp.copies',
   'c643r34t001v001s0002 Ленина<-11:7[5] c643r34t001v001s0002h0000001 1<-31:7[5] c643r34t001v001s0002h0000002 2<-32:7[5] '
   'c643r34t001v001s0002h0000003 3<-33:7[5] c643r34t001v001s0002h0000004 5<-34:7[5] c643r34t001v001s0002h0000005 5<-35:7[5] '
   'c643r34t001v001s0002h0000006 10<-36:7[5]'),
  ('a whole city under the country: districts first, then what lies in them follows their successors',
   '',
   $$SELECT * FROM zel.adrMoveElemAdr(id_elemadr => 3, codeup => 'c643', orgaward => 2, numaward => '1', dateaward => '2031-01-01')$$,
   $$SELECT (SELECT string_agg(id_level || ':' || n, ' ' ORDER BY id_level) FROM (SELECT id_level, count(*) AS n FROM adr.elem
              WHERE id_elemadr > 41 GROUP BY id_level) c)
            || ' | ' || (SELECT string_agg(e.codeup || e.codeadr || '[' || d.codeup || d.codeadr || ']', ' ' ORDER BY e.codeup || e.codeadr, d.codeadr)
                           FROM adr.elem e JOIN adr.elem_rajon r ON r.id_elemadr = e.id_elemadr JOIN adr.elem d ON d.id_elemadr = r.id_rajon
                          WHERE e.id_elemadr > 41 AND e.naim IN ('Ленина', 'Лесной', '1', '2'))
            || ' | ' || (SELECT count(*) FROM adr.elem WHERE codeup LIKE 'c643r34t001%' AND date_likv IS NULL)$$,
   '40:1 50:2 60:1 70:9 80:9 | c643t001s0001[c643t001d01] c643t001s0001[c643t001d02] c643t001s0001h0000001[c643t001d01] '
   'c643t001s0001h0000002[c643t001d02] c643t001v001[c643t001d01] | 0'),
  ('the same superior: nothing moves, districts derived again after one was liquidated',
   'UPDATE adr.elem SET date_likv = ''2019-01-01'' WHERE id_elemadr = 6',
   $$SELECT * FROM zel.adrMoveElemAdr(id_elemadr => 11, codeup => 'c643r34t001', dateaward => '2020-05-01')$$,
   $$SELECT (SELECT count(*) FROM adr.elem WHERE id_elemadr > 41) || ' ' ||
            (SELECT string_agg(e.id_elemadr || '[' || coalesce(r.id_rajon::text, '') || ']', ' ' ORDER BY e.id_elemadr)
               FROM adr.elem e LEFT JOIN adr.elem_rajon r ON r.id_elemadr = e.id_elemadr WHERE e.id_elemadr IN (11, 31, 32, 33, 37))$$,
   '0 11[5] 31[5] 32[5] 33[5] 37[]'),
  ('the houses of a renamed street to the street of the new name, after its own house',
   '',
   $$SELECT * FROM zel.adrMoveChildren(oldcodeup => 'c643r34t001s0001', codeup => 'c643r34t001s0004', leveladr => 80, dateaward => '2020-05-01')$$,
   $$SELECT copies FROM pg_temp.copies$$,
   'c643r34t001s0004h0000002 1<-31:7[5] c643r34t001s0004h0000003 2<-32:7[5] c643r34t001s0004h0000004 3<-33:7[5] '
   'c643r34t001s0004h0000005 5<-34:7[5] c643r34t001s0004h0000006 5<-35:7[5] c643r34t001s0004h0000007 10<-36:7[5]'),
  ('level data and the motive travel with the copy',
   'UPDATE adr.elem SET motive_likv = 2 WHERE id_elemadr = 33',
   $$SELECT * FROM zel.adrMoveElemAdr(id_elemadr => 33, codeup => 'c643r34t001s0010', dateaward => '2020-05-01')$$,
   $$SELECT concat_ws('|', e.naim, e.truthlevel, e.comment, e.motive_likv, h.litera_type, h.litera, h.zipcode, l.type_relation,
                      o.date_likv, o.motive_likv)
       FROM adr.elem e JOIN adr.home h USING (id_elemadr) JOIN adr.elem o ON o.id_elemadr = e.id_parent
       JOIN adr.elem_link l ON l.id_elemadr = e.id_elemadr WHERE e.id_elemadr > 41$$,
   '3|1|2|0|А|400001|2|2020-05-01|2')
) AS c(what, setup, call, probe, expected);

SELECT is((SELECT "Moved" FROM zel.adrMoveElemAdr(id_elemadr => 11, codeup => 'c643r34t001')), 0,
          'moved under its own superior: nothing counted as moved, no decree needed');

-- Refusals: each leaves every table as it was.
CREATE TEMP TABLE before AS
  SELECT (SELECT md5(string_agg(t::text, ',' ORDER BY t.id_elemadr)) FROM adr.elem t) AS elems,
         (SELECT md5(string_agg(t::text, ',' ORDER BY t::text)) FROM adr.elem_rajon t) AS links,
         (SELECT md5(string_agg(t::text, ',' ORDER BY t::text)) FROM adr.elem_link t) AS history;
SELECT throws_ok(c.sql, c.state, c.message, c.what) FROM (VALUES
  ($$SELECT * FROM zel.adrMoveElemAdr(id_elemadr => 3, codeup => 'c643', dateaward => '2020-05-01')$$, '23514',
   '«ул. Новая»: дата постановления 01.05.2020 раньше даты присвоения элемента 01.01.2030',
   'a street of a moved city awarded after the decree: named, nothing moved'),
  ($$SELECT * FROM zel.adrMoveElemAdr(id_elemadr => 11, codeup => 'c643r34t001v001')$$, '22023', NULL, 'no decree date'),
  ($$SELECT * FROM zel.adrMoveElemAdr(id_elemadr => 31, codeup => 'c643r34t001s0005', dateaward => '2020-05-01')$$, '22023', NULL,
   'a liquidated superior'),
  ($$SELECT * FROM zel.adrMoveElemAdr(id_elemadr => 31, codeup => 'c643r34t001', dateaward => '2020-05-01')$$, '22023', NULL,
   'a house directly under a city'),
  ($$SELECT * FROM zel.adrMoveElemAdr(id_elemadr => 15, codeup => 'c643r34t001v001', dateaward => '2020-05-01')$$, '22023', NULL,
   'a liquidated element'),
  ($$SELECT * FROM zel.adrMoveElemAdr(id_elemadr => 999, codeup => 'c643r34t001v001', dateaward => '2020-05-01')$$, '23503', NULL,
   'an unknown element'),
  ($$SELECT * FROM zel.adrMoveElemAdr(id_elemadr => 11, codeup => 'c643r34t009', dateaward => '2020-05-01')$$, '23503', NULL,
   'an unknown superior'),
  ($$SELECT * FROM zel.adrMoveChildren(oldcodeup => 'c643r34t001s0001', codeup => 'c643r34t001', leveladr => 80, dateaward => '2020-05-01')$$,
   '22023', NULL, 'houses of a street directly under the city'),
  ($$SELECT * FROM zel.adrMoveChildren(oldcodeup => 'c643r34t001s0001', codeup => 'c643r34t001s0004', leveladr => 80, dateaward => '2020-05-01',
                                       ids => '31; DROP TABLE adr.elem')$$,
   '22023', NULL, 'ids that are not ids')
) AS c(sql, state, message, what);
SELECT is((SELECT row(
             (SELECT md5(string_agg(t::text, ',' ORDER BY t.id_elemadr)) FROM adr.elem t),
             (SELECT md5(string_agg(t::text, ',' ORDER BY t::text)) FROM adr.elem_rajon t),
             (SELECT md5(string_agg(t::text, ',' ORDER BY t::text)) FROM adr.elem_link t))::text),
          (SELECT row(elems, links, history)::text FROM before), 'nothing of the refused moves stays');

SELECT * FROM finish();
