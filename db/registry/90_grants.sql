-- Ownership, SECURITY DEFINER and rights (the same for both databases of
-- the system: ../common/grants.sql). Run last. The client login is a member
-- of zel_app; tables and helpers are in schema adr.
\set owner zel_owner
\set app zel_app
\set helpers adr
\ir ../common/grants.sql
