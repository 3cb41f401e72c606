-- Moving an element with its living subordinates under another superior, in
-- one call (the re-subordination of the maintenance forms, and the transfer
-- of a renamed element's subordinates).
--
-- A move never changes an element in place: every living element of the
-- subtree is liquidated by the decree (its motive kept) and copied under its
-- new superior with the decree as its award decree, the old element as its
-- predecessor (id_parent and a history link: the old element's motive when
-- it is renaming .. separation, else a move) and its level's own data.
-- Liquidated subordinates stay where they are, with what lies under them.
--
-- Codes: a moved element takes the next free code under its new superior
-- (under the lock of that superior's level); the subordinates of a copy are
-- numbered from 1 in list order (houses by number, litera and building,
-- the others by code), in the width of their old codes.
--
-- City districts of settlements, streets and houses: when the element lay
-- in a city and its new superior does too, they are derived from the
-- superior's living districts (a street or settlement superior: its links;
-- a city: its districts): a superior in exactly one district puts the
-- element there; otherwise each district of the element stays where the
-- superior lies in it, is replaced by the superior's district that replaced
-- it, or goes. An element moved under the superior it already has stays and
-- only has its districts (and those of its subtree) derived again.
--
-- Everything is checked before anything is written, and any refusal leaves
-- nothing: the superior (existing, of a level the element may stand under,
-- not inside the moved subtree; alive when anything moves), the decree date
-- (when anything moves), the element (existing, alive), and the award date of every element that moves (named
-- in the error). The rows of the subtree are locked first: in a snapshot
-- transaction an element another clerk changed since its first call fails
-- the move (SQLSTATE 40001); in an ordinary transaction (the element
-- editors, which lock their element first) nobody changes them until the
-- end. Set-based: a few statements per level of the subtree, whatever its
-- size.

SET search_path = adr, ext, pg_catalog;

-- The levels whose elements move with an element of a level, in order.
CREATE FUNCTION adr.subordinate_levels(lv integer) RETURNS integer[]
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN CASE lv WHEN 20 THEN '{30,40}'::integer[] WHEN 30 THEN '{40,60}'::integer[]
                 WHEN 40 THEN '{50,60,70}'::integer[] WHEN 60 THEN '{70,80}'::integer[]
                 WHEN 70 THEN '{80}'::integer[] ELSE '{}'::integer[] END;

-- Whether an element of a level may be moved under a superior of another.
CREATE FUNCTION adr.superior_allowed(lv integer, up_lv integer) RETURNS boolean
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN up_lv = ANY (CASE lv WHEN 20 THEN '{10}'::integer[] WHEN 30 THEN '{20}'::integer[]
                              WHEN 40 THEN '{10,20,30}'::integer[] WHEN 50 THEN '{40}'::integer[]
                              WHEN 60 THEN '{40,30}'::integer[] WHEN 70 THEN '{40,60}'::integer[]
                              WHEN 80 THEN '{70,60}'::integer[] ELSE '{}'::integer[] END);

-- The city districts an element of a level keeps under a superior lying in
-- the districts sup (each with the district it replaced in sup_pred, 0 for
-- none), the element lying in own: a superior in exactly one district puts
-- it there; otherwise each of its districts (a house: its only one) stays
-- where the superior lies in it, is replaced by the first of the superior's
-- districts that replaced it, or goes.
CREATE FUNCTION adr.derived_districts(lv integer, own integer[], sup integer[], sup_pred integer[]) RETURNS integer[]
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN CASE WHEN cardinality(sup) = 1 THEN sup
              ELSE coalesce((SELECT array_agg(k.id ORDER BY k.first) FROM (
                               SELECT x.id, min(o.pos) AS first
                                 FROM unnest(CASE WHEN lv = 80 THEN own[1:1] ELSE own END) WITH ORDINALITY o(d, pos)
                                CROSS JOIN LATERAL (
                                  SELECT CASE WHEN o.d = ANY (sup) THEN o.d
                                              ELSE (SELECT s.id FROM unnest(sup, sup_pred) WITH ORDINALITY s(id, pred, n)
                                                     WHERE s.pred = o.d ORDER BY s.n LIMIT 1) END AS id) x
                                WHERE x.id IS NOT NULL
                                GROUP BY x.id) k), '{}') END;

-- An element as the clerk knows it, for messages: «ул. Ленина», «д. 5а».
CREATE FUNCTION adr.elem_title(p_id integer) RETURNS text
  LANGUAGE sql STABLE
  RETURN (SELECT '«' || adr.naim_with_attr(CASE WHEN e.id_level = 80 THEN adr.num_home(e.naim, h.litera_type, h.litera)
                                                 ELSE e.naim END,
                                            coalesce(st.prefix, se.prefix), coalesce(st.exchstr, se.exchstr),
                                            a.naim, a.showmode) || '»'
            FROM adr.elem e
            LEFT JOIN adr.attribute a ON a.id_attr = e.id_attr
            LEFT JOIN adr.street st ON st.id_elemadr = e.id_elemadr
            LEFT JOIN adr.settlement se ON se.id_elemadr = e.id_elemadr
            LEFT JOIN adr.home h ON h.id_elemadr = e.id_elemadr
           WHERE e.id_elemadr = p_id);

-- The move itself (see the header): the roots, siblings under one
-- superior, go under the superior with the chain p_chain, each with its
-- subtree unless p_subtree is false. Returns the roots' new ids and codes
-- (their own when they stay) and, in "Moved", how many elements moved.
CREATE FUNCTION adr.move_subtree(p_roots integer[], p_chain text, p_org integer, p_num text, p_date date,
    p_subtree boolean)
  RETURNS TABLE (old_id integer, new_id integer, new_code text, moved integer)
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  up record;
  bad record;
  cur_depth integer := 0;
  seq regclass := pg_get_serial_sequence('adr.elem', 'id_elemadr')::regclass;
  n integer;
  lv integer;
  n_moved integer;
BEGIN
  SELECT e.id_elemadr, e.id_level, e.date_likv INTO up FROM adr.elem e WHERE e.id_elemadr = adr.elem_by_chain(p_chain);
  IF NOT FOUND THEN
    RAISE EXCEPTION 'superior element "%" does not exist', p_chain USING ERRCODE = '23503';
  END IF;

  -- The roots, locked; in a snapshot transaction a root changed by another
  -- clerk since the first call fails here.
  PERFORM 1 FROM adr.elem e WHERE e.id_elemadr = ANY (p_roots) ORDER BY e.id_elemadr FOR UPDATE;

  -- The plan of the move, kept for the transaction (a city moves in many calls).
  IF to_regclass('pg_temp.move_plan') IS NULL THEN
    CREATE TEMP TABLE move_plan (
      old_id      integer PRIMARY KEY,
      lvl         smallint NOT NULL,
      depth       integer NOT NULL,
      ord         bigint NOT NULL,
      old_chain   text NOT NULL,
      moves       boolean NOT NULL,
      new_codeup  text NOT NULL,
      new_codeadr text NOT NULL,
      new_id      integer NOT NULL,
      up_id       integer,
      up_level    smallint NOT NULL,
      derive      boolean NOT NULL
    ) ON COMMIT DROP;
    CREATE TEMP TABLE move_links (elem integer NOT NULL, rajon integer NOT NULL, lvl smallint NOT NULL)
      ON COMMIT DROP;
  END IF;
  TRUNCATE pg_temp.move_plan, pg_temp.move_links;

  SELECT e.id_elemadr, e.id_level, e.codeup, e.date_likv INTO bad
    FROM adr.elem e
   WHERE e.id_elemadr = ANY (p_roots)
     AND (e.date_likv IS NOT NULL OR NOT adr.superior_allowed(e.id_level, up.id_level)
          OR adr.is_under(p_chain, e.codeup || e.codeadr))
   LIMIT 1;
  IF FOUND THEN
    IF bad.date_likv IS NOT NULL THEN
      RAISE EXCEPTION 'element % is liquidated and does not move', bad.id_elemadr USING ERRCODE = '22023';
    ELSIF NOT adr.superior_allowed(bad.id_level, up.id_level) THEN
      RAISE EXCEPTION 'an element of level % cannot be moved under "%" (level %)', bad.id_level, p_chain, up.id_level
        USING ERRCODE = '22023';
    END IF;
    RAISE EXCEPTION 'element % cannot be moved under its own subordinate "%"', bad.id_elemadr, p_chain
      USING ERRCODE = '22023';
  END IF;
  IF (SELECT count(*) FROM adr.elem e WHERE e.id_elemadr = ANY (p_roots)) <> cardinality(array(SELECT DISTINCT unnest(p_roots))) THEN
    RAISE EXCEPTION 'an element to move does not exist' USING ERRCODE = '23503';
  END IF;
  IF (SELECT count(DISTINCT e.codeup) FROM adr.elem e WHERE e.id_elemadr = ANY (p_roots)) > 1 THEN
    RAISE EXCEPTION 'the elements moved in one call stand under one superior' USING ERRCODE = '22023';
  END IF;

  -- The roots: under a new superior each takes the next free code of its
  -- level there; under their own they stay.
  FOR lv IN SELECT DISTINCT e.id_level FROM adr.elem e WHERE e.id_elemadr = ANY (p_roots) AND e.codeup <> p_chain LOOP
    PERFORM adr.lock_parent_level(p_chain, lv);
  END LOOP;
  INSERT INTO pg_temp.move_plan
  SELECT e.id_elemadr, e.id_level, 0,
         row_number() OVER (ORDER BY e.id_level, adr.house_number(CASE WHEN e.id_level = 80 THEN e.naim END),
                            CASE WHEN e.id_level = 80 THEN e.naim_key END, coalesce(h.litera, ''), h.litera_type,
                            coalesce(h.building, ''), h.build_type, e.code_num),
         e.codeup || e.codeadr, e.codeup <> p_chain,
         CASE WHEN e.codeup <> p_chain THEN p_chain ELSE e.codeup END,
         e.codeadr,
         CASE WHEN e.codeup <> p_chain THEN nextval(seq)::integer ELSE e.id_elemadr END,
         up.id_elemadr, up.id_level,
         e.id_level IN (60, 70, 80) AND strpos(e.codeup || e.codeadr, 't') > 0 AND strpos(p_chain, 't') > 0
    FROM adr.elem e
    LEFT JOIN adr.home h ON h.id_elemadr = e.id_elemadr
   WHERE e.id_elemadr = ANY (p_roots);
  UPDATE pg_temp.move_plan p
     SET new_codeadr = adr.make_code(p.lvl, coalesce((SELECT max(x.code_num) FROM adr.elem x
                                                      WHERE x.codeup = p_chain AND x.id_level = p.lvl), 0)
                                           + o.n::integer)
    FROM (SELECT q.old_id, row_number() OVER (PARTITION BY q.lvl ORDER BY q.ord) AS n
            FROM pg_temp.move_plan q WHERE q.moves) o
   WHERE p.old_id = o.old_id;

  -- The living subordinates, level by level below the roots.
  LOOP
    EXIT WHEN NOT p_subtree;
    INSERT INTO pg_temp.move_plan
    SELECT c.id_elemadr, c.id_level, cur_depth + 1,
           row_number() OVER (PARTITION BY p.old_id, c.id_level
                              ORDER BY adr.house_number(CASE WHEN c.id_level = 80 THEN c.naim END),
                                       CASE WHEN c.id_level = 80 THEN c.naim_key END, coalesce(h.litera, ''),
                                       h.litera_type, coalesce(h.building, ''), h.build_type, c.code_num),
           c.codeup || c.codeadr, p.moves,
           p.new_codeup || p.new_codeadr,
           c.codeadr,
           CASE WHEN p.moves THEN nextval(seq)::integer ELSE c.id_elemadr END,
           p.new_id, p.lvl,
           c.id_level IN (60, 70, 80) AND strpos(c.codeup || c.codeadr, 't') > 0
             AND strpos(p.new_codeup || p.new_codeadr, 't') > 0
      FROM pg_temp.move_plan p
      JOIN adr.elem c ON c.codeup = p.old_chain AND c.id_level = ANY (adr.subordinate_levels(p.lvl))
                     AND c.date_likv IS NULL
      LEFT JOIN adr.home h ON h.id_elemadr = c.id_elemadr
     WHERE p.depth = cur_depth;
    GET DIAGNOSTICS n = ROW_COUNT;
    EXIT WHEN n = 0;
    cur_depth := cur_depth + 1;
  END LOOP;
  -- Codes of the subordinates of copies: numbered in list order, as wide as before.
  UPDATE pg_temp.move_plan p
     SET new_codeadr = left(c.codeadr, 1) || lpad(p.ord::text, greatest(length(c.codeadr) - 1, length(p.ord::text)), '0')
    FROM adr.elem c
   WHERE p.depth > 0 AND p.moves AND c.id_elemadr = p.old_id;

  SELECT count(*) INTO n_moved FROM pg_temp.move_plan p WHERE p.moves;
  IF n_moved > 0 AND p_date IS NULL THEN
    RAISE EXCEPTION 'a move needs the date of its decree' USING ERRCODE = '22023';
  END IF;
  IF n_moved > 0 AND up.date_likv IS NOT NULL THEN
    RAISE EXCEPTION 'superior element "%" is liquidated', p_chain USING ERRCODE = '22023';
  END IF;
  -- (what the planner knows of the plan: its joins with the registry go by
  -- the keys, whatever the size of the registry)
  ANALYZE pg_temp.move_plan;
  -- Locked, and checked: no element moves to before its award.
  PERFORM 1 FROM adr.elem e JOIN pg_temp.move_plan p ON p.old_id = e.id_elemadr WHERE p.depth > 0 FOR UPDATE OF e;
  SELECT e.id_elemadr, e.date_award INTO bad
    FROM pg_temp.move_plan p JOIN adr.elem e ON e.id_elemadr = p.old_id
   WHERE p.moves AND e.date_award > p_date
   ORDER BY p.depth, p.ord, p.old_id
   LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION '%: дата постановления % раньше даты присвоения элемента %', adr.elem_title(bad.id_elemadr),
      to_char(p_date, 'DD.MM.YYYY'), to_char(bad.date_award, 'DD.MM.YYYY') USING ERRCODE = '23514';
  END IF;

  IF n_moved > 0 THEN
    UPDATE adr.elem e SET org_likv = p_org, num_likv = p_num, date_likv = p_date
      FROM pg_temp.move_plan p WHERE p.moves AND e.id_elemadr = p.old_id;
    INSERT INTO adr.elem (id_elemadr, id_level, codeup, codeadr, code_num, id_up, naim, id_attr, id_parent,
                          truthlevel, org_award, num_award, date_award, motive_likv, comment)
    SELECT p.new_id, e.id_level, p.new_codeup, p.new_codeadr, substr(p.new_codeadr, 2)::integer, p.up_id, e.naim,
           e.id_attr, e.id_elemadr, e.truthlevel, p_org, p_num, p_date, e.motive_likv, e.comment
      FROM pg_temp.move_plan p JOIN adr.elem e ON e.id_elemadr = p.old_id
     WHERE p.moves
     ORDER BY p.depth, p.ord;
    INSERT INTO adr.city (id_elemadr, concernment)
    SELECT p.new_id, x.concernment FROM pg_temp.move_plan p JOIN adr.city x ON x.id_elemadr = p.old_id WHERE p.moves;
    INSERT INTO adr.rajon (id_elemadr, shortnaim)
    SELECT p.new_id, x.shortnaim FROM pg_temp.move_plan p JOIN adr.rajon x ON x.id_elemadr = p.old_id WHERE p.moves;
    INSERT INTO adr.settlement (id_elemadr, act, prefix, exchstr, exch, spravka)
    SELECT p.new_id, x.act, x.prefix, x.exchstr, x.exch, x.spravka
      FROM pg_temp.move_plan p JOIN adr.settlement x ON x.id_elemadr = p.old_id WHERE p.moves;
    INSERT INTO adr.street (id_elemadr, act, prefix, exchstr, exch, spravka)
    SELECT p.new_id, x.act, x.prefix, x.exchstr, x.exch, x.spravka
      FROM pg_temp.move_plan p JOIN adr.street x ON x.id_elemadr = p.old_id WHERE p.moves;
    INSERT INTO adr.home (id_elemadr, id_type, litera_type, build_type, act, kadastr, zipcode, litera, building)
    SELECT p.new_id, x.id_type, x.litera_type, x.build_type, x.act, x.kadastr, x.zipcode, x.litera, x.building
      FROM pg_temp.move_plan p JOIN adr.home x ON x.id_elemadr = p.old_id WHERE p.moves;
    INSERT INTO adr.elem_link (id_elemadr, id_parent, type_relation)
    SELECT p.new_id, p.old_id, CASE WHEN e.motive_likv BETWEEN 2 AND 5 THEN e.motive_likv ELSE 7 END
      FROM pg_temp.move_plan p JOIN adr.elem e ON e.id_elemadr = p.old_id
     WHERE p.moves
    ON CONFLICT ON CONSTRAINT elem_link_pkey DO NOTHING;
  END IF;

  -- City districts, settlements before streets before houses: each level
  -- derives from its superiors' links as they are by then.
  FOREACH lv IN ARRAY ARRAY[60, 70, 80] LOOP
    CONTINUE WHEN NOT EXISTS (SELECT 1 FROM pg_temp.move_plan p WHERE p.lvl = lv);
    INSERT INTO pg_temp.move_links (elem, rajon, lvl)
    WITH t AS (SELECT p.old_id, p.new_id, p.up_id, p.up_level, p.new_codeup FROM pg_temp.move_plan p
                WHERE p.lvl = lv AND p.derive),
    sup AS (SELECT s.up_id, d.ids, d.preds
              FROM (SELECT DISTINCT t.up_id, t.up_level, t.new_codeup FROM t) s
              CROSS JOIN LATERAL (
                SELECT array_agg(x.id_elemadr ORDER BY x.naim COLLATE adr.ru, x.code_num) AS ids,
                       array_agg(coalesce(x.id_parent, 0) ORDER BY x.naim COLLATE adr.ru, x.code_num) AS preds
                  FROM (SELECT y.* FROM adr.elem_rajon r JOIN adr.elem y ON y.id_elemadr = r.id_rajon
                         WHERE s.up_level IN (60, 70) AND r.id_elemadr = s.up_id
                        UNION ALL
                        SELECT y.* FROM adr.elem y
                         WHERE s.up_level = 40 AND y.codeup = s.new_codeup AND y.id_level = 50) x
                 WHERE x.date_likv IS NULL) d)
    SELECT t.new_id, unnest(adr.derived_districts(lv,
             ARRAY(SELECT r.id_rajon FROM adr.elem_rajon r JOIN adr.elem d ON d.id_elemadr = r.id_rajon
                    WHERE r.id_elemadr = t.old_id ORDER BY d.naim COLLATE adr.ru, d.code_num),
             coalesce(s.ids, '{}'), coalesce(s.preds, '{}'))), lv
      FROM t LEFT JOIN sup s ON s.up_id = t.up_id;
    DELETE FROM adr.elem_rajon r USING pg_temp.move_plan p
     WHERE p.lvl = lv AND NOT p.moves AND r.id_elemadr = p.old_id;
    INSERT INTO adr.elem_rajon (id_elemadr, id_level, id_rajon)
    SELECT l.elem, l.lvl, l.rajon FROM pg_temp.move_links l;
    TRUNCATE pg_temp.move_links;
  END LOOP;

  RETURN QUERY SELECT p.old_id, p.new_id, p.new_codeup || p.new_codeadr, n_moved
                 FROM pg_temp.move_plan p WHERE p.depth = 0 ORDER BY p.ord;
END $$;

CREATE TYPE zel.t_moveelem AS ("RETURN_VALUE" integer, "CodeAdr" text, "Moved" integer);

-- Moves one element (with its living subordinates unless withchildren is
-- false) under the superior whose code chain is codeup; under the superior
-- it has, nothing moves and the districts of the element and its subtree
-- are derived again. One row: the element's id at its new place (its own
-- when it stays), its code there and the number of elements moved.
CREATE FUNCTION zel.adrMoveElemAdr(id_elemadr integer DEFAULT NULL, codeup text DEFAULT NULL,
    orgaward integer DEFAULT NULL, numaward text DEFAULT NULL, dateaward timestamp DEFAULT NULL,
    withchildren boolean DEFAULT NULL)
  RETURNS SETOF zel.t_moveelem
  LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  PERFORM adr.require_session();
  IF NOT EXISTS (SELECT 1 FROM adr.elem e WHERE e.id_elemadr = adrMoveElemAdr.id_elemadr) THEN
    RAISE EXCEPTION 'element % does not exist', adrMoveElemAdr.id_elemadr USING ERRCODE = '23503';
  END IF;
  RETURN QUERY SELECT m.new_id, substring(m.new_code from '[a-z][0-9]+$'), m.moved
                 FROM adr.move_subtree(ARRAY[adrMoveElemAdr.id_elemadr], coalesce(btrim(left(codeup, 30)), ''),
                                       adr.nz_id(orgaward), left(numaward, 10), adr.nz_date(dateaward),
                                       coalesce(withchildren, true)) m;
END $$;

-- Moves the living elements of one level (every level that moves with the
-- superior when leveladr is Null or 0; only those of the comma-separated
-- ids when given) that stand directly under the superior with the
-- chain oldcodeup, each with its subtree, under the superior with the chain
-- codeup (with codeup equal to oldcodeup, only their districts are derived
-- again). One row: the number of elements moved.
CREATE FUNCTION zel.adrMoveChildren(oldcodeup text DEFAULT NULL, codeup text DEFAULT NULL,
    leveladr integer DEFAULT NULL, orgaward integer DEFAULT NULL, numaward text DEFAULT NULL,
    dateaward timestamp DEFAULT NULL, ids text DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  old_chain text := coalesce(btrim(left(oldcodeup, 30)), '');
  only_ids integer[];
  roots integer[];
  moved integer := 0;
BEGIN
  PERFORM adr.require_session();
  IF btrim(coalesce(ids, '')) <> '' THEN
    BEGIN
      only_ids := string_to_array(regexp_replace(ids, '\s', '', 'g'), ',')::integer[];
    EXCEPTION WHEN invalid_text_representation OR numeric_value_out_of_range THEN
      RAISE EXCEPTION 'ids must be element ids separated by commas' USING ERRCODE = '22023';
    END;
  END IF;
  IF adr.elem_by_chain(old_chain) IS NULL THEN
    RAISE EXCEPTION 'element "%" does not exist', old_chain USING ERRCODE = '23503';
  END IF;
  roots := ARRAY(SELECT e.id_elemadr FROM adr.elem e
                  WHERE e.codeup = old_chain AND e.date_likv IS NULL
                    AND CASE WHEN coalesce(leveladr, 0) = 0
                             THEN e.id_level = ANY (adr.subordinate_levels(adr.level_of_chain(old_chain)))
                             ELSE e.id_level = leveladr END
                    AND (only_ids IS NULL OR e.id_elemadr = ANY (only_ids)));
  IF cardinality(roots) > 0 THEN
    SELECT max(m.moved) INTO moved
      FROM adr.move_subtree(roots, coalesce(btrim(left(codeup, 30)), ''), adr.nz_id(orgaward), left(numaward, 10),
                            adr.nz_date(dateaward), true) m;
  END IF;
  RETURN QUERY SELECT coalesce(moved, 0);
END $$;
