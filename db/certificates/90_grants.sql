-- Ownership, SECURITY DEFINER and rights (the same for both databases of
-- the system: ../common/grants.sql). Run last. The desk's login is a member
-- of spr_app; tables and helpers are in schema spr, the link to the registry
-- in schema ext.
\set owner spr_owner
\set app spr_app
\set helpers spr
\ir ../common/grants.sql

-- The lists' plans look costly to the planner (set-returning functions count
-- 1,000 rows), and compiling them takes seconds, never saves any.
DO $$
DECLARE
  f record;
BEGIN
  FOR f IN SELECT p.oid::regprocedure AS sig FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
            WHERE n.nspname = 'zel' LOOP
    EXECUTE format('ALTER FUNCTION %s SET jit = off', f.sig);
  END LOOP;
END $$;

-- the owner's functions call dblink (schema ext) with the owner's mapping
GRANT USAGE ON SCHEMA ext TO spr_owner;
