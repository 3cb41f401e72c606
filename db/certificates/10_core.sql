-- Internal helpers of the certificate database: values of the wire (texts,
-- dates, numbers), address identifiers and their key, the application role
-- of the session and the rights of the logged-in user. All live in schema
-- spr and run with the rights of the procedure owner.

SET search_path = spr, ext, pg_catalog;

------------------------------------------------------------------------------
-- Values of the wire
------------------------------------------------------------------------------

-- A text parameter as stored: Null becomes ''; a text longer than the
-- column is refused (never cut). Blanks are kept as sent.
CREATE FUNCTION spr.txt(val text, what text, maxlen integer) RETURNS text
  LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF length(val) > maxlen THEN
    RAISE EXCEPTION 'Текст поля "%" длиннее % символов (%): сократите его', what, maxlen, length(val)
      USING ERRCODE = '22001';
  END IF;
  RETURN coalesce(val, '');
END $$;

-- A date sent as text "dd.mm.yyyy" (also "d.m.yyyy"; blanks around it
-- allowed): Null or blank gives Null; anything else is refused.
CREATE FUNCTION spr.date_text(val text, what text) RETURNS date
  LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  t text := btrim(val);
  m text[];
BEGIN
  IF t IS NULL OR t = '' THEN RETURN NULL; END IF;
  m := regexp_match(t, '^([0-9]{1,2})\.([0-9]{1,2})\.([0-9]{4})$');
  IF m IS NULL THEN
    RAISE EXCEPTION 'Неверная дата "%" в поле "%": ожидается дд.мм.гггг', left(val, 30), what USING ERRCODE = '22007';
  END IF;
  BEGIN
    RETURN make_date(m[3]::integer, m[2]::integer, m[1]::integer);
  EXCEPTION WHEN datetime_field_overflow OR invalid_datetime_format THEN
    RAISE EXCEPTION 'Неверная дата "%" в поле "%"', left(val, 30), what USING ERRCODE = '22008';
  END;
END $$;

-- A date bound of a list filter: "01.01.1900" (or Null, blank) is open.
CREATE FUNCTION spr.filter_date(val text, what text) RETURNS date
  LANGUAGE sql IMMUTABLE
  RETURN nullif(spr.date_text(val, what), date '1900-01-01');

-- A date-time parameter as a stored value: dates before 1900 (the desk's
-- empty date 30.12.1899) count as none.
CREATE FUNCTION spr.nz_ts(d timestamp) RETURNS timestamp
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN CASE WHEN d < timestamp '1900-01-01' THEN NULL ELSE d END;

-- A registration number: digits only (blanks around them allowed), 1 to
-- 2147483647. Anything else is refused with a clear message.
CREATE FUNCTION spr.regno(val text) RETURNS integer
  LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  t text := btrim(val);
BEGIN
  IF t IS NULL OR t = '' THEN
    RAISE EXCEPTION 'Не указан регистрационный номер справки' USING ERRCODE = '23502';
  END IF;
  IF t !~ '^[0-9]+$' THEN
    RAISE EXCEPTION 'Регистрационный номер "%" должен состоять только из цифр', left(val, 30) USING ERRCODE = '22023';
  END IF;
  t := ltrim(t, '0');
  IF t = '' OR length(t) > 10 OR t::bigint > 2147483647 THEN
    RAISE EXCEPTION 'Регистрационный номер "%" вне допустимого диапазона 1..2147483647', left(val, 30) USING ERRCODE = '22003';
  END IF;
  RETURN t::integer;
END $$;

-- A text that is Null, empty or blanks only.
CREATE FUNCTION spr.is_blank(t text) RETURNS boolean
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN coalesce(btrim(t), '') = '';

-- A flag sent as an integer: 1 (any non-zero) true, 0 or Null false.
CREATE FUNCTION spr.flag(i integer) RETURNS boolean
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN coalesce(i, 0) <> 0;

-- A key of a referenced row: 0 and negative values mean none.
CREATE FUNCTION spr.nz_id(i integer) RETURNS integer
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN CASE WHEN i > 0 THEN i END;

-- Text form in which names and filters are compared: letter case, "ё"/"е"
-- and runs of blanks do not matter.
CREATE FUNCTION spr.name_key(t text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN lower(btrim(regexp_replace(translate(coalesce(t, ''), 'Ёё', 'Ее'), '\s+', ' ', 'g')));

-- Does the text contain the filter text (compared by name_key)? A blank
-- filter matches everything. The filter is a value: "%", "_" and quotes
-- are characters like any other.
CREATE FUNCTION spr.text_match(hay text, needle_key text) RETURNS boolean
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN needle_key = '' OR strpos(spr.name_key(hay), needle_key) > 0;

------------------------------------------------------------------------------
-- Address identifiers
------------------------------------------------------------------------------

-- spr.adrid_code_array(a text) text[], the codes of an address identifier
-- by level / 10 (1 country .. 9 flat), is the registry's own reading
-- (adr.adrid_code_array_sql of db/registry/10_core.sql): scripts/cert-db.sh
-- loads that very definition under this name before this file.
-- tests/t40_link.sql compares the two databases' readings through the link.

-- Normalised key of an address: the codes of every level but the city
-- district, in level order ("c643r34t001s0012h0000005"). The district code
-- and the service characters do not make two addresses differ; '' for a
-- text that names no level. Fixed code widths make a key's prefix the key
-- of a superior address.
CREATE FUNCTION spr.adr_key(a text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN coalesce(array_to_string((spr.adrid_code_array(btrim(a)))[1:4]
                                  || (spr.adrid_code_array(btrim(a)))[6:9], ''), '');

-- Key of a city district identifier (the codes up to and with the district;
-- Null when the text names no district).
CREATE FUNCTION spr.rajon_key(a text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN CASE WHEN (spr.adrid_code_array(btrim(a)))[5] IS NOT NULL
              THEN array_to_string((spr.adrid_code_array(btrim(a)))[1:5], '') END;

-- Key of a search pattern of the register filter: an identifier with or
-- without its "i.." tail, or the desk's search mask ("c643r34t001___s0012%":
-- "___" one district of any value, "%" the rest). The pattern is read as an
-- identifier; it selects its address and everything below it.
CREATE FUNCTION spr.pattern_key(p text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN spr.adr_key(CASE WHEN position('i' IN rtrim(btrim(p), '%')) > 0 THEN rtrim(btrim(p), '%')
                          ELSE rtrim(btrim(p), '%') || 'i' END);

-- The keys of a list of identifiers or patterns separated by the given
-- characters (empty items and items that name no level are left out).
CREATE FUNCTION spr.key_list(list text, seps text, pattern boolean) RETURNS text[]
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN ARRAY(SELECT DISTINCT k
                 FROM regexp_split_to_table(coalesce(list, ''), '[' || seps || ']') item,
                      LATERAL (SELECT CASE WHEN pattern THEN spr.pattern_key(item) ELSE spr.adr_key(item) END AS k) x
                WHERE k <> '');

------------------------------------------------------------------------------
-- Application role of the session and the rights of its user
------------------------------------------------------------------------------

CREATE FUNCTION spr.backend_start() RETURNS timestamptz
  LANGUAGE sql STABLE
  RETURN (SELECT a.backend_start FROM pg_catalog.pg_stat_get_activity(pg_catalog.pg_backend_pid()) a);

-- Hash of the activation token this session holds (Null when none). The
-- token lives only in the session's memory; the table keeps its hash.
CREATE FUNCTION spr.session_token_hash() RETURNS bytea
  LANGUAGE sql STABLE PARALLEL RESTRICTED
  RETURN pg_catalog.sha256(pg_catalog.convert_to(
           nullif(pg_catalog.current_setting('spr.approle_token', true), ''), 'UTF8'));

-- The activation of this session (no row when the role is not active):
-- the row of this server process whose token hash is the session token's.
-- The client can neither write the table nor guess a 192-bit token; a row
-- left by an ended process is useless to a new one with the same pid.
CREATE FUNCTION spr.session() RETURNS SETOF spr.approle_session
  LANGUAGE sql STABLE PARALLEL RESTRICTED AS $$
  SELECT s.* FROM spr.approle_session s
   WHERE s.pid = pg_catalog.pg_backend_pid()
     AND s.token_hash = spr.session_token_hash()
$$;

-- Every procedure starts here: refused (42501) before sp_setapprole.
CREATE FUNCTION spr.require_session() RETURNS void
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF NOT EXISTS (SELECT FROM spr.session()) THEN
    RAISE EXCEPTION 'Роль приложения не активирована: сначала вызовите sp_setapprole'
      USING ERRCODE = '42501';
  END IF;
END $$;

-- The user logged in on this session with GetEmployee, with the access
-- level as it is now (a changed level takes effect at once). Refused
-- (42501) before the role, or when nobody has logged in.
CREATE FUNCTION spr.session_user_access(OUT employee_id integer, OUT access smallint)
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  PERFORM spr.require_session();
  SELECT e.employee_id, e.access INTO employee_id, access
    FROM spr.session() s JOIN spr.employee e ON e.employee_id = s.employee_id;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Пользователь не вошёл в систему: сначала вызовите GetEmployee' USING ERRCODE = '42501';
  END IF;
END $$;

-- Writes: operators and administrators; consultants only read.
-- Returns the writing user's key.
CREATE FUNCTION spr.require_writer() RETURNS integer
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  u record;
BEGIN
  u := spr.session_user_access();
  IF u.access NOT IN (0, 1) THEN
    RAISE EXCEPTION 'Недостаточно прав: консультант не может изменять данные' USING ERRCODE = '42501';
  END IF;
  RETURN u.employee_id;
END $$;

-- Administrators only (users, deleting certificates, the books that the
-- desk leaves to administrators). Returns the administrator's key.
CREATE FUNCTION spr.require_admin(what text) RETURNS integer
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  u record;
BEGIN
  u := spr.session_user_access();
  IF u.access <> 1 THEN
    RAISE EXCEPTION 'Недостаточно прав: % может только администратор', what USING ERRCODE = '42501';
  END IF;
  RETURN u.employee_id;
END $$;

-- Sets (or changes) the password of an application role; run by the
-- set-up scripts, never by clients.
CREATE FUNCTION spr.set_app_role(p_name text, p_password text) RETURNS void
  LANGUAGE sql AS $$
  INSERT INTO spr.app_role (name, pw_hash) VALUES (p_name, ext.crypt(p_password, ext.gen_salt('bf', 10)))
  ON CONFLICT (name) DO UPDATE SET pw_hash = excluded.pw_hash
$$;

-- A password hash for a desk user (bcrypt, cost 10).
CREATE FUNCTION spr.hash_password(p text) RETURNS text
  LANGUAGE sql VOLATILE
  RETURN ext.crypt(p, ext.gen_salt('bf', 10));

-- Serialises the writes that concern the given address keys (sorted, so
-- two writers never wait for each other crosswise).
CREATE FUNCTION spr.lock_addresses(keys text[]) RETURNS void
  LANGUAGE sql AS $$
  SELECT count(pg_advisory_xact_lock(hashtextextended('spr.adr:' || k, 0)))
    FROM (SELECT DISTINCT k FROM unnest(keys) k WHERE k <> '' ORDER BY k) x
$$;
