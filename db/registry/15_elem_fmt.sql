-- What the address formatter needs of every registry element, in one row
-- found by the element's code chain, kept current by triggers.
--
-- Reading an address means finding the elements its identifier names and,
-- for each, the name, the attribute words and the own data of its level
-- (prefix and exchange text of streets and settlements, litera, building
-- and postal code of houses, significance of cities). Gathered from
-- adr.elem, adr.attribute and four level tables that is a join per table
-- and element, and building the formatter's part (adr.fmt_elem) costs as
-- much again; adr.elem_fmt holds the finished part of every element, keyed
-- by the chain codeup || codeadr, so the address procedure reads the parts
-- of all levels of an identifier with one index scan.
--
-- A chain names one element: codes are a letter and digits, the superior
-- codes never hold a district or house code, so codeup and codeadr split at
-- the last letter, and the letter gives the level (elem_one_per_code keeps
-- codeup, level and codeadr unique).
--
-- Kept by statement triggers with transition tables on adr.elem, the level
-- tables and adr.attribute (a bulk COPY refreshes its rows in one pass, a
-- single write its element; a changed attribute refreshes every element
-- that carries it, a rare edit of the catalogue); adr.elem_fmt_rebuild()
-- makes it anew. The part holds the formatter's values: litera_type and
-- build_type as the library's values (stored + 1, 0 = none), house columns
-- Null on other levels, prefix and exchange text Null outside streets and
-- settlements.

SET search_path = adr, ext, pg_catalog;

CREATE TABLE adr.elem_fmt (
  chain       text COLLATE "C" PRIMARY KEY,
  id_elemadr  integer NOT NULL UNIQUE,
  id_level    smallint NOT NULL,
  fmt         adr.fmt_elem NOT NULL
);
ALTER TABLE adr.elem_fmt OWNER TO zel_owner;

-- The rows as they must be (the definition the triggers keep and the tests
-- compare with).
CREATE VIEW adr.elem_fmt_src AS
  SELECT (e.codeup || e.codeadr)::text COLLATE "C" AS chain, e.id_elemadr, e.id_level,
         ROW(e.id_level, e.naim, e.codeadr,
             coalesce(st.prefix, se.prefix), coalesce(st.exchstr, se.exchstr),
             a.naim, a.fullnaim, a.naim1, a.naim2, a.showmode,
             h.litera, coalesce(h.litera_type + 1, 0), h.building, coalesce(h.build_type + 1, 0),
             h.zipcode, ci.concernment)::adr.fmt_elem AS fmt
    FROM adr.elem e
    LEFT JOIN adr.attribute a ON a.id_attr = e.id_attr
    LEFT JOIN adr.settlement se ON se.id_elemadr = e.id_elemadr AND e.id_level = 60
    LEFT JOIN adr.street st ON st.id_elemadr = e.id_elemadr AND e.id_level = 70
    LEFT JOIN adr.home h ON h.id_elemadr = e.id_elemadr AND e.id_level = 80
    LEFT JOIN adr.city ci ON ci.id_elemadr = e.id_elemadr AND e.id_level = 40;
ALTER VIEW adr.elem_fmt_src OWNER TO zel_owner;

-- Makes the rows of the elements given as they must be (rows of elements
-- that are gone are removed). Two clerks may write the same element at once
-- through different tables (one its name, the other its street data): the
-- element rows are share-locked first, so the later refresh waits for the
-- other writer to finish and then reads what both wrote (each statement
-- here takes a new snapshot).
CREATE FUNCTION adr.elem_fmt_refresh(p_ids integer[]) RETURNS void
  LANGUAGE plpgsql AS $$
BEGIN
  IF p_ids IS NULL OR cardinality(p_ids) = 0 THEN RETURN; END IF;
  PERFORM FROM adr.elem e WHERE e.id_elemadr = ANY (p_ids) ORDER BY e.id_elemadr FOR SHARE;
  DELETE FROM adr.elem_fmt f WHERE f.id_elemadr = ANY (p_ids);
  INSERT INTO adr.elem_fmt SELECT s.* FROM adr.elem_fmt_src s WHERE s.id_elemadr = ANY (p_ids);
END $$;

CREATE FUNCTION adr.elem_fmt_rebuild() RETURNS void
  LANGUAGE plpgsql AS $$
BEGIN
  TRUNCATE adr.elem_fmt;
  INSERT INTO adr.elem_fmt SELECT s.* FROM adr.elem_fmt_src s;
END $$;

-- Changed elements: new ones, removed ones, and those whose codes, level,
-- name or attribute changed.
CREATE FUNCTION adr.elem_fmt_trg_elem() RETURNS trigger
  LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    -- new elements: nobody else sees them yet, and they have no rows
    INSERT INTO adr.elem_fmt SELECT s.* FROM adr.elem_fmt_src s WHERE s.id_elemadr IN (SELECT n.id_elemadr FROM new_rows n);
  ELSIF TG_OP = 'DELETE' THEN
    DELETE FROM adr.elem_fmt f WHERE f.id_elemadr IN (SELECT o.id_elemadr FROM old_rows o);
  ELSE
    PERFORM adr.elem_fmt_refresh(ARRAY(
      SELECT n.id_elemadr FROM new_rows n JOIN old_rows o ON o.id_elemadr = n.id_elemadr
       WHERE (n.codeup, n.codeadr, n.id_level, n.naim, n.id_attr)
             IS DISTINCT FROM (o.codeup, o.codeadr, o.id_level, o.naim, o.id_attr)));
  END IF;
  RETURN NULL;
END $$;

-- Changed own data of a level (the elements of the rows written).
CREATE FUNCTION adr.elem_fmt_trg_level() RETURNS trigger
  LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    PERFORM adr.elem_fmt_refresh(ARRAY(SELECT n.id_elemadr FROM new_rows n));
  ELSIF TG_OP = 'DELETE' THEN
    PERFORM adr.elem_fmt_refresh(ARRAY(SELECT o.id_elemadr FROM old_rows o));
  ELSE
    PERFORM adr.elem_fmt_refresh(ARRAY(SELECT n.id_elemadr FROM new_rows n
                                       UNION SELECT o.id_elemadr FROM old_rows o));
  END IF;
  RETURN NULL;
END $$;

CREATE FUNCTION adr.elem_fmt_trg_truncate() RETURNS trigger
  LANGUAGE plpgsql AS $$
BEGIN
  PERFORM adr.elem_fmt_rebuild();
  RETURN NULL;
END $$;

CREATE TRIGGER elem_fmt_ins AFTER INSERT ON adr.elem
  REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION adr.elem_fmt_trg_elem();
CREATE TRIGGER elem_fmt_upd AFTER UPDATE ON adr.elem
  REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION adr.elem_fmt_trg_elem();
CREATE TRIGGER elem_fmt_del AFTER DELETE ON adr.elem
  REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION adr.elem_fmt_trg_elem();
CREATE TRIGGER elem_fmt_trunc AFTER TRUNCATE ON adr.elem
  FOR EACH STATEMENT EXECUTE FUNCTION adr.elem_fmt_trg_truncate();

-- Changed attribute words: every element that carries the attribute.
CREATE FUNCTION adr.elem_fmt_trg_attr() RETURNS trigger
  LANGUAGE plpgsql AS $$
BEGIN
  PERFORM adr.elem_fmt_refresh(ARRAY(
    SELECT e.id_elemadr FROM adr.elem e
     WHERE e.id_attr IN (SELECT n.id_attr FROM new_rows n JOIN old_rows o ON o.id_attr = n.id_attr
                          WHERE (n.naim, n.fullnaim, n.naim1, n.naim2, n.showmode)
                                IS DISTINCT FROM (o.naim, o.fullnaim, o.naim1, o.naim2, o.showmode))));
  RETURN NULL;
END $$;
CREATE TRIGGER elem_fmt_upd AFTER UPDATE ON adr.attribute
  REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION adr.elem_fmt_trg_attr();

DO $$
DECLARE
  t text;
BEGIN
  FOREACH t IN ARRAY ARRAY['settlement', 'street', 'home', 'city'] LOOP
    EXECUTE format('CREATE TRIGGER elem_fmt_ins AFTER INSERT ON adr.%I REFERENCING NEW TABLE AS new_rows '
                   'FOR EACH STATEMENT EXECUTE FUNCTION adr.elem_fmt_trg_level()', t);
    EXECUTE format('CREATE TRIGGER elem_fmt_upd AFTER UPDATE ON adr.%I REFERENCING OLD TABLE AS old_rows '
                   'NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION adr.elem_fmt_trg_level()', t);
    EXECUTE format('CREATE TRIGGER elem_fmt_del AFTER DELETE ON adr.%I REFERENCING OLD TABLE AS old_rows '
                   'FOR EACH STATEMENT EXECUTE FUNCTION adr.elem_fmt_trg_level()', t);
    EXECUTE format('CREATE TRIGGER elem_fmt_trunc AFTER TRUNCATE ON adr.%I '
                   'FOR EACH STATEMENT EXECUTE FUNCTION adr.elem_fmt_trg_truncate()', t);
  END LOOP;
END $$;
