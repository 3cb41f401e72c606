-- Rights per access level, enforced by the database: administrators (1)
-- everything; operators (0) no users, no deleting certificates, no
-- certificate types, categories or objects; consultants (2) read only.
SELECT plan(3);
\ir session.sql

CREATE TEMP TABLE calls (name text, stmt text, admin text, operator text, consultant text);
INSERT INTO calls VALUES
  ('register list',      $$SELECT * FROM zel.ViewSprav()$$,                                    'ok', 'ok', 'ok'),
  ('one certificate',    $$SELECT * FROM zel.GetSpravka(a_id => 1)$$,                          'ok', 'ok', 'ok'),
  ('user list',          $$SELECT * FROM zel.ViewEmployee()$$,                                 'ok', 'ok', 'ok'),
  ('statement',          $$SELECT * FROM zel.SprRepDone1(start_date => '01.01.2024', end_date => '31.12.2024')$$, 'ok', 'ok', 'ok'),
  ('insert certificate', $$SELECT * FROM zel.InsertSprav(a_id => 0, regn => '500', dreg => '01.04.2024', a_adrcode => 'c643r34t001s0001h0000003i004')$$, 'ok', 'ok', '42501'),
  ('update certificate', $$SELECT * FROM zel.UpdateSprav(a_id => 2, regn => '10', dreg => '05.02.2024', a_adrcode => 'c643r34t001s0001h0000002i004', annul => 1)$$, 'ok', 'ok', '42501'),
  ('status toggles',     $$SELECT * FROM zel.UpdateSpec(a_id => 2, a_finished => 1, a_went => '01.04.2024')$$, 'ok', 'ok', '42501'),
  ('state of another',   $$SELECT * FROM zel.UpdSpravState(id => 2, annul => 0)$$,            'ok', 'ok', '42501'),
  ('delete certificate', $$SELECT * FROM zel.DeleteSpr(a_id => 2)$$,                           'ok', '42501', '42501'),
  ('add document',       $$SELECT * FROM zel.UpdDocument(id_spravka => 1, docname => 'план.jpg', doc => '\xffd8'::bytea)$$, 'ok', 'ok', '42501'),
  ('delete document',    $$SELECT * FROM zel.DelDocument(id_document => (SELECT min(id_document) FROM spr.document))$$, 'ok', 'ok', '42501'),
  ('add user',           $$SELECT * FROM zel.UpdUser(id => 0, access => 0, sqllogin => 'x1', naim => 'Икс', pass => 'p')$$, 'ok', '42501', '42501'),
  ('change user',        $$SELECT * FROM zel.UpdUser(id => 4, access => 1, sqllogin => 'petrova', naim => 'Петрова')$$, 'ok', '42501', '42501'),
  ('delete user',        $$SELECT * FROM zel.DelUser(id => 3)$$,                               'ok', '42501', '42501'),
  ('certificate type',   $$SELECT * FROM zel.UpdSpravTypeSpr(id => -1, naim => 'Новый тип', isedit => 1)$$, 'ok', '42501', '42501'),
  ('category',           $$SELECT * FROM zel.UpdKategory(id => 0, naim => 'Новая', isedit => 1)$$, 'ok', '42501', '42501'),
  ('object book',        $$SELECT * FROM zel.UpdObj(id => 0, naim => 'Склад', isedit => 1, visible => true)$$, 'ok', '42501', '42501'),
  ('document type',      $$SELECT * FROM zel.UpdSpravTypeDoc(id => -1, naim => 'доверенность', isedit => 1)$$, 'ok', 'ok', '42501'),
  ('reason',             $$SELECT * FROM zel.AddPrichina(id_pr => 0, name_pr => 'нет разрешения')$$, 'ok', 'ok', '42501'),
  ('delete reason',      $$SELECT * FROM zel.DelPrichina(id_pr => 1)$$,                        'ok', 'ok', '42501'),
  ('organisation',       $$SELECT * FROM zel.UpdOrg(id => 0, naim => 'Архив', boss => 'Лебедев', isedit => 1)$$, 'ok', 'ok', '42501'),
  ('registry issue',     $$SELECT * FROM zel.UpdIAR(id => 0, userid => 2, kategoryid => 1, date_iar => '2024-04-01', prim => '', isedit => 1)$$, 'ok', 'ok', '42501'),
  ('journal of forms',   $$SELECT * FROM zel.InsAdr_Edit(idempl => 4, adr_id => 'c643r34t001s0001i004', date_edit => '2024-04-01', isadd => 0)$$, 'ok', 'ok', 'ok'),
  ('level of a user',    $$SELECT * FROM zel.GetEmployee_by_id(id => 3)$$,                    'ok', 'ok', 'ok');

SELECT is(pg_temp.login('admin', 'Adm1nSpr'), 1, 'administrator');
CREATE TEMP TABLE got AS SELECT name, pg_temp.tried(stmt) AS admin FROM calls;
SELECT pg_temp.login('ivanova', 'Опер 1 ');
ALTER TABLE got ADD operator text;
UPDATE got SET operator = pg_temp.tried(c.stmt) FROM calls c WHERE c.name = got.name;
SELECT pg_temp.login('kons', 'Kons-2');
ALTER TABLE got ADD consultant text;
UPDATE got SET consultant = pg_temp.tried(c.stmt) FROM calls c WHERE c.name = got.name;

SELECT is(ARRAY(SELECT g.name || ': ' || g.admin || '/' || g.operator || '/' || g.consultant FROM got g ORDER BY g.name),
          ARRAY(SELECT c.name || ': ' || c.admin || '/' || c.operator || '/' || c.consultant FROM calls c ORDER BY c.name),
          'rights per access level (administrator/operator/consultant)');

-- the journal keeps a consultant's key out, whoever calls it
SELECT is(pg_temp.tried($$SELECT * FROM zel.InsAdr_Edit(idempl => 3, adr_id => 'c643i004', date_edit => now()::timestamp, isadd => 1)$$),
          '42501', 'the journal refuses a consultant''s key');
SELECT * FROM finish();
