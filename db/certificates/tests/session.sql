-- Shared by the SQL tests (included with \ir): activation of the
-- application role, login of a user, the outcome of a statement.

-- Activates the role once for this session and logs the user in.
CREATE FUNCTION pg_temp.login(p_login text, p_pass text) RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
  id integer;
BEGIN
  BEGIN
    PERFORM * FROM zel.sp_setapprole(name1 => 'Velmora', name2 => 'bxlokun', encrypt => 'none', fcreatecookie => true);
  EXCEPTION WHEN insufficient_privilege THEN
    NULL;   -- already active in this session
  END;
  SELECT "EmployeeId" INTO id FROM zel.GetEmployee(login => p_login, pass => p_pass);
  RETURN id;
END $$;

-- 'ok' when the statement ran, otherwise its SQLSTATE.
CREATE FUNCTION pg_temp.outcome(stmt text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE stmt;
  RETURN 'ok';
EXCEPTION WHEN OTHERS THEN
  RETURN SQLSTATE;
END $$;

-- The registration numbers a register query returns, in order.
CREATE FUNCTION pg_temp.regids(args text) RETURNS integer[] LANGUAGE plpgsql AS $$
DECLARE
  r integer[];
BEGIN
  EXECUTE format('SELECT coalesce(array_agg(a_regid ORDER BY a_regid), ''{}'') FROM zel.ViewSprav(%s)', args) INTO r;
  RETURN r;
END $$;

-- Like outcome, but nothing the statement did is kept.
CREATE FUNCTION pg_temp.tried(stmt text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE stmt;
  RAISE EXCEPTION USING ERRCODE = 'ZZ000';
EXCEPTION WHEN SQLSTATE 'ZZ000' THEN
  RETURN 'ok';
WHEN OTHERS THEN
  RETURN SQLSTATE;
END $$;

-- The annulment states of all certificates ("regid=annul ...") after the
-- statement, which is then undone; its SQLSTATE when it failed.
CREATE FUNCTION pg_temp.states_after(stmt text) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  r text;
BEGIN
  EXECUTE stmt;
  SELECT string_agg(a_regid || '=' || annul, ' ' ORDER BY a_regid) INTO r FROM spr.spravka;
  RAISE EXCEPTION USING ERRCODE = 'ZZ001', MESSAGE = r;
EXCEPTION WHEN SQLSTATE 'ZZ001' THEN
  RETURN SQLERRM;
WHEN OTHERS THEN
  RETURN SQLSTATE;
END $$;
