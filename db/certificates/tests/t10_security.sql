-- Application role, logins and passwords: nothing works before the role,
-- passwords are only hashes and never leave the database.
SELECT plan(30);
\ir session.sql

-- a procedure called before activation; true when it was refused with 42501
CREATE FUNCTION pg_temp.refused(sig regprocedure) RETURNS boolean LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE format('SELECT * FROM %s()', (SELECT p.oid::regproc FROM pg_proc p WHERE p.oid = sig));
  RETURN false;
EXCEPTION WHEN insufficient_privilege THEN
  RETURN true;
END $$;

SELECT is(
  ARRAY(SELECT p.proname::text FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
         WHERE n.nspname = 'zel' AND p.proname NOT IN ('sp_setapprole', 'sp_unsetapprole')
           AND NOT pg_temp.refused(p.oid::regprocedure) ORDER BY 1),
  '{}'::text[], 'every procedure refuses to work before the application role is active');
SELECT is((SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = 'zel'),
  40::bigint, 'all procedures are there');

SELECT throws_ok($$SELECT * FROM zel.sp_setapprole(name1 => 'Velmora', name2 => 'bxlokun ', encrypt => 'none', fcreatecookie => true)$$,
  '28P01', NULL, 'a role password with a blank more is wrong');
SELECT throws_ok($$SELECT * FROM zel.sp_setapprole(name1 => 'Velmora', name2 => NULL)$$, '28P01', NULL, 'no role password is refused');
SELECT throws_ok($$SELECT * FROM zel.sp_setapprole(name1 => 'Velmora', name2 => 'bxlokun', encrypt => 'odbc')$$,
  '22023', NULL, 'unsupported password encryption is refused');
SELECT throws_ok($$SELECT set_config('spr.approle_token', 'guess', false); SELECT * FROM zel.ViewTypeSpr()$$,
  '42501', NULL, 'a token set by the client does not activate');
SELECT set_config('spr.approle_token', '', false);

CREATE TEMP TABLE ck AS
  SELECT * FROM zel.sp_setapprole(name1 => 'velmora', name2 => 'bxlokun', encrypt => 'none', fcreatecookie => true);
SELECT is((SELECT length(cookie) FROM ck), 36, 'activation returns a random cookie (role name case does not matter)');
SELECT throws_ok($$SELECT * FROM zel.InsertSprav(regn => '1', a_adrcode => 'c643i004')$$, '42501', NULL,
  'writes are refused before a user has logged in');
SELECT is((SELECT count(*) FROM zel.ViewTypeSpr()), 2::bigint, 'reads work once activated');

-- logins: the password is compared whole (not trimmed), the login without letter case
SELECT is((SELECT "EmployeeId" FROM zel.GetEmployee(login => 'IVANOVA', pass => 'Опер 1 ')), 2, 'login with the password as it was set');
SELECT is((SELECT count(*) FROM zel.GetEmployee(login => 'ivanova', pass => 'Опер 1')), 0::bigint, 'a password without its last blank is wrong');
SELECT is((SELECT count(*) FROM zel.GetEmployee(login => 'ivanova', pass => 'опер 1 ')), 0::bigint, 'letter case of the password counts');
SELECT throws_ok($$SELECT * FROM zel.UpdateSpec(a_id => 1)$$, '42501', NULL, 'a refused login forgets the user of the session');

SELECT is(pg_temp.login('admin', 'Adm1nSpr'), 1, 'the first administrator logs in');
SELECT lives_ok($$SELECT * FROM zel.UpdUser(id => 0, access => 0, sqllogin => 'novikova', naim => 'Новикова', pass => 'Секрет-99')$$,
  'an administrator adds a user');
SELECT is((SELECT count(*) FROM zel.GetEmployee(login => 'novikova', pass => 'Секрет-99')), 1::bigint, 'the new user logs in');
SELECT is(pg_temp.login('admin', 'Adm1nSpr'), 1, 'back to the administrator');
SELECT lives_ok($$SELECT * FROM zel.UpdUser(id => (SELECT employee_id FROM spr.employee WHERE sql_login = 'novikova'),
                                            access => 2, sqllogin => 'novikova', naim => 'Новикова', pass => NULL)$$,
  'editing a user without a password keeps the password');
SELECT is((SELECT "Access" FROM zel.GetEmployee(login => 'novikova', pass => 'Секрет-99')), 2, 'kept password, new level');
SELECT is(pg_temp.login('admin', 'Adm1nSpr'), 1, 'back to the administrator again');

-- releasing the role needs the cookie of the activation
SELECT throws_ok($$SELECT * FROM zel.sp_unsetapprole(cookie => '\x00ff'::bytea)$$, '28000', NULL, 'release with a wrong cookie is refused');
SELECT throws_ok($$SELECT * FROM zel.sp_unsetapprole(cookie => NULL)$$, '28000', NULL, 'release without a cookie is refused');
SELECT lives_ok($$SELECT * FROM zel.sp_unsetapprole(cookie => (SELECT cookie FROM ck))$$, 'release with the cookie');
SELECT throws_ok($$SELECT * FROM zel.ViewSprav()$$, '42501', NULL, 'procedures are closed again after the release');
SELECT is(pg_temp.login('admin', 'Adm1nSpr'), 1, 'a new activation needs a new login');

-- no password in clear anywhere
SELECT is((SELECT array_agg(DISTINCT "Pass") FROM zel.ViewEmployee()), ARRAY[''], 'the user list returns no password');
CREATE FUNCTION pg_temp.tables_holding(pw text[]) RETURNS text[] LANGUAGE plpgsql AS $$
DECLARE
  t regclass;
  hit boolean;
  res text[] := '{}';
BEGIN
  FOR t IN SELECT c.oid FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
            WHERE n.nspname IN ('spr', 'zel', 'ext') AND c.relkind = 'r' LOOP
    EXECUTE format('SELECT EXISTS (SELECT 1 FROM %s x, unnest($1) p WHERE position(p IN x::text) > 0)', t) INTO hit USING pw;
    IF hit THEN res := res || t::text; END IF;
  END LOOP;
  RETURN res;
END $$;
SELECT is(pg_temp.tables_holding(ARRAY['Adm1nSpr', 'Опер 1 ', 'Kons-2', 'Oper-2', 'Секрет-99', 'bxlokun', 'Tvk5Spr8q', 'Rl7Qm2Vx9']),
  '{}'::text[], 'no known test password in any column of any table');
SELECT is((SELECT count(*) FROM pg_foreign_server WHERE srvoptions::text LIKE '%password%'), 0::bigint,
  'the link''s password is only in the user mapping');
SELECT ok((SELECT bool_and(pw_hash LIKE '$2a$10$%') FROM spr.employee), 'users have bcrypt hashes');

-- definitions and rights
SELECT is(ARRAY(SELECT p.proname::text FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
                 WHERE n.nspname = 'zel' AND NOT (p.prosecdef AND p.proowner = 'spr_owner'::regrole
                   AND 'search_path=spr, ext, pg_catalog, pg_temp' = ANY (p.proconfig)
                   AND has_function_privilege('spr_app', p.oid, 'EXECUTE')
                   AND NOT has_function_privilege('public', p.oid, 'EXECUTE'))),
          '{}'::text[], 'every procedure is SECURITY DEFINER, owned by spr_owner, with a fixed search_path, for spr_app only');
SELECT * FROM finish();
