-- History of elements (predecessors and successors), previous names, and the
-- search of houses of a street by number.

SET search_path = adr, ext, pg_catalog;

-- The deepest registry element of an address identifier (a city district
-- only when nothing below the city is in the registry).
CREATE FUNCTION adr.deepest_of_adrid(a text) RETURNS integer
  LANGUAGE sql STABLE AS $$
  SELECT x.id_elemadr FROM adr.adrid_elems(a) x
   WHERE x.id_elemadr IS NOT NULL
   ORDER BY (x.id_level = 50), x.id_level DESC
   LIMIT 1
$$;

-- History of an element (id_adr) or of the deepest registry element of an
-- address identifier (address, when id_adr is 0 or Null): every element
-- linked to it through renamings, readdressings, unions, separations and
-- moves, directly or through others. One row per link (old -> new) and one
-- row for each element without predecessor (its first award; id_parent 0).
-- The address texts are formatted with fmtstring/charsepar; fulladr 1 writes
-- every level, 0 lets a city's significance hide its region or area.
--   FullAdrId, AdrStr, id_elemadr, DateAward, DateLikv, LevelAdr, Naim:
--       the new element (the one the row leads to);
--   AdrStr_Parent, id_parent: the old element;
--   Type_relation, RelationNaim, MotiveLikv: how the one became the other;
--   NumLikv: the number of the decree (the old element's liquidation decree,
--       else the new one's award decree).
CREATE FUNCTION zel.adrGetHistory_By_Adr(id_adr integer DEFAULT NULL, address text DEFAULT NULL,
    fulladr boolean DEFAULT NULL, fmtstring text DEFAULT NULL, charsepar text DEFAULT NULL)
  RETURNS SETOF zel.t_history
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  root integer := adr.nz_id(id_adr);
  p_fmt text := left(fmtstring, 50);
  p_sep text := left(charsepar, 10);
  ftype integer := CASE WHEN fulladr THEN 1 ELSE 0 END;
BEGIN
  PERFORM adr.require_session();
  IF root IS NULL THEN
    root := adr.deepest_of_adrid(left(address, 100));
  END IF;
  IF root IS NULL OR NOT EXISTS (SELECT 1 FROM adr.elem e WHERE e.id_elemadr = root) THEN
    RETURN;
  END IF;
  RETURN QUERY
    WITH RECURSIVE comp(id) AS (
      SELECT root
      UNION
      SELECT CASE WHEN l.id_elemadr = c.id THEN l.id_parent ELSE l.id_elemadr END
        FROM comp c JOIN adr.elem_link l ON l.id_elemadr = c.id OR l.id_parent = c.id
    ),
    els AS (
      SELECT e.id_elemadr, e.id_level, e.naim, e.date_award, e.date_likv, e.num_award, e.num_likv,
             e.motive_likv, e.codeup, e.codeadr,
             adr.format_elem(e.id_elemadr, p_fmt, p_sep, ftype) AS adrstr
        FROM comp JOIN adr.elem e ON e.id_elemadr = comp.id
    ),
    rows AS (
      SELECT n.id_elemadr AS id_new, o.id_elemadr AS id_old, l.type_relation
        FROM adr.elem_link l
        JOIN els n ON n.id_elemadr = l.id_elemadr
        JOIN els o ON o.id_elemadr = l.id_parent
      UNION ALL
      SELECT x.id_elemadr, NULL, 0
        FROM els x
       WHERE NOT EXISTS (SELECT 1 FROM adr.elem_link l WHERE l.id_elemadr = x.id_elemadr)
    )
    SELECT adr.full_adrid(n.codeup || n.codeadr), n.adrstr, coalesce(o.adrstr, ''),
           n.id_elemadr, coalesce(o.id_elemadr, 0), r.type_relation::integer,
           coalesce(t.naim::text, ''),
           CASE WHEN r.type_relation BETWEEN 2 AND 5 THEN r.type_relation::integer
                ELSE coalesce(o.motive_likv, 0)::integer END,
           coalesce(o.num_likv, n.num_award)::text, n.date_award, n.date_likv,
           n.id_level::integer, n.naim::text
      FROM rows r
      JOIN els n ON n.id_elemadr = r.id_new
      LEFT JOIN els o ON o.id_elemadr = r.id_old
      LEFT JOIN adr.relation_type t ON t.type_relation = r.type_relation
     ORDER BY n.date_award NULLS FIRST, n.id_elemadr, o.date_likv NULLS FIRST, o.id_elemadr;
END $$;

-- Previous names of an element: its predecessors, their predecessors and so
-- on, the nearest first. typeshow 0: as rows; any other value: one row whose
-- ObjectString lists the distinct previous names with their attribute word
-- and the date they ended, "ул. Сталина (до 12.03.1961); ...", at most 1500
-- characters.
CREATE FUNCTION zel.adrViewPrevious(id_elemadr integer DEFAULT NULL, typeshow integer DEFAULT NULL,
    objectstring text DEFAULT NULL)
  RETURNS SETOF zel.t_previous
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  p_id integer := id_elemadr;
  own text;
  txt text;
  res zel.t_previous;
BEGIN
  PERFORM adr.require_session();
  IF coalesce(typeshow, 0) = 0 THEN
    RETURN QUERY
      WITH RECURSIVE pred(id, type_relation, depth, path) AS (
        SELECT l.id_parent, l.type_relation, 1, ARRAY[p_id, l.id_parent]
          FROM adr.elem_link l WHERE l.id_elemadr = p_id
        UNION ALL
        SELECT l.id_parent, l.type_relation, p.depth + 1, p.path || l.id_parent
          FROM pred p JOIN adr.elem_link l ON l.id_elemadr = p.id
         WHERE l.id_parent <> ALL (p.path) AND p.depth < 100
      )
      SELECT v."id_elemAdr", v."Naim", v."AttrNaim", v."NaimWithAttr", v."prefix", v."CodeUp",
             v."CodeAdr", v."LevelAdr", v."DateAward", v."NumAward", v."DateLikv", v."NumLikv",
             v."MotiveLikv", p.type_relation::integer, p.depth, NULL::text
        FROM pred p CROSS JOIN LATERAL adr.elem_rows(ARRAY[p.id]) v
       ORDER BY p.depth, v."DateLikv" DESC NULLS LAST, v."id_elemAdr";
    RETURN;
  END IF;

  SELECT v."NaimWithAttr" INTO own FROM adr.elem_rows(ARRAY[p_id]) v;
  WITH RECURSIVE pred(id, depth, path) AS (
    SELECT l.id_parent, 1, ARRAY[p_id, l.id_parent] FROM adr.elem_link l WHERE l.id_elemadr = p_id
    UNION ALL
    SELECT l.id_parent, p.depth + 1, p.path || l.id_parent
      FROM pred p JOIN adr.elem_link l ON l.id_elemadr = p.id
     WHERE l.id_parent <> ALL (p.path) AND p.depth < 100
  ),
  names AS (
    SELECT v."NaimWithAttr" AS n, min(p.depth) AS depth, max(v."DateLikv") AS until
      FROM pred p CROSS JOIN LATERAL adr.elem_rows(ARRAY[p.id]) v
     WHERE v."NaimWithAttr" IS DISTINCT FROM own AND v."NaimWithAttr" <> ''
     GROUP BY v."NaimWithAttr"
  )
  SELECT string_agg(n || CASE WHEN until IS NULL THEN '' ELSE ' (до ' || to_char(until, 'DD.MM.YYYY') || ')' END,
                    '; ' ORDER BY depth, until DESC NULLS LAST)
    INTO txt FROM names;
  res."ObjectString" := left(coalesce(txt, ''), 1500);
  RETURN NEXT res;
END $$;

-- Streets (and settlement streets) under codeup whose name matches naim
-- (isentry: anywhere, else at the start), valid on dateaward; with numhome
-- their houses whose number starts with it, without it the streets
-- themselves. At most 1000 rows.
CREATE FUNCTION zel.adrFindAddress(codeup text DEFAULT NULL, dateaward timestamp DEFAULT NULL,
    naim text DEFAULT NULL, isentry boolean DEFAULT NULL, numhome text DEFAULT NULL)
  RETURNS SETOF zel.t_found
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  up text := coalesce(btrim(left(codeup, 20)), '');
  d date := adr.view_date(dateaward);
  needle text := adr.name_key(left(naim, 50));
  num text := adr.name_key(left(numhome, 10));
BEGIN
  PERFORM adr.require_session();
  IF needle = '' THEN RETURN; END IF;
  -- the streets under the chain (a key range of codes), the houses by
  -- number before any row is built, the rows of the 1000 first in one call
  RETURN QUERY
    WITH streets AS (
      SELECT s.id_elemadr, s.naim
        FROM adr.elem s
       WHERE s.id_level = 70 AND s.codeup >= up AND s.codeup < up || '~' AND adr.is_under(s.codeup, up)
         AND adr.valid_on(s.date_award, s.date_likv, d)
         AND adr.name_match(s.naim_key, needle, coalesce(isentry, false))
    ),
    hits AS (
      SELECT s.id_elemadr AS id, s.id_elemadr AS street_id, s.naim AS street_naim,
             adr.house_number(s.naim) AS hnum, NULL::text AS numhome, NULL::text AS fullbuild
        FROM streets s WHERE num = ''
      UNION ALL
      SELECT h.id_elemadr, s.id_elemadr, s.naim, adr.house_number(h.naim),
             adr.num_home(h.naim, hd.litera_type, hd.litera), adr.full_build(hd.build_type, hd.building)
        FROM streets s JOIN adr.elem h ON h.id_up = s.id_elemadr AND h.id_level = 80
        LEFT JOIN adr.home hd ON hd.id_elemadr = h.id_elemadr
       WHERE num <> '' AND adr.valid_on(h.date_award, h.date_likv, d)
         AND starts_with(adr.name_key(adr.num_home(h.naim, hd.litera_type, hd.litera)), num)
    ),
    top AS (
      SELECT x.*, row_number() OVER (ORDER BY x.street_naim COLLATE adr.ru, x.street_id, x.hnum,
                                              x.numhome, x.fullbuild) AS ord
        FROM hits x
       ORDER BY ord
       LIMIT 1000
    )
    SELECT v."id_elemAdr", v."LevelAdr", v."CodeUp", v."CodeAdr", v."AdrId",
           adr.format_default(v."id_elemAdr", true),
           v."Naim", v."AttrNaim", sv."NaimWithAttr", v."NumHome", v."FullBuild", v."ZIPCode",
           v."id_rajon", v."DateAward", v."DateLikv", 1.0::real, 'name'::text, NULL::text, NULL::text
      FROM adr.elem_rows(ARRAY(SELECT t.id FROM top t ORDER BY t.ord)) WITH ORDINALITY v
      JOIN top t ON t.ord = v.ordinality
      JOIN adr.elem_rows(ARRAY(SELECT DISTINCT t2.street_id FROM top t2)) sv ON sv."id_elemAdr" = t.street_id
     ORDER BY t.ord;
END $$;
