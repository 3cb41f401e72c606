-- The registry behind the certificate database. The link is the foreign
-- server "registry" (dblink) with a user mapping for the owner of the
-- procedures: a dedicated registry login whose only rights are the reads of
-- schema spr_link in the registry database (registry_link.sql). Its
-- password is kept by the server in the user mapping; scripts/cert-db.sh
-- link defines both. The desk's @vcZELConnStr is accepted and ignored.
--
-- One session keeps one connection to the registry (opened on first use,
-- opened again once when it was lost). Each function sends a whole list in
-- one statement: the request is the hexadecimal UTF-8 bytes of a JSON
-- object, quoted as a literal, so nothing the desk sends becomes SQL text.

SET search_path = spr, ext, pg_catalog;

CREATE FUNCTION spr.link_request(payload jsonb) RETURNS text
  LANGUAGE sql IMMUTABLE
  RETURN format('%L', encode(convert_to(payload::text, 'UTF8'), 'hex'));

-- Opens the session's connection to the registry when it has none.
CREATE FUNCTION spr.link_open(reopen boolean) RETURNS void
  LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  IF 'spr_registry' = ANY (coalesce(ext.dblink_get_connections(), '{}')) THEN
    IF NOT reopen THEN RETURN; END IF;
    PERFORM ext.dblink_disconnect('spr_registry');
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_foreign_server WHERE srvname = 'registry') THEN
    RAISE EXCEPTION 'Связь с адресным реестром не настроена (scripts/cert-db.sh link)' USING ERRCODE = '08001';
  END IF;
  BEGIN
    PERFORM ext.dblink_connect('spr_registry', 'registry');
  EXCEPTION WHEN OTHERS THEN
    RAISE EXCEPTION 'Нет связи с адресным реестром: %', SQLERRM USING ERRCODE = '08001';
  END;
END $$;

-- Runs a statement on the registry that returns (integer, text) rows.
CREATE FUNCTION spr.link_rows(stmt text) RETURNS TABLE (n integer, t text)
  LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  PERFORM spr.link_open(false);
  BEGIN
    RETURN QUERY SELECT r.n, r.t FROM ext.dblink('spr_registry', stmt) AS r(n integer, t text);
  EXCEPTION WHEN connection_exception THEN
    PERFORM spr.link_open(true);
    RETURN QUERY SELECT r.n, r.t FROM ext.dblink('spr_registry', stmt) AS r(n integer, t text);
  END;
END $$;

-- The version of the registry's formatter data (see registry_link.sql).
CREATE FUNCTION spr.registry_version() RETURNS text
  LANGUAGE sql VOLATILE
  RETURN (SELECT r.t FROM spr.link_rows('SELECT n, version FROM spr_link.version()') r);

-- Fetches the texts of identifiers (distinct, none blank) made by the
-- registry's formatter with a template and separator (format type 1, full)
-- in one call and keeps them in spr.adr_text stamped with the registry's
-- version v. Texts made at an older version are never read again (they are
-- fetched anew): when the list holds one, the registry has changed since,
-- and every text older than v is dropped, whatever its template (rows that
-- another session holds are left to it). So the kept texts are those of the
-- identifiers listed since the registry last changed.
CREATE FUNCTION spr.adr_text_fetch(missing text[], tmpl text, sep text, v text) RETURNS void
  LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  IF cardinality(missing) IS NULL OR cardinality(missing) = 0 THEN RETURN; END IF;
  IF EXISTS (SELECT 1 FROM spr.adr_text c
              WHERE c.tmpl = adr_text_fetch.tmpl AND c.sep = adr_text_fetch.sep AND c.adrcode = ANY (missing)) THEN
    DELETE FROM spr.adr_text
     WHERE ctid = ANY (ARRAY(SELECT c.ctid FROM spr.adr_text c
                              WHERE c.version <> v
                                AND (split_part(c.version, ':', 1) <> split_part(v, ':', 1)
                                     OR split_part(c.version, ':', 2)::numeric < split_part(v, ':', 2)::numeric)
                                FOR UPDATE SKIP LOCKED));
  END IF;
  INSERT INTO spr.adr_text AS c (adrcode, tmpl, sep, adrstr, version)
    SELECT u.adrcode, tmpl, sep, coalesce(r.t, ''), v
      FROM spr.link_rows('SELECT n, adrstr FROM spr_link.format('
             || spr.link_request(jsonb_build_object('t', tmpl, 's', sep, 'f', 1, 'a', to_jsonb(missing))) || ')') r
      JOIN unnest(missing) WITH ORDINALITY u(adrcode, n) ON u.n = r.n
     ORDER BY u.adrcode
    ON CONFLICT ON CONSTRAINT adr_text_pkey DO UPDATE SET adrstr = excluded.adrstr, version = excluded.version;
END $$;

-- Address texts of identifiers made by the registry's formatter with a
-- template and separator, one row per distinct identifier: those made at
-- the registry's present version come from spr.adr_text, the others are
-- fetched (spr.adr_text_fetch). Long lists join spr.adr_text themselves
-- (zel.ViewSprav).
CREATE FUNCTION spr.registry_format(ids text[], tmpl text, sep text) RETURNS TABLE (adrcode text, adrstr text)
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  v text;
  asked text[];
BEGIN
  IF cardinality(ids) IS NULL OR cardinality(ids) = 0 THEN RETURN; END IF;
  asked := ARRAY(SELECT DISTINCT i FROM unnest(ids) i WHERE btrim(coalesce(i, '')) <> '' AND length(i) <= 100);
  v := spr.registry_version();
  PERFORM spr.adr_text_fetch(ARRAY(SELECT i FROM unnest(asked) i
                                    WHERE NOT EXISTS (SELECT 1 FROM spr.adr_text c
                                                       WHERE c.tmpl = registry_format.tmpl AND c.sep = registry_format.sep
                                                         AND c.adrcode = i AND c.version = v)),
                             tmpl, sep, v);
  RETURN QUERY SELECT c.adrcode::text, c.adrstr FROM unnest(asked) i
                 JOIN spr.adr_text c ON c.tmpl = registry_format.tmpl AND c.sep = registry_format.sep AND c.adrcode = i;
END $$;

-- The addresses in the registry history of each identifier (the address
-- itself included) as (identifier, identifier of the address in the
-- history) pairs; the second is the registry element's code chain and "i",
-- enough for its key (spr.adr_key).
CREATE FUNCTION spr.registry_history(ids text[]) RETURNS TABLE (adrcode text, adrid text)
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  a text[] := ARRAY(SELECT DISTINCT i FROM unnest(ids) i WHERE btrim(coalesce(i, '')) <> '');
BEGIN
  IF cardinality(a) = 0 THEN RETURN; END IF;
  RETURN QUERY
    SELECT u.adrcode, r.t
      FROM spr.link_rows('SELECT n, adrid FROM spr_link.history('
                         || spr.link_request(jsonb_build_object('a', to_jsonb(a))) || ')') r
      JOIN unnest(a) WITH ORDINALITY u(adrcode, n) ON u.n = r.n;
END $$;
