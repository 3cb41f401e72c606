-- Locks the maintenance forms take inside their transactions.
--
-- An editor opened minutes ago must not overwrite a colleague's change made
-- since: before it writes, the form locks the element's row (held until its
-- transaction ends), reads the element again and compares it with what the
-- editor showed. A colleague saving the same element meanwhile waits for the
-- lock, and then finds the changed element.

SET search_path = adr, ext, pg_catalog;

CREATE FUNCTION zel.adrLockElemAdr(id_elemadr integer DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  p_id integer := id_elemadr;
BEGIN
  PERFORM adr.require_session();
  PERFORM 1 FROM adr.elem e WHERE e.id_elemadr = p_id FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'element % does not exist', p_id USING ERRCODE = '23503';
  END IF;
  RETURN QUERY SELECT 0;
END $$;
