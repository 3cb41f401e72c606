-- Ownership, SECURITY DEFINER and rights. Run last.
--
-- Every procedure in schema zel belongs to zel_owner and runs with its
-- rights (SECURITY DEFINER) and a fixed search_path (temporary objects of the
-- caller come last and cannot shadow anything). Only the group zel_app, of
-- which the client login is a member, may execute them; each of them refuses
-- to work before sp_setapprole has activated the application role in the
-- caller's session. Tables and helpers (schema adr) are not reachable.

SET search_path = adr, ext, pg_catalog;

DO $$
DECLARE
  f record;
BEGIN
  FOR f IN SELECT p.oid::regprocedure AS sig, n.nspname
             FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
            WHERE n.nspname IN ('zel', 'adr') LOOP
    EXECUTE format('ALTER FUNCTION %s OWNER TO zel_owner', f.sig);
    EXECUTE format('REVOKE ALL ON FUNCTION %s FROM PUBLIC', f.sig);
    IF f.nspname = 'zel' THEN
      EXECUTE format('ALTER FUNCTION %s SECURITY DEFINER SET search_path = adr, ext, pg_catalog, pg_temp', f.sig);
      EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO zel_app', f.sig);
    END IF;
  END LOOP;
  FOR f IN SELECT t.oid::regtype AS typ FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace
            WHERE n.nspname IN ('zel', 'adr') AND t.typtype = 'c'
              AND NOT EXISTS (SELECT 1 FROM pg_class c WHERE c.oid = t.typrelid AND c.relkind <> 'c') LOOP
    EXECUTE format('ALTER TYPE %s OWNER TO zel_owner', f.typ);
  END LOOP;
  EXECUTE format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database());
  EXECUTE format('GRANT CONNECT ON DATABASE %I TO zel_app', current_database());
END $$;

ALTER DEFAULT PRIVILEGES FOR ROLE zel_owner REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;
REVOKE ALL ON SCHEMA public FROM PUBLIC;
REVOKE ALL ON SCHEMA adr FROM PUBLIC;
REVOKE ALL ON SCHEMA ext FROM PUBLIC;
GRANT USAGE ON SCHEMA zel TO zel_app;
