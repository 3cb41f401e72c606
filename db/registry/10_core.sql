-- Internal helpers of the registry: dates, codes, address identifiers, the
-- session check of the application role, and the address formatter.
-- All live in schema adr and run with the rights of the procedure owner.

SET search_path = adr, ext, pg_catalog;

-- A date parameter of a procedure as a stored date: Null and the empty date of
-- the clients (30.12.1899 and anything before 1900) mean "no date".
CREATE FUNCTION adr.nz_date(d timestamp) RETURNS date
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN CASE WHEN d IS NULL OR d < timestamp '1900-01-01' THEN NULL ELSE d::date END;

-- The viewing date of a list: the date sent, today when none was sent.
CREATE FUNCTION adr.view_date(d timestamp) RETURNS date
  LANGUAGE sql STABLE PARALLEL SAFE
  RETURN coalesce(adr.nz_date(d), current_date);

-- An element is valid on a date when it was awarded on or before that date
-- and was not liquidated by then.
CREATE FUNCTION adr.valid_on(date_award date, date_likv date, d date) RETURNS boolean
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN (date_award IS NULL OR date_award <= d) AND (date_likv IS NULL OR date_likv > d);

-- A text that is empty or made of characters up to the blank only.
-- (The argument is named once, so the function is always inlined into the
-- calling query; a function planned apart would cost an executor start per
-- call.)
CREATE FUNCTION adr.is_blank(t text) RETURNS boolean
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN coalesce(btrim(t, E'\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f\x20'), '') = '';

-- Trim of the characters up to the blank at both ends.
CREATE FUNCTION adr.ctrim(t text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN btrim(coalesce(t, ''), E'\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f\x20');

-- Is codeup (the superior codes of an element) the chain itself or below it?
-- "c643r34t001" covers "c643r34t001" and "c643r34t001v002", not "c643r34t0011".
CREATE FUNCTION adr.is_under(codeup text, chain text) RETURNS boolean
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN codeup = chain
      OR (starts_with(codeup, chain) AND substr(codeup, length(chain) + 1, 1) BETWEEN 'a' AND 'z');

CREATE FUNCTION adr.level_of_letter(l text) RETURNS smallint
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN CASE l WHEN 'c' THEN 10 WHEN 'r' THEN 20 WHEN 'a' THEN 30 WHEN 't' THEN 40
                WHEN 'd' THEN 50 WHEN 'v' THEN 60 WHEN 's' THEN 70 WHEN 'h' THEN 80
                WHEN 'f' THEN 90 END;

CREATE FUNCTION adr.letter_of_level(lv integer) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN CASE lv WHEN 10 THEN 'c' WHEN 20 THEN 'r' WHEN 30 THEN 'a' WHEN 40 THEN 't'
                 WHEN 50 THEN 'd' WHEN 60 THEN 'v' WHEN 70 THEN 's' WHEN 80 THEN 'h'
                 WHEN 90 THEN 'f' END;

-- Digits of a level's code in an address identifier (and minimum width of a
-- new code).
CREATE FUNCTION adr.code_digits(lv integer) RETURNS integer
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN CASE lv WHEN 10 THEN 3 WHEN 20 THEN 2 WHEN 30 THEN 3 WHEN 40 THEN 3
                 WHEN 50 THEN 2 WHEN 60 THEN 3 WHEN 70 THEN 4 WHEN 80 THEN 7
                 WHEN 90 THEN 5 END;

CREATE FUNCTION adr.level_bit(lv integer) RETURNS integer
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN CASE lv WHEN 10 THEN 256 WHEN 20 THEN 128 WHEN 30 THEN 64 WHEN 40 THEN 32
                 WHEN 50 THEN 16 WHEN 60 THEN 8 WHEN 70 THEN 4 WHEN 80 THEN 2
                 WHEN 90 THEN 1 ELSE 0 END;

-- The code of a level written for a number: letter and zero-padded digits.
CREATE FUNCTION adr.make_code(lv integer, n integer) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN adr.letter_of_level(lv) || lpad(n::text, greatest(adr.code_digits(lv), length(n::text)), '0');

-- Level of a code chain: the level of its last code ("c643r34t001s0012" -> 70).
CREATE FUNCTION adr.level_of_chain(chain text) RETURNS smallint
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN adr.level_of_letter(substring(chain from '([a-z])[0-9]+$'));

-- The codes of an address identifier, one row per level found.
-- Letter form ("c643r34t001s0012h0000005f00012i004"): for each level letter
-- its first occurrence and the fixed number of characters after it.
-- Older positional form (no "i", at least 30 characters, the 30th is "3"):
-- fixed positions, "0..0" and "Z..Z" meaning none ("00000" only for the
-- flat, read only from more than 30 characters).
CREATE FUNCTION adr.adrid_codes(a text)
  RETURNS TABLE (id_level smallint, codeadr text)
  LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  lv integer;
  p integer;
  piece text;
  pos integer[] := ARRAY[1, 4, 6, 9, 12, 14, 17, 21, 31];
  len integer[] := ARRAY[3, 2, 3, 3, 2, 3, 4, 7, 5];
  i integer;
BEGIN
  a := coalesce(a, '');
  IF position('i' IN a) > 0 THEN
    FOREACH lv IN ARRAY ARRAY[10, 20, 30, 40, 50, 60, 70, 80, 90] LOOP
      p := position(adr.letter_of_level(lv) IN a);
      IF p > 0 THEN
        id_level := lv;
        codeadr := substr(a, p, adr.code_digits(lv) + 1);
        RETURN NEXT;
      END IF;
    END LOOP;
  ELSIF length(a) >= 30 AND substr(a, 30, 1) = '3' THEN
    FOR i IN 1..9 LOOP
      IF i = 9 AND length(a) <= 30 THEN EXIT; END IF;
      piece := substr(a, pos[i], len[i]);
      -- the flat has one "none" marker only
      CONTINUE WHEN CASE WHEN i = 9 THEN piece = '00000' ELSE piece ~ '^0*$' OR piece ~ '^Z*$' END;
      id_level := i * 10;
      codeadr := adr.letter_of_level(i * 10) || piece;
      RETURN NEXT;
    END LOOP;
  END IF;
END $$;

-- The codes of an address identifier as an array indexed by level / 10
-- (1 country .. 9 flat), Null where a level has no code; the same reading
-- as adr.adrid_codes, as one expression. (adr.adrid_code_array, below, is
-- this one or the same in C.)
CREATE FUNCTION adr.adrid_code_array_sql(a text) RETURNS text[]
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN CASE
    WHEN position('i' IN a) > 0 THEN
      ARRAY[substr(a, nullif(position('c' IN a), 0), 4), substr(a, nullif(position('r' IN a), 0), 3),
            substr(a, nullif(position('a' IN a), 0), 4), substr(a, nullif(position('t' IN a), 0), 4),
            substr(a, nullif(position('d' IN a), 0), 3), substr(a, nullif(position('v' IN a), 0), 4),
            substr(a, nullif(position('s' IN a), 0), 5), substr(a, nullif(position('h' IN a), 0), 8),
            substr(a, nullif(position('f' IN a), 0), 6)]
    WHEN length(a) >= 30 AND substr(a, 30, 1) = '3' THEN
      ARRAY[CASE WHEN substr(a, 1, 3) !~ '^(0*|Z*)$' THEN 'c' || substr(a, 1, 3) END,
            CASE WHEN substr(a, 4, 2) !~ '^(0*|Z*)$' THEN 'r' || substr(a, 4, 2) END,
            CASE WHEN substr(a, 6, 3) !~ '^(0*|Z*)$' THEN 'a' || substr(a, 6, 3) END,
            CASE WHEN substr(a, 9, 3) !~ '^(0*|Z*)$' THEN 't' || substr(a, 9, 3) END,
            CASE WHEN substr(a, 12, 2) !~ '^(0*|Z*)$' THEN 'd' || substr(a, 12, 2) END,
            CASE WHEN substr(a, 14, 3) !~ '^(0*|Z*)$' THEN 'v' || substr(a, 14, 3) END,
            CASE WHEN substr(a, 17, 4) !~ '^(0*|Z*)$' THEN 's' || substr(a, 17, 4) END,
            CASE WHEN substr(a, 21, 7) !~ '^(0*|Z*)$' THEN 'h' || substr(a, 21, 7) END,
            CASE WHEN length(a) > 30 AND substr(a, 31, 5) <> '00000' THEN 'f' || substr(a, 31, 5) END]
    ELSE array_fill(NULL::text, ARRAY[9]) END;

-- The code chains (codeup || codeadr) of the registry elements that the
-- codes of an identifier (adr.adrid_code_array) name, levels 10 .. 80, Null
-- where a level has no code. A chain names one element: the level follows
-- from the letter of its last code. The chain above a district does not
-- include the district. (adr.adrid_chains, below, is this one or the same
-- in C.)
CREATE FUNCTION adr.adrid_chains_sql(c text[]) RETURNS text[]
  LANGUAGE sql STABLE PARALLEL SAFE   -- (array_to_string is stable)
  RETURN ARRAY[c[1], array_to_string(c[1:1], '') || c[2], array_to_string(c[1:2], '') || c[3],
               array_to_string(c[1:3], '') || c[4], array_to_string(c[1:4], '') || c[5],
               array_to_string(c[1:4], '') || c[6], array_to_string(c[1:4] || c[6:6], '') || c[7],
               array_to_string(c[1:4] || c[6:7], '') || c[8]];

-- The registry elements named by an address identifier, found level by level
-- through their codes (the chain of codes above a district does not include
-- the district). Levels whose code is not in the registry give no element.
CREATE FUNCTION adr.adrid_elems(a text)
  RETURNS TABLE (id_level smallint, codeadr text, id_elemadr integer)
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  r record;
  chain text := '';
  found_id integer;
BEGIN
  FOR r IN SELECT c.id_level, c.codeadr FROM adr.adrid_codes(a) c ORDER BY c.id_level LOOP
    IF r.id_level = 90 THEN
      id_level := r.id_level; codeadr := r.codeadr; id_elemadr := NULL;
      RETURN NEXT;
      CONTINUE;
    END IF;
    SELECT e.id_elemadr INTO found_id
      FROM adr.elem e
     WHERE e.codeup = chain AND e.id_level = r.id_level AND e.codeadr = r.codeadr;
    id_level := r.id_level; codeadr := r.codeadr; id_elemadr := found_id;
    RETURN NEXT;
    IF r.id_level <> 50 THEN
      chain := chain || r.codeadr;
    END IF;
  END LOOP;
END $$;

-- The single city district of an element, when it lies in exactly one.
CREATE FUNCTION adr.single_rajon(p_id integer) RETURNS integer
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  e record;
  cur integer := p_id;
  ids integer[];
BEGIN
  SELECT id_elemadr, id_level, id_up INTO e FROM adr.elem WHERE id_elemadr = p_id;
  IF NOT FOUND THEN RETURN NULL; END IF;
  IF e.id_level = 50 THEN RETURN e.id_elemadr; END IF;
  IF e.id_level NOT IN (60, 70, 80) THEN RETURN NULL; END IF;
  -- the element itself, else the nearest superior street or settlement that
  -- lies in districts
  FOR i IN 1..3 LOOP
    SELECT array_agg(id_rajon) INTO ids FROM adr.elem_rajon WHERE id_elemadr = cur;
    IF ids IS NOT NULL THEN
      RETURN CASE WHEN cardinality(ids) = 1 THEN ids[1] END;
    END IF;
    SELECT u.id_elemadr INTO cur FROM adr.elem x JOIN adr.elem u ON u.id_elemadr = x.id_up
     WHERE x.id_elemadr = cur AND u.id_level IN (60, 70);
    IF NOT FOUND THEN RETURN NULL; END IF;
  END LOOP;
  RETURN NULL;
END $$;

-- Full address identifier of an element given by its code chain
-- (codeup || codeadr): the chain with the element's city district put after
-- the city (when it lies in exactly one), then "i", the service characters
-- and the identifier format "4".
CREATE FUNCTION adr.full_adrid(chain text) RETURNS text
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  sc text;
  deepest integer;
  rajon record;
  r record;
  res text := '';
  has_d boolean := false;
BEGIN
  SELECT service_char INTO sc FROM adr.db_info;
  chain := coalesce(chain, '');
  IF chain = '' THEN RETURN ''; END IF;
  IF position('d' IN chain) = 0 THEN
    SELECT x.id_elemadr INTO deepest
      FROM adr.adrid_elems(chain || 'i') x
     WHERE x.id_elemadr IS NOT NULL
     ORDER BY x.id_level DESC LIMIT 1;
    IF deepest IS NOT NULL THEN
      SELECT e.codeup, e.codeadr INTO rajon
        FROM adr.elem e WHERE e.id_elemadr = adr.single_rajon(deepest) AND e.id_level = 50;
    END IF;
  END IF;
  FOR r IN SELECT c.id_level, c.codeadr FROM adr.adrid_codes(chain || 'i') c ORDER BY c.id_level LOOP
    IF r.id_level > 50 AND NOT has_d AND rajon.codeadr IS NOT NULL THEN
      res := res || rajon.codeadr;
      has_d := true;
    END IF;
    res := res || r.codeadr;
    IF r.id_level = 50 THEN has_d := true; END IF;
  END LOOP;
  RETURN res || 'i' || coalesce(sc, '00') || '4';
END $$;

------------------------------------------------------------------------------
-- Application role of the session
------------------------------------------------------------------------------

-- Start time of this server process (with the pid it names the process
-- instance). Reads the activity snapshot of all server processes: used when
-- the role is activated, never on the procedures' path.
CREATE FUNCTION adr.backend_start() RETURNS timestamptz
  LANGUAGE sql STABLE
  RETURN (SELECT a.backend_start FROM pg_catalog.pg_stat_get_activity(pg_catalog.pg_backend_pid()) a);

-- Hash of the activation token this session holds (Null when it holds none).
-- The token lives only in the session's memory (setting zel.approle_token,
-- written by sp_setapprole); the table keeps only its hash.
CREATE FUNCTION adr.session_token_hash() RETURNS bytea
  LANGUAGE sql STABLE PARALLEL RESTRICTED
  RETURN pg_catalog.sha256(pg_catalog.convert_to(
           nullif(pg_catalog.current_setting('zel.approle_token', true), ''), 'UTF8'));

-- The activation of this session: the row of this server process whose
-- token hash is that of the session's token (no row when the role is not
-- active). Sound against faking: the client cannot write the table (no
-- rights on schema adr, no temporary tables, and temporary objects come last
-- in the procedures' search_path); it can SET the token setting to anything,
-- but only the 192-bit random token of an activation of this very process
-- matches; a row left by an ended process whose pid a new session got is
-- useless to that session, which never saw the old token (and every
-- activation removes such rows). Cost: one probe of a table of a few rows
-- and one SHA-256 of 48 characters.
-- (SQL returning a set: inlined into the calling query, so a procedure
-- checks the activation inside its own query, with no call of its own.)
CREATE FUNCTION adr.session() RETURNS SETOF integer
  LANGUAGE sql STABLE PARALLEL RESTRICTED AS $$
  SELECT s.pid FROM adr.approle_session s
   WHERE s.pid = pg_catalog.pg_backend_pid()
     AND s.token_hash = adr.session_token_hash()
$$;

-- Is the application role active in this session?
CREATE FUNCTION adr.session_active() RETURNS boolean
  LANGUAGE plpgsql STABLE PARALLEL RESTRICTED AS $$
BEGIN
  RETURN EXISTS (SELECT FROM adr.session());
END $$;

-- Every procedure checks that the application role has been activated in
-- this very session. Most start here; the single-object reads and the
-- address procedure instead make the check part of their one query
-- ("... AND EXISTS (SELECT FROM adr.session())", evaluated once before any
-- row) and call this only when that query found nothing, to tell "not
-- active" from "not found".
CREATE FUNCTION adr.require_session() RETURNS void
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF NOT EXISTS (SELECT FROM adr.session()) THEN
    RAISE EXCEPTION 'application role is not active: call sp_setapprole first'
      USING ERRCODE = '42501';
  END IF;
END $$;

-- Sets (or changes) the password of an application role; run by the
-- administration scripts, never by clients.
CREATE FUNCTION adr.set_app_role(p_name text, p_password text) RETURNS void
  LANGUAGE plpgsql AS $$
BEGIN
  IF coalesce(btrim(p_name), '') = '' OR coalesce(p_password, '') = '' THEN
    RAISE EXCEPTION 'application role name and password must not be empty';
  END IF;
  IF length(p_name) > 9 OR length(p_password) > 9 THEN
    RAISE EXCEPTION 'application role name and password are sent as char(9): at most 9 characters';
  END IF;
  INSERT INTO adr.app_role (name, pw_hash)
  VALUES (p_name, ext.crypt(p_password, ext.gen_salt('bf', 8)))
  ON CONFLICT (name) DO UPDATE SET pw_hash = excluded.pw_hash;
END $$;

------------------------------------------------------------------------------
-- Address formatting (the template language shared with the library)
------------------------------------------------------------------------------

-- One address part as the formatter sees it. litera_type and build_type carry
-- the library's values (1 litera, 2 fraction; 1 corpus, 2 building,
-- 3 construction; 0 none), not the stored ones.
CREATE TYPE adr.fmt_elem AS (
  level          smallint,
  naim           text,
  codeadr        text,
  prefix         text,
  exchstr        text,
  attr_naim      text,
  attr_fullnaim  text,
  attr_naim1     text,
  attr_naim2     text,
  attr_showmode  integer,
  litera         text,
  litera_type    integer,
  building       text,
  build_type     integer,
  zipcode        text,
  concernment    integer
);

-- Formats an address from its parts with a template.
--   tmpl        template: text with four-character tokens "%" + code + argument
--   separ       separator written after every part
--   fmt_type    0 default (the city's significance hides its region or area),
--               1 full
--   elems       the parts, at most one per level (10 .. 90)
--   default_adr identifier whose codes are left out
--   show_mode   placement of attribute words for all parts (3: each its own)
--   separ_attr  separator between a name and its attribute word
-- (The step-by-step version in plpgsql; adr.format_address below is this
-- one, or the same steps in C when the server has the registry's library.)
CREATE FUNCTION adr.format_address_sql(
    tmpl text, separ text, fmt_type integer, elems adr.fmt_elem[],
    default_adr text DEFAULT '', show_mode integer DEFAULT 3, separ_attr text DEFAULT ' ')
  RETURNS text
  LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  el adr.fmt_elem[];
  sm integer[] := ARRAY[NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL]::integer[];
  e adr.fmt_elem;
  s text := '';
  rest text := coalesce(tmpl, '');
  p integer;
  q integer;
  code text;
  arg text;
  lv integer;
  conc integer;
  seplen integer;
  last_line text;
  h adr.fmt_elem;
  name text;
  mode integer;
  attr text;
  emp adr.fmt_elem;
BEGIN
  separ := coalesce(separ, '');
  separ_attr := coalesce(separ_attr, '');
  seplen := length(separ);
  el := array_fill(emp, ARRAY[9]);
  IF elems IS NOT NULL THEN
    FOREACH e IN ARRAY elems LOOP
      IF e.level BETWEEN 10 AND 90 AND e.level % 10 = 0 THEN
        el[e.level / 10] := e;
        sm[e.level / 10] := e.attr_showmode;
      END IF;
    END LOOP;
  END IF;
  conc := coalesce(el[4].concernment, 0);

  WHILE position('%' IN rest) > 0 LOOP
    p := position('%' IN rest);
    s := s || substr(rest, 1, p - 1);
    code := substr(rest, p + 1, 2);
    arg := substr(rest, p + 3, 1);
    lv := CASE code WHEN 'co' THEN 10 WHEN 're' THEN 20 WHEN 'ar' THEN 30 WHEN 'ci' THEN 40
                    WHEN 'ra' THEN 50 WHEN 'se' THEN 60 WHEN 'st' THEN 70 WHEN 'ho' THEN 80
                    WHEN 'rm' THEN 90 ELSE 0 END;

    IF lv = 90 AND adr.is_blank(el[9].naim) THEN
      lv := 0;
    END IF;
    IF lv BETWEEN 10 AND 80 AND NOT adr.is_blank(default_adr) THEN
      -- a level of the default address is left out
      IF el[lv / 10].codeadr IS NOT DISTINCT FROM substr(default_adr,
            greatest(position(adr.letter_of_level(lv) IN default_adr), 1),
            adr.code_digits(lv) + 1) THEN
        lv := 0;
      END IF;
    END IF;
    IF fmt_type IS DISTINCT FROM 1 AND ((lv = 20 AND conc = 20) OR (lv = 30 AND conc = 30)) THEN
      lv := 0;
    END IF;

    IF lv > 0 THEN
      -- FormatElement
      e := el[lv / 10];
      name := coalesce(e.naim, '');
      mode := CASE WHEN show_mode = 3 THEN coalesce(sm[lv / 10], 0) ELSE show_mode END;
      IF lv IN (60, 70) THEN
        IF NOT adr.is_blank(e.exchstr) THEN name := e.exchstr || ' ' || coalesce(e.naim, ''); END IF;
        IF coalesce(e.prefix, '') <> '' THEN name := e.prefix || ' ' || name; END IF;
      END IF;
      attr := CASE arg WHEN '1' THEN adr.ctrim(e.attr_fullnaim)
                       WHEN '2' THEN coalesce(e.attr_naim, '')
                       WHEN '3' THEN coalesce(e.attr_naim1, '')
                       WHEN '4' THEN coalesce(e.attr_naim2, '')
                       WHEN '5' THEN ', ' || adr.ctrim(e.attr_fullnaim) || ' '
                       ELSE '' END;
      IF arg = '5' THEN sm[lv / 10] := 2; END IF;
      IF NOT adr.is_blank(e.naim) THEN
        attr := adr.ctrim(attr);
        IF attr = '' OR mode = 0 THEN
          s := s || name || separ;
        ELSIF mode = 1 THEN
          s := s || attr || separ_attr || name || separ;
        ELSIF mode = 2 THEN
          s := s || name || separ_attr || attr || separ;
        END IF;
      END IF;
      -- house: litera and building
      IF lv = 80 THEN
        h := el[8];
        IF NOT adr.is_blank(h.litera) THEN
          s := left(s, greatest(length(s) - seplen, 0));
          IF h.litera_type = 1 THEN
            s := s || ' ' || lower(h.litera) || separ;
          ELSIF h.litera_type = 2 THEN
            s := s || '/' || h.litera || separ;
          END IF;
        END IF;
        IF NOT adr.is_blank(h.building) THEN
          IF h.build_type = 1 THEN
            s := s || 'корп. ' || h.building || separ;
          ELSIF h.build_type = 2 THEN
            s := s || 'стр. ' || h.building || separ;
          ELSIF h.build_type = 3 THEN
            s := s || 'соор. ' || h.building || separ;
          END IF;
        END IF;
      END IF;
    ELSIF code = 'zi' THEN
      IF NOT adr.is_blank(el[8].zipcode) THEN
        s := s || el[8].zipcode || separ;
      END IF;
    ELSIF code = 'ns' THEN
      IF NOT adr.is_blank(s) THEN
        -- the text after the last CR LF (all of it when there is none)
        q := position(E'\n\r' IN reverse(s));
        IF q = 0 THEN
          last_line := s;
        ELSE
          last_line := substr(s, length(s) - q + 2);
        END IF;
        IF NOT adr.is_blank(last_line) THEN
          s := s || E'\r\n';
        END IF;
      END IF;
    ELSIF code = 'nh' THEN
      s := s || E'\r\n';
    END IF;

    rest := substr(rest, p + 4, 255);
  END LOOP;

  IF length(s) >= 2 AND substr(s, length(s) - 1, 1) = E'\r' THEN
    s := left(s, length(s) - 2);
  END IF;
  s := left(s, greatest(length(s) - seplen, 0));
  RETURN s || rest;
END $$;

-- The formatter the procedures call. The library zel_fmt (db/registry/ext,
-- installed into the server's library folder by db/registry/ext/install.sh)
-- has the same steps in C: a plpgsql call prepares some eighty expressions
-- in every transaction, a quarter of the cost of reading an address (and
-- reading an identifier with string functions prepares some forty). Without
-- the library the plpgsql and SQL versions are used (through SQL functions,
-- inlined into the caller). tests/t21_format_c.sql compares the two.
CREATE FUNCTION adr.format_address(
    tmpl text, separ text, fmt_type integer, elems adr.fmt_elem[],
    default_adr text DEFAULT '', show_mode integer DEFAULT 3, separ_attr text DEFAULT ' ')
  RETURNS text
  LANGUAGE sql IMMUTABLE
  RETURN adr.format_address_sql(tmpl, separ, fmt_type, elems, default_adr, show_mode, separ_attr);

-- The identifier readings the address procedure uses, in C as well.
CREATE FUNCTION adr.adrid_code_array(a text) RETURNS text[]
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN adr.adrid_code_array_sql(a);
CREATE FUNCTION adr.adrid_chains(c text[]) RETURNS text[]
  LANGUAGE sql STABLE PARALLEL SAFE
  RETURN adr.adrid_chains_sql(c);

DO $$
BEGIN
  CREATE OR REPLACE FUNCTION adr.adrid_code_array(a text) RETURNS text[]
    LANGUAGE c IMMUTABLE PARALLEL SAFE AS '$libdir/zel_fmt', 'zel_adrid_code_array';
  CREATE OR REPLACE FUNCTION adr.adrid_chains(c text[]) RETURNS text[]
    LANGUAGE c STABLE PARALLEL SAFE AS '$libdir/zel_fmt', 'zel_adrid_chains';
  CREATE OR REPLACE FUNCTION adr.format_address(
      tmpl text, separ text, fmt_type integer, elems adr.fmt_elem[],
      default_adr text DEFAULT '', show_mode integer DEFAULT 3, separ_attr text DEFAULT ' ')
    RETURNS text
    LANGUAGE c IMMUTABLE AS '$libdir/zel_fmt', 'zel_format_address';
EXCEPTION
  WHEN undefined_file THEN
    RAISE NOTICE 'library zel_fmt not installed: the address formatter is the plpgsql one';
  WHEN OTHERS THEN
    RAISE WARNING 'library zel_fmt not loaded (%): the address formatter is the plpgsql one', SQLERRM;
  -- (the whole block is undone: all three stay SQL)
END $$;

-- Which formatter adr.format_address is: 'c' or 'sql'.
CREATE FUNCTION adr.formatter_kind() RETURNS text
  LANGUAGE sql STABLE
  RETURN (SELECT l.lanname::text FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_language l ON l.oid = p.prolang
           WHERE p.oid = 'adr.format_address(text, text, integer, adr.fmt_elem[], text, integer, text)'::regprocedure);
