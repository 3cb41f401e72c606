-- The row of every element list, and the views that compose it.
--
-- Every list procedure (countries, districts, settlements, streets, houses,
-- the generic and the alphabetical lists, search results) returns rows of
-- type zel.elem_row: the common columns of an element plus the own data of
-- its level; columns that do not apply to a level are Null. Column names keep
-- the spelling the client programs use; they match case-insensitively.
--
-- Stored encodings in the rows: Act 0 = actual; LiteraType 0 litera,
-- 1 fraction; BuildType 0 corpus, 1 building, 2 construction; Null = none.

SET search_path = adr, ext, pg_catalog;

CREATE TYPE zel.elem_row AS (
  "id_elemAdr"   integer,
  "id_parent"    integer,
  "LevelAdr"     integer,
  "id_level"     integer,
  "CodeUp"       text,
  "CodeAdr"      text,
  "AdrId"        text,
  "Naim"         text,
  "id_attr"      integer,
  "AttrNaim"     text,
  "AttrFullNaim" text,
  "NaimWithAttr" text,
  "DateAward"    date,
  "NumAward"     text,
  "OrgAward"     text,
  "id_OrgAward"  integer,
  "DateLikv"     date,
  "NumLikv"      text,
  "OrgLikv"      text,
  "id_OrgLikv"   integer,
  "MotiveLikv"   integer,
  "Comment"      text,
  "TruthLevel"   integer,
  "id_rajon"     integer,
  "DistrictName" text,
  "FullNaim"     text,
  "FullNaimRP"   text,
  "NaimEng"      text,
  "FullNaimEng"  text,
  "CodeA2"       text,
  "CodeA3"       text,
  "Concernment"  integer,
  "ShortNaim"    text,
  "prefix"       text,
  "ExchStr"      text,
  "Spravka"      text,
  "Act"          integer,
  "NumHome"      text,
  "FullBuild"    text,
  "ZIPCode"      text,
  "Kadastr"      text,
  "Litera"       text,
  "LiteraType"   integer,
  "Building"     text,
  "BuildType"    integer
);
ALTER TYPE zel.elem_row OWNER TO zel_owner;

-- House number as shown: the number, then the litera ("5 а") or the
-- fraction ("5/2").
CREATE FUNCTION adr.num_home(naim text, litera_type smallint, litera text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN CASE WHEN adr.is_blank(litera) THEN naim
              WHEN litera_type = 0 THEN naim || ' ' || lower(litera)
              WHEN litera_type = 1 THEN naim || '/' || litera
              ELSE naim END;

-- Building of a house as shown: "корп. 2", "стр. 1", "соор. 3".
CREATE FUNCTION adr.full_build(build_type smallint, building text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN CASE WHEN adr.is_blank(building) THEN ''
              WHEN build_type = 0 THEN 'корп. ' || building
              WHEN build_type = 1 THEN 'стр. ' || building
              WHEN build_type = 2 THEN 'соор. ' || building
              ELSE building END;

-- Name with the attribute word where the attribute places it, with the
-- prefix and the exchange text of streets and settlements.
-- (STABLE as concat_ws is: an IMMUTABLE function around it would not be
-- inlined into the lists, and a function planned apart costs an executor
-- start per row.)
CREATE FUNCTION adr.naim_with_attr(naim text, prefix text, exchstr text, attr_naim text, showmode smallint)
  RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE
  RETURN CASE WHEN adr.is_blank(concat_ws(' ', nullif(prefix, ''), CASE WHEN adr.is_blank(exchstr) THEN NULL ELSE exchstr END, naim)) THEN ''
              WHEN coalesce(showmode, 0) = 0 OR adr.is_blank(attr_naim)
                THEN concat_ws(' ', nullif(prefix, ''), CASE WHEN adr.is_blank(exchstr) THEN NULL ELSE exchstr END, naim)
              WHEN showmode = 1
                THEN ltrim(attr_naim) || ' ' || concat_ws(' ', nullif(prefix, ''), CASE WHEN adr.is_blank(exchstr) THEN NULL ELSE exchstr END, naim)
              WHEN showmode = 2
                THEN concat_ws(' ', nullif(prefix, ''), CASE WHEN adr.is_blank(exchstr) THEN NULL ELSE exchstr END, naim) || ' ' || rtrim(attr_naim)
              ELSE '' END;

-- Number part of a house name for sorting and evenness (Null when the name
-- does not start with digits).
CREATE FUNCTION adr.house_number(naim text) RETURNS integer
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN (substring(naim from '^\s*([0-9]{1,9})'))::integer;

-- The city district of a row (see elem_rows): its own links when it has
-- any (the district when exactly one), else those of its superior street or
-- settlement, else (a house) those of the settlement above its street.
CREATE FUNCTION adr.row_rajon(p_id integer, p_level smallint, p_up integer) RETURNS integer
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  n bigint;
  one integer;
  up_level smallint;
  up_up integer;
BEGIN
  IF p_level = 50 THEN RETURN p_id; END IF;
  IF p_level NOT IN (60, 70, 80) THEN RETURN NULL; END IF;
  SELECT count(*), min(r.id_rajon) INTO n, one FROM adr.elem_rajon r WHERE r.id_elemadr = p_id;
  IF n > 0 THEN RETURN CASE WHEN n = 1 THEN one END; END IF;
  IF p_level = 60 THEN RETURN NULL; END IF;
  SELECT count(*), min(r.id_rajon) INTO n, one FROM adr.elem_rajon r WHERE r.id_elemadr = p_up;
  IF n > 0 THEN RETURN CASE WHEN n = 1 THEN one END; END IF;
  IF p_level = 70 THEN RETURN NULL; END IF;
  SELECT u.id_level, u.id_up INTO up_level, up_up FROM adr.elem u WHERE u.id_elemadr = p_up;
  IF up_level IS DISTINCT FROM 70 THEN RETURN NULL; END IF;
  SELECT count(*), min(r.id_rajon) INTO n, one FROM adr.elem_rajon r WHERE r.id_elemadr = up_up;
  RETURN CASE WHEN n = 1 THEN one END;
END $$;

-- The address identifier of a row: its code chain with the code of its
-- district (given by id) put after the city (before the first settlement,
-- street or house code), "i", the service characters and "4".
CREATE FUNCTION adr.elem_adrid(p_codeup text, p_codeadr text, p_rajon integer) RETURNS text
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  dcode text;
  sc text;
  chain text := p_codeup || p_codeadr;
  p integer;
BEGIN
  SELECT (SELECT d.codeadr FROM adr.elem d WHERE d.id_elemadr = p_rajon), i.service_char
    INTO dcode, sc FROM adr.db_info i;
  IF coalesce(dcode, '') <> '' THEN
    p := strpos(translate(chain, 'vsh', '###'), '#');
    chain := CASE WHEN p = 0 THEN chain || dcode ELSE left(chain, p - 1) || dcode || substr(chain, p) END;
  END IF;
  RETURN chain || 'i' || sc || '4';
END $$;

-- The list rows of elements, in the order of the ids given. (The ids drive
-- the query: each row is a handful of key lookups.)
-- District of a row: a district is its own; a settlement, street or house
-- lies in the district of its own links when it has exactly one, else
-- (having no links) in that of its nearest superior street or settlement
-- with links, when that has exactly one.
CREATE FUNCTION adr.elem_rows(ids integer[]) RETURNS SETOF zel.elem_row
  LANGUAGE plpgsql STABLE
  SET plan_cache_mode = force_generic_plan   -- planned once per session
  AS $$
BEGIN
RETURN QUERY
SELECT e.id_elemadr                       AS "id_elemAdr",
       e.id_parent                        AS "id_parent",
       e.id_level::integer                AS "LevelAdr",
       e.id_level::integer                AS "id_level",
       e.codeup::text                     AS "CodeUp",
       e.codeadr::text                    AS "CodeAdr",
       regexp_replace(e.codeup || e.codeadr, '^([^vsh]*)', '\1' || CASE WHEN e.id_level > 50 THEN coalesce(d.codeadr, '') ELSE '' END)
         || 'i' || i.service_char || '4'  AS "AdrId",
       e.naim::text                       AS "Naim",
       e.id_attr                          AS "id_attr",
       a.naim::text                       AS "AttrNaim",
       a.fullnaim::text                   AS "AttrFullNaim",
       adr.naim_with_attr(e.naim, coalesce(st.prefix, se.prefix), coalesce(st.exchstr, se.exchstr),
                          a.naim, a.showmode) AS "NaimWithAttr",
       e.date_award                       AS "DateAward",
       e.num_award::text                  AS "NumAward",
       oa.naim::text                      AS "OrgAward",
       e.org_award                        AS "id_OrgAward",
       e.date_likv                        AS "DateLikv",
       e.num_likv::text                   AS "NumLikv",
       ol.naim::text                      AS "OrgLikv",
       e.org_likv                         AS "id_OrgLikv",
       e.motive_likv::integer             AS "MotiveLikv",
       e.comment::text                    AS "Comment",
       e.truthlevel                       AS "TruthLevel",
       d.id_elemadr                       AS "id_rajon",
       d.naim::text                       AS "DistrictName",
       co.fullnaim::text                  AS "FullNaim",
       co.fullnaim_rp::text               AS "FullNaimRP",
       co.naim_eng::text                  AS "NaimEng",
       co.fullnaim_eng::text              AS "FullNaimEng",
       co.code_a2::text                   AS "CodeA2",
       co.code_a3::text                   AS "CodeA3",
       ci.concernment::integer            AS "Concernment",
       rj.shortnaim::text                 AS "ShortNaim",
       coalesce(st.prefix, se.prefix)::text   AS "prefix",
       coalesce(st.exchstr, se.exchstr)::text AS "ExchStr",
       coalesce(st.spravka, se.spravka)::text AS "Spravka",
       coalesce(st.act, se.act, h.act)::integer AS "Act",
       CASE WHEN e.id_level = 80 THEN adr.num_home(e.naim, h.litera_type, h.litera) END AS "NumHome",
       CASE WHEN e.id_level = 80 THEN adr.full_build(h.build_type, h.building) END AS "FullBuild",
       h.zipcode::text                    AS "ZIPCode",
       h.kadastr::text                    AS "Kadastr",
       h.litera::text                     AS "Litera",
       h.litera_type::integer             AS "LiteraType",
       h.building::text                   AS "Building",
       h.build_type::integer              AS "BuildType"
  FROM unnest(ids) WITH ORDINALITY AS u(id, ord)
  JOIN adr.elem e ON e.id_elemadr = u.id
  CROSS JOIN adr.db_info i
  LEFT JOIN adr.attribute a ON a.id_attr = e.id_attr
  LEFT JOIN adr.organ oa ON oa.id_org = e.org_award
  LEFT JOIN adr.organ ol ON ol.id_org = e.org_likv
  -- (the lateral parts are gated by the level inside: a part that does not
  -- apply to the row costs no index probe)
  LEFT JOIN LATERAL (SELECT count(*) AS n, min(r.id_rajon) AS one
                       FROM adr.elem_rajon r
                      WHERE e.id_level IN (60, 70, 80) AND r.id_elemadr = e.id_elemadr) r0 ON true
  LEFT JOIN LATERAL (SELECT count(*) AS n, min(r.id_rajon) AS one
                       FROM adr.elem_rajon r
                      WHERE r0.n = 0 AND e.id_level IN (70, 80) AND r.id_elemadr = e.id_up) r1 ON true
  LEFT JOIN LATERAL (SELECT count(*) AS n, min(r.id_rajon) AS one
                       FROM adr.elem u JOIN adr.elem_rajon r ON r.id_elemadr = u.id_up
                      WHERE r1.n = 0 AND e.id_level = 80 AND u.id_elemadr = e.id_up AND u.id_level = 70) r2 ON true
  LEFT JOIN LATERAL (
    SELECT CASE WHEN e.id_level = 50 THEN e.id_elemadr
                WHEN r0.n > 0 THEN CASE WHEN r0.n = 1 THEN r0.one END
                WHEN r1.n > 0 THEN CASE WHEN r1.n = 1 THEN r1.one END
                WHEN r2.n > 0 THEN CASE WHEN r2.n = 1 THEN r2.one END
           END AS id_rajon) vr ON true
  LEFT JOIN LATERAL (SELECT x.id_elemadr, x.naim, x.codeadr FROM adr.elem x WHERE x.id_elemadr = vr.id_rajon) d ON true
  LEFT JOIN LATERAL (SELECT co.* FROM adr.country co WHERE e.id_level = 10 AND co.id_elemadr = e.id_elemadr) co ON true
  LEFT JOIN LATERAL (SELECT ci.* FROM adr.city ci WHERE e.id_level = 40 AND ci.id_elemadr = e.id_elemadr) ci ON true
  LEFT JOIN LATERAL (SELECT rj.* FROM adr.rajon rj WHERE e.id_level = 50 AND rj.id_elemadr = e.id_elemadr) rj ON true
  LEFT JOIN LATERAL (SELECT se.* FROM adr.settlement se WHERE e.id_level = 60 AND se.id_elemadr = e.id_elemadr) se ON true
  LEFT JOIN LATERAL (SELECT st.* FROM adr.street st WHERE e.id_level = 70 AND st.id_elemadr = e.id_elemadr) st ON true
  LEFT JOIN LATERAL (SELECT h.* FROM adr.home h WHERE e.id_level = 80 AND h.id_elemadr = e.id_elemadr) h ON true
 ORDER BY u.ord;
END $$;

-- One address part for the formatter, from a registry element. (plpgsql
-- keeps the plan for the session; it is called for every part of every
-- address read.)
CREATE FUNCTION adr.fmt_of(p_id integer) RETURNS adr.fmt_elem
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  f adr.fmt_elem;
BEGIN
  SELECT e.id_level, e.naim, e.codeadr,
         coalesce(st.prefix, se.prefix), coalesce(st.exchstr, se.exchstr),
         a.naim, a.fullnaim, a.naim1, a.naim2, a.showmode,
         h.litera, coalesce(h.litera_type + 1, 0), h.building, coalesce(h.build_type + 1, 0),
         h.zipcode, ci.concernment
    INTO f
    FROM adr.elem e
    LEFT JOIN LATERAL (SELECT a.* FROM adr.attribute a WHERE a.id_attr = e.id_attr) a ON true
    LEFT JOIN LATERAL (SELECT se.* FROM adr.settlement se WHERE e.id_level = 60 AND se.id_elemadr = e.id_elemadr) se ON true
    LEFT JOIN LATERAL (SELECT st.* FROM adr.street st WHERE e.id_level = 70 AND st.id_elemadr = e.id_elemadr) st ON true
    LEFT JOIN LATERAL (SELECT h.* FROM adr.home h WHERE e.id_level = 80 AND h.id_elemadr = e.id_elemadr) h ON true
    LEFT JOIN LATERAL (SELECT ci.* FROM adr.city ci WHERE e.id_level = 40 AND ci.id_elemadr = e.id_elemadr) ci ON true
   WHERE e.id_elemadr = p_id;
  IF NOT FOUND THEN RETURN NULL; END IF;
  RETURN f;
END $$;

-- The parts of the address of an element: the element, its superiors and its
-- city district (when it lies in exactly one).
CREATE FUNCTION adr.address_parts(p_id integer) RETURNS adr.fmt_elem[]
  LANGUAGE sql STABLE AS $$
  WITH RECURSIVE up(id, id_up) AS (
    SELECT e.id_elemadr, e.id_up FROM adr.elem e WHERE e.id_elemadr = p_id
    UNION ALL
    SELECT e.id_elemadr, e.id_up FROM adr.elem e JOIN up ON e.id_elemadr = up.id_up
  )
  SELECT array_agg(adr.fmt_of(x.id))
    FROM (SELECT id FROM up
          UNION
          SELECT adr.single_rajon(p_id) WHERE (SELECT id_level FROM adr.elem WHERE id_elemadr = p_id) > 50) x
   WHERE x.id IS NOT NULL
$$;

-- Formatted address of a registry element.
CREATE FUNCTION adr.format_elem(p_id integer, tmpl text, separ text, fmt_type integer DEFAULT 0)
  RETURNS text
  LANGUAGE sql STABLE
  RETURN adr.format_address(tmpl, separ, fmt_type, adr.address_parts(p_id));

