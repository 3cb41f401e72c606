-- The addresses the certificate demo is made on, read from a registry
-- database by scripts/cert-db.sh demo (as a superuser), tab-separated:
--   H  full identifier of a house, of its city district (or empty),
--      cadastral number, award date, liquidation date (empty when none)
--   L  full identifier of an old house, of its successor, date of the change
SET search_path = adr, ext, pg_catalog;
SELECT 'H', adr.full_adrid(e.codeup || e.codeadr),
       coalesce((SELECT adr.full_adrid(r.codeup || r.codeadr) FROM adr.elem r
                  WHERE r.id_elemadr = adr.single_rajon(e.id_elemadr) AND r.id_level = 50), ''),
       coalesce(h.kadastr, ''), coalesce(e.date_award::text, ''), coalesce(e.date_likv::text, '')
  FROM adr.elem e LEFT JOIN adr.home h ON h.id_elemadr = e.id_elemadr
 WHERE e.id_level = 80
 ORDER BY e.codeup, e.codeadr;
SELECT 'L', adr.full_adrid(o.codeup || o.codeadr), adr.full_adrid(n.codeup || n.codeadr),
       coalesce(n.date_award, o.date_likv)::text
  FROM adr.elem_link l
  JOIN adr.elem n ON n.id_elemadr = l.id_elemadr AND n.id_level = 80
  JOIN adr.elem o ON o.id_elemadr = l.id_parent
 WHERE coalesce(n.date_award, o.date_likv) IS NOT NULL
 ORDER BY 2, 3;
