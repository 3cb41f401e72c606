-- Roles of the certificate database (cluster-wide; idempotent). Run by
-- scripts/cert-db.sh with the psql variables
--   login     name of the desk's login (default TVKUser)
--   verifier  SCRAM-SHA-256 verifier of its password (the password itself
--             never reaches the server or this file)
--
--   spr_owner  owns the schemas, tables and procedures (no login)
--   spr_app    group of the desk's logins: may connect and execute the
--              procedures, nothing else (no login)

SELECT 'CREATE ROLE spr_owner NOLOGIN'
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'spr_owner') \gexec
SELECT 'CREATE ROLE spr_app NOLOGIN'
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'spr_app') \gexec
-- the owner reads its sessions' start times (application role check)
GRANT pg_read_all_stats TO spr_owner;

SELECT format('CREATE ROLE %I LOGIN', :'login')
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'login') \gexec
SELECT format('ALTER ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE INHERIT PASSWORD %L', :'login', :'verifier') \gexec
SELECT format('GRANT spr_app TO %I', :'login') \gexec
SELECT format('ALTER ROLE %I SET search_path = zel', :'login') \gexec
