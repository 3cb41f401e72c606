-- Roles of a database of the system (cluster-wide; idempotent). Run by the
-- database scripts (scripts/db-common.sh, load_roles) with the psql variables
--   owner     owns the schemas, tables and procedures (no login)
--   app       group of the programs' logins: may connect and execute the
--             procedures, nothing else (no login)
--   login     name of the programs' login
--   verifier  SCRAM-SHA-256 verifier of its password (the password itself
--             never reaches the server or this file)

SELECT format('CREATE ROLE %I NOLOGIN', :'owner')
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'owner') \gexec
SELECT format('CREATE ROLE %I NOLOGIN', :'app')
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'app') \gexec
-- the owner reads its sessions' start times (application role check)
SELECT format('GRANT pg_read_all_stats TO %I', :'owner') \gexec

SELECT format('CREATE ROLE %I LOGIN', :'login')
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'login') \gexec
SELECT format('ALTER ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE INHERIT PASSWORD %L', :'login', :'verifier') \gexec
SELECT format('GRANT %I TO %I', :'app', :'login') \gexec
SELECT format('ALTER ROLE %I SET search_path = zel', :'login') \gexec
