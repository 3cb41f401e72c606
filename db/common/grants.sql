-- Ownership, SECURITY DEFINER and rights of a database of the system. Read
-- last, from its 90_grants.sql, with the psql variables
--   owner    the owner role, app  the group of the programs' logins,
--   helpers  the schema of the tables and helpers.
--
-- Every procedure in schema zel belongs to the owner and runs with its
-- rights (SECURITY DEFINER) and a fixed search_path (temporary objects of the
-- caller come last and cannot shadow anything). Only the group app may
-- execute them; each of them refuses to work before sp_setapprole has
-- activated the application role in the caller's session. Tables, helpers
-- and the extensions (schema ext) are not reachable.

SET zel.grant_owner = :'owner';
SET zel.grant_app = :'app';
SET zel.grant_helpers = :'helpers';
SET search_path = :"helpers", ext, pg_catalog;

DO $$
DECLARE
  owner text := current_setting('zel.grant_owner');
  app text := current_setting('zel.grant_app');
  helpers text := current_setting('zel.grant_helpers');
  f record;
BEGIN
  FOR f IN SELECT p.oid::regprocedure AS sig, n.nspname
             FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
            WHERE n.nspname IN ('zel', helpers) LOOP
    EXECUTE format('ALTER FUNCTION %s OWNER TO %I', f.sig, owner);
    EXECUTE format('REVOKE ALL ON FUNCTION %s FROM PUBLIC', f.sig);
    IF f.nspname = 'zel' THEN
      EXECUTE format('ALTER FUNCTION %s SECURITY DEFINER SET search_path = %I, ext, pg_catalog, pg_temp', f.sig, helpers);
      EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO %I', f.sig, app);
    END IF;
  END LOOP;
  FOR f IN SELECT t.oid::regtype AS typ FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace
            WHERE n.nspname IN ('zel', helpers) AND t.typtype = 'c'
              AND NOT EXISTS (SELECT 1 FROM pg_class c WHERE c.oid = t.typrelid AND c.relkind <> 'c') LOOP
    EXECUTE format('ALTER TYPE %s OWNER TO %I', f.typ, owner);
  END LOOP;
  EXECUTE format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database());
  EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), app);
  EXECUTE format('ALTER DEFAULT PRIVILEGES FOR ROLE %I REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC', owner);
  EXECUTE format('REVOKE ALL ON SCHEMA %I FROM PUBLIC', helpers);
  EXECUTE format('GRANT USAGE ON SCHEMA zel TO %I', app);
END $$;

REVOKE ALL ON SCHEMA public FROM PUBLIC;
REVOKE ALL ON SCHEMA ext FROM PUBLIC;
