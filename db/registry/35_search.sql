-- Free-text address search: a line typed the way people write addresses
-- ("Заречный, ул Ленина 5а", "пр-т Мира д 12 корп 2", "ленина 5/2").
--
-- First version: the text is split into words; postal code, flat, house
-- number with litera or fraction, corpus and building are recognised;
-- attribute words (any of their four forms, with or without the dot) are set
-- aside and only raise the score of elements that carry them; the remaining
-- words are matched against the names of the elements and of their
-- superiors, by substring or by trigram word similarity (a typo or two).
-- A liquidated element found by its name leads to its living successors
-- ("previous name"). Best candidates first, at most 50.

SET search_path = adr, ext, pg_catalog;

-- Name key of every element with its superiors (for words that name the city
-- or the settlement of a street).
CREATE FUNCTION adr.context_key(p_id integer) RETURNS text
  LANGUAGE sql STABLE AS $$
  WITH RECURSIVE up(id, id_up, depth) AS (
    SELECT e.id_elemadr, e.id_up, 0 FROM adr.elem e WHERE e.id_elemadr = p_id
    UNION ALL
    SELECT e.id_elemadr, e.id_up, up.depth + 1 FROM adr.elem e JOIN up ON e.id_elemadr = up.id_up
     WHERE up.depth < 10
  )
  SELECT string_agg(e.naim_key, ' ' ORDER BY up.depth)
       || coalesce(' ' || (SELECT d.naim_key FROM adr.elem d WHERE d.id_elemadr = adr.single_rajon(p_id)), '')
    FROM up JOIN adr.elem e ON e.id_elemadr = up.id
$$;

CREATE FUNCTION zel.adrFindAddressByString(adrstr text DEFAULT NULL, typeobject text DEFAULT NULL,
    islikv boolean DEFAULT NULL, iszipcode boolean DEFAULT NULL)
  RETURNS SETOF zel.t_found
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  s text := adr.name_key(left(adrstr, 250));
  p_level integer := adr.level_of_letter(lower(btrim(left(typeobject, 5))));
  with_likv boolean := coalesce(islikv, false);
  zip text;
  num text;
  lit text;
  frac text;
  corp text;
  bld text;
  m text[];
  words text[];
  attr_levels integer := 0;
  w text;
  kept text[] := '{}';
BEGIN
  PERFORM adr.require_session();
  IF adr.is_blank(s) THEN RETURN; END IF;
  s := regexp_replace(s, '[,;:"«»()!?]+', ' ', 'g');

  IF coalesce(iszipcode, false) THEN
    m := regexp_match(s, '(^|\s)([0-9]{6})(\s|$)');
    IF m IS NOT NULL THEN
      zip := m[2];
      s := regexp_replace(s, '(^|\s)[0-9]{6}(\s|$)', ' ');
    END IF;
  END IF;
  -- flat, corpus, building
  s := regexp_replace(s, '(^|\s)(кв|квартира|оф|офис|комн|пом)\.?\s*[0-9]+[а-я]?(\s|$)', ' ', 'g');
  m := regexp_match(s, '(^|\s)(корпус|корп|кор|к)\.?\s*([0-9]+[а-я]?)(\s|$)');
  IF m IS NOT NULL THEN
    corp := m[3];
    s := regexp_replace(s, '(^|\s)(корпус|корп|кор|к)\.?\s*[0-9]+[а-я]?(\s|$)', ' ');
  END IF;
  m := regexp_match(s, '(^|\s)(строение|стр|соор|сооружение)\.?\s*([0-9]+[а-я]?)(\s|$)');
  IF m IS NOT NULL THEN
    bld := m[3];
    s := regexp_replace(s, '(^|\s)(строение|стр|соор|сооружение)\.?\s*[0-9]+[а-я]?(\s|$)', ' ');
  END IF;
  -- house number: "д 5", "дом 5а", "5/2", or the last number of the text
  m := regexp_match(s, '(^|\s)(д|дом|вл|влд|уч)\.?\s*([0-9]+)\s*([а-я](?![а-я]))?\s*(/\s*([0-9]+))?');
  IF m IS NOT NULL THEN
    num := m[3]; lit := m[4]; frac := m[6];
    s := regexp_replace(s, '(^|\s)(д|дом|вл|влд|уч)\.?\s*[0-9]+\s*([а-я](?![а-я]))?\s*(/\s*[0-9]+)?', ' ');
  ELSE
    m := regexp_match(s, '(^|\s)([0-9]+)\s*([а-я](?![а-я]))?\s*(/\s*([0-9]+))?\s*$');
    IF m IS NOT NULL THEN
      num := m[2]; lit := m[3]; frac := m[5];
      s := regexp_replace(s, '(^|\s)[0-9]+\s*([а-я](?![а-я]))?\s*(/\s*[0-9]+)?\s*$', ' ');
    END IF;
  END IF;

  -- words; attribute words are set aside
  words := regexp_split_to_array(btrim(regexp_replace(s, '\s+', ' ', 'g')), ' ');
  FOREACH w IN ARRAY coalesce(words, '{}') LOOP
    CONTINUE WHEN w = '' OR w IS NULL;
    IF EXISTS (SELECT 1 FROM adr.attribute a
                WHERE rtrim(w, '.') IN (rtrim(adr.name_key(a.naim), '.'), adr.name_key(a.fullnaim),
                                       rtrim(adr.name_key(a.naim1), '.'), rtrim(adr.name_key(a.naim2), '.'))
                  AND rtrim(w, '.') <> '') THEN
      SELECT attr_levels | coalesce(bit_or(a.levels), 0) INTO attr_levels FROM adr.attribute a
       WHERE rtrim(w, '.') IN (rtrim(adr.name_key(a.naim), '.'), adr.name_key(a.fullnaim),
                              rtrim(adr.name_key(a.naim1), '.'), rtrim(adr.name_key(a.naim2), '.'));
      CONTINUE;
    END IF;
    kept := kept || rtrim(w, '.');
  END LOOP;
  IF cardinality(kept) = 0 THEN RETURN; END IF;
  -- a word with one wrong letter in seven still finds its name
  PERFORM set_config('pg_trgm.word_similarity_threshold', '0.5', true);

  RETURN QUERY
    WITH cand AS (
      -- elements named by one of the words; the most specific are scored
      SELECT DISTINCT ON (x.id_elemadr) x.*
        FROM unnest(kept) AS kw(word)
        CROSS JOIN LATERAL (
          SELECT e.id_elemadr, e.id_level, e.naim_key, e.date_likv, e.date_award
            FROM adr.elem e
           WHERE (e.naim_key LIKE '%' || kw.word || '%' OR kw.word <% e.naim_key)
             AND e.id_level BETWEEN 10 AND 70
           LIMIT 1000) x
    ),
    scored AS (
      SELECT c.*, ctx.k AS ctx_key,
             (SELECT avg(CASE WHEN position(w2 IN ctx.k) > 0 THEN 1.0
                              ELSE ext.word_similarity(w2, ctx.k) END)
                FROM unnest(kept) w2) AS wscore,
             (SELECT max(CASE WHEN position(w3 IN c.naim_key) > 0 THEN 1.0
                              ELSE ext.word_similarity(w3, c.naim_key) END)
                FROM unnest(kept) w3) AS own
        FROM cand c
        CROSS JOIN LATERAL (SELECT adr.context_key(c.id_elemadr) AS k) ctx
    ),
    good AS (
      SELECT sc.*, a.levels AS alevels
        FROM scored sc
        LEFT JOIN adr.elem e ON e.id_elemadr = sc.id_elemadr
        LEFT JOIN adr.attribute a ON a.id_attr = e.id_attr
       WHERE sc.wscore >= 0.5 AND sc.own >= 0.5
    ),
    -- liquidated elements lead to their living successors
    resolved AS (
      SELECT g.id_elemadr AS id, g.id_elemadr AS found_id, 'name'::text AS found_by, g.wscore, g.alevels
        FROM good g
       WHERE with_likv OR g.date_likv IS NULL OR g.date_likv > current_date
      UNION ALL
      SELECT l.id_elemadr, g.id_elemadr, 'previous name', g.wscore * 0.95, g.alevels
        FROM good g JOIN adr.elem_link l ON l.id_parent = g.id_elemadr
        JOIN adr.elem n ON n.id_elemadr = l.id_elemadr
       WHERE g.date_likv IS NOT NULL AND g.date_likv <= current_date
         AND (n.date_likv IS NULL OR n.date_likv > current_date)
    ),
    targets AS (
      -- the element itself, or its houses when a number was typed
      SELECT r.id, r.found_by,
             r.wscore + CASE WHEN r.alevels & attr_levels <> 0 THEN 0.2 ELSE 0 END AS score
        FROM resolved r
       WHERE num IS NULL OR p_level IS NOT NULL AND p_level < 80
      UNION ALL
      SELECT h.id_elemadr, r.found_by,
             r.wscore + CASE WHEN r.alevels & attr_levels <> 0 THEN 0.2 ELSE 0 END
               + CASE WHEN adr.house_ident(hd.litera_type, hd.litera, hd.build_type, hd.building)
                           = adr.house_ident(CASE WHEN frac IS NOT NULL THEN 1 WHEN lit IS NOT NULL THEN 0 END,
                                             coalesce(frac, lit),
                                             CASE WHEN bld IS NOT NULL THEN 1 WHEN corp IS NOT NULL THEN 0 END,
                                             coalesce(bld, corp))
                      THEN 0.5 ELSE 0 END
        FROM resolved r
        JOIN adr.elem st ON st.id_elemadr = r.id
        JOIN adr.elem h ON h.codeup = st.codeup || st.codeadr AND h.id_level = 80
        LEFT JOIN adr.home hd ON hd.id_elemadr = h.id_elemadr
       WHERE num IS NOT NULL AND adr.house_number(h.naim) = num::bigint AND h.naim ~ '^\s*[0-9]+\s*$'
         AND (with_likv OR h.date_likv IS NULL OR h.date_likv > current_date)
         AND (zip IS NULL OR hd.zipcode = zip)
    ),
    best AS (
      SELECT DISTINCT ON (t.id) t.id, t.found_by, t.score
        FROM targets t
       ORDER BY t.id, t.score DESC
    )
    SELECT v."id_elemAdr", v."LevelAdr", v."CodeUp", v."CodeAdr", v."AdrId",
           adr.format_elem(v."id_elemAdr", '%zip%ci2%se2%st2%ho2', ', ', 0),
           v."Naim", v."AttrNaim",
           CASE WHEN v."LevelAdr" = 80 THEN (SELECT sv."NaimWithAttr" FROM adr.elem he
                                               CROSS JOIN LATERAL adr.elem_rows(ARRAY[he.id_up]) sv
                                              WHERE he.id_elemadr = v."id_elemAdr") END,
           v."NumHome", v."FullBuild", v."ZIPCode", v."id_rajon", v."DateAward", v."DateLikv",
           b.score::real, b.found_by
      FROM best b CROSS JOIN LATERAL adr.elem_rows(ARRAY[b.id]) v
     WHERE p_level IS NULL OR v."LevelAdr" = p_level
     ORDER BY b.score DESC, v."LevelAdr" DESC, v."Naim" COLLATE adr.ru, v."id_elemAdr"
     LIMIT 50;
END $$;
