-- Ownership, SECURITY DEFINER and rights. Run last.
--
-- Every procedure in schema zel belongs to spr_owner and runs with its
-- rights (SECURITY DEFINER) and a fixed search_path (temporary objects of the
-- caller come last and cannot shadow anything). Only the group spr_app, of
-- which the desk's login is a member, may execute them; each of them refuses
-- to work before sp_setapprole has activated the application role in the
-- caller's session (and without JIT compilation). Tables, helpers (schema spr) and the extensions (schema
-- ext, with the link to the registry) are not reachable.

SET search_path = spr, ext, pg_catalog;

DO $$
DECLARE
  f record;
BEGIN
  FOR f IN SELECT p.oid::regprocedure AS sig, n.nspname
             FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
            WHERE n.nspname IN ('zel', 'spr') LOOP
    EXECUTE format('ALTER FUNCTION %s OWNER TO spr_owner', f.sig);
    EXECUTE format('REVOKE ALL ON FUNCTION %s FROM PUBLIC', f.sig);
    IF f.nspname = 'zel' THEN
      EXECUTE format('ALTER FUNCTION %s SECURITY DEFINER SET search_path = spr, ext, pg_catalog, pg_temp', f.sig);
      -- the lists' plans look costly to the planner (set-returning functions
      -- count 1,000 rows), and compiling them takes seconds, never saves any
      EXECUTE format('ALTER FUNCTION %s SET jit = off', f.sig);
      EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO spr_app', f.sig);
    END IF;
  END LOOP;
  FOR f IN SELECT t.oid::regtype AS typ FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace
            WHERE n.nspname IN ('zel', 'spr') AND t.typtype = 'c'
              AND NOT EXISTS (SELECT 1 FROM pg_class c WHERE c.oid = t.typrelid AND c.relkind <> 'c') LOOP
    EXECUTE format('ALTER TYPE %s OWNER TO spr_owner', f.typ);
  END LOOP;
  EXECUTE format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database());
  EXECUTE format('GRANT CONNECT ON DATABASE %I TO spr_app', current_database());
END $$;

ALTER DEFAULT PRIVILEGES FOR ROLE spr_owner REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;
REVOKE ALL ON SCHEMA public FROM PUBLIC;
REVOKE ALL ON SCHEMA spr FROM PUBLIC;
REVOKE ALL ON SCHEMA ext FROM PUBLIC;
GRANT USAGE ON SCHEMA zel TO spr_app;
-- the owner's functions call dblink (schema ext) with the owner's mapping
GRANT USAGE ON SCHEMA ext TO spr_owner;
