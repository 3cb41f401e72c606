-- The procedures of the connection, the login and the users, and the journal
-- of the maintenance forms.
--
-- Calling convention (every procedure of schema zel; see README.md):
--   SELECT * FROM zel.<procedure>(<param> => $1, ...)
--   parameters named as the procedure's without "@", all defaulting to Null;
--   rows in one round trip; an in/out parameter is the column of its name in
--   the first row; @RETURN_VALUE the column "RETURN_VALUE" where there is
--   one, otherwise the number of rows. Errors carry a Russian message and a
--   SQLSTATE (README.md lists them).

SET search_path = spr, ext, pg_catalog;

CREATE TYPE zel.t_result AS ("RETURN_VALUE" integer);
CREATE TYPE zel.t_setapprole AS ("RETURN_VALUE" integer, "cookie" bytea);
CREATE TYPE zel.t_login AS ("Access" integer, "EmployeeId" integer, "Naim" text);
CREATE TYPE zel.t_access AS ("Access" integer);
CREATE TYPE zel.t_employee AS ("EmployeeId" integer, "Naim" text, "SQLLogin" text, "Pass" text, "Access" integer);
CREATE TYPE zel.t_id AS ("RETURN_VALUE" integer, "id" integer);

------------------------------------------------------------------------------
-- Application role
------------------------------------------------------------------------------

-- Activates the application role for this session: name (at most 10
-- characters, letter case ignored) and password (compared whole, against a
-- bcrypt hash); with fCreateCookie the row carries a random cookie that
-- sp_unsetapprole needs. Only encrypt "none" is accepted. Rows of ended
-- server processes are removed here.
CREATE FUNCTION zel.sp_setapprole(name1 text DEFAULT NULL, name2 text DEFAULT NULL,
    encrypt text DEFAULT NULL, fcreatecookie boolean DEFAULT NULL, cookie bytea DEFAULT NULL)
  RETURNS SETOF zel.t_setapprole
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  p_enc text := lower(btrim(left(encrypt, 10)));
  stored record;
  c bytea;
  token text;
BEGIN
  IF coalesce(p_enc, 'none') <> 'none' THEN
    RAISE EXCEPTION 'Шифрование пароля "%" не поддерживается; передайте "none"', p_enc USING ERRCODE = '22023';
  END IF;
  IF EXISTS (SELECT FROM spr.session()) THEN
    RAISE EXCEPTION 'Роль приложения уже активирована в этом сеансе; сначала вызовите sp_unsetapprole'
      USING ERRCODE = '42501';
  END IF;
  SELECT r.name, r.pw_hash INTO stored FROM spr.app_role r WHERE lower(r.name) = lower(btrim(left(name1, 10)));
  IF NOT FOUND OR name2 IS NULL OR ext.crypt(name2, stored.pw_hash) <> stored.pw_hash THEN
    RAISE EXCEPTION 'Роль приложения не активирована: неверное имя роли или пароль' USING ERRCODE = '28P01';
  END IF;
  IF coalesce(fcreatecookie, false) THEN
    c := ext.gen_random_bytes(36);
  END IF;
  DELETE FROM spr.approle_session s
   WHERE s.pid <> pg_backend_pid()
     AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_stat_get_activity(NULL) a
                      WHERE a.pid = s.pid AND a.backend_start = s.backend_start);
  token := encode(ext.gen_random_bytes(24), 'hex');
  PERFORM set_config('spr.approle_token', token, false);
  INSERT INTO spr.approle_session (pid, backend_start, role_name, cookie_hash, token_hash)
  VALUES (pg_backend_pid(), spr.backend_start(), stored.name, ext.digest(c, 'sha256'), spr.session_token_hash())
  ON CONFLICT (pid) DO UPDATE
     SET backend_start = excluded.backend_start, role_name = excluded.role_name, cookie_hash = excluded.cookie_hash,
         token_hash = excluded.token_hash, employee_id = NULL, activated_at = now();
  RETURN QUERY SELECT 0, c;
END $$;

-- Releases the application role of this session (and its login); the
-- cookie of the activation is required.
CREATE FUNCTION zel.sp_unsetapprole(cookie bytea DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  s record;
BEGIN
  SELECT * INTO s FROM spr.session();
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Роль приложения не активирована в этом сеансе' USING ERRCODE = '42501';
  END IF;
  IF s.cookie_hash IS NULL THEN
    RAISE EXCEPTION 'Роль активирована без cookie и остаётся активной до конца сеанса' USING ERRCODE = '28000';
  END IF;
  IF cookie IS NULL OR ext.digest(substring(cookie FROM 1 FOR 50), 'sha256') <> s.cookie_hash THEN
    RAISE EXCEPTION 'Неверный cookie: роль приложения остаётся активной' USING ERRCODE = '28000';
  END IF;
  DELETE FROM spr.approle_session a WHERE a.pid = s.pid;
  PERFORM set_config('spr.approle_token', '', false);
  RETURN QUERY SELECT 0;
END $$;

------------------------------------------------------------------------------
-- Login and users
------------------------------------------------------------------------------

-- Login of a desk user: one row (Access, EmployeeId, Naim) when the login
-- (letter case ignored) and the password (compared whole, not trimmed, with
-- its hash) match, none otherwise. The session remembers the user: the
-- rights of the other procedures follow that user's level. A refused login
-- forgets the user the session had.
CREATE FUNCTION zel.GetEmployee(login text DEFAULT NULL, pass text DEFAULT NULL)
  RETURNS SETOF zel.t_login
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  e record;
BEGIN
  PERFORM spr.require_session();
  SELECT x.employee_id, x.access, x.naim, x.pw_hash INTO e
    FROM spr.employee x WHERE lower(x.sql_login) = lower(btrim(login));
  IF FOUND AND pass IS NOT NULL AND ext.crypt(pass, e.pw_hash) = e.pw_hash THEN
    UPDATE spr.approle_session SET employee_id = e.employee_id WHERE pid = pg_backend_pid();
    RETURN QUERY SELECT e.access::integer, e.employee_id, e.naim::text;
  ELSE
    UPDATE spr.approle_session SET employee_id = NULL WHERE pid = pg_backend_pid();
  END IF;
END $$;

-- The access level of a user (the maintenance forms read it for the user
-- key handed to them); no row for an unknown key. Reads only.
CREATE FUNCTION zel.GetEmployee_by_id(id integer DEFAULT NULL)
  RETURNS SETOF zel.t_access
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  PERFORM spr.require_session();
  RETURN QUERY SELECT e.access::integer FROM spr.employee e WHERE e.employee_id = GetEmployee_by_id.id;
END $$;

-- The users, by name. Pass is always empty: passwords are kept only as
-- hashes and never leave the database.
CREATE FUNCTION zel.ViewEmployee()
  RETURNS SETOF zel.t_employee
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  PERFORM spr.require_session();
  RETURN QUERY SELECT e.employee_id, e.naim::text, e.sql_login::text, ''::text, e.access::integer
                 FROM spr.employee e ORDER BY e.naim COLLATE spr.ru, e.employee_id;
END $$;

-- Saves a user (administrators only): id 0 a new one. The password is
-- stored as a hash; an empty password keeps the one the user has (a new
-- user needs one). A login another user has is refused; the last
-- administrator keeps the administrator's level.
CREATE FUNCTION zel.UpdUser(id integer DEFAULT NULL, access integer DEFAULT NULL, sqllogin text DEFAULT NULL,
    naim text DEFAULT NULL, pass text DEFAULT NULL)
  RETURNS SETOF zel.t_id
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  p_id integer := spr.nz_id(UpdUser.id);
  p_login text;
  p_naim text;
  p_pass text;
  p_access integer := coalesce(UpdUser.access, 0);
BEGIN
  PERFORM spr.require_admin('изменять пользователей');
  p_login := btrim(spr.txt(sqllogin, 'Логин', 20));
  p_naim := btrim(spr.txt(UpdUser.naim, 'Имя', 20));
  p_pass := spr.txt(pass, 'Пароль', 100);
  IF p_access NOT BETWEEN 0 AND 2 THEN
    RAISE EXCEPTION 'Неверный уровень доступа %: 0 оператор, 1 администратор, 2 консультант', p_access USING ERRCODE = '22023';
  END IF;
  IF p_login = '' OR p_naim = '' THEN
    RAISE EXCEPTION 'Не заполнены имя или логин пользователя' USING ERRCODE = '23502';
  END IF;
  IF EXISTS (SELECT 1 FROM spr.employee e WHERE lower(e.sql_login) = lower(p_login) AND e.employee_id IS DISTINCT FROM p_id) THEN
    RAISE EXCEPTION 'Логин "%" уже есть у другого пользователя', p_login USING ERRCODE = '23505';
  END IF;
  IF p_id IS NULL THEN
    IF p_pass = '' THEN
      RAISE EXCEPTION 'Новому пользователю нужен пароль' USING ERRCODE = '23502';
    END IF;
    INSERT INTO spr.employee (naim, sql_login, pw_hash, access)
    VALUES (p_naim, p_login, spr.hash_password(p_pass), p_access)
    RETURNING employee_id INTO p_id;
  ELSE
    PERFORM 1 FROM spr.employee e WHERE e.employee_id = p_id FOR UPDATE;
    IF NOT FOUND THEN
      RAISE EXCEPTION 'Пользователь % не найден', p_id USING ERRCODE = 'P0002';
    END IF;
    IF p_access <> 1 AND NOT EXISTS (SELECT 1 FROM spr.employee e WHERE e.access = 1 AND e.employee_id <> p_id) THEN
      RAISE EXCEPTION 'Нельзя лишить прав последнего администратора' USING ERRCODE = '23514';
    END IF;
    UPDATE spr.employee e
       SET naim = p_naim, sql_login = p_login, access = p_access,
           pw_hash = CASE WHEN p_pass = '' THEN e.pw_hash ELSE spr.hash_password(p_pass) END
     WHERE e.employee_id = p_id;
  END IF;
  RETURN QUERY SELECT 0, p_id;
END $$;

-- Deletes a user (administrators only). Refused with the reason: a user
-- who is the executor of certificates, has registry-information issues or
-- journal rows, the logged-in user, or the last administrator.
CREATE FUNCTION zel.DelUser(id integer DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  me integer := spr.require_admin('удалять пользователей');
  n bigint;
BEGIN
  PERFORM 1 FROM spr.employee e WHERE e.employee_id = DelUser.id FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Пользователь % не найден', DelUser.id USING ERRCODE = 'P0002';
  END IF;
  IF DelUser.id = me THEN
    RAISE EXCEPTION 'нельзя удалить самого себя' USING ERRCODE = '23503';
  END IF;
  SELECT count(*) INTO n FROM spr.spravka s WHERE s.a_idoperator = DelUser.id;
  IF n > 0 THEN
    RAISE EXCEPTION 'пользователь является исполнителем % справок', n USING ERRCODE = '23503';
  END IF;
  IF EXISTS (SELECT 1 FROM spr.iar i WHERE i.user_id = DelUser.id) THEN
    RAISE EXCEPTION 'у пользователя есть записи ИАР' USING ERRCODE = '23503';
  END IF;
  IF EXISTS (SELECT 1 FROM spr.adr_edit j WHERE j.employee_id = DelUser.id) THEN
    RAISE EXCEPTION 'пользователь есть в журнале изменений адресного реестра' USING ERRCODE = '23503';
  END IF;
  DELETE FROM spr.employee e WHERE e.employee_id = DelUser.id;
  RETURN QUERY SELECT 0;
END $$;

------------------------------------------------------------------------------
-- Journal of the maintenance forms
------------------------------------------------------------------------------

-- A journal row: a registry element added (1), edited (0) or renamed (2)
-- by the user idEmpl. The forms work on a connection of their own on which
-- nobody logs in: the user handed to them must exist and may not be a
-- consultant.
CREATE FUNCTION zel.InsAdr_Edit(idempl integer DEFAULT NULL, adr_id text DEFAULT NULL,
    date_edit timestamp DEFAULT NULL, isadd integer DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  lvl smallint;
  p_adr text;
BEGIN
  PERFORM spr.require_session();
  p_adr := btrim(spr.txt(adr_id, 'Адресный идентификатор', 100));
  SELECT e.access INTO lvl FROM spr.employee e WHERE e.employee_id = idempl;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Пользователь % не найден', idempl USING ERRCODE = '23503';
  END IF;
  IF lvl = 2 THEN
    RAISE EXCEPTION 'Недостаточно прав: консультант не может изменять адресный реестр' USING ERRCODE = '42501';
  END IF;
  IF coalesce(isadd, -1) NOT BETWEEN 0 AND 2 THEN
    RAISE EXCEPTION 'Неверный вид изменения %: 0 изменён, 1 добавлен, 2 переименован', isadd USING ERRCODE = '22023';
  END IF;
  IF p_adr = '' THEN
    RAISE EXCEPTION 'Не указан адресный идентификатор' USING ERRCODE = '23502';
  END IF;
  INSERT INTO spr.adr_edit (employee_id, adr_id, date_edit, is_add)
  VALUES (idempl, p_adr, coalesce(spr.nz_ts(date_edit), localtimestamp), isadd);
  RETURN QUERY SELECT 0;
END $$;
