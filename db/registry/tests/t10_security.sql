-- Application role enforcement and rights.
SELECT plan(32);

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
SELECT cmp_ok((SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = 'zel'),
  '>=', 54::bigint, 'all procedures are there');

SELECT throws_ok($$SELECT * FROM zel.sp_setapprole(name1 => 'WorkGroup', name2 => 'wrong', encrypt => 'none', fcreatecookie => true)$$,
  '28P01', NULL, 'wrong password is refused');
SELECT throws_ok($$SELECT * FROM zel.sp_setapprole(name1 => 'Other', name2 => 'Wq4tNo8Ld', encrypt => 'none', fcreatecookie => true)$$,
  '28P01', NULL, 'unknown role name is refused');
SELECT throws_ok($$SELECT * FROM zel.sp_setapprole(name1 => 'WorkGroup', name2 => NULL)$$,
  '28P01', NULL, 'missing password is refused');
SELECT throws_ok($$SELECT * FROM zel.sp_setapprole(name1 => 'WorkGroup', name2 => 'Wq4tNo8Ld', encrypt => 'odbc')$$,
  '22023', NULL, 'unsupported password encryption is refused');
SELECT throws_ok($$SELECT * FROM zel.adrGetServiceChar()$$, '42501', NULL, 'still not active after refusals');
-- a row left by an ended process with the same pid does not count
INSERT INTO adr.approle_session (pid, backend_start, role_name) VALUES (pg_backend_pid(), now() - interval '1 day', 'WorkGroup');
SELECT throws_ok($$SELECT * FROM zel.adrGetServiceChar()$$, '42501', NULL, 'a stale activation of a reused pid does not count');

-- the session token cannot be faked: neither by a SET of the setting nor
-- with a row of this pid whose token the session never had
SELECT throws_ok($$SELECT set_config('zel.approle_token', 'guess', false); SELECT * FROM zel.adrGetServiceChar()$$,
  '42501', NULL, 'a token set by the client does not activate');
UPDATE adr.approle_session SET token_hash = sha256(convert_to('old-token', 'UTF8')) WHERE pid = pg_backend_pid();
SELECT throws_ok($$SELECT set_config('zel.approle_token', 'other', false); SELECT * FROM zel.adrGetServiceChar()$$,
  '42501', NULL, 'a row of this pid left with another token does not count');
SELECT set_config('zel.approle_token', '', false);
INSERT INTO adr.approle_session (pid, backend_start, role_name, token_hash)
VALUES (2147483000, now() - interval '1 day', 'WorkGroup', sha256('x'::bytea));

CREATE TEMP TABLE ck AS
  SELECT * FROM zel.sp_setapprole(name1 => 'WorkGroup  ', name2 => 'Wq4tNo8LdEXTRA', encrypt => 'none', fcreatecookie => true);
SELECT is((SELECT length(cookie) FROM ck), 36, 'activation returns a random cookie (char(9) password cut to 9 characters)');
SELECT is((SELECT "Version" FROM zel.adrGetServiceChar()), '1.3', 'procedures work once activated');
SELECT is((SELECT count(*) FROM adr.approle_session WHERE pid = 2147483000), 0::bigint,
  'activation removes the rows of ended processes');
SELECT is((SELECT count(*) FROM adr.approle_session
            WHERE pid = pg_backend_pid() AND token_hash = sha256(convert_to(current_setting('zel.approle_token'), 'UTF8'))
              AND length(current_setting('zel.approle_token')) = 48
              AND position(convert_to(current_setting('zel.approle_token'), 'UTF8') IN token_hash) = 0), 1::bigint,
  'the table keeps only the hash of the session token (192 random bits)');
SELECT throws_ok($$SELECT set_config('zel.approle_token', current_setting('zel.approle_token') || '0', false); SELECT * FROM zel.adrGetServiceChar()$$,
  '42501', NULL, 'a changed token closes the procedures');
SELECT throws_ok($$SELECT * FROM zel.sp_setapprole(name1 => 'WorkGroup', name2 => 'Wq4tNo8Ld', fcreatecookie => true)$$,
  '42501', NULL, 'a second activation in the same session is refused');
SELECT throws_ok($$SELECT * FROM zel.sp_unsetapprole(cookie => NULL)$$, '28000', NULL, 'release without cookie is refused');
SELECT throws_ok($$SELECT * FROM zel.sp_unsetapprole(cookie => '\x00ff'::bytea)$$, '28000', NULL, 'release with a wrong cookie is refused');
SELECT lives_ok($$SELECT * FROM zel.adrGetServiceChar()$$, 'the role stays active after a wrong cookie');
SELECT lives_ok($$SELECT * FROM zel.sp_unsetapprole(cookie => (SELECT cookie FROM ck))$$, 'release with the cookie');
SELECT throws_ok($$SELECT * FROM zel.adrGetServiceChar()$$, '42501', NULL, 'procedures are closed again after the release');
SELECT throws_ok($$SELECT * FROM zel.sp_unsetapprole(cookie => (SELECT cookie FROM ck))$$, '42501', NULL, 'release when not active is refused');

CREATE TEMP TABLE ck2 AS
  SELECT * FROM zel.sp_setapprole(name1 => 'workgroup', name2 => 'Wq4tNo8Ld', encrypt => 'none', fcreatecookie => false);
SELECT is((SELECT cookie FROM ck2), NULL, 'activation without cookie (role name case does not matter)');
SELECT throws_ok($$SELECT * FROM zel.sp_unsetapprole(cookie => '\x01'::bytea)$$, '28000', NULL,
  'a role activated without cookie cannot be released');

-- definitions and rights
SELECT is(ARRAY(SELECT p.proname::text FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
                 WHERE n.nspname = 'zel' AND NOT (p.prosecdef AND p.proowner = 'zel_owner'::regrole
                   AND 'search_path=adr, ext, pg_catalog, pg_temp' = ANY (p.proconfig)
                   AND NOT EXISTS (SELECT 1 FROM unnest(p.proconfig) c
                                    WHERE c LIKE 'search_path=%' AND c <> 'search_path=adr, ext, pg_catalog, pg_temp'))),
          '{}'::text[], 'every procedure is SECURITY DEFINER, owned by zel_owner, with a fixed search_path');
SELECT is(ARRAY(SELECT p.proname::text FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
                 WHERE n.nspname IN ('zel', 'adr')
                   AND (p.proacl IS NULL OR EXISTS (SELECT 1 FROM aclexplode(p.proacl) a
                                                    WHERE a.grantee = 0 AND a.privilege_type = 'EXECUTE'))),
          '{}'::text[], 'no function is executable by PUBLIC');
SELECT ok(has_function_privilege('zelClient', 'zel.adrgetelemadr(integer,text,text)', 'EXECUTE'),
  'the client login may call the procedures (they check the activation)');
SELECT ok(NOT has_table_privilege('zelClient', 'adr.elem', 'SELECT')
          AND NOT has_table_privilege('zelClient', 'adr.approle_session', 'INSERT')
          AND NOT has_schema_privilege('zelClient', 'adr', 'USAGE'),
  'the client login reaches no table');
SELECT ok(NOT has_function_privilege('zelClient', 'adr.require_session()', 'EXECUTE'),
  'the client login cannot call the helpers');
SELECT ok(NOT has_database_privilege('zelClient', current_database(), 'TEMP'),
  'the client login cannot create temporary tables');
SELECT is((SELECT count(*) FROM adr.app_role WHERE pw_hash LIKE '$2a$08$%' AND pw_hash NOT LIKE '%Wq4tNo8Ld%'), 1::bigint,
  'the application role password is stored as a bcrypt hash only');
SELECT ok((SELECT rolpassword LIKE 'SCRAM-SHA-256$%' FROM pg_authid WHERE rolname = 'zelClient'),
  'the client login has a SCRAM password');

SELECT * FROM finish();
