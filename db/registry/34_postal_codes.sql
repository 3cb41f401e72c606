-- The postal code of many houses in one call: the marking tool of the
-- registry browser writes it to every house the clerk marked (hundreds of a
-- long street) in one statement instead of a call per house.
--
-- id_elemadrlist: the houses' ids separated by commas; zipcode: six digits.
-- Every house or none: an id that is no house (or a code that is not six
-- digits) refuses the whole call. RETURN_VALUE: the number of houses written.
CREATE FUNCTION zel.adrUpdHomesZIPCode(id_elemadrlist text DEFAULT NULL, zipcode text DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  p_code text := btrim(zipcode);
  ids integer[];
  not_a_house integer;
  written integer;
BEGIN
  PERFORM adr.require_session();
  IF id_elemadrlist IS NULL OR id_elemadrlist !~ '^\s*[0-9]+(\s*,\s*[0-9]+)*\s*$' THEN
    RAISE EXCEPTION 'house ids expected as numbers separated by commas' USING ERRCODE = '22023';
  END IF;
  IF p_code IS NULL OR p_code !~ '^[0-9]{6}$' THEN
    RAISE EXCEPTION 'a postal code has six digits, not "%"', zipcode USING ERRCODE = '22023';
  END IF;
  -- in the order of the ids, so that two clerks writing overlapping sets wait
  -- for each other instead of locking each other out
  ids := ARRAY(SELECT DISTINCT btrim(x)::integer FROM unnest(string_to_array(id_elemadrlist, ',')) x ORDER BY 1);
  SELECT u.id INTO not_a_house FROM unnest(ids) u(id) LEFT JOIN adr.elem e ON e.id_elemadr = u.id
   WHERE e.id_level IS DISTINCT FROM 80 LIMIT 1;
  IF FOUND THEN
    PERFORM adr.require_level(not_a_house, 80);
  END IF;
  INSERT INTO adr.home AS h (id_elemadr, zipcode)
  SELECT u.id, p_code FROM unnest(ids) u(id)
  ON CONFLICT ON CONSTRAINT home_pkey DO UPDATE SET zipcode = excluded.zipcode;
  GET DIAGNOSTICS written = ROW_COUNT;
  RETURN QUERY SELECT written;
END $$;
