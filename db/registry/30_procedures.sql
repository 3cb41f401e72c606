-- The registry procedures called by the client programs.
--
-- Calling convention (uniform for every procedure):
--
--   SELECT * FROM zel.<procedure>(<param> => $1, <param> => $2, ...)
--
--   * One function per procedure, named as the procedure without the ";1"
--     suffix, in schema zel (the client login's search_path is zel, so the
--     schema may be left out). Parameters carry the procedure's parameter
--     names without "@"; write them unquoted, so their letter case does not
--     matter. Every parameter has the default Null: send the ones you have.
--   * Parameter types: int/tinyint/smallint -> integer, bit -> boolean,
--     datetime -> timestamp, varchar/char -> text, varbinary -> bytea.
--     Values may also be sent as untyped text (libpq type 0).
--   * Texts are cut to the declared size of the parameter (in characters).
--   * Every function returns a set of rows (one round trip, no cursor):
--       - the result set of a procedure that returns one is the rows;
--       - an in/out parameter comes back as the column of the same name in
--         the first row (Null when there is no row);
--       - @RETURN_VALUE is the column "RETURN_VALUE" of the first row when
--         the function has that column, otherwise the number of rows
--         (so a single-object read gives 1 when found, 0 when not, and a
--         list gives its row count).
--     Column names keep the spelling the programs use; match them
--     case-insensitively.
--   * Refusals that the callers examine come back as return values (for
--     example a refused delete); everything else that cannot be done is an
--     error with a clear message and a SQLSTATE (23505 duplicate code,
--     23503 missing referenced element, 22023 bad parameter, 42501 no
--     application role, 28P01 wrong role password, 28000 wrong cookie).
--   * Nothing but sp_setapprole works before the application role has been
--     activated in the same session (see 30_procedures: sp_setapprole).
--
-- Dates: the empty date of the clients (30.12.1899) counts as no date. An
-- element is valid on a date when it was awarded on or before that date (or
-- has no award date) and was not liquidated by then (no liquidation date, or
-- a later one).

SET search_path = adr, ext, pg_catalog;

------------------------------------------------------------------------------
-- Result row types
------------------------------------------------------------------------------

CREATE TYPE zel.t_result AS ("RETURN_VALUE" integer);
CREATE TYPE zel.t_setapprole AS ("RETURN_VALUE" integer, "cookie" bytea);
CREATE TYPE zel.t_servicechar AS ("RETURN_VALUE" integer, "ServiceChar" text, "Version" text);
CREATE TYPE zel.t_fastaddress AS (
  "RETURN_VALUE" integer, "AdrStr" text,
  "id_country" integer, "id_region" integer, "id_area" integer, "id_city" integer,
  "id_rajon" integer, "id_settlement" integer, "id_street" integer, "id_home" integer);
CREATE TYPE zel.t_elem AS (
  "id_elemAdr" integer, "id_parent" integer, "CodeUp" text, "CodeAdr" text, "AdrId" text,
  "id_level" integer, "naim" text, "OrgAward" integer, "NumAward" text, "DateAward" date,
  "OrgLikv" integer, "NumLikv" text, "DateLikv" date, "TruthLevel" integer, "Comment" text,
  "MotiveLikv" integer, "id_attr" integer);
CREATE TYPE zel.t_attribute AS (
  "id_attr" integer, "naim" text, "FullNaim" text, "Naim1" text, "Naim2" text,
  "ShowMode" integer, "Levels" integer);
CREATE TYPE zel.t_organ AS ("id_org" integer, "Naim" text, "FullNaim" text);
CREATE TYPE zel.t_country AS (
  "id_elemAdr" integer, "FullNaim" text, "FullNaimRP" text, "NaimEng" text,
  "FullNaimEng" text, "CodeA2" text, "CodeA3" text);
CREATE TYPE zel.t_city AS ("id_elemAdr" integer, "Concernment" integer);
CREATE TYPE zel.t_rajon AS ("id_elemAdr" integer, "ShortNaim" text);
CREATE TYPE zel.t_street AS (
  "id_elemAdr" integer, "prefix" text, "ExchStr" text, "exch" integer, "Act" integer, "spravka" text);
CREATE TYPE zel.t_home AS (
  "id_elemAdr" integer, "Litera" text, "ZIPCode" text, "Act" integer, "building" text,
  "LiteraType" integer, "BuildType" integer, "Kadastr" text, "id_type" integer);
CREATE TYPE zel.t_rajonea AS ("RETURN_VALUE" integer, "id_rajon" integer);
CREATE TYPE zel.t_codeadr AS ("CodeAdr" integer);
CREATE TYPE zel.t_adrid AS ("RETURN_VALUE" integer, "AdrID" text);
CREATE TYPE zel.t_children AS ("RETURN_VALUE" integer, "Kol" integer);
CREATE TYPE zel.t_parentquant AS ("RETURN_VALUE" integer, "ParentQuant" integer);
CREATE TYPE zel.t_kol AS ("kol" integer);
CREATE TYPE zel.t_updelem AS ("RETURN_VALUE" integer, "CodeAdr" text, "Adopted" integer);
CREATE TYPE zel.t_history AS (
  "FullAdrId" text, "AdrStr" text, "AdrStr_Parent" text, "id_elemadr" integer,
  "id_parent" integer, "Type_relation" integer, "RelationNaim" text, "MotiveLikv" integer,
  "NumLikv" text, "DateAward" date, "DateLikv" date, "LevelAdr" integer, "Naim" text);
CREATE TYPE zel.t_previous AS (
  "id_elemAdr" integer, "Naim" text, "AttrNaim" text, "NaimWithAttr" text, "prefix" text,
  "CodeUp" text, "CodeAdr" text, "LevelAdr" integer, "DateAward" date, "NumAward" text,
  "DateLikv" date, "NumLikv" text, "MotiveLikv" integer, "Type_relation" integer,
  "Depth" integer, "ObjectString" text);
CREATE TYPE zel.t_found AS (
  "id_elemAdr" integer, "LevelAdr" integer, "CodeUp" text, "CodeAdr" text, "FullAdrId" text,
  "AdrStr" text, "Naim" text, "AttrNaim" text, "StreetNaim" text, "NumHome" text,
  "FullBuild" text, "ZIPCode" text, "id_rajon" integer, "DateAward" date, "DateLikv" date,
  "Score" real, "FoundBy" text, "Flat" text, "OldName" text);

------------------------------------------------------------------------------
-- Internal helpers used by the procedures
------------------------------------------------------------------------------

-- A foreign id parameter: 0 and negative values mean none.
CREATE FUNCTION adr.nz_id(i integer) RETURNS integer
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN CASE WHEN i > 0 THEN i END;

-- The element named by its codes (codeup and its own code).
CREATE FUNCTION adr.elem_by_code(p_codeup text, p_codeadr text) RETURNS integer
  LANGUAGE sql STABLE AS $$
  SELECT e.id_elemadr FROM adr.elem e
   WHERE e.codeup = coalesce(btrim(p_codeup), '')
     AND e.id_level = adr.level_of_letter(substr(btrim(p_codeadr), 1, 1))
     AND e.codeadr = btrim(p_codeadr)
$$;

-- The element whose code chain (codeup || codeadr) is the given chain.
CREATE FUNCTION adr.elem_by_chain(chain text) RETURNS integer
  LANGUAGE sql STABLE
  RETURN adr.elem_by_code(substring(chain from '^(.*?)[a-z][0-9]+$'), substring(chain from '([a-z][0-9]+)$'));

-- A part of an external address string: the text after the first occurrence
-- of the key, at most 250 characters, up to the first ";" (empty when the
-- key is missing or the part has no ";").
CREATE FUNCTION adr.adrout_field(s text, key text) RETURNS text
  LANGUAGE sql IMMUTABLE
  RETURN CASE WHEN strpos(s, key) = 0 THEN ''
              WHEN strpos(substr(s, strpos(s, key) + length(key), 250), ';') = 0 THEN ''
              ELSE split_part(substr(s, strpos(s, key) + length(key), 250), ';', 1) END;

-- A typed part of an external address string (adr.adrout_field of the
-- level's key), as the library reads it: the attribute id before the first
-- "|" (Null without a bar), then the name; the house's part goes on with
-- litera type, litera, building type and building (the rest, bars
-- included), a type that is blank or no number being 0. Without a bar the
-- whole part is the name and the house fields are Null.
CREATE TYPE adr.typed_part AS (attr text, naim text, litera_type integer, litera text, build_type integer,
                               building text);
CREATE FUNCTION adr.typed_part(part text, lv integer) RETURNS adr.typed_part
  LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  fields text[];
  r adr.typed_part;
BEGIN
  IF position('|' IN part) = 0 THEN
    r.naim := part;
    RETURN r;
  END IF;
  fields := string_to_array(part, '|');
  r.attr := fields[1];
  IF lv <> 80 THEN
    r.naim := substr(part, position('|' IN part) + 1);
    RETURN r;
  END IF;
  r.naim := fields[2];
  r.litera_type := CASE WHEN btrim(coalesce(fields[3], '')) ~ '^[0-9]{1,9}$' THEN btrim(fields[3])::integer ELSE 0 END;
  r.litera := fields[4];
  r.build_type := CASE WHEN btrim(coalesce(fields[5], '')) ~ '^[0-9]{1,9}$' THEN btrim(fields[5])::integer ELSE 0 END;
  r.building := array_to_string(fields[6:], '|');
  RETURN r;
END $$;

-- An attribute id written in an external string: digits only (blanks
-- around them allowed), at most nine; Null for anything else.
CREATE FUNCTION adr.attr_id(t text) RETURNS integer
  LANGUAGE sql IMMUTABLE
  RETURN CASE WHEN btrim(t) <> '' AND length(btrim(t)) <= 9 AND ltrim(btrim(t), '0123456789') = ''
              THEN btrim(t)::integer END;

-- The attribute words of an attribute id as a formatter part.
CREATE FUNCTION adr.fmt_typed(p_level integer, p_attr text, p_naim text) RETURNS adr.fmt_elem
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  f adr.fmt_elem;
  a record;
BEGIN
  f.level := p_level;
  f.naim := p_naim;
  f.codeadr := '';
  IF NOT adr.is_blank(p_attr) AND btrim(p_attr) ~ '^[0-9]{1,9}$' THEN
    SELECT * INTO a FROM adr.attribute WHERE id_attr = btrim(p_attr)::integer;
    IF FOUND THEN
      f.attr_naim := a.naim; f.attr_fullnaim := a.fullnaim;
      f.attr_naim1 := a.naim1; f.attr_naim2 := a.naim2; f.attr_showmode := a.showmode;
    END IF;
  END IF;
  RETURN f;
END $$;

-- Records a predecessor link. Its kind follows the predecessor: its
-- liquidation motive when that is renaming, readdressing, union or
-- separation; a move when it was liquidated otherwise; a renaming while it is
-- still alive (the renaming is recorded on it right after). An existing link
-- keeps its kind.
CREATE FUNCTION adr.link_predecessor(p_succ integer, p_pred integer) RETURNS void
  LANGUAGE plpgsql AS $$
DECLARE
  p record;
BEGIN
  IF p_pred IS NULL OR p_pred = p_succ THEN RETURN; END IF;
  SELECT motive_likv, date_likv INTO p FROM adr.elem WHERE id_elemadr = p_pred;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'previous element % does not exist', p_pred USING ERRCODE = '23503';
  END IF;
  INSERT INTO adr.elem_link (id_elemadr, id_parent, type_relation)
  VALUES (p_succ, p_pred,
          CASE WHEN p.motive_likv BETWEEN 2 AND 5 THEN p.motive_likv
               WHEN p.date_likv IS NOT NULL THEN 7
               ELSE 2 END)
  ON CONFLICT ON CONSTRAINT elem_link_pkey DO NOTHING;
END $$;

-- When an element gets a renaming/readdressing/union/separation motive, the
-- provisional kinds of its successor links (renaming, move) take it.
CREATE FUNCTION adr.set_link_motive(p_pred integer, p_motive integer) RETURNS void
  LANGUAGE sql AS $$
  UPDATE adr.elem_link SET type_relation = p_motive
   WHERE id_parent = p_pred AND type_relation IN (2, 7) AND p_motive BETWEEN 2 AND 5
     AND type_relation <> p_motive
$$;

-- Checks the attribute of an element: it must exist and allow the level.
CREATE FUNCTION adr.check_attr(p_attr integer, p_level integer) RETURNS void
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  lv integer;
BEGIN
  IF p_attr IS NULL THEN RETURN; END IF;
  SELECT levels INTO lv FROM adr.attribute WHERE id_attr = p_attr;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'attribute % does not exist', p_attr USING ERRCODE = '23503';
  END IF;
  IF lv & adr.level_bit(p_level) = 0 THEN
    RAISE EXCEPTION 'attribute % is not allowed at level %', p_attr, p_level USING ERRCODE = '23514';
  END IF;
END $$;

-- Serialises the creation of elements under one superior at one level, for
-- the rest of the transaction.
CREATE FUNCTION adr.lock_parent_level(p_codeup text, p_level integer) RETURNS void
  LANGUAGE sql AS $$
  SELECT pg_advisory_xact_lock(hashtext('adr.elem'), hashtext(coalesce(p_codeup, '') || '/' || p_level))
$$;

-- The superior element of a new element, checked.
CREATE FUNCTION adr.superior_of(p_codeup text, p_level integer) RETURNS integer
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  up_id integer;
  up_level integer;
BEGIN
  IF p_level = 10 THEN
    IF p_codeup <> '' THEN
      RAISE EXCEPTION 'a country has no superior codes (got "%")', p_codeup USING ERRCODE = '22023';
    END IF;
    RETURN NULL;
  END IF;
  IF p_codeup = '' THEN
    RAISE EXCEPTION 'an element of level % needs the codes of its superior', p_level USING ERRCODE = '22023';
  END IF;
  up_id := adr.elem_by_chain(p_codeup);
  IF up_id IS NULL THEN
    RAISE EXCEPTION 'superior element "%" does not exist', p_codeup USING ERRCODE = '23503';
  END IF;
  SELECT id_level INTO up_level FROM adr.elem WHERE id_elemadr = up_id;
  IF up_level >= p_level OR up_level = 50 THEN
    RAISE EXCEPTION 'an element of level % cannot stand under "%" (level %)', p_level, p_codeup, up_level
      USING ERRCODE = '22023';
  END IF;
  RETURN up_id;
END $$;

-- The next free code of a level under a superior (codes are never reused).
CREATE FUNCTION adr.next_code(p_codeup text, p_level integer) RETURNS text
  LANGUAGE sql STABLE
  RETURN adr.make_code(p_level, coalesce((SELECT max(e.code_num) FROM adr.elem e
                                           WHERE e.codeup = p_codeup AND e.id_level = p_level), 0) + 1);

-- Name filter of the lists: empty matches all; entry = anywhere in the name,
-- otherwise at its start; case, "ё"/"е" and blanks do not matter.
CREATE FUNCTION adr.name_match(key text, needle text, entry boolean) RETURNS boolean
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN needle = '' OR (CASE WHEN entry THEN position(needle IN key) > 0 ELSE starts_with(key, needle) END);

-- House identity for duplicate checks: litera and building, each with its
-- type, blank ones meaning none, letter case ignored.
CREATE FUNCTION adr.house_ident(litera_type integer, litera text, build_type integer, building text)
  RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN (CASE WHEN adr.is_blank(litera) THEN '-' ELSE coalesce(litera_type, 0) || ':' || adr.name_key(litera) END)
      || '|' ||
         (CASE WHEN adr.is_blank(building) THEN '-' ELSE coalesce(build_type, 0) || ':' || adr.name_key(building) END);

ALTER FUNCTION adr.nz_id(integer) OWNER TO zel_owner;

------------------------------------------------------------------------------
-- Application role
------------------------------------------------------------------------------

-- Activates the application role for this session. The name and the
-- password are checked against the stored hash; with fCreateCookie the
-- result carries a random cookie that sp_unsetapprole needs. Only encrypt
-- "none" is accepted. The activation is a random token kept in the
-- session's memory (setting zel.approle_token) and the row of this process
-- with the token's hash (see adr.session_active); rows of ended processes
-- are removed here.
CREATE FUNCTION zel.sp_setapprole(name1 text DEFAULT NULL, name2 text DEFAULT NULL,
    encrypt text DEFAULT NULL, fcreatecookie boolean DEFAULT NULL, cookie bytea DEFAULT NULL)
  RETURNS SETOF zel.t_setapprole
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  p_name text := rtrim(left(name1, 9));
  p_pw text := rtrim(left(name2, 9));
  p_enc text := lower(btrim(left(encrypt, 10)));
  stored record;
  c bytea;
  token text;
BEGIN
  IF coalesce(p_enc, 'none') <> 'none' THEN
    RAISE EXCEPTION 'password encryption "%" is not supported; send "none"', p_enc USING ERRCODE = '22023';
  END IF;
  IF adr.session_active() THEN
    RAISE EXCEPTION 'an application role is already active in this session; release it with sp_unsetapprole first'
      USING ERRCODE = '42501';
  END IF;
  SELECT r.name, r.pw_hash INTO stored FROM adr.app_role r WHERE lower(r.name) = lower(p_name);
  IF NOT FOUND OR p_pw IS NULL OR ext.crypt(p_pw, stored.pw_hash) <> stored.pw_hash THEN
    RAISE EXCEPTION 'application role not activated: wrong role name or password' USING ERRCODE = '28P01';
  END IF;
  IF coalesce(fcreatecookie, false) THEN
    c := ext.gen_random_bytes(36);
  END IF;
  -- rows of processes that ended (or whose pid now names another process)
  DELETE FROM adr.approle_session s
   WHERE s.pid <> pg_backend_pid()
     AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_stat_get_activity(NULL) a
                      WHERE a.pid = s.pid AND a.backend_start = s.backend_start);
  token := encode(ext.gen_random_bytes(24), 'hex');
  PERFORM set_config('zel.approle_token', token, false);
  INSERT INTO adr.approle_session (pid, backend_start, role_name, cookie_hash, token_hash)
  VALUES (pg_backend_pid(), adr.backend_start(), stored.name, ext.digest(c, 'sha256'), adr.session_token_hash())
  ON CONFLICT (pid) DO UPDATE
     SET backend_start = excluded.backend_start, role_name = excluded.role_name,
         cookie_hash = excluded.cookie_hash, token_hash = excluded.token_hash, activated_at = now();
  RETURN QUERY SELECT 0, c;
END $$;

-- Releases the application role of this session; the cookie of the
-- activation is required.
CREATE FUNCTION zel.sp_unsetapprole(cookie bytea DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  s record;
  p_cookie bytea := substring(cookie FROM 1 FOR 50);
BEGIN
  SELECT * INTO s FROM adr.approle_session a
   WHERE a.pid = pg_backend_pid() AND a.token_hash = adr.session_token_hash();
  IF NOT FOUND THEN
    RAISE EXCEPTION 'no application role is active in this session' USING ERRCODE = '42501';
  END IF;
  IF s.cookie_hash IS NULL THEN
    RAISE EXCEPTION 'the application role was activated without a cookie and stays active until the session ends'
      USING ERRCODE = '28000';
  END IF;
  IF p_cookie IS NULL THEN
    RAISE EXCEPTION 'the cookie of the activation is required to release the application role'
      USING ERRCODE = '28000';
  END IF;
  IF ext.digest(p_cookie, 'sha256') <> s.cookie_hash THEN
    RAISE EXCEPTION 'wrong cookie: the application role stays active' USING ERRCODE = '28000';
  END IF;
  DELETE FROM adr.approle_session a WHERE a.pid = s.pid;
  PERFORM set_config('zel.approle_token', '', false);
  RETURN QUERY SELECT 0;
END $$;

------------------------------------------------------------------------------
-- Connection
------------------------------------------------------------------------------

-- Service characters and database version.
CREATE FUNCTION zel.adrGetServiceChar(servicechar text DEFAULT NULL, version text DEFAULT NULL)
  RETURNS SETOF zel.t_servicechar
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN QUERY SELECT 0, i.service_char::text, i.version::text FROM adr.db_info i
                WHERE EXISTS (SELECT FROM adr.session());
  IF NOT FOUND THEN PERFORM adr.require_session(); END IF;
END $$;

------------------------------------------------------------------------------
-- Reading a whole address
------------------------------------------------------------------------------

-- The formatted text of an address (identifier a_ident plus the external
-- string adrout) and the ids of its registry elements, in one row.
-- tipshow is the format type: 0 default (a city's significance hides its
-- region or area), 1 full. The registry elements are found by their codes;
-- levels that are not in the registry are taken from adrout ("/x" + attribute
-- id + "|" + name + ";"; the house part also carries litera type, litera,
-- building type and building; "/z" a postal code, "/f" the flat's attribute).
--
-- One query reads the parts of the registry elements of all levels (the
-- finished parts in adr.elem_fmt, found by their code chains in one index
-- scan) and checks the activation; the parts are then formatted by
-- adr.format_address. The external string is read only for what it holds.
-- (Every call is a transaction of its own, in which each expression is
-- prepared anew: the identifier is read without a regular expression, by C
-- functions when the server has the registry's library, and nothing is
-- built that a part already holds.)
CREATE FUNCTION zel.adrGetFastAddress2(a_ident text DEFAULT NULL, dateadr timestamp DEFAULT NULL,
    tipshow integer DEFAULT NULL, adrstr text DEFAULT NULL, adrout text DEFAULT NULL,
    fmtstring text DEFAULT NULL, charsepar text DEFAULT NULL)
  RETURNS SETOF zel.t_fastaddress
  LANGUAGE plpgsql STABLE
  SET plan_cache_mode = force_generic_plan   -- the same plans for every identifier
  AS $$
DECLARE
  p_id text := left(a_ident, 35);
  p_out text := coalesce(left(adrout, 250), '');
  codes text[];
  parts adr.fmt_elem[];
  res zel.t_fastaddress;
  f adr.fmt_elem;
  flat_attr integer;
  part text;
  typed adr.typed_part;
  lv integer;
  zip text;
  home_idx integer;
BEGIN
  codes := adr.adrid_code_array(p_id);

  -- the flat's attribute, from "/f" (the query below makes the flat's part:
  -- its number without leading zeros and the words of that attribute)
  IF codes[9] IS NOT NULL THEN
    part := adr.adrout_field(p_out, '/f');
    flat_attr := adr.attr_id(part);
  END IF;

  -- (no row at all when the role is not active)
  SELECT coalesce(array_agg(e.fmt), '{}')
           || CASE WHEN codes[9] IS NULL THEN '{}'::adr.fmt_elem[] ELSE ARRAY[(
                SELECT ROW(90, ltrim(substr(codes[9], 2, 5), '0'), codes[9], NULL, NULL,
                           a.naim, a.fullnaim, a.naim1, a.naim2, a.showmode,
                           NULL, NULL, NULL, NULL, NULL, NULL)::adr.fmt_elem
                  FROM (SELECT flat_attr AS id) x LEFT JOIN adr.attribute a ON a.id_attr = x.id)] END,
         coalesce(max(e.id_elemadr) FILTER (WHERE e.id_level = 10), 0),
         coalesce(max(e.id_elemadr) FILTER (WHERE e.id_level = 20), 0),
         coalesce(max(e.id_elemadr) FILTER (WHERE e.id_level = 30), 0),
         coalesce(max(e.id_elemadr) FILTER (WHERE e.id_level = 40), 0),
         coalesce(max(e.id_elemadr) FILTER (WHERE e.id_level = 50), 0),
         coalesce(max(e.id_elemadr) FILTER (WHERE e.id_level = 60), 0),
         coalesce(max(e.id_elemadr) FILTER (WHERE e.id_level = 70), 0),
         coalesce(max(e.id_elemadr) FILTER (WHERE e.id_level = 80), 0)
    INTO parts, res."id_country", res."id_region", res."id_area", res."id_city",
         res."id_rajon", res."id_settlement", res."id_street", res."id_home"
    FROM adr.elem_fmt e
   WHERE e.chain = ANY (adr.adrid_chains(codes))
  HAVING EXISTS (SELECT FROM adr.session());
  IF NOT FOUND THEN
    PERFORM adr.require_session();
  END IF;

  -- typed parts of the levels the registry does not hold
  IF strpos(translate(p_out, 'cratdvsh', '########'), '/#') > 0 THEN
    FOREACH lv IN ARRAY ARRAY[10, 20, 30, 40, 50, 60, 70, 80] LOOP
      CONTINUE WHEN (ARRAY[res."id_country", res."id_region", res."id_area", res."id_city", res."id_rajon",
                           res."id_settlement", res."id_street", res."id_home"])[lv / 10] <> 0;
      part := adr.adrout_field(p_out, '/' || adr.letter_of_level(lv));
      CONTINUE WHEN part = '';
      typed := adr.typed_part(part, lv);
      f := adr.fmt_typed(lv, typed.attr, typed.naim);
      IF typed.litera_type IS NOT NULL THEN
        f.litera_type := typed.litera_type;
        f.litera := typed.litera;
        f.build_type := typed.build_type;
        f.building := typed.building;
      END IF;
      parts := parts || f;
    END LOOP;
  END IF;
  -- postal code: the registry house's own, else the typed one
  IF position('/z' IN p_out) > 0 THEN
    zip := adr.adrout_field(p_out, '/z');
    IF zip <> '' THEN
      home_idx := NULL;
      FOR i IN 1..coalesce(array_length(parts, 1), 0) LOOP
        IF parts[i].level = 80 THEN home_idx := i; END IF;
      END LOOP;
      IF home_idx IS NULL THEN
        f := NULL; f.level := 80; f.zipcode := zip; parts := parts || f;
      ELSIF adr.is_blank(parts[home_idx].zipcode) THEN
        f := parts[home_idx]; f.zipcode := zip; parts[home_idx] := f;
      END IF;
    END IF;
  END IF;
  res."RETURN_VALUE" := 0;
  res."AdrStr" := left(adr.format_address(left(fmtstring, 128), left(charsepar, 10), coalesce(tipshow, 0), parts), 250);
  RETURN NEXT res;
END $$;

------------------------------------------------------------------------------
-- Reading single objects (one row when found, none when not)
------------------------------------------------------------------------------

-- The procedures below are on the hot path of reading an address (some
-- twenty calls per address): each is one plpgsql body whose one query finds
-- the row and checks the activation (adr.session, evaluated once before the
-- row is read); only when nothing was found does adr.require_session tell
-- "not active" (an error) from "not found" (no row). Plans are generic: the
-- same plan for every id, made once per session.

-- An element by its id, or by its codes when the id is 0 or Null. Its
-- identifier carries its district (settlements, streets, houses) and the
-- service characters.
CREATE FUNCTION zel.adrGetElemAdr(id_elemadr integer DEFAULT NULL, codeup text DEFAULT NULL,
    codeadr text DEFAULT NULL)
  RETURNS SETOF zel.t_elem
  LANGUAGE plpgsql STABLE
  SET plan_cache_mode = force_generic_plan AS $$
DECLARE
  p_id integer := id_elemadr;
  p_up text;
  p_code text;
  r record;
  adrid text;
  res zel.t_elem;
BEGIN
  IF coalesce(p_id, 0) <= 0 THEN
    p_up := coalesce(btrim(left(codeup, 30)), '');
    p_code := btrim(left(codeadr, 8));
    SELECT x.id_elemadr INTO p_id FROM adr.elem x
     WHERE x.codeup = p_up AND x.id_level = adr.level_of_letter(substr(p_code, 1, 1)) AND x.codeadr = p_code;
  END IF;
  SELECT x.*, i.service_char INTO r FROM adr.elem x CROSS JOIN adr.db_info i
   WHERE x.id_elemadr = p_id AND EXISTS (SELECT FROM adr.session());
  IF NOT FOUND THEN
    PERFORM adr.require_session();
    RETURN;
  END IF;
  IF r.id_level > 50 THEN
    adrid := adr.elem_adrid(r.codeup, r.codeadr, adr.row_rajon(r.id_elemadr, r.id_level, r.id_up));
  ELSE
    adrid := r.codeup || r.codeadr || 'i' || r.service_char || '4';
  END IF;
  res := ROW(r.id_elemadr, r.id_parent, r.codeup, r.codeadr, adrid,
             r.id_level, r.naim, r.org_award, r.num_award, r.date_award, r.org_likv, r.num_likv,
             r.date_likv, r.truthlevel, r.comment, r.motive_likv, r.id_attr);
  RETURN NEXT res;
END $$;

CREATE FUNCTION zel.adrGetAttribute(id_attr integer DEFAULT NULL)
  RETURNS SETOF zel.t_attribute
  LANGUAGE plpgsql STABLE
  SET plan_cache_mode = force_generic_plan AS $$
DECLARE
  p_id integer := id_attr;
BEGIN
  RETURN QUERY SELECT a.id_attr, a.naim::text, a.fullnaim::text, a.naim1::text, a.naim2::text,
                      a.showmode::integer, a.levels
                 FROM adr.attribute a
                WHERE a.id_attr = p_id AND EXISTS (SELECT FROM adr.session());
  IF NOT FOUND THEN PERFORM adr.require_session(); END IF;
END $$;

CREATE FUNCTION zel.adrGetOrgan(id_org integer DEFAULT NULL)
  RETURNS SETOF zel.t_organ
  LANGUAGE plpgsql STABLE
  SET plan_cache_mode = force_generic_plan AS $$
DECLARE
  p_id integer := id_org;
BEGIN
  RETURN QUERY SELECT o.id_org, o.naim::text, o.fullnaim::text FROM adr.organ o
                WHERE o.id_org = p_id AND EXISTS (SELECT FROM adr.session());
  IF NOT FOUND THEN PERFORM adr.require_session(); END IF;
END $$;

CREATE FUNCTION zel.adrGetOnlyExtCountry(id_elemadr integer DEFAULT NULL)
  RETURNS SETOF zel.t_country
  LANGUAGE plpgsql STABLE
  SET plan_cache_mode = force_generic_plan AS $$
DECLARE
  p_id integer := id_elemadr;
BEGIN
  RETURN QUERY SELECT c.id_elemadr, c.fullnaim::text, c.fullnaim_rp::text, c.naim_eng::text,
                      c.fullnaim_eng::text, c.code_a2::text, c.code_a3::text
                 FROM adr.country c
                WHERE c.id_elemadr = p_id AND EXISTS (SELECT FROM adr.session());
  IF NOT FOUND THEN PERFORM adr.require_session(); END IF;
END $$;

CREATE FUNCTION zel.adrGetOnlyExtCity(id_elemadr integer DEFAULT NULL)
  RETURNS SETOF zel.t_city
  LANGUAGE plpgsql STABLE
  SET plan_cache_mode = force_generic_plan AS $$
DECLARE
  p_id integer := id_elemadr;
BEGIN
  RETURN QUERY SELECT c.id_elemadr, c.concernment::integer FROM adr.city c
                WHERE c.id_elemadr = p_id AND EXISTS (SELECT FROM adr.session());
  IF NOT FOUND THEN PERFORM adr.require_session(); END IF;
END $$;

CREATE FUNCTION zel.adrGetOnlyExtRajon(id_elemadr integer DEFAULT NULL)
  RETURNS SETOF zel.t_rajon
  LANGUAGE plpgsql STABLE
  SET plan_cache_mode = force_generic_plan AS $$
DECLARE
  p_id integer := id_elemadr;
BEGIN
  RETURN QUERY SELECT r.id_elemadr, r.shortnaim::text FROM adr.rajon r
                WHERE r.id_elemadr = p_id AND EXISTS (SELECT FROM adr.session());
  IF NOT FOUND THEN PERFORM adr.require_session(); END IF;
END $$;

CREATE FUNCTION zel.adrGetOnlyExtStreet(id_elemadr integer DEFAULT NULL)
  RETURNS SETOF zel.t_street
  LANGUAGE plpgsql STABLE
  SET plan_cache_mode = force_generic_plan AS $$
DECLARE
  p_id integer := id_elemadr;
BEGIN
  RETURN QUERY SELECT s.id_elemadr, s.prefix::text, s.exchstr::text, s.exch::integer,
                      s.act::integer, s.spravka::text
                 FROM adr.street s
                WHERE s.id_elemadr = p_id AND EXISTS (SELECT FROM adr.session());
  IF NOT FOUND THEN PERFORM adr.require_session(); END IF;
END $$;

CREATE FUNCTION zel.adrGetOnlyExtSettlement(id_elemadr integer DEFAULT NULL)
  RETURNS SETOF zel.t_street
  LANGUAGE plpgsql STABLE
  SET plan_cache_mode = force_generic_plan AS $$
DECLARE
  p_id integer := id_elemadr;
BEGIN
  RETURN QUERY SELECT s.id_elemadr, s.prefix::text, s.exchstr::text, s.exch::integer,
                      s.act::integer, s.spravka::text
                 FROM adr.settlement s
                WHERE s.id_elemadr = p_id AND EXISTS (SELECT FROM adr.session());
  IF NOT FOUND THEN PERFORM adr.require_session(); END IF;
END $$;

CREATE FUNCTION zel.adrGetOnlyExtHome(id_elemadr integer DEFAULT NULL)
  RETURNS SETOF zel.t_home
  LANGUAGE plpgsql STABLE
  SET plan_cache_mode = force_generic_plan AS $$
DECLARE
  p_id integer := id_elemadr;
BEGIN
  RETURN QUERY SELECT h.id_elemadr, h.litera::text, h.zipcode::text, h.act::integer, h.building::text,
                      h.litera_type::integer, h.build_type::integer, h.kadastr::text, h.id_type
                 FROM adr.home h
                WHERE h.id_elemadr = p_id AND EXISTS (SELECT FROM adr.session());
  IF NOT FOUND THEN PERFORM adr.require_session(); END IF;
END $$;

------------------------------------------------------------------------------
-- Lists
------------------------------------------------------------------------------

-- Attributes whose level mask shares a bit with levelattr; all of them for
-- 0 or Null (the whole catalogue). opkod is always 1.
CREATE FUNCTION zel.adrViewAttr(opkod integer DEFAULT NULL, levelattr integer DEFAULT NULL)
  RETURNS SETOF zel.t_attribute
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  p_mask integer := coalesce(levelattr, 0);
BEGIN
  PERFORM adr.require_session();
  RETURN QUERY SELECT a.id_attr, a.naim::text, a.fullnaim::text, a.naim1::text, a.naim2::text,
                      a.showmode::integer, a.levels
                 FROM adr.attribute a
                WHERE p_mask = 0 OR a.levels & p_mask <> 0
                ORDER BY a.fullnaim COLLATE adr.ru, a.id_attr;
END $$;

-- The city districts of an element (rows of districts: id_elemAdr, Naim,
-- ShortNaim, id_parent = the district it replaced). For a city: its
-- districts.
CREATE FUNCTION zel.AdrViewRajonEA(id_elemadr integer DEFAULT NULL)
  RETURNS SETOF zel.elem_row
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  p_id integer := id_elemadr;
  e record;
BEGIN
  PERFORM adr.require_session();
  SELECT x.id_level, x.codeup, x.codeadr INTO e FROM adr.elem x WHERE x.id_elemadr = p_id;
  IF NOT FOUND THEN RETURN; END IF;
  IF e.id_level = 40 THEN
    RETURN QUERY SELECT v.* FROM adr.elem_rows(ARRAY(
                    SELECT d.id_elemadr FROM adr.elem d
                     WHERE d.codeup = e.codeup || e.codeadr AND d.id_level = 50
                     ORDER BY d.naim COLLATE adr.ru)) v;
  ELSE
    RETURN QUERY SELECT v.* FROM adr.elem_rows(ARRAY(
                    SELECT r.id_rajon FROM adr.elem_rajon r JOIN adr.elem d ON d.id_elemadr = r.id_rajon
                     WHERE r.id_elemadr = p_id
                     ORDER BY d.naim COLLATE adr.ru)) v;
  END IF;
END $$;

-- Common list of the elements of one level under one superior.
--   p_order 'code' (registry order), 'abc' (alphabetical); houses always by
--   number, litera and building.
CREATE FUNCTION adr.list_elems(p_level integer, p_codeup text, p_date timestamp, p_rajon integer,
    p_naim text, p_entry boolean, p_untimely boolean, p_allcity boolean, p_evenness integer,
    p_order text)
  RETURNS SETOF zel.elem_row
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  d date := adr.view_date(p_date);
  needle text := adr.name_key(p_naim);
  up text := coalesce(btrim(p_codeup), '');
  all_levels boolean := coalesce(p_level, 0) NOT BETWEEN 10 AND 80;
  ev integer := coalesce(p_evenness, 0);
  rj integer := adr.nz_id(p_rajon);
BEGIN
  IF p_level = 10 THEN up := ''; END IF;
  RETURN QUERY SELECT r.* FROM adr.elem_rows(ARRAY(
    SELECT e.id_elemadr
      FROM adr.elem e
      LEFT JOIN adr.street st ON st.id_elemadr = e.id_elemadr
      LEFT JOIN adr.settlement se ON se.id_elemadr = e.id_elemadr
      LEFT JOIN adr.home h ON h.id_elemadr = e.id_elemadr
     WHERE (e.codeup = up
            OR (coalesce(p_allcity, false) AND p_level = 70 AND up <> ''
                AND e.codeup >= up || 'v' AND e.codeup < up || 'w'
                AND e.codeup ~ '^([cratv][0-9]+)*$'))
       AND (all_levels OR e.id_level = p_level)
       AND (coalesce(p_untimely, false) OR adr.valid_on(e.date_award, e.date_likv, d))
       AND (needle = '' OR
            CASE WHEN e.id_level = 80
                 THEN adr.name_match(adr.name_key(adr.num_home(e.naim, h.litera_type, h.litera)), needle, coalesce(p_entry, false))
                 ELSE adr.name_match(e.naim_key, needle, coalesce(p_entry, false))
                   OR (coalesce(st.prefix, se.prefix, '') <> '' AND adr.name_match(adr.name_key(coalesce(st.prefix, se.prefix) || ' ' || e.naim), needle, coalesce(p_entry, false)))
            END)
       AND (rj IS NULL OR e.id_level NOT IN (60, 70, 80)
            OR EXISTS (SELECT 1 FROM adr.elem_rajon r WHERE r.id_elemadr = e.id_elemadr AND r.id_rajon = rj)
            OR (e.id_level = 80
                AND NOT EXISTS (SELECT 1 FROM adr.elem_rajon r WHERE r.id_elemadr = e.id_elemadr)
                AND EXISTS (SELECT 1 FROM adr.elem_rajon r WHERE r.id_elemadr = e.id_up AND r.id_rajon = rj)))
       AND (ev = 0 OR e.id_level <> 80
            OR adr.house_number(e.naim) % 2 = CASE ev WHEN 1 THEN 0 ELSE 1 END)
     ORDER BY e.id_level,
              adr.house_number(CASE WHEN e.id_level = 80 THEN e.naim END),
              CASE WHEN e.id_level = 80 THEN e.naim_key END,
              CASE WHEN e.id_level = 80 THEN coalesce(h.litera, '') END, CASE WHEN e.id_level = 80 THEN h.litera_type END,
              CASE WHEN e.id_level = 80 THEN coalesce(h.building, '') END, CASE WHEN e.id_level = 80 THEN h.build_type END,
              CASE WHEN p_order = 'abc' THEN e.naim END COLLATE adr.ru,
              CASE WHEN p_order = 'abc' THEN coalesce(st.prefix, se.prefix, '') END COLLATE adr.ru,
              e.code_num, e.codeup)) r;
END $$;

CREATE FUNCTION zel.adrViewCountry(tipsort integer DEFAULT NULL, dateaward timestamp DEFAULT NULL,
    naim text DEFAULT NULL, isentry boolean DEFAULT NULL, untimely boolean DEFAULT NULL)
  RETURNS SETOF zel.elem_row
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  PERFORM adr.require_session();
  RETURN QUERY SELECT * FROM adr.list_elems(10, '', dateaward, NULL, left(naim, 50), isentry,
                                            untimely, false, 0,
                                            CASE WHEN coalesce(tipsort, 0) = 0 THEN 'abc' ELSE 'code' END);
END $$;

CREATE FUNCTION zel.adrViewRajon(codeup text DEFAULT NULL, dateaward timestamp DEFAULT NULL,
    naim text DEFAULT NULL, isentry boolean DEFAULT NULL, untimely boolean DEFAULT NULL)
  RETURNS SETOF zel.elem_row
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  PERFORM adr.require_session();
  RETURN QUERY SELECT * FROM adr.list_elems(50, left(codeup, 20), dateaward, NULL, left(naim, 50),
                                            isentry, untimely, false, 0, 'code');
END $$;

CREATE FUNCTION zel.adrViewStreet(codeup text DEFAULT NULL, dateaward timestamp DEFAULT NULL,
    id_rajon integer DEFAULT NULL, naim text DEFAULT NULL, isentry boolean DEFAULT NULL,
    untimely boolean DEFAULT NULL, isallcity boolean DEFAULT NULL)
  RETURNS SETOF zel.elem_row
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  PERFORM adr.require_session();
  RETURN QUERY SELECT * FROM adr.list_elems(70, left(codeup, 20), dateaward, id_rajon, left(naim, 50),
                                            isentry, untimely, isallcity, 0, 'code');
END $$;

CREATE FUNCTION zel.adrViewSettlement(codeup text DEFAULT NULL, dateaward timestamp DEFAULT NULL,
    id_rajon integer DEFAULT NULL, naim text DEFAULT NULL, isentry boolean DEFAULT NULL,
    untimely boolean DEFAULT NULL)
  RETURNS SETOF zel.elem_row
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  PERFORM adr.require_session();
  RETURN QUERY SELECT * FROM adr.list_elems(60, left(codeup, 20), dateaward, id_rajon, left(naim, 50),
                                            isentry, untimely, false, 0, 'code');
END $$;

-- Houses; evenness 0 all, 1 even numbers, 2 odd numbers.
CREATE FUNCTION zel.adrViewHome(codeup text DEFAULT NULL, dateaward timestamp DEFAULT NULL,
    id_rajon integer DEFAULT NULL, naim text DEFAULT NULL, isentry boolean DEFAULT NULL,
    untimely boolean DEFAULT NULL, evenness integer DEFAULT NULL)
  RETURNS SETOF zel.elem_row
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  PERFORM adr.require_session();
  RETURN QUERY SELECT * FROM adr.list_elems(80, left(codeup, 20), dateaward, id_rajon, left(naim, 50),
                                            isentry, untimely, false, evenness, 'code');
END $$;

-- Elements of any level under a superior; leveladr 0 or Null lists every
-- level directly under it.
CREATE FUNCTION zel.adrViewElemAdr(leveladr integer DEFAULT NULL, codeup text DEFAULT NULL,
    dateaward timestamp DEFAULT NULL, naim text DEFAULT NULL, isentry boolean DEFAULT NULL,
    untimely boolean DEFAULT NULL)
  RETURNS SETOF zel.elem_row
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  PERFORM adr.require_session();
  RETURN QUERY SELECT * FROM adr.list_elems(leveladr, left(codeup, 20), dateaward, NULL, left(naim, 50),
                                            isentry, untimely, false, 0, 'code');
END $$;

CREATE FUNCTION zel.adrViewElemAdrABC(leveladr integer DEFAULT NULL, codeup text DEFAULT NULL,
    dateaward timestamp DEFAULT NULL, naim text DEFAULT NULL, isentry boolean DEFAULT NULL,
    untimely boolean DEFAULT NULL)
  RETURNS SETOF zel.elem_row
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  PERFORM adr.require_session();
  RETURN QUERY SELECT * FROM adr.list_elems(leveladr, left(codeup, 20), dateaward, NULL, left(naim, 50),
                                            isentry, untimely, false, 0, 'abc');
END $$;

CREATE FUNCTION zel.adrViewStreetABC(leveladr integer DEFAULT NULL, codeup text DEFAULT NULL,
    dateaward timestamp DEFAULT NULL, id_rajon integer DEFAULT NULL, naim text DEFAULT NULL,
    isentry boolean DEFAULT NULL, untimely boolean DEFAULT NULL, isallcity boolean DEFAULT NULL)
  RETURNS SETOF zel.elem_row
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  PERFORM adr.require_session();
  RETURN QUERY SELECT * FROM adr.list_elems(coalesce(leveladr, 70), left(codeup, 20), dateaward, id_rajon,
                                            left(naim, 50), isentry, untimely, isallcity, 0, 'abc');
END $$;

CREATE FUNCTION zel.adrGetRSOrgan()
  RETURNS SETOF zel.t_organ
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  PERFORM adr.require_session();
  RETURN QUERY SELECT o.id_org, o.naim::text, o.fullnaim::text FROM adr.organ o
                ORDER BY o.naim COLLATE adr.ru, o.id_org;
END $$;

------------------------------------------------------------------------------
-- Checks, codes and identifiers
------------------------------------------------------------------------------

-- Number of city districts of an element (found by its codes, else by its
-- id) that are valid on the date; the district itself when there is one.
CREATE FUNCTION zel.adrGetRajonEA(codeadr text DEFAULT NULL, leveladr integer DEFAULT NULL,
    codeup text DEFAULT NULL, dateaward timestamp DEFAULT NULL, id_rajon integer DEFAULT NULL,
    id_elemadr integer DEFAULT NULL)
  RETURNS SETOF zel.t_rajonea
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  p_id integer := adr.elem_by_code(left(codeup, 20), left(codeadr, 20));
  d date := adr.nz_date(dateaward);
  n integer;
  one integer;
BEGIN
  PERFORM adr.require_session();
  IF p_id IS NULL AND coalesce(btrim(codeadr), '') = '' THEN
    p_id := adr.nz_id(id_elemadr);
  END IF;
  SELECT count(*), min(r.id_rajon) INTO n, one
    FROM adr.elem_rajon r JOIN adr.elem x ON x.id_elemadr = r.id_rajon
   WHERE r.id_elemadr = p_id AND (d IS NULL OR adr.valid_on(x.date_award, x.date_likv, d));
  RETURN QUERY SELECT n, CASE WHEN n = 1 THEN one ELSE 0 END;
END $$;

-- The highest number already used at a level under a superior (0 when none);
-- liquidated elements count, so codes are never given twice.
CREATE FUNCTION zel.adrGetCodeAdr(leveladr integer DEFAULT NULL, codeup text DEFAULT NULL)
  RETURNS SETOF zel.t_codeadr
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  up text := CASE WHEN leveladr = 10 THEN '' ELSE coalesce(btrim(left(codeup, 20)), '') END;
  lv integer := leveladr;
BEGIN
  PERFORM adr.require_session();
  RETURN QUERY SELECT coalesce(max(e.code_num), 0)::integer FROM adr.elem e
                WHERE e.codeup = up AND e.id_level = lv;
END $$;

-- The full address identifier of an element given by its code chain: the
-- chain with the element's city district put in, "i", the service
-- characters and "4". leveladr is not needed and ignored.
CREATE FUNCTION zel.adrGetFullAdrId(codeup text DEFAULT NULL, leveladr integer DEFAULT NULL,
    adrid text DEFAULT NULL)
  RETURNS SETOF zel.t_adrid
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  PERFORM adr.require_session();
  RETURN QUERY SELECT 0, left(adr.full_adrid(btrim(left(codeup, 50))), 50);
END $$;

-- Number of elements directly subordinate to the chain codeup.
CREATE FUNCTION zel.adrCheckChildren(codeup text DEFAULT NULL, kol integer DEFAULT NULL)
  RETURNS SETOF zel.t_children
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  up text := coalesce(btrim(left(codeup, 50)), '');
  n integer;
BEGIN
  PERFORM adr.require_session();
  IF up = '' THEN
    n := 0;
  ELSE
    SELECT count(*) INTO n FROM adr.elem e WHERE e.codeup = up;
  END IF;
  RETURN QUERY SELECT 0, n;
END $$;

-- Number of successors of an element (elements that took its place).
CREATE FUNCTION zel.adrCheckParent(id_elemadr integer DEFAULT NULL, parentquant integer DEFAULT NULL)
  RETURNS SETOF zel.t_parentquant
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  p_id integer := id_elemadr;
BEGIN
  PERFORM adr.require_session();
  RETURN QUERY SELECT 0, count(*)::integer FROM adr.elem_link l WHERE l.id_parent = p_id;
END $$;

-- Bit mask of the levels that have elements directly under codeup (the
-- countries for an empty one): 256 country ... 2 house. Only the levels
-- below the chain's own can stand under it (a superior is always of a
-- higher level, and only countries have no superior codes), so a chain of
-- a city is probed for districts, settlements, streets and houses, one
-- index probe each (a semi-join would read every element under a city).
CREATE FUNCTION zel.adrCheckLevelAdr(codeup text DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql STABLE
  SET plan_cache_mode = force_generic_plan AS $$
DECLARE
  up text := coalesce(btrim(left(codeup, 27)), '');
  -- the level of the chain's last code: the letter before its last digits
  below integer := coalesce(adr.level_of_letter(right(rtrim(up, '0123456789'), 1)), 0);
BEGIN
  -- (no row at all when the role is not active)
  RETURN QUERY SELECT coalesce(sum(l.level_bit), 0)::integer FROM adr.level l
                CROSS JOIN LATERAL (SELECT 1 FROM adr.elem e WHERE e.codeup = up AND e.id_level = l.id_level LIMIT 1) x
                WHERE l.id_level > below AND (up = '') = (l.id_level = 10)
               HAVING EXISTS (SELECT FROM adr.session());
  IF NOT FOUND THEN PERFORM adr.require_session(); END IF;
END $$;

-- Duplicate candidates: elements of the same name (case and "ё" ignored),
-- attribute, level and superior, other than the element itself; those valid
-- on dateaward when it is sent, else those not liquidated by today. Living
-- ones first, then by id.
CREATE FUNCTION zel.adrFindElemAdr(id_elemadr integer DEFAULT NULL, id_attr integer DEFAULT NULL,
    id_level integer DEFAULT NULL, codeup text DEFAULT NULL, dateaward timestamp DEFAULT NULL,
    naim text DEFAULT NULL)
  RETURNS SETOF zel.elem_row
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  p_self integer := adr.nz_id(id_elemadr);
  p_attr integer := adr.nz_id(id_attr);
  p_level integer := id_level;
  up text := CASE WHEN id_level = 10 THEN '' ELSE coalesce(btrim(left(codeup, 20)), '') END;
  d date := adr.nz_date(dateaward);
  k text := adr.name_key(left(naim, 50));
BEGIN
  PERFORM adr.require_session();
  RETURN QUERY
    SELECT v.* FROM adr.elem_rows(ARRAY(
    SELECT e.id_elemadr FROM adr.elem e
     WHERE e.codeup = up AND e.id_level = p_level AND e.naim_key = k
       AND e.id_attr IS NOT DISTINCT FROM p_attr
       AND (p_self IS NULL OR e.id_elemadr <> p_self)
       AND CASE WHEN d IS NULL THEN e.date_likv IS NULL OR e.date_likv > current_date
                ELSE adr.valid_on(e.date_award, e.date_likv, d) END
     ORDER BY e.date_likv NULLS FIRST, e.id_elemadr)) v;
END $$;

-- Does street id_elemadr have this prefix and exchange text (exch 1: the
-- text given; 0: none)? kol = 1 when it does. Actuality (act) is not part of
-- a street's identity and is not compared.
CREATE FUNCTION zel.adrFindStreet(id_elemadr integer DEFAULT NULL, act integer DEFAULT NULL,
    exchstr text DEFAULT NULL, exch integer DEFAULT NULL, prefix text DEFAULT NULL)
  RETURNS SETOF zel.t_kol
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  p_id integer := id_elemadr;
  p_exch text := CASE WHEN coalesce(exch, 0) = 0 THEN '' ELSE adr.name_key(left(exchstr, 30)) END;
  p_prefix text := adr.name_key(left(prefix, 10));
BEGIN
  PERFORM adr.require_session();
  RETURN QUERY
    SELECT count(*)::integer FROM adr.elem e
      LEFT JOIN adr.street s ON s.id_elemadr = e.id_elemadr
      LEFT JOIN adr.settlement t ON t.id_elemadr = e.id_elemadr
     WHERE e.id_elemadr = p_id
       AND adr.name_key(coalesce(s.prefix, t.prefix)) = p_prefix
       AND adr.name_key(coalesce(s.exchstr, t.exchstr)) = p_exch;
END $$;

-- Does house id_elemadr have this litera and building (types stored one
-- lower; Null = none)? kol = 1 when it does. Letter case does not matter;
-- actuality is not compared.
CREATE FUNCTION zel.adrFindHome(id_elemadr integer DEFAULT NULL, literatype integer DEFAULT NULL,
    buildtype integer DEFAULT NULL, act integer DEFAULT NULL, litera text DEFAULT NULL,
    building text DEFAULT NULL)
  RETURNS SETOF zel.t_kol
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  p_id integer := id_elemadr;
  ident text := adr.house_ident(literatype, CASE WHEN literatype IS NULL THEN NULL ELSE left(litera, 10) END,
                                buildtype, CASE WHEN buildtype IS NULL THEN NULL ELSE left(building, 10) END);
BEGIN
  PERFORM adr.require_session();
  RETURN QUERY
    SELECT count(*)::integer FROM adr.elem e
      LEFT JOIN adr.home h ON h.id_elemadr = e.id_elemadr
     WHERE e.id_elemadr = p_id AND e.id_level = 80
       AND adr.house_ident(h.litera_type, CASE WHEN h.litera_type IS NULL THEN NULL ELSE h.litera END,
                           h.build_type, CASE WHEN h.build_type IS NULL THEN NULL ELSE h.building END) = ident;
END $$;
