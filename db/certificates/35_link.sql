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

-- Address texts of identifiers made by the registry's formatter with a
-- template and separator (format type 1, full), one row per distinct
-- identifier.
CREATE FUNCTION spr.registry_format(ids text[], tmpl text, sep text) RETURNS TABLE (adrcode text, adrstr text)
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  a text[] := ARRAY(SELECT DISTINCT i FROM unnest(ids) i WHERE btrim(coalesce(i, '')) <> '');
BEGIN
  IF cardinality(a) = 0 THEN RETURN; END IF;
  RETURN QUERY
    SELECT a[r.n], r.t
      FROM spr.link_rows('SELECT n, adrstr FROM spr_link.format('
                         || spr.link_request(jsonb_build_object('t', tmpl, 's', sep, 'f', 1, 'a', to_jsonb(a))) || ')') r;
END $$;

-- The full identifiers of every address in the registry history of each
-- identifier (the address itself included), as (identifier, history) pairs.
CREATE FUNCTION spr.registry_history(ids text[]) RETURNS TABLE (adrcode text, full_adrid text)
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  a text[] := ARRAY(SELECT DISTINCT i FROM unnest(ids) i WHERE btrim(coalesce(i, '')) <> '');
BEGIN
  IF cardinality(a) = 0 THEN RETURN; END IF;
  RETURN QUERY
    SELECT a[r.n], r.t
      FROM spr.link_rows('SELECT n, full_adrid FROM spr_link.history('
                         || spr.link_request(jsonb_build_object('a', to_jsonb(a))) || ')') r;
END $$;
