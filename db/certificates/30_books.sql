-- Reference books: certificate and document types, reasons for preliminary
-- registration, real-estate objects and usage goals, notice recipients,
-- categories and issues of registry information.
--
-- Writes need a logged-in operator or administrator; certificate types,
-- categories and the object book are changed by administrators only (the
-- desk offers them to nobody else). Deleting an entry that is still in use
-- is refused with the reason (UpdObj: @id 0, as the desk expects); a key
-- that does not exist is refused, never reported as saved.

SET search_path = spr, ext, pg_catalog;

CREATE TYPE zel.t_typespr AS ("idTypeSpr" integer, "id" integer, "Naim" text);
CREATE TYPE zel.t_naim AS ("id" integer, "naim" text);
CREATE TYPE zel.t_obj AS ("idObj" integer, "Naim" text, "Visible" boolean, "Code" text, "CodeUp" text);
CREATE TYPE zel.t_org AS ("id" integer, "naim" text, "boss" text);
CREATE TYPE zel.t_iar AS (
  "id_iar" integer, "userid" integer, "usernaim" text, "date_iar" date,
  "kategoryid" integer, "kategorynaim" text, "prim" text);

-- The list editor's operation: 1 save, 2 delete.
CREATE FUNCTION spr.edit_op(isedit integer) RETURNS integer
  LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF isedit IS NULL OR isedit NOT IN (1, 2) THEN
    RAISE EXCEPTION 'Неверная операция isEdit %: 1 сохранить, 2 удалить', isedit USING ERRCODE = '22023';
  END IF;
  RETURN isedit;
END $$;

-- A short list (type_spr, type_doc, prichina, org, kategory): saves the
-- entry (id <= 0 or Null: a new one) or deletes it. Returns the key. The
-- table name comes from the procedures below, never from a caller;
-- values are bound.
CREATE FUNCTION spr.save_entry(tbl text, p_id integer, p_naim text, p_extra text, op integer,
    used_by text, what text)
  RETURNS integer
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  k integer := spr.nz_id(p_id);
  in_use boolean;
  n bigint;
BEGIN
  IF op = 2 THEN
    EXECUTE format('SELECT 1 FROM spr.%I WHERE id = $1 FOR UPDATE', tbl) USING k;
    GET DIAGNOSTICS n = ROW_COUNT;
    IF n = 0 THEN
      RAISE EXCEPTION 'Запись % справочника "%" не найдена', p_id, what USING ERRCODE = 'P0002';
    END IF;
    IF used_by IS NOT NULL THEN
      EXECUTE format('SELECT EXISTS (SELECT 1 FROM %s = $1)', used_by) INTO in_use USING k;
      IF in_use THEN
        RAISE EXCEPTION 'Запись справочника "%" используется и не может быть удалена', what USING ERRCODE = '23503';
      END IF;
    END IF;
    EXECUTE format('DELETE FROM spr.%I WHERE id = $1', tbl) USING k;
    RETURN k;
  END IF;
  IF btrim(coalesce(p_naim, '')) = '' THEN
    RAISE EXCEPTION 'Не заполнено наименование' USING ERRCODE = '23502';
  END IF;
  IF k IS NULL THEN
    IF p_extra IS NULL THEN
      EXECUTE format('INSERT INTO spr.%I (naim) VALUES ($1) RETURNING id', tbl) INTO k USING p_naim;
    ELSE
      EXECUTE format('INSERT INTO spr.%I (naim, boss) VALUES ($1, $2) RETURNING id', tbl) INTO k USING p_naim, p_extra;
    END IF;
    RETURN k;
  END IF;
  IF p_extra IS NULL THEN
    EXECUTE format('UPDATE spr.%I SET naim = $1 WHERE id = $2', tbl) USING p_naim, k;
  ELSE
    EXECUTE format('UPDATE spr.%I SET naim = $1, boss = $3 WHERE id = $2', tbl) USING p_naim, k, p_extra;
  END IF;
  GET DIAGNOSTICS n = ROW_COUNT;
  IF n = 0 THEN
    RAISE EXCEPTION 'Запись % справочника "%" не найдена', p_id, what USING ERRCODE = 'P0002';
  END IF;
  RETURN k;
END $$;

------------------------------------------------------------------------------
-- Certificate types
------------------------------------------------------------------------------

CREATE FUNCTION zel.ViewTypeSpr()
  RETURNS SETOF zel.t_typespr
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  PERFORM spr.require_session();
  RETURN QUERY SELECT t.id, t.id, t.naim::text FROM spr.type_spr t ORDER BY t.naim COLLATE spr.ru, t.id;
END $$;

CREATE FUNCTION zel.UpdSpravTypeSpr(id integer DEFAULT NULL, naim text DEFAULT NULL, isedit integer DEFAULT NULL)
  RETURNS SETOF zel.t_id
  LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  PERFORM spr.require_admin('изменять типы справок');
  RETURN QUERY SELECT 0, spr.save_entry('type_spr', UpdSpravTypeSpr.id, spr.txt(UpdSpravTypeSpr.naim, 'Наименование', 500),
                                        NULL, spr.edit_op(isedit), 'spr.spravka WHERE a_typespr', 'Типы справок');
END $$;

------------------------------------------------------------------------------
-- Document types
------------------------------------------------------------------------------

CREATE FUNCTION zel.ViewTypeDoc()
  RETURNS SETOF zel.t_naim
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  PERFORM spr.require_session();
  RETURN QUERY SELECT t.id, t.naim::text FROM spr.type_doc t ORDER BY t.naim COLLATE spr.ru, t.id;
END $$;

CREATE FUNCTION zel.UpdSpravTypeDoc(id integer DEFAULT NULL, naim text DEFAULT NULL, isedit integer DEFAULT NULL)
  RETURNS SETOF zel.t_id
  LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  PERFORM spr.require_writer();
  RETURN QUERY SELECT 0, spr.save_entry('type_doc', UpdSpravTypeDoc.id, spr.txt(UpdSpravTypeDoc.naim, 'Наименование', 500),
                                        NULL, spr.edit_op(isedit), NULL, 'Типы документов');
END $$;

------------------------------------------------------------------------------
-- Reasons for preliminary registration
------------------------------------------------------------------------------

CREATE FUNCTION zel.ViewPrichina()
  RETURNS SETOF zel.t_naim
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  PERFORM spr.require_session();
  RETURN QUERY SELECT t.id, t.naim::text FROM spr.prichina t ORDER BY t.naim COLLATE spr.ru, t.id;
END $$;

-- id_pr 0: a new reason; otherwise its text is replaced.
CREATE FUNCTION zel.AddPrichina(id_pr integer DEFAULT NULL, name_pr text DEFAULT NULL)
  RETURNS SETOF zel.t_id
  LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  PERFORM spr.require_writer();
  RETURN QUERY SELECT 0, spr.save_entry('prichina', id_pr, spr.txt(name_pr, 'Причина', 500), NULL, 1, NULL,
                                        'Причины предварительной регистрации');
END $$;

CREATE FUNCTION zel.DelPrichina(id_pr integer DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  PERFORM spr.require_writer();
  PERFORM spr.save_entry('prichina', id_pr, NULL, NULL, 2, NULL, 'Причины предварительной регистрации');
  RETURN QUERY SELECT 0;
END $$;

------------------------------------------------------------------------------
-- Real-estate objects and usage goals
------------------------------------------------------------------------------

-- isObj true: real-estate objects; false: usage goals; Null: both.
CREATE FUNCTION zel.ViewSprObj(isobj boolean DEFAULT NULL)
  RETURNS SETOF zel.t_obj
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  PERFORM spr.require_session();
  RETURN QUERY SELECT o.id_obj, o.naim::text, o.visible, o.code::text, o.code_up::text
                 FROM spr.obj o WHERE isobj IS NULL OR o.is_obj = isobj
                ORDER BY o.code;
END $$;

-- Saves (isEdit 1; id 0 a new real-estate object at the top of the tree) or
-- deletes (isEdit 0) an entry. @id 0 is the refusal: a name the book
-- already has when saving, an entry that certificates use (or that has
-- entries below it) when deleting.
CREATE FUNCTION zel.UpdObj(id integer DEFAULT NULL, naim text DEFAULT NULL, isedit integer DEFAULT NULL,
    visible boolean DEFAULT NULL)
  RETURNS SETOF zel.t_id
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  k integer := spr.nz_id(UpdObj.id);
  p_naim text;
  cur_is_obj boolean := true;
  cur_code text;
  next_code integer;
BEGIN
  PERFORM spr.require_admin('изменять справочник объектов недвижимости');
  p_naim := btrim(spr.txt(UpdObj.naim, 'Наименование', 250));
  -- one writer of the book at a time (duplicate names, next code)
  PERFORM pg_advisory_xact_lock(hashtextextended('spr.obj', 0));
  IF isedit IS NULL OR isedit NOT IN (0, 1) THEN
    RAISE EXCEPTION 'Неверная операция isEdit %: 1 сохранить, 0 удалить', isedit USING ERRCODE = '22023';
  END IF;
  IF k IS NOT NULL THEN
    SELECT o.is_obj, o.code INTO cur_is_obj, cur_code FROM spr.obj o WHERE o.id_obj = k FOR UPDATE;
    IF NOT FOUND THEN
      RAISE EXCEPTION 'Объект % не найден', UpdObj.id USING ERRCODE = 'P0002';
    END IF;
  END IF;
  IF isedit = 0 THEN
    IF k IS NULL THEN
      RAISE EXCEPTION 'Не указан удаляемый объект' USING ERRCODE = '23502';
    END IF;
    IF EXISTS (SELECT 1 FROM spr.spravka s WHERE s.a_idobject = k OR s.a_idusagegoal = k)
       OR EXISTS (SELECT 1 FROM spr.obj o WHERE o.code_up = cur_code) THEN
      RETURN QUERY SELECT 0, 0;
      RETURN;
    END IF;
    DELETE FROM spr.obj o WHERE o.id_obj = k;
    RETURN QUERY SELECT 0, k;
    RETURN;
  END IF;
  IF p_naim = '' THEN
    RAISE EXCEPTION 'Не заполнено наименование объекта' USING ERRCODE = '23502';
  END IF;
  IF EXISTS (SELECT 1 FROM spr.obj o
              WHERE o.is_obj = cur_is_obj AND lower(btrim(o.naim)) = lower(p_naim)
                AND o.id_obj IS DISTINCT FROM k) THEN
    RETURN QUERY SELECT 0, 0;
    RETURN;
  END IF;
  IF k IS NULL THEN
    SELECT coalesce(max(substring(o.code FROM '^[0-9]+')::integer), 0) + 1 INTO next_code
      FROM spr.obj o WHERE o.code_up = '';
    INSERT INTO spr.obj (naim, visible, is_obj, code, code_up)
    VALUES (p_naim, coalesce(visible, true), true, lpad(next_code::text, 2, '0'), '')
    RETURNING id_obj INTO k;
  ELSE
    UPDATE spr.obj o SET naim = p_naim, visible = coalesce(UpdObj.visible, o.visible) WHERE o.id_obj = k;
  END IF;
  RETURN QUERY SELECT 0, k;
END $$;

------------------------------------------------------------------------------
-- Notice recipients
------------------------------------------------------------------------------

CREATE FUNCTION zel.ViewSprOrg()
  RETURNS SETOF zel.t_org
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  PERFORM spr.require_session();
  RETURN QUERY SELECT o.id, o.naim::text, o.boss::text FROM spr.org o ORDER BY o.naim COLLATE spr.ru, o.id;
END $$;

CREATE FUNCTION zel.UpdOrg(id integer DEFAULT NULL, naim text DEFAULT NULL, boss text DEFAULT NULL,
    isedit integer DEFAULT NULL)
  RETURNS SETOF zel.t_id
  LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  PERFORM spr.require_writer();
  RETURN QUERY SELECT 0, spr.save_entry('org', UpdOrg.id, spr.txt(UpdOrg.naim, 'Название', 250),
                                        spr.txt(UpdOrg.boss, 'Руководитель', 250), spr.edit_op(isedit), NULL, 'Организации');
END $$;

------------------------------------------------------------------------------
-- Categories and issues of registry information
------------------------------------------------------------------------------

CREATE FUNCTION zel.ViewSprKategory()
  RETURNS SETOF zel.t_naim
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  PERFORM spr.require_session();
  RETURN QUERY SELECT t.id, t.naim::text FROM spr.kategory t ORDER BY t.naim COLLATE spr.ru, t.id;
END $$;

CREATE FUNCTION zel.UpdKategory(id integer DEFAULT NULL, naim text DEFAULT NULL, isedit integer DEFAULT NULL)
  RETURNS SETOF zel.t_id
  LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  PERFORM spr.require_admin('изменять категории ИАР');
  RETURN QUERY SELECT 0, spr.save_entry('kategory', UpdKategory.id, spr.txt(UpdKategory.naim, 'Наименование', 250),
                                        NULL, spr.edit_op(isedit), 'spr.iar WHERE kategory_id', 'Категории ИАР');
END $$;

-- Issues of one user (userId > 0) or of all, in a date range (Null bounds
-- open), by date.
CREATE FUNCTION zel.ViewIAR(userid integer DEFAULT NULL, date1 timestamp DEFAULT NULL, date2 timestamp DEFAULT NULL)
  RETURNS SETOF zel.t_iar
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  u integer := spr.nz_id(userid);
  d1 date := spr.nz_ts(date1)::date;
  d2 date := spr.nz_ts(date2)::date;
BEGIN
  PERFORM spr.require_session();
  RETURN QUERY
    SELECT i.id_iar, i.user_id, e.naim::text, i.date_iar, i.kategory_id, k.naim::text, i.prim::text
      FROM spr.iar i
      JOIN spr.employee e ON e.employee_id = i.user_id
      JOIN spr.kategory k ON k.id = i.kategory_id
     WHERE (u IS NULL OR i.user_id = u)
       AND (d1 IS NULL OR i.date_iar >= d1) AND (d2 IS NULL OR i.date_iar <= d2)
     ORDER BY i.date_iar, i.id_iar;
END $$;

CREATE FUNCTION zel.UpdIAR(id integer DEFAULT NULL, userid integer DEFAULT NULL, kategoryid integer DEFAULT NULL,
    date_iar timestamp DEFAULT NULL, prim text DEFAULT NULL, isedit integer DEFAULT NULL)
  RETURNS SETOF zel.t_id
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  k integer := spr.nz_id(UpdIAR.id);
  p_prim text;
  d date := spr.nz_ts(UpdIAR.date_iar)::date;
BEGIN
  PERFORM spr.require_writer();
  p_prim := spr.txt(UpdIAR.prim, 'Примечание', 250);
  IF spr.edit_op(isedit) = 2 THEN
    DELETE FROM spr.iar i WHERE i.id_iar = k;
    IF NOT FOUND THEN
      RAISE EXCEPTION 'Запись ИАР % не найдена', UpdIAR.id USING ERRCODE = 'P0002';
    END IF;
    RETURN QUERY SELECT 0, k;
    RETURN;
  END IF;
  IF d IS NULL OR spr.nz_id(kategoryid) IS NULL THEN
    RAISE EXCEPTION 'Не заполнены категория или дата' USING ERRCODE = '23502';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM spr.employee e WHERE e.employee_id = userid) THEN
    RAISE EXCEPTION 'Пользователь % не найден', userid USING ERRCODE = '23503';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM spr.kategory c WHERE c.id = kategoryid) THEN
    RAISE EXCEPTION 'Категория % не найдена', kategoryid USING ERRCODE = '23503';
  END IF;
  IF k IS NULL THEN
    INSERT INTO spr.iar (user_id, kategory_id, date_iar, prim) VALUES (userid, kategoryid, d, p_prim)
    RETURNING id_iar INTO k;
  ELSE
    UPDATE spr.iar i SET user_id = userid, kategory_id = kategoryid, date_iar = d, prim = p_prim WHERE i.id_iar = k;
    IF NOT FOUND THEN
      RAISE EXCEPTION 'Запись ИАР % не найдена', UpdIAR.id USING ERRCODE = 'P0002';
    END IF;
  END IF;
  RETURN QUERY SELECT 0, k;
END $$;
