-- Free-text address search: a line typed the way people write addresses
-- ("Заречный, ул Ленина 5а", "пр-т Мира д 12 корп 2", "ленина 5/2 кв 7",
-- "400001 Ленина 5", "сталина 4" for a renamed street).
--
-- Data structures (see README, "Free-text search"):
--   adr.search_word   the lexicon: every word of the names (with prefixes and
--                     exchange texts) of the elements above houses, once;
--   adr.search_elem   one row per element of levels 10..70: the word ids of its
--                     own name (own) and of its superiors' names and its city
--                     districts' names (ctx), its level, attribute and
--                     liquidation date; a GIN index on own;
--   adr.search_attr_pop how many elements carry each attribute (the usual
--                     word of a level comes first when none was typed);
--   elem_house_num    houses by street (or settlement) and number.
-- Statement triggers keep them current after every write (bulk loads too).
--
-- A query: the text is made plain (Unicode NFC, every space and dash kind;
-- read in the other keyboard layout when that reads better) and cut into
-- tokens; postal code, flat (also after a dash: "5-12"), house number with
-- litera, fraction, corpus, building and structure, entrance and floor
-- (left out), ordinal numbers and attribute words are recognised; every
-- other word is looked up in the lexicon, exactly, by one or two typos (by
-- its length) or as the start of a longer word. The elements whose own words
-- were found are the candidates; each is scored by how well the query words
-- are explained by its own name and its context, how much of its own name is
-- left unexplained, and (weakly) the attribute words. Liquidated elements
-- lead to their living successors through the history links ("previous
-- name"). With a house number the houses of every candidate near the best
-- are looked up, and a house found ranks its street's address first. Best
-- first, at most 20 rows.

SET search_path = adr, ext, pg_catalog;

------------------------------------------------------------------------------
-- Lexicon and searchable elements
------------------------------------------------------------------------------

CREATE TABLE adr.search_word (
  id_word integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  word    text COLLATE "C" NOT NULL UNIQUE,
  len     smallint NOT NULL
);
CREATE INDEX search_word_len ON adr.search_word (len);

CREATE TABLE adr.search_elem (
  id_elemadr integer PRIMARY KEY,
  id_level   smallint NOT NULL,
  id_up      integer,
  id_attr    integer,
  date_likv  date,
  own        integer[] NOT NULL,
  ctx        integer[] NOT NULL DEFAULT '{}'
);
CREATE INDEX search_elem_own ON adr.search_elem USING gin (own);
CREATE INDEX search_elem_attr ON adr.search_elem (id_attr);

CREATE TABLE adr.search_attr_pop (
  id_attr integer PRIMARY KEY,
  n       integer NOT NULL
);

CREATE INDEX elem_house_num ON adr.elem (id_up, naim_key) WHERE id_level = 80;

ALTER TABLE adr.search_word OWNER TO zel_owner;
ALTER TABLE adr.search_elem OWNER TO zel_owner;
ALTER TABLE adr.search_attr_pop OWNER TO zel_owner;

-- The words of a name: lower case, "ё" = "е", split at blanks and
-- punctuation and at hyphens between letters ("Римского-Корсакова" gives
-- two words; "1-я" stays one).
CREATE FUNCTION adr.search_words(t text) RETURNS text[]
  LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
  RETURN ARRAY(
    SELECT DISTINCT w
      FROM regexp_split_to_table(
             regexp_replace(
               regexp_replace(adr.name_key(t), '([а-яa-z])-(?=[а-яa-z])', '\1 ', 'g'),
               '[^0-9a-zа-я-]+', ' ', 'g'),
             ' ') AS w
     WHERE w <> '' AND w ~ '[0-9a-zа-я]');
END $$;

-- A form of an attribute word as typed: lower case, "ё" = "е", without the
-- dots at its end ("Пр-кт." -> "пр-кт").
CREATE FUNCTION adr.attr_form(t text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN rtrim(adr.name_key(t), '.');

-- The searchable name of an element: prefix, exchange text and name.
CREATE FUNCTION adr.search_name(naim text, prefix text, exchstr text) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE
  RETURN concat_ws(' ', nullif(btrim(prefix), ''), CASE WHEN adr.is_blank(exchstr) THEN NULL ELSE exchstr END, naim);

-- Attribute words as they may be typed (the four forms of every attribute
-- without their final dots), rebuilt whenever the catalogue changes. A
-- short form is also the word of every attribute whose full word it
-- begins: "пр" is проезд and проспект, and the candidates decide.
CREATE TABLE adr.search_attr_form (
  form    text COLLATE "C" NOT NULL,
  id_attr integer NOT NULL,
  levels  integer NOT NULL,
  PRIMARY KEY (form, id_attr)
);
ALTER TABLE adr.search_attr_form OWNER TO zel_owner;

CREATE FUNCTION adr.search_attr_forms_fill() RETURNS void
  LANGUAGE sql AS $$
  DELETE FROM adr.search_attr_form;
  WITH forms AS (
    SELECT DISTINCT adr.attr_form(x) AS form, a.id_attr, a.levels
      FROM adr.attribute a, unnest(ARRAY[a.naim, a.fullnaim, a.naim1, a.naim2]) x
     WHERE adr.attr_form(x) <> ''
  )
  INSERT INTO adr.search_attr_form (form, id_attr, levels)
    SELECT form, id_attr, levels FROM forms
    UNION
    SELECT f.form, a.id_attr, a.levels
      FROM (SELECT DISTINCT form FROM forms WHERE length(form) >= 2 AND form ~ '^[а-я]+$') f
      JOIN adr.attribute a ON starts_with(adr.attr_form(a.fullnaim), f.form);
$$;

CREATE FUNCTION adr.search_trg_attr() RETURNS trigger
  LANGUAGE plpgsql AS $$
BEGIN
  PERFORM adr.search_attr_forms_fill();
  RETURN NULL;
END $$;
CREATE TRIGGER search_attr AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON adr.attribute
  FOR EACH STATEMENT EXECUTE FUNCTION adr.search_trg_attr();
SELECT adr.search_attr_forms_fill();

-- Recomputes the search rows of the elements given (and, with p_deep, of
-- everything below them and of the elements lying in districts among them,
-- whose context they are). Rows of elements that are gone or are houses are
-- removed.
CREATE FUNCTION adr.search_refresh(p_ids integer[], p_deep boolean DEFAULT true) RETURNS void
  LANGUAGE plpgsql AS $$
DECLARE
  ids integer[];
  lv integer;
  old_attrs integer[];
BEGIN
  IF p_ids IS NULL OR cardinality(p_ids) = 0 THEN RETURN; END IF;
  IF p_deep THEN
    WITH given AS (
      SELECT e.id_elemadr, e.id_level, e.codeup || e.codeadr AS chain
        FROM adr.elem e WHERE e.id_elemadr = ANY (p_ids) AND e.id_level <= 70
    ),
    linked AS (  -- elements lying in a given district
      SELECT r.id_elemadr, x.codeup || x.codeadr AS chain, x.id_level
        FROM given g JOIN adr.elem_rajon r ON r.id_rajon = g.id_elemadr
        JOIN adr.elem x ON x.id_elemadr = r.id_elemadr
       WHERE g.id_level = 50 AND r.id_level IN (60, 70)
    ),
    roots AS (
      SELECT chain FROM given WHERE id_level < 70
      UNION SELECT chain FROM linked WHERE id_level = 60
    )
    SELECT array_agg(DISTINCT x) INTO ids FROM (
      SELECT unnest(p_ids) AS x
      UNION ALL SELECT id_elemadr FROM linked
      UNION ALL SELECT d.id_elemadr FROM roots r JOIN adr.elem d
                  ON d.codeup >= r.chain AND d.codeup < r.chain || '~' AND d.id_level <= 70
                 AND adr.is_under(d.codeup, r.chain)
    ) s;
  ELSE
    ids := p_ids;
  END IF;

  old_attrs := ARRAY(SELECT s.id_attr FROM adr.search_elem s WHERE s.id_elemadr = ANY (ids) AND s.id_attr IS NOT NULL);
  DELETE FROM adr.search_elem s
   WHERE s.id_elemadr = ANY (ids)
     AND NOT EXISTS (SELECT 1 FROM adr.elem e WHERE e.id_elemadr = s.id_elemadr AND e.id_level <= 70);

  INSERT INTO adr.search_word (word, len)
    SELECT DISTINCT w, length(w)
      FROM adr.elem e
      LEFT JOIN adr.street st ON st.id_elemadr = e.id_elemadr
      LEFT JOIN adr.settlement se ON se.id_elemadr = e.id_elemadr
      CROSS JOIN LATERAL unnest(adr.search_words(adr.search_name(e.naim, coalesce(st.prefix, se.prefix),
                                                                 coalesce(st.exchstr, se.exchstr)))) w
     WHERE e.id_elemadr = ANY (ids) AND e.id_level <= 70
  ON CONFLICT (word) DO NOTHING;
  INSERT INTO adr.search_elem AS s (id_elemadr, id_level, id_up, id_attr, date_likv, own)
    SELECT e.id_elemadr, e.id_level, e.id_up, e.id_attr, e.date_likv,
           ARRAY(SELECT w.id_word FROM adr.search_word w
                  WHERE w.word = ANY (adr.search_words(adr.search_name(e.naim, coalesce(st.prefix, se.prefix),
                                                                        coalesce(st.exchstr, se.exchstr))))
                  ORDER BY 1)
      FROM adr.elem e
      LEFT JOIN adr.street st ON st.id_elemadr = e.id_elemadr
      LEFT JOIN adr.settlement se ON se.id_elemadr = e.id_elemadr
     WHERE e.id_elemadr = ANY (ids) AND e.id_level <= 70
  ON CONFLICT (id_elemadr) DO UPDATE
     SET id_level = excluded.id_level, id_up = excluded.id_up, id_attr = excluded.id_attr,
         date_likv = excluded.date_likv, own = excluded.own;

  -- context, from the top down: the superior's own words and context, and
  -- the words of the districts the element lies in
  FOR lv IN 10..70 BY 10 LOOP
    UPDATE adr.search_elem s
       SET ctx = ARRAY(
             SELECT DISTINCT x FROM (
               SELECT unnest(p.own || p.ctx) AS x
               UNION ALL
               SELECT unnest(d.own) FROM adr.elem_rajon r JOIN adr.search_elem d ON d.id_elemadr = r.id_rajon
                WHERE r.id_elemadr = s.id_elemadr) u
             ORDER BY 1)
      FROM adr.search_elem p
     WHERE s.id_elemadr = ANY (ids) AND s.id_level = lv AND p.id_elemadr = s.id_up;
    UPDATE adr.search_elem s SET ctx = '{}'
     WHERE s.id_elemadr = ANY (ids) AND s.id_level = lv AND s.id_up IS NULL;
  END LOOP;

  -- how many elements carry each attribute: changed by the difference, so
  -- that two clerks writing at once add up (the upsert re-reads the row)
  INSERT INTO adr.search_attr_pop AS p (id_attr, n)
    SELECT x.a, sum(x.d) FROM (
      SELECT s.id_attr AS a, 1 AS d FROM adr.search_elem s WHERE s.id_elemadr = ANY (ids) AND s.id_attr IS NOT NULL
      UNION ALL
      SELECT unnest(old_attrs), -1) x
     GROUP BY x.a HAVING sum(x.d) <> 0
  ON CONFLICT (id_attr) DO UPDATE SET n = p.n + excluded.n;
END $$;

-- Builds the search rows of the whole registry (after a bulk load made with
-- the search triggers disabled).
CREATE FUNCTION adr.search_rebuild() RETURNS void
  LANGUAGE plpgsql AS $$
BEGIN
  TRUNCATE adr.search_elem, adr.search_attr_pop;
  PERFORM adr.search_refresh(ARRAY(SELECT e.id_elemadr FROM adr.elem e WHERE e.id_level <= 70), false);
END $$;

-- Triggers: the changed rows of a statement, from its transition tables.
CREATE FUNCTION adr.search_trg_elem() RETURNS trigger
  LANGUAGE plpgsql AS $$
DECLARE
  ids integer[];
BEGIN
  IF TG_OP = 'INSERT' THEN
    ids := ARRAY(SELECT n.id_elemadr FROM new_rows n WHERE n.id_level <= 70);
  ELSIF TG_OP = 'DELETE' THEN
    ids := ARRAY(SELECT o.id_elemadr FROM old_rows o WHERE o.id_level <= 70);
  ELSE
    ids := ARRAY(SELECT n.id_elemadr FROM new_rows n JOIN old_rows o ON o.id_elemadr = n.id_elemadr
                  WHERE (n.id_level <= 70 OR o.id_level <= 70)
                    AND (n.naim, n.id_attr, n.date_likv, n.id_up, n.codeup, n.id_level)
                        IS DISTINCT FROM (o.naim, o.id_attr, o.date_likv, o.id_up, o.codeup, o.id_level));
  END IF;
  PERFORM adr.search_refresh(ids, TG_OP <> 'INSERT');
  RETURN NULL;
END $$;

CREATE FUNCTION adr.search_trg_named() RETURNS trigger
  LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'DELETE' THEN
    PERFORM adr.search_refresh(ARRAY(SELECT o.id_elemadr FROM old_rows o), false);
  ELSE
    PERFORM adr.search_refresh(ARRAY(SELECT n.id_elemadr FROM new_rows n), TG_OP = 'UPDATE');
  END IF;
  RETURN NULL;
END $$;

CREATE FUNCTION adr.search_trg_rajon() RETURNS trigger
  LANGUAGE plpgsql AS $$
DECLARE
  ids integer[];
BEGIN
  IF TG_OP IN ('INSERT', 'UPDATE') THEN
    ids := ARRAY(SELECT n.id_elemadr FROM new_rows n WHERE n.id_level IN (60, 70));
  END IF;
  IF TG_OP IN ('DELETE', 'UPDATE') THEN
    ids := coalesce(ids, '{}') || ARRAY(SELECT o.id_elemadr FROM old_rows o WHERE o.id_level IN (60, 70));
  END IF;
  PERFORM adr.search_refresh(ids, true);
  RETURN NULL;
END $$;

CREATE TRIGGER search_elem_ins AFTER INSERT ON adr.elem
  REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION adr.search_trg_elem();
CREATE TRIGGER search_elem_upd AFTER UPDATE ON adr.elem
  REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION adr.search_trg_elem();
CREATE TRIGGER search_elem_del AFTER DELETE ON adr.elem
  REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION adr.search_trg_elem();
CREATE TRIGGER search_street_ins AFTER INSERT ON adr.street
  REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION adr.search_trg_named();
CREATE TRIGGER search_street_upd AFTER UPDATE ON adr.street
  REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION adr.search_trg_named();
CREATE TRIGGER search_street_del AFTER DELETE ON adr.street
  REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION adr.search_trg_named();
CREATE TRIGGER search_settlement_ins AFTER INSERT ON adr.settlement
  REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION adr.search_trg_named();
CREATE TRIGGER search_settlement_upd AFTER UPDATE ON adr.settlement
  REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION adr.search_trg_named();
CREATE TRIGGER search_settlement_del AFTER DELETE ON adr.settlement
  REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION adr.search_trg_named();
CREATE TRIGGER search_rajon_ins AFTER INSERT ON adr.elem_rajon
  REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION adr.search_trg_rajon();
CREATE TRIGGER search_rajon_upd AFTER UPDATE ON adr.elem_rajon
  REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION adr.search_trg_rajon();
CREATE TRIGGER search_rajon_del AFTER DELETE ON adr.elem_rajon
  REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION adr.search_trg_rajon();

------------------------------------------------------------------------------
-- Reading the text
------------------------------------------------------------------------------

-- Text as pasted from documents, made plain: Unicode NFC (a letter and a
-- combining mark, as PDF files give "й" and "ё", become one letter; other
-- combining marks such as stress accents are dropped), every kind of space
-- a blank, every kind of dash or hyphen "-", invisible characters (zero
-- width, soft hyphen) removed, control characters blanks.
CREATE FUNCTION adr.search_text(t text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN regexp_replace(
           regexp_replace(
             regexp_replace(
               regexp_replace(normalize(coalesce(t, ''), NFC), '[\u0300-\u036f\u200b-\u200d\u2060\ufeff\u00ad]', '', 'g'),
               '[\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]', ' ', 'g'),
             '[\u2010-\u2015\u2212\u2043\ufe58\ufe63\uff0d]', '-', 'g'),
           '[[:cntrl:]]', ' ', 'g');

-- One form of a typed ordinal number, as the registry writes them in
-- prefixes ("2-я", "1-й", "3-е"): "2я", "2-ая", "вторая" -> "2-я"; "2й",
-- "второй" -> "2-й"; a Roman numeral ("ii") -> "2-", which fits any ending.
-- Other words are returned as they are.
CREATE FUNCTION adr.search_ordinal(w text) RETURNS text
  LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  m text[];
  k integer;
  stems text[] := ARRAY['перв', 'втор', 'трет', 'четверт', 'пят', 'шест', 'седьм', 'восьм', 'девят', 'десят'];
  romans text[] := ARRAY['i', 'ii', 'iii', 'iv', 'v', 'vi', 'vii', 'viii', 'ix', 'x'];
BEGIN
  IF w ~ '^[0-9]' THEN
    m := regexp_match(w, '^([0-9]{1,2})-?(я|ая|ья|й|ой|ый|ий|е|ое|ье)$');
    IF m IS NULL OR (m[2] = 'е' AND position('-' IN w) = 0) THEN RETURN w; END IF;  -- "5е": a litera
    RETURN m[1] || '-' || right(m[2], 1);
  END IF;
  k := array_position(romans, w);
  IF k IS NOT NULL THEN RETURN k || '-'; END IF;
  m := regexp_match(w, '^(перв|втор|трет|четверт|пят|шест|седьм|восьм|девят|десят)(ая|ья|ый|ой|ий|ое|ье)$');
  IF m IS NULL THEN RETURN w; END IF;
  RETURN array_position(stems, m[1]) || '-' || right(m[2], 1);
END $$;

-- What a query says: the name words, the attribute words, and the parts of
-- a house address.
CREATE TYPE adr.search_query AS (
  words      text[],     -- name words, in the order typed
  attr_ids   integer[],  -- attributes named by attribute words
  attr_mask  integer,    -- their levels
  num        text,       -- house number
  lit_type   smallint,   -- 0 litera, 1 fraction (stored encoding)
  lit        text,
  bld_type   smallint,   -- 0 corpus, 1 building, 2 construction
  bld        text,
  flat       text,
  zip        text
);

-- Takes a typed address apart. Never fails on any text.
CREATE FUNCTION adr.search_parse(p_text text, p_zip boolean) RETURNS adr.search_query
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  q adr.search_query;
  s text;
  raw text[];
  tok text[] := '{}';
  dotted boolean[] := '{}';
  t text;
  piece text;
  n integer;
  i integer;
  used boolean[];
  num_at integer;
  m text[];
  attr_words text[];
  f_ids integer[];
  f_mask integer;
  -- marker words of the house parts
  house_mark text[] := ARRAY['д', 'дом', 'no', '№', 'вл', 'влд', 'владение', 'уч', 'участок'];
  corp_mark text[] := ARRAY['к', 'корп', 'корпус', 'кор', 'кп'];
  bld_mark text[] := ARRAY['стр', 'строение', 'с'];
  constr_mark text[] := ARRAY['соор', 'сооружение', 'сооруж'];
  lit_mark text[] := ARRAY['лит', 'литер', 'литера'];
  flat_mark text[] := ARRAY['кв', 'квартира', 'оф', 'офис', 'комн', 'комната', 'ком', 'пом', 'помещение'];
  -- entrance, floor, room of an office: read and left out
  extra_mark text[] := ARRAY['подъезд', 'подьезд', 'под', 'эт', 'этаж', 'каб', 'кабинет', 'секция', 'сек'];
BEGIN
  q.words := '{}'; q.attr_ids := '{}'; q.attr_mask := 0;
  s := adr.name_key(adr.search_text(left(coalesce(p_text, ''), 250)));
  -- punctuation is blank; "№" is a house marker
  s := replace(s, '№', ' № ');
  s := regexp_replace(s, '[,;:!?()\[\]{}"''«»„“”‘’`<>|\\*+=_%$#@&^~]+', ' ', 'g');
  -- house and flat joined by a dash: "5-12", "5 - 12", "5а-12", "5/2-12"
  s := regexp_replace(s, '(^|[^0-9/-])([0-9]+(?: ?[а-я]|/[0-9]+[а-я]?)?) ?- ?([0-9]{1,4})(?![0-9/а-я-])', '\1\2 кв \3', 'g');
  -- a house part glued between numbers: "5к2", "5с1", "12корп3"
  s := regexp_replace(s, '([0-9])(к|корп|корпус|с|стр|строение|соор)\.?([0-9])', '\1 \2 \3', 'g');
  -- words glued after digits: "3эт", "2подъезд" (one letter stays: "5а", "2я")
  s := regexp_replace(s, '([0-9])([а-я]{2,})', '\1 \2', 'g');
  s := regexp_replace(s, '(^| )([0-9]+) (ая|ой|ый|ий|ое|ья|ье)(?= |$)', '\1\2-\3', 'g');
  -- letters glued to digits: "д.5", "кв7", "ленина5"
  s := regexp_replace(s, '([а-яa-z])\.?([0-9])', '\1 \2', 'g');
  -- fractions written with blanks: "5 / 2"
  s := regexp_replace(s, '([0-9])\s*/\s*([0-9а-я])', '\1/\2', 'g');
  -- any other slash separates: "Заречный/Ленина/5"
  s := regexp_replace(s, '(?<![0-9])/|/(?![0-9а-я])', ' ', 'g');
  raw := regexp_split_to_array(btrim(regexp_replace(s, '\s+', ' ', 'g')), ' ');

  SELECT array_agg(DISTINCT f.form) INTO attr_words FROM adr.search_attr_form f;

  -- tokens: dots end a token unless the whole token is an attribute form
  -- (an attribute form written with its dot is remembered as such: "27 ш."
  -- is шоссе, "27 ш" a litera)
  FOREACH t IN ARRAY coalesce(raw, '{}') LOOP
    CONTINUE WHEN t = '' OR t IS NULL;
    IF position('.' IN t) = 0 OR adr.attr_form(t) = ANY (attr_words) THEN
      IF rtrim(t, '.') ~ '[0-9a-zа-я№]' THEN
        tok := tok || rtrim(t, '.');
        dotted := dotted || (t LIKE '%.');
      END IF;
    ELSE
      FOREACH piece IN ARRAY string_to_array(t, '.') LOOP
        IF piece ~ '[0-9a-zа-я№]' THEN tok := tok || piece; dotted := dotted || true; END IF;
      END LOOP;
    END IF;
  END LOOP;
  n := coalesce(cardinality(tok), 0);
  IF n = 0 THEN RETURN q; END IF;
  tok := tok[1:60];
  dotted := dotted[1:60];
  n := cardinality(tok);
  used := array_fill(false, ARRAY[n]);
  -- ordinal numbers in one form: "2-я", "2я", "2-ая", "вторая" -> "2-я";
  -- "второй" -> "2-й"; Roman "ii" -> "2-" (either)
  FOR i IN 1..n LOOP
    tok[i] := adr.search_ordinal(tok[i]);
  END LOOP;

  -- postal code
  FOR i IN 1..n LOOP
    IF tok[i] ~ '^[0-9]{6}$' THEN
      used[i] := true;
      IF coalesce(p_zip, false) AND q.zip IS NULL THEN q.zip := tok[i]; END IF;
    END IF;
  END LOOP;
  -- marked parts: flat, corpus, building, structure, litera, house number
  FOR i IN 1..n - 1 LOOP
    CONTINUE WHEN used[i] OR used[i + 1];
    IF tok[i] = ANY (flat_mark) AND tok[i + 1] ~ '^[0-9]+[а-я]?$' THEN
      q.flat := tok[i + 1]; used[i] := true; used[i + 1] := true;
    ELSIF tok[i] = ANY (corp_mark) AND tok[i + 1] ~ '^[0-9]+[а-я]?$'
          AND (length(tok[i]) > 1 OR (i > 1 AND tok[i - 1] ~ '^[0-9]')) THEN
      q.bld_type := 0; q.bld := tok[i + 1]; used[i] := true; used[i + 1] := true;
    ELSIF tok[i] = ANY (bld_mark) AND tok[i + 1] ~ '^[0-9]+[а-я]?$'
          AND (length(tok[i]) > 1 OR (i > 1 AND tok[i - 1] ~ '^[0-9]')) THEN
      q.bld_type := 1; q.bld := tok[i + 1]; used[i] := true; used[i + 1] := true;
    ELSIF tok[i] = ANY (constr_mark) AND tok[i + 1] ~ '^[0-9]+[а-я]?$' THEN
      q.bld_type := 2; q.bld := tok[i + 1]; used[i] := true; used[i + 1] := true;
    ELSIF tok[i] = ANY (lit_mark) AND tok[i + 1] ~ '^[а-я0-9]{1,3}$' THEN
      q.lit_type := 0; q.lit := tok[i + 1]; used[i] := true; used[i + 1] := true;
    ELSIF tok[i] = ANY (extra_mark) AND tok[i + 1] ~ '^[0-9]{1,4}$' THEN
      used[i] := true; used[i + 1] := true;
    ELSIF tok[i] ~ '^[0-9]{1,3}$' AND tok[i + 1] = ANY (extra_mark)
          AND (i + 2 > n OR tok[i + 2] !~ '^[0-9]'
               OR (i + 3 <= n AND tok[i + 3] = ANY (extra_mark) AND (i + 4 > n OR tok[i + 4] !~ '^[0-9]')))
          AND EXISTS (SELECT 1 FROM unnest(tok) WITH ORDINALITY x(t, j) WHERE j NOT IN (i, i + 1) AND x.t ~ '^[0-9]') THEN
      -- "2 эт.", "3 подъезд 8 эт." (another number is the house's)
      used[i] := true; used[i + 1] := true;
    ELSIF tok[i] = 'п' AND i > 1 AND tok[i - 1] ~ '^[0-9]+[а-я]?$' AND tok[i + 1] ~ '^[0-9]{1,2}$' THEN
      -- "6 п. 1": an entrance after the house number
      used[i] := true; used[i + 1] := true;
    ELSIF tok[i] = ANY (house_mark) AND tok[i + 1] ~ '^[0-9]+(-?[а-я]|/[0-9а-я]+)?$' AND num_at IS NULL THEN
      num_at := i + 1; used[i] := true;
    END IF;
  END LOOP;
  -- else the house number is the last free number (not an ordinal "1-я")
  IF num_at IS NULL THEN
    FOR i IN REVERSE n..1 LOOP
      IF NOT used[i] AND tok[i] ~ '^[0-9]+(-?[а-я]|/[0-9а-я]+)?$'
         AND tok[i] !~ '^[0-9]+-(я|й|е|го)?$' THEN
        num_at := i;
        EXIT;
      END IF;
    END LOOP;
  END IF;
  IF num_at IS NOT NULL THEN
    used[num_at] := true;
    m := regexp_match(tok[num_at], '^([0-9]+)(-?([а-я])|/([0-9а-я]+))?$');
    q.num := ltrim(m[1], '0');
    IF q.num = '' THEN q.num := '0'; END IF;
    IF m[3] IS NOT NULL THEN q.lit_type := 0; q.lit := m[3];
    ELSIF m[4] IS NOT NULL THEN q.lit_type := 1; q.lit := m[4];
    ELSIF num_at < n AND NOT used[num_at + 1] AND tok[num_at + 1] ~ '^[а-я]$'
          AND NOT (dotted[num_at + 1] AND tok[num_at + 1] = ANY (attr_words))
          AND (num_at + 1 = n OR tok[num_at + 2] !~ '^[0-9]+(/[0-9]+)?$' OR used[num_at + 2]) THEN
      -- "5 а"
      q.lit_type := 0; q.lit := tok[num_at + 1]; used[num_at + 1] := true;
    END IF;
  END IF;

  -- attribute words; the rest are name words
  FOR i IN 1..n LOOP
    CONTINUE WHEN used[i];
    IF tok[i] = ANY (attr_words) THEN
      SELECT coalesce(array_agg(f.id_attr), '{}'), coalesce(bit_or(f.levels), 0) INTO f_ids, f_mask
        FROM adr.search_attr_form f WHERE f.form = tok[i];
      q.attr_ids := q.attr_ids || f_ids;
      q.attr_mask := q.attr_mask | f_mask;
    ELSIF tok[i] NOT IN ('№', 'no') AND tok[i] <> ALL (extra_mark) THEN
      q.words := q.words || adr.search_words(tok[i]);
    END IF;
  END LOOP;
  -- a text of attribute words only: they are the names
  IF cardinality(q.words) = 0 THEN
    FOR i IN 1..n LOOP
      IF NOT used[i] AND tok[i] = ANY (attr_words) THEN q.words := q.words || adr.search_words(tok[i]); END IF;
    END LOOP;
    q.attr_ids := '{}'; q.attr_mask := 0;
  END IF;
  q.words := q.words[1:12];
  RETURN q;
END $$;

-- An array filled up to a length with zeros (no word has id 0).
CREATE FUNCTION adr.array_pad(a integer[], n integer) RETURNS integer[]
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN coalesce(a, '{}') || array_fill(0, ARRAY[greatest(n - coalesce(cardinality(a), 0), 0)]);

-- Lexicon words near a query word: (word id, quality). Exact 1; one typo
-- 0.85; two typos 0.7 (words of six letters and more); a swap of two
-- neighbouring letters counts as one typo; the start of a longer word 0.75
-- (four letters and more). Numbers match exactly, or as an ordinal of the
-- same number with any ending (0.9).
CREATE FUNCTION adr.search_lex(p_word text) RETURNS TABLE (id_word integer, quality real)
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  l integer := length(p_word);
  maxd integer := CASE WHEN p_word ~ '[0-9]' THEN 0 WHEN l <= 3 THEN 0 WHEN l <= 5 THEN 1 ELSE 2 END;
BEGIN
  IF p_word ~ '^[0-9]+(-[яйе]?)?$' THEN
    -- numbers: the word itself; an ordinal of that number with another
    -- ending, or a bare number before a name ("2 Кутузова"), 0.9
    RETURN QUERY
      SELECT w.id_word, CASE WHEN w.word = p_word THEN 1.0 ELSE 0.9 END::real
        FROM adr.search_word w
       WHERE w.word = p_word
          OR (w.len = length(rtrim(p_word, '-яйе')) + 2 AND w.word LIKE rtrim(p_word, '-яйе') || '-_'
              AND right(w.word, 1) IN ('я', 'й', 'е'));
    RETURN;
  END IF;
  RETURN QUERY
    SELECT w.id_word,
           max(CASE WHEN w.word = p_word THEN 1.0
                    WHEN d.d = 1 THEN 0.85
                    WHEN d.d = 2 AND l >= 6 THEN 0.7
                    WHEN d.d = 2 AND adr.is_swap(p_word, w.word) THEN 0.85
                    WHEN l >= 4 AND starts_with(w.word, p_word) THEN 0.75
               END)::real
      FROM adr.search_word w
      CROSS JOIN LATERAL (SELECT CASE WHEN maxd = 0 THEN CASE WHEN w.word = p_word THEN 0 ELSE 9 END
                                      ELSE ext.levenshtein_less_equal(p_word, w.word, 2) END AS d) d
     WHERE w.len BETWEEN l - 2 AND CASE WHEN l >= 4 AND maxd > 0 THEN 1000 ELSE l + 2 END
       AND (w.word = p_word
            OR (maxd > 0 AND d.d <= 2 AND (d.d <= maxd OR adr.is_swap(p_word, w.word)))
            OR (l >= 4 AND maxd > 0 AND starts_with(w.word, p_word)))
     GROUP BY w.id_word;
END $$;

-- The text as it was meant when typed with the Latin keyboard layout on
-- (the keys of the Russian layout: "ktybyf" is "ленина", "," is "б", "?"
-- is ",", "/" is "." except between digits: "l/5/1" is "д.5/1").
CREATE FUNCTION adr.search_layout(t text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN regexp_replace(
           translate(t, 'qwertyuiop[]asdfghjkl;''zxcvbnm,.`QWERTYUIOP{}ASDFGHJKL:"ZXCVBNM<>~?',
                        'йцукенгшщзхъфывапролджэячсмитьбюёЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ,'),
           '(?<![0-9])/|/(?![0-9])', '.', 'g');

-- How many of the words (not numbers, which read alike in both layouts)
-- have a lexicon word at most one typo away.
CREATE FUNCTION adr.search_known(p_words text[]) RETURNS integer
  LANGUAGE sql STABLE PARALLEL SAFE
  RETURN (SELECT count(*) FROM unnest(p_words) w
           WHERE w !~ '^[0-9]' AND EXISTS (SELECT 1 FROM adr.search_lex(w) l WHERE l.quality >= 0.85));

-- Do two words differ by one swap of neighbouring letters?
CREATE FUNCTION adr.is_swap(a text, b text) RETURNS boolean
  LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  i integer;
BEGIN
  IF length(a) <> length(b) OR a = b THEN RETURN false; END IF;
  FOR i IN 1..length(a) - 1 LOOP
    IF substr(a, i, 1) <> substr(b, i, 1) THEN
      RETURN substr(a, i, 1) = substr(b, i + 1, 1) AND substr(a, i + 1, 1) = substr(b, i, 1)
         AND substr(a, i + 2) = substr(b, i + 2);
    END IF;
  END LOOP;
  RETURN false;
END $$;

------------------------------------------------------------------------------
-- The search
------------------------------------------------------------------------------

-- The address text of an element as the default template of the registry
-- service writes it, adr.format_elem(id, '%zip%ci2%se2%st2%ho2', ', ', 0),
-- or with p_street_only that of adrFindAddress, '%se2%st2%ho2', made by a
-- walk up the superiors (a tenth of the cost of the general formatter; tests
-- compare the two).
CREATE FUNCTION adr.format_default(p_id integer, p_street_only boolean DEFAULT false) RETURNS text
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  cur integer := p_id;
  r record;
  h_zip text;
  h_lit text;
  h_lit_type smallint;
  h_bld text;
  h_bld_type smallint;
  part text[] := ARRAY[NULL, NULL, NULL, NULL]::text[];   -- city, settlement, street, house
  s text := '';
  nm text;
  at text;
  k integer;
BEGIN
  FOR i IN 1..12 LOOP
    EXIT WHEN cur IS NULL;
    SELECT e.id_level, e.id_up, e.naim, a.naim AS attr, a.showmode,
           coalesce(st.prefix, se.prefix) AS prefix, coalesce(st.exchstr, se.exchstr) AS exchstr,
           hd.litera, hd.litera_type, hd.building, hd.build_type, hd.zipcode
      INTO r
      FROM adr.elem e
      LEFT JOIN adr.attribute a ON a.id_attr = e.id_attr
      LEFT JOIN adr.street st ON st.id_elemadr = e.id_elemadr AND e.id_level = 70
      LEFT JOIN adr.settlement se ON se.id_elemadr = e.id_elemadr AND e.id_level = 60
      LEFT JOIN adr.home hd ON hd.id_elemadr = e.id_elemadr AND e.id_level = 80
     WHERE e.id_elemadr = cur;
    EXIT WHEN NOT FOUND;
    k := CASE r.id_level WHEN 40 THEN 1 WHEN 60 THEN 2 WHEN 70 THEN 3 WHEN 80 THEN 4 END;
    IF k IS NOT NULL AND part[k] IS NULL THEN
      part[k] := '';
      IF k = 4 THEN
        h_zip := r.zipcode; h_lit := r.litera; h_lit_type := r.litera_type;
        h_bld := r.building; h_bld_type := r.build_type;
      END IF;
      IF NOT adr.is_blank(r.naim) THEN
        nm := r.naim;
        IF k IN (2, 3) THEN
          IF NOT adr.is_blank(r.exchstr) THEN nm := r.exchstr || ' ' || r.naim; END IF;
          IF coalesce(r.prefix, '') <> '' THEN nm := r.prefix || ' ' || nm; END IF;
        END IF;
        at := adr.ctrim(coalesce(r.attr, ''));
        part[k] := CASE WHEN at = '' OR coalesce(r.showmode, 0) = 0 THEN nm || ', '
                        WHEN r.showmode = 1 THEN at || ' ' || nm || ', '
                        WHEN r.showmode = 2 THEN nm || ' ' || at || ', '
                        ELSE '' END;
      END IF;
    END IF;
    cur := r.id_up;
  END LOOP;
  IF p_street_only THEN
    part[1] := NULL;
  ELSIF NOT adr.is_blank(h_zip) THEN
    s := h_zip || ', ';
  END IF;
  s := s || coalesce(part[1], '') || coalesce(part[2], '') || coalesce(part[3], '') || coalesce(part[4], '');
  IF part[4] IS NOT NULL THEN
    -- the litera takes the place of the separator before it
    IF NOT adr.is_blank(h_lit) THEN
      s := left(s, greatest(length(s) - 2, 0));
      IF h_lit_type = 0 THEN
        s := s || ' ' || lower(h_lit) || ', ';
      ELSIF h_lit_type = 1 THEN
        s := s || '/' || h_lit || ', ';
      END IF;
    END IF;
    IF NOT adr.is_blank(h_bld) THEN
      IF h_bld_type = 0 THEN s := s || 'корп. ' || h_bld || ', ';
      ELSIF h_bld_type = 1 THEN s := s || 'стр. ' || h_bld || ', ';
      ELSIF h_bld_type = 2 THEN s := s || 'соор. ' || h_bld || ', ';
      END IF;
    END IF;
  END IF;
  RETURN left(s, greatest(length(s) - 2, 0));
END $$;

-- The liquidated element's living successors (through renamings,
-- readdressings, unions, separations and moves), at most five steps away.
CREATE FUNCTION adr.living_successors(p_id integer) RETURNS SETOF integer
  LANGUAGE plpgsql STABLE
  SET plan_cache_mode = force_generic_plan AS $$
BEGIN
  RETURN QUERY
  WITH RECURSIVE succ(id, depth, path) AS (
    SELECT l.id_elemadr, 1, ARRAY[p_id, l.id_elemadr] FROM adr.elem_link l WHERE l.id_parent = p_id
    UNION ALL
    SELECT l.id_elemadr, s.depth + 1, s.path || l.id_elemadr
      FROM succ s JOIN adr.elem_link l ON l.id_parent = s.id
      JOIN adr.elem e ON e.id_elemadr = s.id
     WHERE s.depth < 5 AND e.date_likv IS NOT NULL AND e.date_likv <= current_date
       AND l.id_elemadr <> ALL (s.path)
  )
  SELECT DISTINCT s.id FROM succ s JOIN adr.elem e ON e.id_elemadr = s.id
   WHERE e.date_likv IS NULL OR e.date_likv > current_date;
END $$;

-- The element of a level that an element lies in or under (itself at its
-- own level; the district it lies in for level 50).
CREATE FUNCTION adr.elem_at_level(p_id integer, p_level integer) RETURNS integer
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  e record;
  cur integer := p_id;
BEGIN
  IF p_level = 50 THEN
    SELECT x.id_level, x.id_up INTO e FROM adr.elem x WHERE x.id_elemadr = p_id;
    IF NOT FOUND THEN RETURN NULL; END IF;
    IF e.id_level = 50 THEN RETURN p_id; END IF;
    RETURN adr.row_rajon(p_id, e.id_level, e.id_up);
  END IF;
  FOR i IN 1..10 LOOP
    SELECT x.id_level, x.id_up INTO e FROM adr.elem x WHERE x.id_elemadr = cur;
    IF NOT FOUND OR e.id_level < p_level THEN RETURN NULL; END IF;
    IF e.id_level = p_level THEN RETURN cur; END IF;
    cur := e.id_up;
  END LOOP;
  RETURN NULL;
END $$;

-- Finds registry addresses from a typed line.
--   adrstr      the text (cut to 250 characters)
--   typeobject  a level letter (c r a t d v s h): only elements of that level
--               are returned, the found addresses taken up to it; empty (or
--               any other text): all levels
--   islikv      1: liquidated elements are found and returned too (with
--               their DateLikv); 0: only living ones, a liquidated element
--               found by its name leads to its living successors
--   iszipcode   1: a postal code in the text must be the house's (for a
--               street or settlement: one of its houses'); 0: a postal code
--               in the text is ignored
-- Rows (best first, at most 20): the element and its identifier
-- (FullAdrId, with the flat when one was typed), the address text, Score
-- (1 = every word and number found as typed), FoundBy ("name" or "previous
-- name": found by an old name through the history, the old name in
-- OldName).
-- (Its statements are planned once per session: plans made for the values
-- of every call cost more than the search itself.)
CREATE FUNCTION zel.adrFindAddressByString(adrstr text DEFAULT NULL, typeobject text DEFAULT NULL,
    islikv boolean DEFAULT NULL, iszipcode boolean DEFAULT NULL)
  RETURNS SETOF zel.t_found
  LANGUAGE plpgsql STABLE
  SET plan_cache_mode = force_generic_plan AS $$
DECLARE
  q adr.search_query;
  alt adr.search_query;
  p_level integer := adr.level_of_letter(lower(left(btrim(coalesce(typeobject, '')), 1)));
  with_likv boolean := coalesce(islikv, false);
  nw integer;
  m_i integer[];
  m_w integer[];
  m_named integer[];
  m_q real[];
  c_id integer[];
  c_score real[];
  c_numname boolean[];
  num_wid integer[] := '{}';
  w1 integer[];
  w2 integer[];
  w3 integer[];
  w3q real[];
  pop_ids integer[];
  pop_bonus real[];
  today date := current_date;
  flat_code text;
BEGIN
  PERFORM adr.require_session();
  IF p_level = 90 THEN p_level := NULL; END IF;
  q := adr.search_parse(adrstr, iszipcode);
  -- typed with the other keyboard layout: read so when that reads better
  IF adrstr ~ '[A-Za-z]' THEN
    alt := adr.search_parse(adr.search_layout(adrstr), iszipcode);
    IF adr.search_known(alt.words) > adr.search_known(q.words) THEN q := alt; END IF;
  END IF;
  nw := coalesce(cardinality(q.words), 0);
  IF nw = 0 THEN RETURN; END IF;
  IF p_level = 80 AND q.num IS NULL THEN RETURN; END IF;

  -- lexicon words near each query word
  SELECT array_agg(x.i), array_agg(x.id_word), array_agg(x.quality)
    INTO m_i, m_w, m_q
    FROM (SELECT qw.i::integer AS i, l.id_word, l.quality
            FROM unnest(q.words) WITH ORDINALITY qw(word, i)
            CROSS JOIN LATERAL adr.search_lex(qw.word) l) x;
  IF m_w IS NULL THEN RETURN; END IF;
  -- the candidates come from the words; numbers and ordinals ("2", "II"),
  -- which fit streets of every name, only score (unless nothing else was typed)
  m_named := ARRAY(SELECT m.w FROM unnest(m_i, m_w) m(i, w) WHERE q.words[m.i] !~ '^[0-9]');
  IF cardinality(m_named) = 0 THEN m_named := m_w; END IF;
  -- a house number may also be a word of a name ("Молотова 27")
  IF q.num IS NOT NULL AND q.lit IS NULL THEN
    num_wid := ARRAY(SELECT w.id_word FROM adr.search_word w WHERE w.word = q.num);
  END IF;

  -- the lexicon words of each query word in three tiers (exact; one typo;
  -- two typos or the start of a word), one row per query word, padded
  SELECT array_agg(t1 ORDER BY i), array_agg(t2 ORDER BY i), array_agg(t3 ORDER BY i), array_agg(q3 ORDER BY i)
    INTO w1, w2, w3, w3q
    FROM (SELECT g.i,
                 adr.array_pad(ARRAY(SELECT m.w FROM unnest(m_i, m_w, m_q) m(i, w, q) WHERE m.i = g.i AND m.q >= 1), k) AS t1,
                 adr.array_pad(ARRAY(SELECT m.w FROM unnest(m_i, m_w, m_q) m(i, w, q) WHERE m.i = g.i AND m.q >= 0.85 AND m.q < 1), k) AS t2,
                 adr.array_pad(ARRAY(SELECT m.w FROM unnest(m_i, m_w, m_q) m(i, w, q) WHERE m.i = g.i AND m.q < 0.85), k) AS t3,
                 coalesce((SELECT max(m.q) FROM unnest(m_i, m_w, m_q) m(i, w, q) WHERE m.i = g.i AND m.q < 0.85), 0) AS q3
            FROM generate_series(1, nw) g(i),
                 LATERAL (SELECT greatest(max(x.n), 1)::integer AS k
                            FROM (SELECT count(*) AS n FROM unnest(m_i) mi GROUP BY mi) x) kk) y;
  -- a little preference for the usual attribute word of a level
  SELECT array_agg(p.id_attr), array_agg(0.05 * p.n / t.total)
    INTO pop_ids, pop_bonus
    FROM adr.search_attr_pop p JOIN adr.attribute a ON a.id_attr = p.id_attr
    CROSS JOIN LATERAL (SELECT greatest(sum(pp.n), 1) AS total FROM adr.search_attr_pop pp
                          JOIN adr.attribute aa ON aa.id_attr = pp.id_attr
                         WHERE aa.levels & a.levels <> 0) t;

  -- candidates: elements named by a query word, scored. Every query word
  -- (at most 12) adds its match with the element's own words, or 0.9 of its
  -- match with the context, or -0.6 when it matches neither; own words left
  -- unexplained take 0.4 each; the attribute word +0.05 when it fits,
  -- -0.05 for another kind of the level (less than one typo in the name, so
  -- the name typed counts first). With a house number every candidate near
  -- the best is kept: the house decides among streets of one name.
  SELECT array_agg(id ORDER BY score DESC, id_level, id), array_agg(score ORDER BY score DESC, id_level, id),
         array_agg(numname ORDER BY score DESC, id_level, id)
    INTO c_id, c_score, c_numname
    FROM (
      SELECT c.id_elemadr AS id, c.id_level, c.own && num_wid AS numname,
             0
               + CASE WHEN nw < 1 THEN 0 ELSE coalesce(CASE
                   WHEN c.own && w1[1:1] THEN 1.0 WHEN c.own && w2[1:1] THEN 0.85 WHEN c.own && w3[1:1] THEN w3q[1]
                   WHEN c.ctx && w1[1:1] THEN 0.9 WHEN c.ctx && w2[1:1] THEN 0.765 WHEN c.ctx && w3[1:1] THEN 0.9 * w3q[1]
                   END, -0.6) END
               + CASE WHEN nw < 2 THEN 0 ELSE coalesce(CASE
                   WHEN c.own && w1[2:2] THEN 1.0 WHEN c.own && w2[2:2] THEN 0.85 WHEN c.own && w3[2:2] THEN w3q[2]
                   WHEN c.ctx && w1[2:2] THEN 0.9 WHEN c.ctx && w2[2:2] THEN 0.765 WHEN c.ctx && w3[2:2] THEN 0.9 * w3q[2]
                   END, -0.6) END
               + CASE WHEN nw < 3 THEN 0 ELSE coalesce(CASE
                   WHEN c.own && w1[3:3] THEN 1.0 WHEN c.own && w2[3:3] THEN 0.85 WHEN c.own && w3[3:3] THEN w3q[3]
                   WHEN c.ctx && w1[3:3] THEN 0.9 WHEN c.ctx && w2[3:3] THEN 0.765 WHEN c.ctx && w3[3:3] THEN 0.9 * w3q[3]
                   END, -0.6) END
               + CASE WHEN nw < 4 THEN 0 ELSE coalesce(CASE
                   WHEN c.own && w1[4:4] THEN 1.0 WHEN c.own && w2[4:4] THEN 0.85 WHEN c.own && w3[4:4] THEN w3q[4]
                   WHEN c.ctx && w1[4:4] THEN 0.9 WHEN c.ctx && w2[4:4] THEN 0.765 WHEN c.ctx && w3[4:4] THEN 0.9 * w3q[4]
                   END, -0.6) END
               + CASE WHEN nw < 5 THEN 0 ELSE coalesce(CASE
                   WHEN c.own && w1[5:5] THEN 1.0 WHEN c.own && w2[5:5] THEN 0.85 WHEN c.own && w3[5:5] THEN w3q[5]
                   WHEN c.ctx && w1[5:5] THEN 0.9 WHEN c.ctx && w2[5:5] THEN 0.765 WHEN c.ctx && w3[5:5] THEN 0.9 * w3q[5]
                   END, -0.6) END
               + CASE WHEN nw < 6 THEN 0 ELSE coalesce(CASE
                   WHEN c.own && w1[6:6] THEN 1.0 WHEN c.own && w2[6:6] THEN 0.85 WHEN c.own && w3[6:6] THEN w3q[6]
                   WHEN c.ctx && w1[6:6] THEN 0.9 WHEN c.ctx && w2[6:6] THEN 0.765 WHEN c.ctx && w3[6:6] THEN 0.9 * w3q[6]
                   END, -0.6) END
               + CASE WHEN nw < 7 THEN 0 ELSE coalesce(CASE
                   WHEN c.own && w1[7:7] THEN 1.0 WHEN c.own && w2[7:7] THEN 0.85 WHEN c.own && w3[7:7] THEN w3q[7]
                   WHEN c.ctx && w1[7:7] THEN 0.9 WHEN c.ctx && w2[7:7] THEN 0.765 WHEN c.ctx && w3[7:7] THEN 0.9 * w3q[7]
                   END, -0.6) END
               + CASE WHEN nw < 8 THEN 0 ELSE coalesce(CASE
                   WHEN c.own && w1[8:8] THEN 1.0 WHEN c.own && w2[8:8] THEN 0.85 WHEN c.own && w3[8:8] THEN w3q[8]
                   WHEN c.ctx && w1[8:8] THEN 0.9 WHEN c.ctx && w2[8:8] THEN 0.765 WHEN c.ctx && w3[8:8] THEN 0.9 * w3q[8]
                   END, -0.6) END
               + CASE WHEN nw < 9 THEN 0 ELSE coalesce(CASE
                   WHEN c.own && w1[9:9] THEN 1.0 WHEN c.own && w2[9:9] THEN 0.85 WHEN c.own && w3[9:9] THEN w3q[9]
                   WHEN c.ctx && w1[9:9] THEN 0.9 WHEN c.ctx && w2[9:9] THEN 0.765 WHEN c.ctx && w3[9:9] THEN 0.9 * w3q[9]
                   END, -0.6) END
               + CASE WHEN nw < 10 THEN 0 ELSE coalesce(CASE
                   WHEN c.own && w1[10:10] THEN 1.0 WHEN c.own && w2[10:10] THEN 0.85 WHEN c.own && w3[10:10] THEN w3q[10]
                   WHEN c.ctx && w1[10:10] THEN 0.9 WHEN c.ctx && w2[10:10] THEN 0.765 WHEN c.ctx && w3[10:10] THEN 0.9 * w3q[10]
                   END, -0.6) END
               + CASE WHEN nw < 11 THEN 0 ELSE coalesce(CASE
                   WHEN c.own && w1[11:11] THEN 1.0 WHEN c.own && w2[11:11] THEN 0.85 WHEN c.own && w3[11:11] THEN w3q[11]
                   WHEN c.ctx && w1[11:11] THEN 0.9 WHEN c.ctx && w2[11:11] THEN 0.765 WHEN c.ctx && w3[11:11] THEN 0.9 * w3q[11]
                   END, -0.6) END
               + CASE WHEN nw < 12 THEN 0 ELSE coalesce(CASE
                   WHEN c.own && w1[12:12] THEN 1.0 WHEN c.own && w2[12:12] THEN 0.85 WHEN c.own && w3[12:12] THEN w3q[12]
                   WHEN c.ctx && w1[12:12] THEN 0.9 WHEN c.ctx && w2[12:12] THEN 0.765 WHEN c.ctx && w3[12:12] THEN 0.9 * w3q[12]
                   END, -0.6) END
             - 0.4 * CASE WHEN c.own <@ (m_w || num_wid) THEN 0
                          ELSE (SELECT count(*) FROM unnest(c.own) ow WHERE ow <> ALL (m_w || num_wid)) END
             + CASE WHEN c.own && num_wid THEN 1.0 ELSE 0 END
             + CASE WHEN c.id_attr = ANY (q.attr_ids) THEN 0.05
                    WHEN q.attr_mask & adr.level_bit(c.id_level) <> 0 THEN -0.05
                    ELSE coalesce(pop_bonus[array_position(pop_ids, c.id_attr)], 0) END
             - CASE WHEN c.date_likv IS NOT NULL AND c.date_likv <= today THEN 0.02 ELSE 0 END AS score
        FROM adr.search_elem c
       WHERE c.own && m_named
         AND (p_level IS NULL OR p_level IN (50, 80) OR c.id_level >= p_level)
       ORDER BY 4 DESC
       LIMIT CASE WHEN q.num IS NULL THEN 60 ELSE 5000 END) sc;
  IF c_id IS NULL THEN RETURN; END IF;

  IF q.flat ~ '^[0-9]{1,5}$' THEN flat_code := 'f' || lpad(q.flat, 5, '0'); END IF;

  RETURN QUERY
  WITH cand AS (
    -- (those far below the best cannot come near it even with a house)
    SELECT x.id, x.score, x.numname FROM unnest(c_id, c_score, c_numname) x(id, score, numname)
     WHERE x.score >= c_score[1] - 0.7
  ),
  -- liquidated candidates: themselves (islikv) and their living successors
  resolved AS (
    SELECT c.id, c.score, NULL::integer AS old_id, c.numname
      FROM cand c JOIN adr.elem e ON e.id_elemadr = c.id
     WHERE with_likv OR e.date_likv IS NULL OR e.date_likv > today
    UNION ALL
    SELECT s, c.score - 0.05, c.id, c.numname
      FROM cand c JOIN adr.elem e ON e.id_elemadr = c.id
      CROSS JOIN LATERAL adr.living_successors(c.id) s
     WHERE e.date_likv IS NOT NULL AND e.date_likv <= today
  ),
  -- houses of the number typed under every candidate as near the best as
  -- a typo (the number decides among streets of one name in many places);
  -- under the others only when none of those has it
  probe_near AS (
    SELECT r.*, h.id_elemadr AS hid, h.date_likv AS hlikv
      FROM resolved r JOIN adr.elem h ON h.id_up = r.id AND h.id_level = 80 AND h.naim_key = q.num
     WHERE q.num IS NOT NULL AND r.score >= c_score[1] - 0.2
  ),
  probe AS (
    SELECT * FROM probe_near
    UNION ALL
    SELECT r.*, h.id_elemadr, h.date_likv
      FROM resolved r JOIN adr.elem h ON h.id_up = r.id AND h.id_level = 80 AND h.naim_key = q.num
     WHERE q.num IS NOT NULL AND r.score < c_score[1] - 0.2 AND NOT EXISTS (SELECT 1 FROM probe_near)
  ),
  houses AS (
    SELECT r.hid AS id, r.old_id, coalesce(r.old_id, r.id) AS sid,
           r.score + 1.0 - pen.lit - pen.bld
           - CASE WHEN r.hlikv IS NOT NULL AND r.hlikv <= today THEN 0.02 ELSE 0 END AS score,
           pen.lit = 0 AND pen.bld = 0 AS hexact,
           r.hlikv AS date_likv
      FROM probe r
      LEFT JOIN adr.home hd ON hd.id_elemadr = r.hid
      CROSS JOIN LATERAL (SELECT
             CASE WHEN coalesce(q.lit, '') = '' AND adr.is_blank(hd.litera) THEN 0
                  WHEN coalesce(q.lit, '') = '' THEN 0.3
                  WHEN adr.is_blank(hd.litera) THEN 0.5
                  WHEN lower(btrim(hd.litera)) = q.lit AND hd.litera_type = q.lit_type THEN 0
                  WHEN lower(btrim(hd.litera)) = q.lit THEN 0.1
                  ELSE 0.5 END AS lit,
             CASE WHEN coalesce(q.bld, '') = '' AND adr.is_blank(hd.building) THEN 0
                  WHEN coalesce(q.bld, '') = '' THEN 0.3
                  WHEN adr.is_blank(hd.building) THEN 0.5
                  WHEN lower(btrim(hd.building)) = q.bld AND hd.build_type = q.bld_type THEN 0
                  WHEN lower(btrim(hd.building)) = q.bld THEN 0.2
                  ELSE 0.5 END AS bld) pen
     WHERE NOT r.numname AND (q.zip IS NULL OR hd.zipcode = q.zip)
  ),
  targets AS (
    -- houses: living ones, liquidated ones with islikv, and the living
    -- successors of liquidated ones (a readdressed house)
    SELECT h.id, h.score, h.old_id, h.sid, h.hexact FROM houses h
     WHERE with_likv OR h.date_likv IS NULL OR h.date_likv > today
    UNION ALL
    SELECT s, h.score - 0.05, coalesce(h.old_id, h.id), h.sid, h.hexact
      FROM houses h CROSS JOIN LATERAL adr.living_successors(h.id) s
     WHERE h.date_likv IS NOT NULL AND h.date_likv <= today
    UNION ALL
    -- the elements themselves (a house number not found lowers them)
    SELECT r.id, r.score - CASE WHEN q.num IS NOT NULL AND coalesce(p_level, 80) = 80 AND NOT r.numname THEN 0.8 ELSE 0 END,
           r.old_id, coalesce(r.old_id, r.id), q.num IS NULL OR r.numname OR coalesce(p_level, 80) <> 80
      FROM (SELECT * FROM resolved ORDER BY score DESC LIMIT 30) r
     WHERE (q.zip IS NULL
            OR EXISTS (SELECT 1 FROM adr.elem h
                        WHERE h.id_up = r.id AND h.id_level = 80
                          AND (SELECT hd.zipcode FROM adr.home hd WHERE hd.id_elemadr = h.id_elemadr) = q.zip))
  ),
  projected AS (
    SELECT CASE WHEN p_level IS NULL THEN t.id ELSE adr.elem_at_level(t.id, p_level) END AS id,
           t.score, t.old_id, t.sid, t.hexact
      FROM targets t
  ),
  best AS (
    SELECT DISTINCT ON (p.id) p.id, p.score, p.old_id, p.sid, p.hexact
      FROM projected p
     WHERE p.id IS NOT NULL
     ORDER BY p.id, p.score DESC, p.old_id NULLS FIRST
  ),
  ranked AS (
    SELECT b.*, e.id_level, e.naim, e.naim_key, e.codeup, e.codeadr, e.id_up, e.date_award, e.date_likv, e.id_attr
      FROM best b JOIN adr.elem e ON e.id_elemadr = b.id
     WHERE (p_level IS NULL OR e.id_level = p_level)
       AND (with_likv OR e.date_likv IS NULL OR e.date_likv > today)
  ),
  -- the addresses near the best one: those missing a whole word or the
  -- house number that the best one has are left out
  top AS (
    SELECT * FROM ranked
     WHERE score >= (SELECT max(score) FROM ranked) - 1.0
     ORDER BY score DESC, id_level, naim_key, id
     LIMIT 20
  )
  SELECT t.id, t.id_level::integer, t.codeup::text, t.codeadr::text,
         CASE WHEN t.id_level = 80 AND flat_code IS NOT NULL
              THEN replace(fa.adrid, 'i', flat_code || 'i') ELSE fa.adrid END,
         adr.format_default(t.id)
           || CASE WHEN t.id_level = 80 AND q.flat IS NOT NULL THEN ', кв. ' || q.flat ELSE '' END,
         t.naim::text, a.naim::text,
         CASE WHEN t.id_level = 80 THEN (SELECT adr.naim_with_attr(u.naim, coalesce(st.prefix, se.prefix),
                                                                   coalesce(st.exchstr, se.exchstr), ua.naim, ua.showmode)
                                           FROM adr.elem u
                                           LEFT JOIN adr.attribute ua ON ua.id_attr = u.id_attr
                                           LEFT JOIN adr.street st ON st.id_elemadr = u.id_elemadr
                                           LEFT JOIN adr.settlement se ON se.id_elemadr = u.id_elemadr
                                          WHERE u.id_elemadr = t.id_up) END,
         CASE WHEN t.id_level = 80 THEN adr.num_home(t.naim, hd.litera_type, hd.litera) END,
         CASE WHEN t.id_level = 80 THEN adr.full_build(hd.build_type, hd.building) END,
         hd.zipcode::text, fa.rajon, t.date_award, t.date_likv,
         -- 1 only when every word (the kind word too) and the number were
         -- found as typed
         CASE WHEN t.hexact AND EXISTS (
                     SELECT 1 FROM adr.search_elem se
                      WHERE se.id_elemadr = t.sid
                        AND (q.attr_mask & adr.level_bit(se.id_level) = 0 OR se.id_attr = ANY (q.attr_ids))
                        AND NOT EXISTS (SELECT 1 FROM generate_series(1, nw) i WHERE NOT ((se.own || se.ctx) && w1[i:i])))
              THEN 1
              ELSE greatest(least(t.score / (nw + CASE WHEN q.num IS NOT NULL THEN 1 ELSE 0 END), 0.99), 0) END::real,
         CASE WHEN t.old_id IS NULL THEN 'name' ELSE 'previous name' END,
         CASE WHEN t.id_level = 80 THEN q.flat END,
         (SELECT adr.naim_with_attr(o.naim, coalesce(st.prefix, se.prefix), coalesce(st.exchstr, se.exchstr),
                                    oa.naim, oa.showmode)
            FROM adr.elem o
            LEFT JOIN adr.attribute oa ON oa.id_attr = o.id_attr
            LEFT JOIN adr.street st ON st.id_elemadr = o.id_elemadr
            LEFT JOIN adr.settlement se ON se.id_elemadr = o.id_elemadr
           WHERE o.id_elemadr = t.old_id)
    FROM top t
    LEFT JOIN adr.attribute a ON a.id_attr = t.id_attr
    LEFT JOIN adr.home hd ON hd.id_elemadr = t.id
    CROSS JOIN LATERAL (SELECT r.rajon, adr.elem_adrid(t.codeup, t.codeadr, CASE WHEN t.id_level > 50 THEN r.rajon END) AS adrid
                          FROM (SELECT CASE WHEN t.id_level >= 50 THEN adr.row_rajon(t.id, t.id_level, t.id_up) END AS rajon) r) fa
   ORDER BY t.score DESC, t.id_level, t.naim, t.id;
END $$;
