-- Roles of the registry (cluster-wide; idempotent). Run by
-- scripts/registry-db.sh with the psql variables
--   login     name of the client login (default zelClient)
--   verifier  SCRAM-SHA-256 verifier of its password (the password itself
--             never reaches the server or this file)
--
--   zel_owner  owns the schemas, tables and procedures (no login)
--   zel_app    group of the client logins: may connect and execute the
--              procedures, nothing else (no login)

SELECT 'CREATE ROLE zel_owner NOLOGIN'
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'zel_owner') \gexec
SELECT 'CREATE ROLE zel_app NOLOGIN'
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'zel_app') \gexec
-- the owner reads its sessions' start times (application role check)
GRANT pg_read_all_stats TO zel_owner;

SELECT format('CREATE ROLE %I LOGIN', :'login')
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'login') \gexec
SELECT format('ALTER ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE INHERIT PASSWORD %L', :'login', :'verifier') \gexec
SELECT format('GRANT zel_app TO %I', :'login') \gexec
SELECT format('ALTER ROLE %I SET search_path = zel', :'login') \gexec
