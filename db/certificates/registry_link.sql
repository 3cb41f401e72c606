-- The reads the certificate database makes in the registry database, loaded
-- into the REGISTRY database by scripts/cert-db.sh link. Schema spr_link,
-- owned by the registry's owner; its functions run with the owner's rights
-- and a fixed search_path; only the link login (psql variable reader) may
-- connect and execute them: it has no other right in the registry.
--
-- A request travels as one text: the hexadecimal UTF-8 bytes of a JSON
-- object, so the statement the certificate database sends holds nothing but
-- the fixed text and hexadecimal digits. Every function answers a whole list
-- in one call.

SET search_path = adr, ext, pg_catalog;

DROP SCHEMA IF EXISTS spr_link CASCADE;
CREATE SCHEMA spr_link AUTHORIZATION zel_owner;

CREATE FUNCTION spr_link.request(req text) RETURNS jsonb
  LANGUAGE sql IMMUTABLE
  RETURN convert_from(decode(req, 'hex'), 'UTF8')::jsonb;

-- Formatted texts of identifiers: {"t": template, "s": separator,
-- "f": format type (0 default, 1 full), "a": [identifiers]}. Row n is the
-- n-th identifier; the text is the registry formatter's for the identifier
-- alone (no external string), as adrGetFastAddress2 builds it.
CREATE FUNCTION spr_link.format(req text) RETURNS TABLE (n integer, adrstr text)
  LANGUAGE plpgsql STABLE
  SET plan_cache_mode = force_generic_plan AS $$
DECLARE
  j jsonb := spr_link.request(req);
  tmpl text := left(j->>'t', 128);
  sep text := left(j->>'s', 10);
  ft integer := coalesce((j->>'f')::integer, 1);
BEGIN
  RETURN QUERY
    SELECT x.n::integer,
           adr.format_address(tmpl, sep, ft,
             (SELECT coalesce(array_agg(e.fmt), '{}') FROM adr.elem_fmt e WHERE e.chain = ANY (adr.adrid_chains(c.codes)))
             || CASE WHEN c.codes[9] IS NULL THEN '{}'::adr.fmt_elem[]
                     ELSE ARRAY[ROW(90, ltrim(substr(c.codes[9], 2, 5), '0'), c.codes[9], NULL, NULL,
                                    NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)::adr.fmt_elem] END)
      FROM jsonb_array_elements_text(j->'a') WITH ORDINALITY x(a, n)
      CROSS JOIN LATERAL (SELECT adr.adrid_code_array(left(x.a, 100)) AS codes) c;
END $$;

-- Version of the formatter's data: the certificate database keeps the texts
-- it fetched with the version they were made at and fetches again what is
-- older. Every statement that writes the formatter's parts
-- (adr.elem_fmt) adds one to the counter of its server process; the
-- version is the sum of the counters visible to the reader, so it grows
-- with every commit that changed a part (a text is never stamped with a
-- version newer than its data), and writers never wait for each other (each
-- process has its own row). The epoch tells a new link from an old one.
CREATE TABLE spr_link.epoch (one boolean PRIMARY KEY DEFAULT true CHECK (one), epoch text NOT NULL);
INSERT INTO spr_link.epoch (epoch) VALUES (encode(ext.gen_random_bytes(8), 'hex'));
CREATE TABLE spr_link.fmt_change (pid integer PRIMARY KEY, n bigint NOT NULL);

CREATE FUNCTION spr_link.count_change() RETURNS trigger
  LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO spr_link.fmt_change AS c (pid, n) VALUES (pg_backend_pid(), 1)
  ON CONFLICT (pid) DO UPDATE SET n = c.n + 1;
  RETURN NULL;
END $$;
CREATE TRIGGER spr_link_fmt_change AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON adr.elem_fmt
  FOR EACH STATEMENT EXECUTE FUNCTION spr_link.count_change();

CREATE FUNCTION spr_link.version() RETURNS TABLE (n integer, version text)
  LANGUAGE sql STABLE AS $$
  SELECT 0, (SELECT epoch FROM spr_link.epoch) || ':' || (SELECT coalesce(sum(c.n), 0) FROM spr_link.fmt_change c)
$$;

-- The history of identifiers: {"a": [identifiers]}. For the n-th, every
-- element linked to its deepest registry element (found by its code chain
-- among the formatter's parts) through renamings, readdressings, unions,
-- separations and moves, the element itself included, as the identifier of
-- its codes (its code chain and "i": the certificate database keys
-- addresses without the district and the service characters). One query
-- for the whole list.
CREATE FUNCTION spr_link.history(req text) RETURNS TABLE (n integer, adrid text)
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  j jsonb := spr_link.request(req);
BEGIN
  RETURN QUERY
    WITH RECURSIVE asked AS (
      SELECT x.n::integer AS n, adr.adrid_chains(adr.adrid_code_array(left(x.a, 100))) AS chains
        FROM jsonb_array_elements_text(j->'a') WITH ORDINALITY x(a, n)
    ),
    roots AS (                 -- the deepest element (a district only when nothing else)
      SELECT DISTINCT ON (q.n) q.n, e.id_elemadr AS id
        FROM asked q JOIN adr.elem_fmt e ON e.chain = ANY (q.chains)
       ORDER BY q.n, (e.id_level = 50), e.id_level DESC
    ),
    comp(n, id) AS (
      SELECT r.n, r.id FROM roots r
      UNION
      SELECT c.n, CASE WHEN l.id_elemadr = c.id THEN l.id_parent ELSE l.id_elemadr END
        FROM comp c JOIN adr.elem_link l ON l.id_elemadr = c.id OR l.id_parent = c.id
    )
    SELECT c.n, e.chain || 'i'
      FROM comp c JOIN adr.elem_fmt e ON e.id_elemadr = c.id;
END $$;

-- The registry's reading of identifiers as code arrays (the certificate
-- database's tests compare their own reading with it): {"a": [texts]}.
CREATE FUNCTION spr_link.code_arrays(req text) RETURNS TABLE (n integer, codes text[])
  LANGUAGE sql STABLE AS $$
  SELECT x.n::integer, adr.adrid_code_array(x.a)
    FROM jsonb_array_elements_text(spr_link.request(req)->'a') WITH ORDINALITY x(a, n)
$$;

DO $$
DECLARE
  f record;
BEGIN
  FOR f IN SELECT p.oid::regprocedure AS sig FROM pg_proc p JOIN pg_namespace s ON s.oid = p.pronamespace
            WHERE s.nspname = 'spr_link' LOOP
    EXECUTE format('ALTER FUNCTION %s OWNER TO zel_owner', f.sig);
    EXECUTE format('REVOKE ALL ON FUNCTION %s FROM PUBLIC', f.sig);
    EXECUTE format('ALTER FUNCTION %s SECURITY DEFINER SET search_path = adr, ext, pg_catalog, pg_temp', f.sig);
    IF f.sig::text <> 'spr_link.count_change()' THEN
      EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO %I', f.sig, current_setting('spr.link_reader'));
    END IF;
  END LOOP;
  ALTER TABLE spr_link.epoch OWNER TO zel_owner;
  ALTER TABLE spr_link.fmt_change OWNER TO zel_owner;
  EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), current_setting('spr.link_reader'));
  EXECUTE format('GRANT USAGE ON SCHEMA spr_link TO %I', current_setting('spr.link_reader'));
END $$;
