-- Included by the formatter tests: pg_temp.part makes one part as the
-- formatter sees it (adr.fmt_elem) from level, name, code, prefix, exchange
-- text, attribute naim/full (naim1 and naim2 derived from naim) and show
-- mode, litera, litera type (library values), building, building type,
-- postal code and concernment.
CREATE FUNCTION pg_temp.part(lv int, naim text, code text, an text, af text, sm int,
    prefix text DEFAULT '', exch text DEFAULT '', lit text DEFAULT NULL, lt int DEFAULT 0,
    bld text DEFAULT NULL, bt int DEFAULT 0, zip text DEFAULT NULL, conc int DEFAULT 0)
  RETURNS adr.fmt_elem LANGUAGE sql AS $$
  SELECT ROW(lv, naim, code, prefix, exch, an, af, an || '-1', an || '-2', sm, lit, lt, bld, bt, zip, conc)::adr.fmt_elem
$$;
