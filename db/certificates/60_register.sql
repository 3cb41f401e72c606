-- The register list, the execution statement and the counts per district.

SET search_path = spr, ext, pg_catalog;

CREATE TYPE zel.t_register AS (
  "a_id" integer, "a_regid" integer, "a_whomto" text, "a_adrstr" text, "a_kadastr" text,
  "a_finished" boolean, "a_datereg" date, "TypeRegName" text, "WhoTypeName" text, "a_payed" boolean,
  "annul" integer, "a_prevadrstr" text, "Employee" text, "IsDoc" boolean, "a_note" text,
  "a_typereg" integer, "a_whotype" integer, "a_come" date, "a_went" date, "a_paydate" date,
  "a_raionadmcode" text, "a_object" text, "a_prevAdr" text, "a_numschet" text, "a_dateschet" timestamp,
  "RaionAdmName" text,
  -- further columns for the report templates
  "a_adrcode" text, "a_UsageGoal" text, "a_typespr" integer, "TypeSprName" text, "a_income" text,
  "a_incomedate" date, "a_kvart" text, "a_prim" text, "a_raifact" text, "a_idoperator" integer,
  "a_storedadrstr" text);

CREATE TYPE zel.t_statement AS (
  "a_id" integer, "a_regid" integer, "a_datereg" date, "a_whomto" text, "a_adrstr" text,
  "a_whotype" integer, "WhoTypeName" text, "a_typereg" integer, "TypeRegName" text, "a_finished" boolean,
  "a_went" date, "a_payed" boolean, "a_paydate" date, "Employee" text, "a_numschet" text,
  "a_dateschet" timestamp, "a_raionadmcode" text, "RaionAdmName" text,
  "sprjur" integer, "sprph" integer, "totaljur" integer, "totalph" integer, "iar" integer, "totaliar" integer);

CREATE TYPE zel.t_quant AS ("a_raionadmcode" text, "Quantity" integer);

-- The certificates of an address key and of everything below it (a range
-- of the key's index, planned for the key at hand).
CREATE FUNCTION spr.keys_under(k text) RETURNS SETOF integer
  LANGUAGE plpgsql STABLE
  SET plan_cache_mode = force_custom_plan AS $$
BEGIN
  RETURN QUERY SELECT y.a_id FROM spr.spravka y WHERE y.adr_key >= k AND y.adr_key < k || '~';
END $$;

-- The districts of administrative subordination the certificates name: one
-- probe of their index per district.
CREATE FUNCTION spr.districts_used() RETURNS text[]
  LANGUAGE sql STABLE
  RETURN ARRAY(WITH RECURSIVE d(v) AS (
                 SELECT min(a_raionadmcode) FROM spr.spravka
                 UNION ALL
                 SELECT (SELECT min(y.a_raionadmcode) FROM spr.spravka y WHERE y.a_raionadmcode > d.v)
                   FROM d WHERE d.v IS NOT NULL)
               SELECT v FROM d WHERE v IS NOT NULL);

-- The register: the filters (see README.md for each one), the address
-- texts made by the registry's formatter with the template and separator
-- when a template is given, the district names (texts kept in spr.adr_text
-- with the registry's version; those missing are fetched in one call
-- through the link for all rows). The filter is one fixed text with
-- numbered parameters, used twice when a template is given (the
-- identifiers whose texts are missing, then the rows, which join the kept
-- texts); nothing the desk sends becomes SQL text. The rows are read once
-- and sorted once.
CREATE FUNCTION zel.ViewSprav(nstart integer DEFAULT NULL, nend integer DEFAULT NULL, datestart text DEFAULT NULL,
    dateend text DEFAULT NULL, whomto text DEFAULT NULL, prevadr text DEFAULT NULL, address text DEFAULT NULL,
    objecttype text DEFAULT NULL, knumber text DEFAULT NULL, id_raicity text DEFAULT NULL, is_r boolean DEFAULT NULL,
    formatadr text DEFAULT NULL, chars text DEFAULT NULL, vczelconnstr text DEFAULT NULL, isannul integer DEFAULT NULL,
    a_went1 text DEFAULT NULL, a_went2 text DEFAULT NULL)
  RETURNS SETOF zel.t_register
  LANGUAGE plpgsql VOLATILE
  SET work_mem = '64MB' AS $$     -- the whole register sorted in memory
DECLARE
  n1 integer := spr.nz_id(nstart);
  n2 integer := spr.nz_id(nend);
  d1 date;
  d2 date;
  w1 date;
  w2 date;
  k_whom text;
  k_prev text;
  k_obj text;
  k_kad text;
  keys text[];
  rk text;
  tmpl text;
  sep text;
  v text;
  missing text[];
  raj_map jsonb;
  by_district boolean := coalesce(is_r, false);
  cond text := $c$
         ($1 IS NULL OR x.a_regid >= $1) AND ($2 IS NULL OR x.a_regid <= $2)
     AND ($3 IS NULL OR x.a_datereg >= $3) AND ($4 IS NULL OR x.a_datereg <= $4)
     AND ($5 IS NULL OR x.a_went >= $5) AND ($6 IS NULL OR x.a_went <= $6)
     AND spr.text_match(x.a_whomto, $7) AND spr.text_match(x.a_prevadr, $8) AND spr.text_match(x.a_kadastr, $9)
     AND ($10 = '' OR EXISTS (SELECT 1 FROM spr.obj o WHERE o.id_obj IN (x.a_idobject, x.a_idusagegoal)
                                                       AND spr.text_match(o.naim, $10)))
     AND ($12 IS NULL OR x.rajon_key = $12)
     AND ($13 IS NULL OR ($13 = 1 AND x.annul = 0) OR ($13 = 0 AND x.annul <> 0))$c$;
  -- the address filter, when there is one: the certificates whose key starts
  -- with one of the patterns' keys (spr.keys_under)
  by_address constant text := $c$
     AND x.a_id = ANY ($11::integer[])$c$;
  addr_ids integer[];
BEGIN
  PERFORM spr.require_session();
  d1 := spr.filter_date(left(datestart, 20), 'Дата регистрации с');
  d2 := spr.filter_date(left(dateend, 20), 'Дата регистрации по');
  w1 := spr.filter_date(left(a_went1, 20), 'Выданные с');
  w2 := spr.filter_date(left(a_went2, 20), 'Выданные по');
  k_whom := spr.name_key(spr.txt(whomto, 'Кому выдана', 200));
  k_prev := spr.name_key(spr.txt(prevadr, 'Предыдущий адрес', 300));
  k_obj := spr.name_key(spr.txt(objecttype, 'Объект недвижимости', 250));
  k_kad := spr.name_key(spr.txt(knumber, 'Кадастровый номер', 50));
  rk := spr.rajon_key(spr.txt(id_raicity, 'Район', 100));
  tmpl := btrim(spr.txt(formatadr, 'Формат адреса', 250));
  sep := coalesce(spr.txt(chars, 'Разделитель', 10), '');
  IF isannul IS NOT NULL AND isannul NOT IN (0, 1) THEN
    RAISE EXCEPTION 'Неверное значение isannul %: 1 действующие, 0 аннулированные, Null все', isannul USING ERRCODE = '22023';
  END IF;
  IF NOT spr.is_blank(address) THEN
    keys := spr.key_list(spr.txt(address, 'Адрес', 100000), '|', true);
    IF cardinality(keys) = 0 THEN RETURN; END IF;   -- patterns that name no address select nothing
  END IF;
  IF spr.is_blank(id_raicity) THEN rk := NULL;
  ELSIF rk IS NULL THEN RETURN;                     -- not a district identifier: no certificate lies in it
  END IF;
  IF keys IS NOT NULL THEN
    cond := cond || by_address;
    addr_ids := ARRAY(SELECT i FROM unnest(keys) k, spr.keys_under(k) i);
  END IF;
  -- the registry's texts: those the rows lack at the registry's present
  -- version are fetched first, then the rows join spr.adr_text
  IF tmpl <> '' THEN
    v := spr.registry_version();
    EXECUTE 'SELECT array_agg(DISTINCT x.a_adrcode) FROM spr.spravka x WHERE ' || cond || $c$
       AND btrim(x.a_adrcode) <> ''
       AND NOT EXISTS (SELECT 1 FROM spr.adr_text c
                        WHERE c.tmpl = $14 AND c.sep = $15 AND c.adrcode = x.a_adrcode AND c.version = $16)$c$
      INTO missing USING n1, n2, d1, d2, w1, w2, k_whom, k_prev, k_kad, k_obj, addr_ids, rk, isannul, tmpl, sep, v;
    PERFORM spr.adr_text_fetch(missing, tmpl, sep, v);
  ELSE
    tmpl := NULL;   -- (joins no text)
  END IF;
  -- the district names as a map from identifier to name (a few)
  SELECT jsonb_object_agg(f.adrcode, f.adrstr) INTO raj_map
    FROM spr.registry_format(spr.districts_used(), '%ra0', ', ') f;
  RETURN QUERY EXECUTE $q$
    SELECT x.a_id, x.a_regid, x.a_whomto::text, coalesce(nullif(c.adrstr, ''), x.a_adrstr)::text,
           x.a_kadastr::text, x.a_finished, x.a_datereg, spr.typereg_name(x.a_typereg), spr.whotype_name(x.a_whotype),
           x.a_payed, x.annul::integer, x.a_prevadr::text, e.naim::text,
           EXISTS (SELECT 1 FROM spr.document d WHERE d.a_id = x.a_id), x.a_note::text,
           x.a_typereg::integer, x.a_whotype::integer, x.a_come, x.a_went, x.a_paydate,
           x.a_raionadmcode::text, o.naim::text, x.a_prevadr::text, x.a_numschet::text, x.a_dateschet,
           $16 ->> x.a_raionadmcode,
           x.a_adrcode::text, g.naim::text, x.a_typespr, t.naim::text, x.a_income::text,
           x.a_incomedate, x.a_kvart::text, x.a_prim::text, x.a_raifact::text, x.a_idoperator,
           x.a_adrstr::text
      FROM spr.spravka x
      LEFT JOIN spr.employee e ON e.employee_id = x.a_idoperator
      LEFT JOIN spr.obj o ON o.id_obj = x.a_idobject
      LEFT JOIN spr.obj g ON g.id_obj = x.a_idusagegoal
      LEFT JOIN spr.type_spr t ON t.id = x.a_typespr
      LEFT JOIN spr.adr_text c ON c.tmpl = $14 AND c.sep = $15 AND c.adrcode = x.a_adrcode
     WHERE $q$ || cond || $q$
     ORDER BY CASE WHEN $17 THEN x.a_raionadmcode END,
              CASE WHEN $17 THEN coalesce(nullif(c.adrstr, ''), x.a_adrstr) END COLLATE spr.ru,
              x.a_regid DESC$q$
    USING n1, n2, d1, d2, w1, w2, k_whom, k_prev, k_kad, k_obj, addr_ids, rk, isannul, tmpl, sep, raj_map, by_district;
END $$;

-- The same list (the variant of the desk's "OA procedures" setting).
CREATE FUNCTION zel.ViewSprav_1(nstart integer DEFAULT NULL, nend integer DEFAULT NULL, datestart text DEFAULT NULL,
    dateend text DEFAULT NULL, whomto text DEFAULT NULL, prevadr text DEFAULT NULL, address text DEFAULT NULL,
    objecttype text DEFAULT NULL, knumber text DEFAULT NULL, id_raicity text DEFAULT NULL, is_r boolean DEFAULT NULL,
    formatadr text DEFAULT NULL, chars text DEFAULT NULL, vczelconnstr text DEFAULT NULL, isannul integer DEFAULT NULL,
    a_went1 text DEFAULT NULL, a_went2 text DEFAULT NULL)
  RETURNS SETOF zel.t_register
  LANGUAGE sql VOLATILE AS $$
  SELECT * FROM zel.ViewSprav($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17)
$$;

-- The execution statement of a period: the certificates of the period (by
-- registration, issue or payment date), of one executor or all, filtered by
-- issued and paid; counters for legal entities (with sole traders) and
-- natural persons in the period and since the first of January of the
-- period's year; registry-information issues likewise. Every row carries
-- the counters; with no certificate one row with a_id Null carries them.
CREATE FUNCTION zel.SprRepDone1(start_date text DEFAULT NULL, end_date text DEFAULT NULL, sprjur integer DEFAULT NULL,
    sprph integer DEFAULT NULL, totaljur integer DEFAULT NULL, totalph integer DEFAULT NULL, n_user integer DEFAULT NULL,
    vczelconnstr text DEFAULT NULL, iar integer DEFAULT NULL, totaliar integer DEFAULT NULL, period integer DEFAULT NULL,
    finish integer DEFAULT NULL, payed integer DEFAULT NULL)
  RETURNS SETOF zel.t_statement
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  d1 date;
  d2 date;
  y1 date;
  u integer := spr.nz_id(n_user);
  p integer;
  f integer;
  pd integer;
  c record;
  n integer := 0;
BEGIN
  PERFORM spr.require_session();
  d1 := spr.date_text(left(start_date, 14), 'Период с');
  d2 := spr.date_text(left(end_date, 14), 'Период по');
  p := spr.in_range(period, 0, 2, 0, 'Период');
  f := spr.in_range(finish, 0, 2, 0, 'Выданные');
  pd := spr.in_range(payed, 0, 2, 0, 'Оплаченные');
  IF d1 IS NULL OR d2 IS NULL THEN
    RAISE EXCEPTION 'Не задан период ведомости' USING ERRCODE = '23502';
  END IF;
  y1 := date_trunc('year', d1)::date;
  SELECT count(*) FILTER (WHERE x.dt >= d1 AND x.a_whotype IN (0, 2)) AS jur,
         count(*) FILTER (WHERE x.dt >= d1 AND x.a_whotype = 1) AS ph,
         count(*) FILTER (WHERE x.a_whotype IN (0, 2)) AS tjur,
         count(*) FILTER (WHERE x.a_whotype = 1) AS tph,
         (SELECT count(*) FROM spr.iar i WHERE i.date_iar BETWEEN d1 AND d2 AND (u IS NULL OR i.user_id = u)) AS iar,
         (SELECT count(*) FROM spr.iar i WHERE i.date_iar BETWEEN y1 AND d2 AND (u IS NULL OR i.user_id = u)) AS tiar
    INTO c
    FROM (SELECT CASE p WHEN 0 THEN s.a_datereg WHEN 1 THEN s.a_went ELSE s.a_paydate END AS dt, s.a_whotype
            FROM spr.spravka s
           WHERE (u IS NULL OR s.a_idoperator = u)
             AND (f = 0 OR s.a_finished = (f = 2)) AND (pd = 0 OR s.a_payed = (pd = 2))) x
   WHERE x.dt BETWEEN y1 AND d2;
  RETURN QUERY
    WITH s AS MATERIALIZED (
      SELECT x.* FROM spr.spravka x
       WHERE (u IS NULL OR x.a_idoperator = u)
         AND (f = 0 OR x.a_finished = (f = 2)) AND (pd = 0 OR x.a_payed = (pd = 2))
         AND CASE p WHEN 0 THEN x.a_datereg WHEN 1 THEN x.a_went ELSE x.a_paydate END BETWEEN d1 AND d2
    ),
    raj AS MATERIALIZED (
      SELECT r.adrcode, r.adrstr FROM spr.registry_format(ARRAY(SELECT DISTINCT s.a_raionadmcode FROM s), '%ra0', ', ') r
    )
    SELECT s.a_id, s.a_regid, s.a_datereg, s.a_whomto::text, s.a_adrstr::text, s.a_whotype::integer,
           spr.whotype_name(s.a_whotype), s.a_typereg::integer, spr.typereg_name(s.a_typereg), s.a_finished,
           s.a_went, s.a_payed, s.a_paydate, e.naim::text, s.a_numschet::text, s.a_dateschet,
           s.a_raionadmcode::text, r.adrstr,
           c.jur::integer, c.ph::integer, c.tjur::integer, c.tph::integer, c.iar::integer, c.tiar::integer
      FROM s
      LEFT JOIN raj r ON r.adrcode = s.a_raionadmcode
      LEFT JOIN spr.employee e ON e.employee_id = s.a_idoperator
     ORDER BY s.a_regid;
  GET DIAGNOSTICS n = ROW_COUNT;
  IF n = 0 THEN
    RETURN QUERY SELECT NULL::integer, NULL::integer, NULL::date, NULL::text, NULL::text, NULL::integer, NULL::text,
                        NULL::integer, NULL::text, NULL::boolean, NULL::date, NULL::boolean, NULL::date, NULL::text,
                        NULL::text, NULL::timestamp, NULL::text, NULL::text,
                        c.jur::integer, c.ph::integer, c.tjur::integer, c.tph::integer, c.iar::integer, c.tiar::integer;
  END IF;
END $$;

-- Certificates registered in a period (Null bounds open) per district of
-- administrative subordination.
CREATE FUNCTION zel.ViewQuantSprav(datebeg timestamp DEFAULT NULL, dateend timestamp DEFAULT NULL)
  RETURNS SETOF zel.t_quant
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  d1 date := spr.nz_ts(datebeg)::date;
  d2 date := spr.nz_ts(dateend)::date;
BEGIN
  PERFORM spr.require_session();
  RETURN QUERY SELECT s.a_raionadmcode::text, count(*)::integer FROM spr.spravka s
                WHERE (d1 IS NULL OR s.a_datereg >= d1) AND (d2 IS NULL OR s.a_datereg <= d2)
                GROUP BY s.a_raionadmcode ORDER BY s.a_raionadmcode NULLS LAST;
END $$;
