-- Registry procedures that change the registry: elements and their own data,
-- attributes, organisations, district links, renaming, liquidation of
-- subordinates and the links of union and separation.
--
-- opkod: 0 insert, 1 update, 2 delete (adrUpdCity: drop the city's data).
--
-- Creating elements safely when several clerks work at once:
--   * adrUpdElemAdr (opkod 0) creates an element in one transaction, holding
--     a lock on (superior, level) for the check and the insert. Send
--     codeadr Null or empty to let the database give the next free code. A
--     code that another element already holds is either the same element
--     created a moment earlier by someone else (same name, attribute, still
--     alive; not for houses, which differ by litera and building): that one is
--     adopted; or it is refused (SQLSTATE 23505). The row tells which:
--     "RETURN_VALUE" = the id, "CodeAdr" = the code the element has,
--     "Adopted" = 1 when an existing element was taken. A caller that got
--     Adopted = 1 reloads the element instead of sending its own data.
--   * adrAdoptElemAdr finds-or-creates in one call: it looks for an equal
--     living element (same superior, level, name, attribute; for streets and
--     settlements the same prefix and exchange text when one is given, for
--     houses the same litera and building) and returns it, or creates it with
--     the next free code and its level data. Two clerks saving the same new
--     street at the same moment end with one street: the second call waits
--     for the first and adopts its street (Adopted = 1).

SET search_path = adr, ext, pg_catalog;

CREATE FUNCTION zel.adrUpdElemAdr(id_elemadr integer DEFAULT NULL, id_parent integer DEFAULT NULL,
    truthlevel integer DEFAULT NULL, id_attr integer DEFAULT NULL, id_level integer DEFAULT NULL,
    codeadr text DEFAULT NULL, codeup text DEFAULT NULL, orgaward integer DEFAULT NULL,
    numaward text DEFAULT NULL, dateaward timestamp DEFAULT NULL, orglikv integer DEFAULT NULL,
    numlikv text DEFAULT NULL, datelikv timestamp DEFAULT NULL, motivelikv integer DEFAULT NULL,
    naim text DEFAULT NULL, comment text DEFAULT NULL, opkod integer DEFAULT NULL)
  RETURNS SETOF zel.t_updelem
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  p_id integer := adr.nz_id(id_elemadr);
  p_parent integer := adr.nz_id(id_parent);
  p_truth integer := truthlevel;
  p_attr integer := adr.nz_id(id_attr);
  p_level integer := id_level;
  p_code text := btrim(left(codeadr, 8));
  p_codeup text := coalesce(btrim(left(codeup, 30)), '');
  p_orgaward integer := adr.nz_id(orgaward);
  p_numaward text := left(numaward, 10);
  p_dateaward date := adr.nz_date(dateaward);
  p_orglikv integer := adr.nz_id(orglikv);
  p_numlikv text := left(numlikv, 10);
  p_datelikv date := adr.nz_date(datelikv);
  p_motive integer := coalesce(motivelikv, 0);
  p_naim text := btrim(left(naim, 150));
  p_comment text := left(comment, 250);
  old record;
  twin record;
  up_id integer;
  new_id integer;
BEGIN
  PERFORM adr.require_session();

  IF opkod = 2 THEN
    SELECT e.id_elemadr, e.codeup, e.codeadr INTO old FROM adr.elem e WHERE e.id_elemadr = p_id;
    IF NOT FOUND THEN
      RETURN QUERY SELECT 0, NULL::text, 0;     -- nothing left to delete
      RETURN;
    END IF;
    IF EXISTS (SELECT 1 FROM adr.elem c WHERE c.codeup = old.codeup || old.codeadr) THEN
      RETURN QUERY SELECT 1, old.codeadr::text, 0;   -- has subordinate elements
      RETURN;
    END IF;
    IF EXISTS (SELECT 1 FROM adr.elem_rajon r WHERE r.id_rajon = p_id) THEN
      RETURN QUERY SELECT 2, old.codeadr::text, 0;   -- a district that elements lie in
      RETURN;
    END IF;
    IF EXISTS (SELECT 1 FROM adr.elem_link l WHERE l.id_parent = p_id)
       OR EXISTS (SELECT 1 FROM adr.elem x WHERE x.id_parent = p_id) THEN
      RETURN QUERY SELECT 3, old.codeadr::text, 0;   -- has successors in the history
      RETURN;
    END IF;
    DELETE FROM adr.elem e WHERE e.id_elemadr = p_id;
    RETURN QUERY SELECT 0, old.codeadr::text, 0;
    RETURN;
  END IF;

  IF opkod IS DISTINCT FROM 0 AND opkod IS DISTINCT FROM 1 THEN
    RAISE EXCEPTION 'opKod must be 0 (insert), 1 (update) or 2 (delete), not %', opkod USING ERRCODE = '22023';
  END IF;
  IF p_level IS NULL OR p_level NOT IN (10, 20, 30, 40, 50, 60, 70, 80) THEN
    RAISE EXCEPTION 'level % cannot be stored (10 .. 80)', p_level USING ERRCODE = '22023';
  END IF;
  IF adr.is_blank(p_naim) THEN
    RAISE EXCEPTION 'an element needs a name' USING ERRCODE = '22023';
  END IF;
  IF p_motive NOT BETWEEN 0 AND 6 THEN
    RAISE EXCEPTION 'liquidation motive % is unknown (0 .. 6)', p_motive USING ERRCODE = '22023';
  END IF;
  IF p_level = 10 THEN p_codeup := ''; END IF;
  PERFORM adr.check_attr(p_attr, p_level);
  IF p_code <> '' AND p_code !~ ('^' || adr.letter_of_level(p_level) || '[0-9]{1,7}$') THEN
    RAISE EXCEPTION 'code "%" is not a code of level % (letter "%" and digits)', p_code, p_level,
      adr.letter_of_level(p_level) USING ERRCODE = '22023';
  END IF;

  IF opkod = 0 THEN
    up_id := adr.superior_of(p_codeup, p_level);
    PERFORM adr.lock_parent_level(p_codeup, p_level);
    IF coalesce(p_code, '') = '' THEN
      p_code := adr.next_code(p_codeup, p_level);
    ELSE
      SELECT e.id_elemadr, e.naim_key, e.id_attr, e.date_likv, e.codeadr INTO twin
        FROM adr.elem e WHERE e.codeup = p_codeup AND e.id_level = p_level AND e.codeadr = p_code;
      IF FOUND THEN
        IF p_level <> 80 AND twin.naim_key = adr.name_key(p_naim)
           AND twin.id_attr IS NOT DISTINCT FROM p_attr AND twin.date_likv IS NULL THEN
          RETURN QUERY SELECT twin.id_elemadr, twin.codeadr::text, 1;
          RETURN;
        END IF;
        RAISE EXCEPTION 'code % is already used at level % under "%"', p_code, p_level, p_codeup
          USING ERRCODE = '23505';
      END IF;
    END IF;
    INSERT INTO adr.elem AS e (id_level, codeup, codeadr, code_num, id_up, naim, id_attr, id_parent,
                               truthlevel, org_award, num_award, date_award, org_likv, num_likv,
                               date_likv, motive_likv, comment)
    VALUES (p_level, p_codeup, p_code, substr(p_code, 2)::integer, up_id, p_naim, p_attr, p_parent,
            p_truth, p_orgaward, p_numaward, p_dateaward, p_orglikv, p_numlikv,
            p_datelikv, p_motive, p_comment)
    RETURNING e.id_elemadr INTO new_id;
    PERFORM adr.link_predecessor(new_id, p_parent);
    RETURN QUERY SELECT new_id, p_code, 0;
    RETURN;
  END IF;

  -- update
  SELECT e.* INTO old FROM adr.elem e WHERE e.id_elemadr = p_id FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'element % does not exist', p_id USING ERRCODE = '23503';
  END IF;
  IF old.id_level <> p_level THEN
    RAISE EXCEPTION 'the level of element % is %, it cannot become %', p_id, old.id_level, p_level
      USING ERRCODE = '22023';
  END IF;
  IF coalesce(p_code, '') = '' THEN p_code := old.codeadr; END IF;
  IF p_codeup <> old.codeup OR p_code <> old.codeadr THEN
    IF EXISTS (SELECT 1 FROM adr.elem c WHERE c.codeup = old.codeup || old.codeadr) THEN
      RAISE EXCEPTION 'the codes of element % cannot change while it has subordinate elements', p_id
        USING ERRCODE = '22023';
    END IF;
    up_id := adr.superior_of(p_codeup, p_level);
    PERFORM adr.lock_parent_level(p_codeup, p_level);
    IF EXISTS (SELECT 1 FROM adr.elem e WHERE e.codeup = p_codeup AND e.id_level = p_level
                AND e.codeadr = p_code AND e.id_elemadr <> p_id) THEN
      RAISE EXCEPTION 'code % is already used at level % under "%"', p_code, p_level, p_codeup
        USING ERRCODE = '23505';
    END IF;
  ELSE
    up_id := old.id_up;
  END IF;
  UPDATE adr.elem e
     SET codeup = p_codeup, codeadr = p_code, code_num = substr(p_code, 2)::integer, id_up = up_id,
         naim = p_naim, id_attr = p_attr, id_parent = p_parent, truthlevel = p_truth,
         org_award = p_orgaward, num_award = p_numaward, date_award = p_dateaward,
         org_likv = p_orglikv, num_likv = p_numlikv, date_likv = p_datelikv,
         motive_likv = p_motive, comment = p_comment
   WHERE e.id_elemadr = p_id;
  IF old.id_parent IS NOT NULL AND old.id_parent IS DISTINCT FROM p_parent THEN
    DELETE FROM adr.elem_link l WHERE l.id_elemadr = p_id AND l.id_parent = old.id_parent;
  END IF;
  PERFORM adr.link_predecessor(p_id, p_parent);
  PERFORM adr.set_link_motive(p_id, p_motive);
  RETURN QUERY SELECT p_id, p_code, 0;
END $$;

-- Find an equal living element or create it, with its level data, in one
-- atomic call (see the header). Returns the id, the code and whether an
-- existing element was adopted.
CREATE FUNCTION zel.adrAdoptElemAdr(id_level integer DEFAULT NULL, codeup text DEFAULT NULL,
    id_attr integer DEFAULT NULL, naim text DEFAULT NULL, comment text DEFAULT NULL,
    truthlevel integer DEFAULT NULL, orgaward integer DEFAULT NULL, numaward text DEFAULT NULL,
    dateaward timestamp DEFAULT NULL, act integer DEFAULT NULL, prefix text DEFAULT NULL,
    exchstr text DEFAULT NULL, spravka text DEFAULT NULL, literatype integer DEFAULT NULL,
    litera text DEFAULT NULL, buildtype integer DEFAULT NULL, building text DEFAULT NULL,
    zipcode text DEFAULT NULL, kadastr text DEFAULT NULL)
  RETURNS SETOF zel.t_updelem
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  p_level integer := id_level;
  p_codeup text := coalesce(btrim(left(codeup, 30)), '');
  p_attr integer := adr.nz_id(id_attr);
  p_naim text := btrim(left(naim, 150));
  p_prefix text := coalesce(btrim(left(prefix, 10)), '');
  p_exch text := coalesce(btrim(left(exchstr, CASE WHEN id_level = 60 THEN 30 ELSE 100 END)), '');
  p_ident text := adr.house_ident(literatype, CASE WHEN literatype IS NULL THEN NULL ELSE left(litera, 10) END,
                                  buildtype, CASE WHEN buildtype IS NULL THEN NULL ELSE left(building, 10) END);
  up_id integer;
  found_id integer;
  found_code text;
  new_code text;
  new_id integer;
BEGIN
  PERFORM adr.require_session();
  IF p_level IS NULL OR p_level NOT IN (10, 20, 30, 40, 50, 60, 70, 80) THEN
    RAISE EXCEPTION 'level % cannot be stored (10 .. 80)', p_level USING ERRCODE = '22023';
  END IF;
  IF adr.is_blank(p_naim) THEN
    RAISE EXCEPTION 'an element needs a name' USING ERRCODE = '22023';
  END IF;
  IF p_level = 10 THEN p_codeup := ''; END IF;
  PERFORM adr.check_attr(p_attr, p_level);
  up_id := adr.superior_of(p_codeup, p_level);
  PERFORM adr.lock_parent_level(p_codeup, p_level);

  SELECT e.id_elemadr, e.codeadr INTO found_id, found_code
    FROM adr.elem e
    LEFT JOIN adr.street s ON s.id_elemadr = e.id_elemadr
    LEFT JOIN adr.settlement t ON t.id_elemadr = e.id_elemadr
    LEFT JOIN adr.home h ON h.id_elemadr = e.id_elemadr
   WHERE e.codeup = p_codeup AND e.id_level = p_level AND e.naim_key = adr.name_key(p_naim)
     AND e.id_attr IS NOT DISTINCT FROM p_attr
     AND (e.date_likv IS NULL OR e.date_likv > current_date)
     AND (p_level <> 80 OR
          adr.house_ident(h.litera_type, CASE WHEN h.litera_type IS NULL THEN NULL ELSE h.litera END,
                          h.build_type, CASE WHEN h.build_type IS NULL THEN NULL ELSE h.building END) = p_ident)
     AND (p_level NOT IN (60, 70) OR (p_prefix = '' AND p_exch = '')
          OR (adr.name_key(coalesce(s.prefix, t.prefix)) = adr.name_key(p_prefix)
              AND adr.name_key(coalesce(s.exchstr, t.exchstr)) = adr.name_key(p_exch)))
   ORDER BY (adr.name_key(coalesce(s.prefix, t.prefix, '')) = adr.name_key(p_prefix)) DESC, e.id_elemadr
   LIMIT 1;
  IF found_id IS NOT NULL THEN
    RETURN QUERY SELECT found_id, found_code, 1;
    RETURN;
  END IF;

  new_code := adr.next_code(p_codeup, p_level);
  INSERT INTO adr.elem AS e (id_level, codeup, codeadr, code_num, id_up, naim, id_attr, truthlevel,
                             org_award, num_award, date_award, comment)
  VALUES (p_level, p_codeup, new_code, substr(new_code, 2)::integer, up_id, p_naim, p_attr, truthlevel,
          adr.nz_id(orgaward), left(numaward, 10), adr.nz_date(dateaward), left(comment, 250))
  RETURNING e.id_elemadr INTO new_id;
  IF p_level = 70 THEN
    INSERT INTO adr.street (id_elemadr, act, prefix, exchstr, exch, spravka)
    VALUES (new_id, coalesce(act, 0), p_prefix, p_exch, CASE WHEN p_exch = '' THEN 0 ELSE 1 END,
            coalesce(left(spravka, 500), ''));
  ELSIF p_level = 60 THEN
    INSERT INTO adr.settlement (id_elemadr, act, prefix, exchstr, exch, spravka)
    VALUES (new_id, coalesce(act, 0), p_prefix, p_exch, CASE WHEN p_exch = '' THEN 0 ELSE 1 END,
            coalesce(left(spravka, 500), ''));
  ELSIF p_level = 80 THEN
    IF literatype IS NOT NULL AND literatype NOT BETWEEN 0 AND 1
       OR buildtype IS NOT NULL AND buildtype NOT BETWEEN 0 AND 2 THEN
      RAISE EXCEPTION 'litera type (0, 1) or building type (0 .. 2) out of range' USING ERRCODE = '22023';
    END IF;
    INSERT INTO adr.home (id_elemadr, litera_type, build_type, act, kadastr, zipcode, litera, building)
    VALUES (new_id, literatype, buildtype, coalesce(act, 0), coalesce(left(kadastr, 30), ''),
            coalesce(btrim(left(zipcode, 10)), ''),
            CASE WHEN literatype IS NULL THEN '' ELSE coalesce(btrim(left(litera, 10)), '') END,
            CASE WHEN buildtype IS NULL THEN '' ELSE coalesce(btrim(left(building, 10)), '') END);
  END IF;
  RETURN QUERY SELECT new_id, new_code, 0;
END $$;

-- Checks that an element exists at a level before its own data is written.
CREATE FUNCTION adr.require_level(p_id integer, p_level integer) RETURNS void
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  lv integer;
BEGIN
  SELECT id_level INTO lv FROM adr.elem WHERE id_elemadr = p_id;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'element % does not exist', p_id USING ERRCODE = '23503';
  END IF;
  IF lv <> p_level THEN
    RAISE EXCEPTION 'element % is of level %, not %', p_id, lv, p_level USING ERRCODE = '22023';
  END IF;
END $$;

CREATE FUNCTION zel.adrUpdCountry(id_elemadr integer DEFAULT NULL, codea2 text DEFAULT NULL,
    codea3 text DEFAULT NULL, fullnaim text DEFAULT NULL, naimeng text DEFAULT NULL,
    fullnaimeng text DEFAULT NULL, opkod integer DEFAULT NULL, fullnaimrp text DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  p_id integer := id_elemadr;
BEGIN
  PERFORM adr.require_session();
  IF opkod = 2 THEN
    DELETE FROM adr.country c WHERE c.id_elemadr = p_id;
  ELSE
    PERFORM adr.require_level(p_id, 10);
    INSERT INTO adr.country AS c (id_elemadr, code_a2, code_a3, fullnaim, naim_eng, fullnaim_eng, fullnaim_rp)
    VALUES (p_id, coalesce(left(codea2, 2), ''), coalesce(left(codea3, 3), ''),
            coalesce(left(fullnaim, 150), ''), coalesce(left(naimeng, 50), ''),
            coalesce(left(fullnaimeng, 150), ''), coalesce(left(fullnaimrp, 150), ''))
    ON CONFLICT ON CONSTRAINT country_pkey DO UPDATE
       SET code_a2 = excluded.code_a2, code_a3 = excluded.code_a3, fullnaim = excluded.fullnaim,
           naim_eng = excluded.naim_eng, fullnaim_eng = excluded.fullnaim_eng,
           fullnaim_rp = excluded.fullnaim_rp;
  END IF;
  RETURN QUERY SELECT 0;
END $$;

-- City data; opkod 2 drops it (a city of no particular significance).
CREATE FUNCTION zel.adrUpdCity(id_elemadr integer DEFAULT NULL, concernment integer DEFAULT NULL,
    opkod integer DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  p_id integer := id_elemadr;
BEGIN
  PERFORM adr.require_session();
  IF opkod = 2 THEN
    DELETE FROM adr.city c WHERE c.id_elemadr = p_id;
  ELSE
    PERFORM adr.require_level(p_id, 40);
    IF coalesce(concernment, 0) NOT BETWEEN 0 AND 255 THEN
      RAISE EXCEPTION 'concernment % out of range', concernment USING ERRCODE = '22023';
    END IF;
    INSERT INTO adr.city AS c (id_elemadr, concernment) VALUES (p_id, coalesce(concernment, 0))
    ON CONFLICT ON CONSTRAINT city_pkey DO UPDATE SET concernment = excluded.concernment;
  END IF;
  RETURN QUERY SELECT 0;
END $$;

CREATE FUNCTION zel.adrUpdRajon(id_elemadr integer DEFAULT NULL, shortnaim text DEFAULT NULL,
    opkod integer DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  p_id integer := id_elemadr;
BEGIN
  PERFORM adr.require_session();
  IF opkod = 2 THEN
    DELETE FROM adr.rajon r WHERE r.id_elemadr = p_id;
  ELSE
    PERFORM adr.require_level(p_id, 50);
    INSERT INTO adr.rajon AS r (id_elemadr, shortnaim) VALUES (p_id, coalesce(left(shortnaim, 100), ''))
    ON CONFLICT ON CONSTRAINT rajon_pkey DO UPDATE SET shortnaim = excluded.shortnaim;
  END IF;
  RETURN QUERY SELECT 0;
END $$;

-- Street data (also settlement data, see below). exch 1 = exchstr is used.
CREATE FUNCTION zel.adrUpdStreet(id_elemadr integer DEFAULT NULL, act integer DEFAULT NULL,
    exchstr text DEFAULT NULL, exch integer DEFAULT NULL, prefix text DEFAULT NULL,
    spravka text DEFAULT NULL, opkod integer DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  p_id integer := id_elemadr;
  p_exch text := coalesce(btrim(left(exchstr, 100)), '');
BEGIN
  PERFORM adr.require_session();
  IF opkod = 2 THEN
    DELETE FROM adr.street s WHERE s.id_elemadr = p_id;
  ELSE
    PERFORM adr.require_level(p_id, 70);
    INSERT INTO adr.street AS s (id_elemadr, act, exchstr, exch, prefix, spravka)
    VALUES (p_id, coalesce(act, 0), CASE WHEN coalesce(exch, 0) = 0 THEN '' ELSE p_exch END,
            coalesce(exch, 0), coalesce(btrim(left(prefix, 10)), ''), coalesce(left(spravka, 500), ''))
    ON CONFLICT ON CONSTRAINT street_pkey DO UPDATE
       SET act = excluded.act, exchstr = excluded.exchstr, exch = excluded.exch,
           prefix = excluded.prefix, spravka = excluded.spravka;
  END IF;
  RETURN QUERY SELECT 0;
END $$;

CREATE FUNCTION zel.adrUpdSettlement(id_elemadr integer DEFAULT NULL, act integer DEFAULT NULL,
    exchstr text DEFAULT NULL, exch integer DEFAULT NULL, prefix text DEFAULT NULL,
    spravka text DEFAULT NULL, opkod integer DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  p_id integer := id_elemadr;
  p_exch text := coalesce(btrim(left(exchstr, 30)), '');
BEGIN
  PERFORM adr.require_session();
  IF opkod = 2 THEN
    DELETE FROM adr.settlement s WHERE s.id_elemadr = p_id;
  ELSE
    PERFORM adr.require_level(p_id, 60);
    INSERT INTO adr.settlement AS s (id_elemadr, act, exchstr, exch, prefix, spravka)
    VALUES (p_id, coalesce(act, 0), CASE WHEN coalesce(exch, 0) = 0 THEN '' ELSE p_exch END,
            coalesce(exch, 0), coalesce(btrim(left(prefix, 10)), ''), coalesce(left(spravka, 500), ''))
    ON CONFLICT ON CONSTRAINT settlement_pkey DO UPDATE
       SET act = excluded.act, exchstr = excluded.exchstr, exch = excluded.exch,
           prefix = excluded.prefix, spravka = excluded.spravka;
  END IF;
  RETURN QUERY SELECT 0;
END $$;

-- House data. literatype/buildtype as stored (one lower than the library's
-- values); a litera or building without its type is not stored.
CREATE FUNCTION zel.adrUpdHome(id_elemadr integer DEFAULT NULL, id_type integer DEFAULT NULL,
    literatype integer DEFAULT NULL, buildtype integer DEFAULT NULL, act integer DEFAULT NULL,
    kadastr text DEFAULT NULL, zipcode text DEFAULT NULL, litera text DEFAULT NULL,
    building text DEFAULT NULL, opkod integer DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  p_id integer := id_elemadr;
BEGIN
  PERFORM adr.require_session();
  IF opkod = 2 THEN
    DELETE FROM adr.home h WHERE h.id_elemadr = p_id;
  ELSE
    PERFORM adr.require_level(p_id, 80);
    IF literatype IS NOT NULL AND literatype NOT BETWEEN 0 AND 1 THEN
      RAISE EXCEPTION 'litera type % out of range (0 litera, 1 fraction)', literatype USING ERRCODE = '22023';
    END IF;
    IF buildtype IS NOT NULL AND buildtype NOT BETWEEN 0 AND 2 THEN
      RAISE EXCEPTION 'building type % out of range (0 corpus, 1 building, 2 construction)', buildtype
        USING ERRCODE = '22023';
    END IF;
    INSERT INTO adr.home AS h (id_elemadr, id_type, litera_type, build_type, act, kadastr, zipcode, litera, building)
    VALUES (p_id, id_type, literatype, buildtype, coalesce(act, 0), coalesce(btrim(left(kadastr, 30)), ''),
            coalesce(btrim(left(zipcode, 10)), ''),
            CASE WHEN literatype IS NULL THEN '' ELSE coalesce(btrim(left(litera, 10)), '') END,
            CASE WHEN buildtype IS NULL THEN '' ELSE coalesce(btrim(left(building, 10)), '') END)
    ON CONFLICT ON CONSTRAINT home_pkey DO UPDATE
       SET id_type = excluded.id_type, litera_type = excluded.litera_type, build_type = excluded.build_type,
           act = excluded.act, kadastr = excluded.kadastr, zipcode = excluded.zipcode,
           litera = excluded.litera, building = excluded.building;
  END IF;
  RETURN QUERY SELECT 0;
END $$;

CREATE FUNCTION zel.adrUpdHomeZIPCode(id_elemadr integer DEFAULT NULL, zipcode text DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  p_id integer := id_elemadr;
BEGIN
  PERFORM adr.require_session();
  PERFORM adr.require_level(p_id, 80);
  INSERT INTO adr.home AS h (id_elemadr, zipcode) VALUES (p_id, coalesce(btrim(left(zipcode, 10)), ''))
  ON CONFLICT ON CONSTRAINT home_pkey DO UPDATE SET zipcode = excluded.zipcode;
  RETURN QUERY SELECT 0;
END $$;

-- Attributes: the id for insert and update; for delete 0 = deleted (or not
-- there), 1 = refused because elements use it.
CREATE FUNCTION zel.adrUpdAttribute(opkod integer DEFAULT NULL, id_attr integer DEFAULT NULL,
    naim text DEFAULT NULL, fullnaim text DEFAULT NULL, showmode integer DEFAULT NULL,
    naim1 text DEFAULT NULL, naim2 text DEFAULT NULL, levels integer DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  p_id integer := adr.nz_id(id_attr);
  p_naim text := coalesce(btrim(left(naim, 15)), '');
  p_full text := coalesce(btrim(left(fullnaim, 30)), '');
  p_naim1 text := coalesce(btrim(left(naim1, 15)), '');
  p_naim2 text := coalesce(btrim(left(naim2, 15)), '');
  p_mode integer := coalesce(showmode, 0);
  p_levels integer := coalesce(levels, 0);
  new_id integer;
BEGIN
  PERFORM adr.require_session();
  IF opkod = 2 THEN
    IF EXISTS (SELECT 1 FROM adr.elem e WHERE e.id_attr = p_id) THEN
      RETURN QUERY SELECT 1;
      RETURN;
    END IF;
    DELETE FROM adr.attribute a WHERE a.id_attr = p_id;
    RETURN QUERY SELECT 0;
    RETURN;
  END IF;
  IF p_naim = '' AND p_full = '' THEN
    RAISE EXCEPTION 'an attribute needs a name' USING ERRCODE = '22023';
  END IF;
  IF p_mode NOT BETWEEN 0 AND 3 THEN
    RAISE EXCEPTION 'show mode % out of range (0 .. 3)', p_mode USING ERRCODE = '22023';
  END IF;
  IF p_levels NOT BETWEEN 0 AND 511 THEN
    RAISE EXCEPTION 'level mask % out of range (0 .. 511)', p_levels USING ERRCODE = '22023';
  END IF;
  IF opkod = 0 THEN
    INSERT INTO adr.attribute AS a (naim, fullnaim, naim1, naim2, showmode, levels)
    VALUES (p_naim, p_full, p_naim1, p_naim2, p_mode, p_levels)
    RETURNING a.id_attr INTO new_id;
  ELSIF opkod = 1 THEN
    UPDATE adr.attribute a
       SET naim = p_naim, fullnaim = p_full, naim1 = p_naim1, naim2 = p_naim2,
           showmode = p_mode, levels = p_levels
     WHERE a.id_attr = p_id
    RETURNING a.id_attr INTO new_id;
    IF new_id IS NULL THEN
      RAISE EXCEPTION 'attribute % does not exist', p_id USING ERRCODE = '23503';
    END IF;
  ELSE
    RAISE EXCEPTION 'opKod must be 0, 1 or 2, not %', opkod USING ERRCODE = '22023';
  END IF;
  RETURN QUERY SELECT new_id;
END $$;

-- Organisations: the id for insert and update; for delete 0 = deleted (or
-- not there), 1 = refused because decrees of elements name it.
CREATE FUNCTION zel.adrUpdOrg(opkod integer DEFAULT NULL, id_org integer DEFAULT NULL,
    naim text DEFAULT NULL, fullnaim text DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  p_id integer := adr.nz_id(id_org);
  p_naim text := coalesce(btrim(left(naim, 100)), '');
  p_full text := coalesce(btrim(left(fullnaim, 150)), '');
  new_id integer;
BEGIN
  PERFORM adr.require_session();
  IF opkod = 2 THEN
    IF EXISTS (SELECT 1 FROM adr.elem e WHERE e.org_award = p_id OR e.org_likv = p_id) THEN
      RETURN QUERY SELECT 1;
      RETURN;
    END IF;
    DELETE FROM adr.organ o WHERE o.id_org = p_id;
    RETURN QUERY SELECT 0;
    RETURN;
  END IF;
  IF p_naim = '' THEN
    RAISE EXCEPTION 'an organisation needs a short name' USING ERRCODE = '22023';
  END IF;
  IF opkod = 0 THEN
    INSERT INTO adr.organ AS o (naim, fullnaim) VALUES (p_naim, p_full) RETURNING o.id_org INTO new_id;
  ELSIF opkod = 1 THEN
    UPDATE adr.organ o SET naim = p_naim, fullnaim = p_full WHERE o.id_org = p_id
    RETURNING o.id_org INTO new_id;
    IF new_id IS NULL THEN
      RAISE EXCEPTION 'organisation % does not exist', p_id USING ERRCODE = '23503';
    END IF;
  ELSE
    RAISE EXCEPTION 'opKod must be 0, 1 or 2, not %', opkod USING ERRCODE = '22023';
  END IF;
  RETURN QUERY SELECT new_id;
END $$;

-- Records the renaming of an element: it is liquidated by the decree given
-- (today when no date is sent) with the motive (renaming when none), and the
-- links to the element that carries its new name take that kind.
CREATE FUNCTION zel.adrRenameElemAdr(id_elemadr integer DEFAULT NULL, orglikv integer DEFAULT NULL,
    numlikv text DEFAULT NULL, datelikv timestamp DEFAULT NULL, motivelikv integer DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  p_id integer := id_elemadr;
  p_motive integer := coalesce(nullif(motivelikv, 0), 2);
  p_date date := coalesce(adr.nz_date(datelikv), current_date);
  aw date;
BEGIN
  PERFORM adr.require_session();
  SELECT e.date_award INTO aw FROM adr.elem e WHERE e.id_elemadr = p_id FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'element % does not exist', p_id USING ERRCODE = '23503';
  END IF;
  IF p_motive NOT BETWEEN 1 AND 6 THEN
    RAISE EXCEPTION 'liquidation motive % is unknown', p_motive USING ERRCODE = '22023';
  END IF;
  IF aw IS NOT NULL AND p_date < aw THEN
    RAISE EXCEPTION 'renaming date % is before the award date % of element %', p_date, aw, p_id
      USING ERRCODE = '22023';
  END IF;
  UPDATE adr.elem e
     SET org_likv = adr.nz_id(orglikv), num_likv = left(numlikv, 10), date_likv = p_date,
         motive_likv = p_motive
   WHERE e.id_elemadr = p_id;
  PERFORM adr.set_link_motive(p_id, p_motive);
  RETURN QUERY SELECT 0;
END $$;

-- Puts an element (settlement, street, house) into a city district. A house
-- lies in one district only: its former district is replaced.
CREATE FUNCTION zel.adrUpdRajonElemAdr(id_rajon integer DEFAULT NULL, id_elemadr integer DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  p_rajon integer := id_rajon;
  p_id integer := id_elemadr;
  lv integer;
BEGIN
  PERFORM adr.require_session();
  PERFORM adr.require_level(p_rajon, 50);
  SELECT e.id_level INTO lv FROM adr.elem e WHERE e.id_elemadr = p_id;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'element % does not exist', p_id USING ERRCODE = '23503';
  END IF;
  IF lv NOT IN (60, 70, 80) THEN
    RAISE EXCEPTION 'only settlements, streets and houses lie in city districts (element % is of level %)', p_id, lv
      USING ERRCODE = '22023';
  END IF;
  IF lv = 80 THEN
    DELETE FROM adr.elem_rajon r WHERE r.id_elemadr = p_id AND r.id_rajon <> p_rajon;
  END IF;
  INSERT INTO adr.elem_rajon (id_elemadr, id_level, id_rajon) VALUES (p_id, lv, p_rajon)
  ON CONFLICT ON CONSTRAINT elem_rajon_pkey DO NOTHING;
  RETURN QUERY SELECT 0;
END $$;

-- Removes an element from all its city districts.
CREATE FUNCTION zel.adrDelRajonElemAdr(id_elemadr integer DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  p_id integer := id_elemadr;
BEGIN
  PERFORM adr.require_session();
  DELETE FROM adr.elem_rajon r WHERE r.id_elemadr = p_id;
  RETURN QUERY SELECT 0;
END $$;

-- Carries an element's liquidation down to all its subordinate elements:
-- those still alive, and those liquidated with the element's former
-- liquidation date (olddatelikv, a liquidation carried down before), get the
-- new decree. Without a new date the carried-down liquidation is lifted from
-- those of the former date. Returns the number of elements changed.
CREATE FUNCTION zel.adrUpdLikvChild(codeadr text DEFAULT NULL, codeup text DEFAULT NULL,
    orglikv integer DEFAULT NULL, numlikv text DEFAULT NULL, datelikv timestamp DEFAULT NULL,
    olddatelikv timestamp DEFAULT NULL, motivelikv integer DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  chain text := coalesce(btrim(left(codeup, 30)), '') || coalesce(btrim(left(codeadr, 8)), '');
  p_new date := adr.nz_date(datelikv);
  p_old date := adr.nz_date(olddatelikv);
  n integer;
BEGIN
  PERFORM adr.require_session();
  IF adr.elem_by_chain(chain) IS NULL THEN
    RAISE EXCEPTION 'element "%" does not exist', chain USING ERRCODE = '23503';
  END IF;
  IF p_new IS NOT NULL THEN
    UPDATE adr.elem e
       SET org_likv = adr.nz_id(orglikv), num_likv = left(numlikv, 10), date_likv = p_new,
           motive_likv = coalesce(motivelikv, 0)
     WHERE adr.is_under(e.codeup, chain)
       AND (e.date_likv IS NULL OR (p_old IS NOT NULL AND e.date_likv = p_old))
       AND (e.date_award IS NULL OR e.date_award <= p_new);
  ELSIF p_old IS NOT NULL THEN
    UPDATE adr.elem e
       SET org_likv = NULL, num_likv = NULL, date_likv = NULL, motive_likv = 0
     WHERE adr.is_under(e.codeup, chain) AND e.date_likv = p_old;
  ELSE
    RETURN QUERY SELECT 0;
    RETURN;
  END IF;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN QUERY SELECT n;
END $$;

-- Links an element that goes (1) to the element that comes (2): typeoper
-- 4 union, 5 separation (also 2 renaming, 3 readdressing).
CREATE FUNCTION zel.adrUpdUnionEA(id_elemadr1 integer DEFAULT NULL, id_elemadr2 integer DEFAULT NULL,
    typeoper integer DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  l1 integer;
  l2 integer;
BEGIN
  PERFORM adr.require_session();
  IF typeoper IS NULL OR typeoper NOT BETWEEN 2 AND 5 THEN
    RAISE EXCEPTION 'kind of operation % is not a union (4), separation (5), renaming (2) or readdressing (3)',
      typeoper USING ERRCODE = '22023';
  END IF;
  SELECT e.id_level INTO l1 FROM adr.elem e WHERE e.id_elemadr = id_elemadr1;
  SELECT e.id_level INTO l2 FROM adr.elem e WHERE e.id_elemadr = id_elemadr2;
  IF l1 IS NULL OR l2 IS NULL THEN
    RAISE EXCEPTION 'element % or % does not exist', id_elemadr1, id_elemadr2 USING ERRCODE = '23503';
  END IF;
  IF id_elemadr1 = id_elemadr2 THEN
    RAISE EXCEPTION 'an element cannot be united with or separated from itself' USING ERRCODE = '22023';
  END IF;
  IF l1 <> l2 THEN
    RAISE EXCEPTION 'elements % and % are of different levels (% and %)', id_elemadr1, id_elemadr2, l1, l2
      USING ERRCODE = '22023';
  END IF;
  INSERT INTO adr.elem_link (id_elemadr, id_parent, type_relation)
  VALUES (id_elemadr2, id_elemadr1, typeoper)
  ON CONFLICT ON CONSTRAINT elem_link_pkey DO UPDATE SET type_relation = excluded.type_relation;
  RETURN QUERY SELECT 0;
END $$;

-- Removes a history link (and the predecessor of the element when it is the
-- same). type_relation Null removes the link of any kind.
CREATE FUNCTION zel.adrDelHistory(id_elemadr integer DEFAULT NULL, id_parent integer DEFAULT NULL,
    type_relation integer DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  p_id integer := id_elemadr;
  p_parent integer := id_parent;
  p_type integer := type_relation;
  n integer;
BEGIN
  PERFORM adr.require_session();
  DELETE FROM adr.elem_link l
   WHERE l.id_elemadr = p_id AND l.id_parent = p_parent
     AND (p_type IS NULL OR p_type = 0 OR l.type_relation = p_type);
  GET DIAGNOSTICS n = ROW_COUNT;
  IF n > 0 THEN
    UPDATE adr.elem e SET id_parent = NULL WHERE e.id_elemadr = p_id AND e.id_parent = p_parent;
  END IF;
  RETURN QUERY SELECT 0;
END $$;
