-- One certificate: its number, reading, saving with the annulment of the
-- older certificates of its address, status, state, deletion, documents.

SET search_path = spr, ext, pg_catalog;

-- The 37 values of InsertSprav / UpdateSprav as sent.
CREATE TYPE spr.spravka_in AS (
  a_id integer, regn text, dreg text, typespr integer, typereg integer, income text, a_incomedate text,
  a_whomto text, a_adrcode text, a_adrstr text, a_idobject integer, a_raionadm integer, a_raifact text,
  a_kvart text, a_reason text, a_speccond text, a_idoperator integer, a_finished integer, a_whotype integer,
  a_image bytea, a_come text, a_went text, a_payed integer, a_paydate text, a_prevadr text, a_note text,
  a_prim text, a_kadastr text, a_prevadrcode text, a_raionadmcode text, annul integer, a_prevadrdate timestamp,
  adrstr text, a_adrdate timestamp, a_numschet text, a_dateschet timestamp, a_idusagegoal integer);

CREATE TYPE zel.t_saved AS ("RETURN_VALUE" integer, "a_id" integer, "Annulled" integer);
CREATE TYPE zel.t_regn AS ("RETURN_VALUE" integer, "regN" integer);
CREATE TYPE zel.t_spravka AS (
  "a_id" integer, "a_regid" integer, "a_datereg" date, "a_typespr" integer, "a_typereg" integer,
  "a_income" text, "a_incomedate" date, "a_whomto" text, "a_adrcode" text, "a_adrstr" text,
  "a_idobject" integer, "a_object" text, "a_raionadm" integer, "a_raifact" text, "a_kvart" text,
  "a_reason" text, "a_speccond" text, "a_idoperator" integer, "a_finished" integer, "a_whotype" integer,
  "a_image" bytea, "a_come" date, "a_went" date, "a_payed" integer, "a_paydate" date, "a_prevadr" text,
  "a_note" text, "a_prim" text, "a_kadastr" text, "a_prevadrcode" text, "a_raionadmcode" text,
  "annul" integer, "a_prevadrdate" timestamp, "a_adrdate" timestamp, "a_numschet" text,
  "a_dateschet" timestamp, "a_idUsageGoal" integer, "a_UsageGoal" text);
CREATE TYPE zel.t_found_id AS ("RETURN_VALUE" integer, "a_id" integer);
CREATE TYPE zel.t_spravadr AS (
  "a_id" integer, "Annul" integer, "a_regid" integer, "a_whomto" text, "a_adrstr" text,
  "a_finished" boolean, "a_datereg" date, "TypeRegName" text, "AnnulName" text);
CREATE TYPE zel.t_checkhome AS ("a_regid" integer, "a_id" integer, "Address" text);
CREATE TYPE zel.t_document AS ("id_Document" integer, "DocName" text, "Icon" bytea, "Doc" bytea);
CREATE TYPE zel.t_docsaved AS ("RETURN_VALUE" integer, "id_Document" integer);

-- Texts of the value sets.
CREATE FUNCTION spr.typereg_name(t integer) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN CASE t WHEN 0 THEN 'предварительная' WHEN 1 THEN 'постоянная' ELSE '' END;
CREATE FUNCTION spr.whotype_name(t integer) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN CASE t WHEN 0 THEN 'юридическое лицо' WHEN 1 THEN 'физическое лицо' WHEN 2 THEN 'ПБОЮЛ' ELSE '' END;
CREATE FUNCTION spr.annul_name(t integer) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN CASE t WHEN 0 THEN 'Действующая' WHEN 1 THEN 'Аннулирована' WHEN 2 THEN 'Потеряла актуальность' ELSE '' END;

-- Largest scheme picture and document (bytes).
CREATE FUNCTION spr.max_image() RETURNS integer LANGUAGE sql IMMUTABLE RETURN 20 * 1024 * 1024;
CREATE FUNCTION spr.max_document() RETURNS integer LANGUAGE sql IMMUTABLE RETURN 50 * 1024 * 1024;

-- A value of a value set, or the refusal.
CREATE FUNCTION spr.in_range(v integer, lo integer, hi integer, dflt integer, what text) RETURNS smallint
  LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF v IS NULL THEN RETURN dflt; END IF;
  IF v NOT BETWEEN lo AND hi THEN
    RAISE EXCEPTION 'Неверное значение % поля "%" (допустимо от % до %)', v, what, lo, hi USING ERRCODE = '22023';
  END IF;
  RETURN v;
END $$;

-- A referenced row must exist (0 and Null: none).
CREATE FUNCTION spr.check_ref(k integer, tbl regclass, col text, what text) RETURNS integer
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  ok boolean;
BEGIN
  IF spr.nz_id(k) IS NULL THEN RETURN NULL; END IF;
  EXECUTE format('SELECT EXISTS (SELECT 1 FROM %s WHERE %I = $1)', tbl, col) INTO ok USING k;
  IF NOT ok THEN
    RAISE EXCEPTION '% с ключом % не найден(а)', what, k USING ERRCODE = '23503';
  END IF;
  RETURN k;
END $$;

-- The certificate row for a key, locked; refused when there is none.
CREATE FUNCTION spr.lock_spravka(k integer) RETURNS spr.spravka
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  s spr.spravka;
BEGIN
  SELECT * INTO s FROM spr.spravka x WHERE x.a_id = k FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Справка с ключом % не найдена', k USING ERRCODE = 'P0002';
  END IF;
  RETURN s;
END $$;

-- Order of certificates in time: registration date (the day it was
-- entered when it has none), then number.
CREATE FUNCTION spr.age(s spr.spravka) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN to_char(coalesce(s.a_datereg, (s.created_at AT TIME ZONE 'UTC')::date), 'YYYYMMDD') || lpad(s.a_regid::text, 10, '0');

-- Annuls the older certificates in force of an address: those whose key is
-- the certificate's own or one of its history (keys), never the
-- certificate itself nor newer ones. Returns how many were annulled. The
-- caller holds the locks of these keys.
CREATE FUNCTION spr.annul_older(s spr.spravka, keys text[]) RETURNS integer
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  n integer;
BEGIN
  IF s.annul <> 0 OR s.adr_key = '' THEN RETURN 0; END IF;
  UPDATE spr.spravka o SET annul = 1
   WHERE o.adr_key = ANY (keys) AND o.annul = 0 AND o.a_id <> s.a_id
     AND spr.age(o) < spr.age(s);
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END $$;

-- Saves a certificate (insert, or update of the row r.a_id), in one
-- transaction with the annulment of the older certificates of its address
-- and of every address of its history (r.adrstr: identifiers separated by
-- ","), serialised per address. Number, dates, sizes and references are
-- checked; the issue date is kept only for an issued certificate, the
-- payment date only for a paid one.
CREATE FUNCTION spr.save_spravka(is_insert boolean, r spr.spravka_in) RETURNS SETOF zel.t_saved
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  s spr.spravka;
  keys text[];
  n integer;
BEGIN
  PERFORM spr.require_writer();
  IF NOT is_insert THEN
    s := spr.lock_spravka(r.a_id);
  END IF;
  s.a_regid := spr.regno(r.regn);
  s.a_datereg := spr.date_text(r.dreg, 'Дата регистрации');
  s.a_typespr := spr.check_ref(r.typespr, 'spr.type_spr', 'id', 'Тип справки');
  s.a_typereg := spr.in_range(r.typereg, -1, 1, -1, 'Тип регистрации');
  s.a_income := spr.txt(r.income, 'На исходящий', 15);
  s.a_incomedate := spr.date_text(r.a_incomedate, 'Дата исходящего');
  s.a_whomto := spr.txt(r.a_whomto, 'Кому выдана', 200);
  s.a_adrcode := btrim(spr.txt(r.a_adrcode, 'Адресный идентификатор', 100));
  s.adr_key := spr.adr_key(s.a_adrcode);
  s.a_adrstr := spr.txt(r.a_adrstr, 'Адрес', 500);
  s.a_idobject := spr.check_ref(r.a_idobject, 'spr.obj', 'id_obj', 'Объект недвижимости');
  s.a_raionadm := r.a_raionadm;
  s.a_raifact := btrim(spr.txt(r.a_raifact, 'Район фактического размещения', 100));
  s.a_kvart := spr.txt(r.a_kvart, 'Квартал', 10);
  s.a_reason := spr.txt(r.a_reason, 'Основание для регистрации', 750);
  s.a_speccond := spr.txt(r.a_speccond, 'Причина предварительной регистрации', 150);
  s.a_idoperator := spr.check_ref(r.a_idoperator, 'spr.employee', 'employee_id', 'Исполнитель');
  s.a_finished := spr.flag(r.a_finished);
  s.a_whotype := spr.in_range(r.a_whotype, -1, 2, -1, 'Заявитель');
  s.a_come := spr.date_text(r.a_come, 'Дата поступления документов');
  s.a_went := CASE WHEN s.a_finished THEN spr.date_text(r.a_went, 'Дата выдачи') END;
  s.a_payed := spr.flag(r.a_payed);
  s.a_paydate := CASE WHEN s.a_payed THEN spr.date_text(r.a_paydate, 'Дата оплаты') END;
  s.a_prevadr := spr.txt(r.a_prevadr, 'Предыдущий адрес', 300);
  s.a_note := spr.txt(r.a_note, 'Примечание', 500);
  s.a_prim := spr.txt(r.a_prim, 'Примечание', 500);
  s.a_kadastr := spr.txt(r.a_kadastr, 'Кадастровый номер', 50);
  s.a_prevadrcode := btrim(spr.txt(r.a_prevadrcode, 'Идентификатор предыдущего адреса', 100));
  s.a_raionadmcode := nullif(btrim(spr.txt(r.a_raionadmcode, 'Район административного подчинения', 100)), '');
  s.rajon_key := spr.rajon_key(s.a_raionadmcode);
  s.annul := spr.in_range(r.annul, 0, 2, 0, 'Текущее состояние справки');
  s.a_prevadrdate := spr.nz_ts(r.a_prevadrdate);
  s.a_adrdate := spr.nz_ts(r.a_adrdate);
  s.a_numschet := spr.txt(r.a_numschet, 'Номер счёта', 50);
  s.a_dateschet := spr.nz_ts(r.a_dateschet);
  s.a_idusagegoal := spr.check_ref(r.a_idusagegoal, 'spr.obj', 'id_obj', 'Целевое назначение');
  IF octet_length(r.a_image) > spr.max_image() THEN
    RAISE EXCEPTION 'Рисунок схемы больше % МБ', spr.max_image() / 1048576 USING ERRCODE = '54000';
  END IF;

  keys := s.adr_key || spr.key_list(spr.txt(r.adrstr, 'История адреса', 100000), ',', false);
  PERFORM spr.lock_addresses(keys);
  BEGIN
    IF is_insert THEN
      s.a_id := nextval(pg_get_serial_sequence('spr.spravka', 'a_id'));
      s.created_at := now();
      INSERT INTO spr.spravka VALUES (s.*);
    ELSE
      UPDATE spr.spravka x SET
        a_regid = s.a_regid, a_datereg = s.a_datereg, a_typespr = s.a_typespr, a_typereg = s.a_typereg,
        a_income = s.a_income, a_incomedate = s.a_incomedate, a_whomto = s.a_whomto, a_adrcode = s.a_adrcode,
        adr_key = s.adr_key, a_adrstr = s.a_adrstr, a_idobject = s.a_idobject, a_raionadm = s.a_raionadm,
        a_raifact = s.a_raifact, a_kvart = s.a_kvart, a_reason = s.a_reason, a_speccond = s.a_speccond,
        a_idoperator = s.a_idoperator, a_finished = s.a_finished, a_whotype = s.a_whotype, a_come = s.a_come,
        a_went = s.a_went, a_payed = s.a_payed, a_paydate = s.a_paydate, a_prevadr = s.a_prevadr,
        a_note = s.a_note, a_prim = s.a_prim, a_kadastr = s.a_kadastr, a_prevadrcode = s.a_prevadrcode,
        a_raionadmcode = s.a_raionadmcode, rajon_key = s.rajon_key, annul = s.annul,
        a_prevadrdate = s.a_prevadrdate, a_adrdate = s.a_adrdate, a_numschet = s.a_numschet,
        a_dateschet = s.a_dateschet, a_idusagegoal = s.a_idusagegoal
       WHERE x.a_id = s.a_id;
    END IF;
  EXCEPTION WHEN unique_violation THEN
    RAISE EXCEPTION 'Справка с регистрационным номером % уже есть', s.a_regid USING ERRCODE = '23505';
  END;
  IF r.a_image IS NULL OR octet_length(r.a_image) = 0 THEN
    DELETE FROM spr.spravka_image i WHERE i.a_id = s.a_id;
  ELSE
    INSERT INTO spr.spravka_image (a_id, a_image) VALUES (s.a_id, r.a_image)
    ON CONFLICT (a_id) DO UPDATE SET a_image = excluded.a_image;
  END IF;
  n := spr.annul_older(s, keys);
  RETURN QUERY SELECT 0, s.a_id, n;
END $$;

------------------------------------------------------------------------------
-- Procedures of one certificate
------------------------------------------------------------------------------

-- The registration number to propose: the highest one used plus one. Only a
-- proposal: the unique number decides between two clerks saving at once.
CREATE FUNCTION zel.DetermineSprRegID(regn integer DEFAULT NULL)
  RETURNS SETOF zel.t_regn
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  PERFORM spr.require_session();
  RETURN QUERY SELECT 0, coalesce(max(s.a_regid), 0) + 1 FROM spr.spravka s;
END $$;

-- One certificate with all its columns (no row: not found).
CREATE FUNCTION zel.GetSpravka(a_id integer DEFAULT NULL)
  RETURNS SETOF zel.t_spravka
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  PERFORM spr.require_session();
  RETURN QUERY
    SELECT s.a_id, s.a_regid, s.a_datereg, s.a_typespr, s.a_typereg::integer, s.a_income::text, s.a_incomedate,
           s.a_whomto::text, s.a_adrcode::text, s.a_adrstr::text, s.a_idobject, o.naim::text, s.a_raionadm,
           s.a_raifact::text, s.a_kvart::text, s.a_reason::text, s.a_speccond::text, s.a_idoperator,
           s.a_finished::integer, s.a_whotype::integer, i.a_image, s.a_come, s.a_went, s.a_payed::integer,
           s.a_paydate, s.a_prevadr::text, s.a_note::text, s.a_prim::text, s.a_kadastr::text,
           s.a_prevadrcode::text, s.a_raionadmcode::text, s.annul::integer, s.a_prevadrdate, s.a_adrdate,
           s.a_numschet::text, s.a_dateschet, s.a_idusagegoal, g.naim::text
      FROM spr.spravka s
      LEFT JOIN spr.spravka_image i ON i.a_id = s.a_id
      LEFT JOIN spr.obj o ON o.id_obj = s.a_idobject
      LEFT JOIN spr.obj g ON g.id_obj = s.a_idusagegoal
     WHERE s.a_id = GetSpravka.a_id;
END $$;

-- InsertSprav: the 37 parameters of the certificate, a new certificate.
CREATE FUNCTION zel.InsertSprav(a_id integer DEFAULT NULL, regn text DEFAULT NULL, dreg text DEFAULT NULL,
    typespr integer DEFAULT NULL, typereg integer DEFAULT NULL, income text DEFAULT NULL,
    a_incomedate text DEFAULT NULL, a_whomto text DEFAULT NULL, a_adrcode text DEFAULT NULL,
    a_adrstr text DEFAULT NULL, a_idobject integer DEFAULT NULL, a_raionadm integer DEFAULT NULL,
    a_raifact text DEFAULT NULL, a_kvart text DEFAULT NULL, a_reason text DEFAULT NULL,
    a_speccond text DEFAULT NULL, a_idoperator integer DEFAULT NULL, a_finished integer DEFAULT NULL,
    a_whotype integer DEFAULT NULL, a_image bytea DEFAULT NULL, a_come text DEFAULT NULL,
    a_went text DEFAULT NULL, a_payed integer DEFAULT NULL, a_paydate text DEFAULT NULL,
    a_prevadr text DEFAULT NULL, a_note text DEFAULT NULL, a_prim text DEFAULT NULL,
    a_kadastr text DEFAULT NULL, a_prevadrcode text DEFAULT NULL, a_raionadmcode text DEFAULT NULL,
    annul integer DEFAULT NULL, a_prevadrdate timestamp DEFAULT NULL, adrstr text DEFAULT NULL,
    a_adrdate timestamp DEFAULT NULL, a_numschet text DEFAULT NULL, a_dateschet timestamp DEFAULT NULL,
    a_idusagegoal integer DEFAULT NULL)
  RETURNS SETOF zel.t_saved
  LANGUAGE sql VOLATILE AS $$
  SELECT * FROM spr.save_spravka(true, ROW($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16,
    $17, $18, $19, $20, $21, $22, $23, $24, $25, $26, $27, $28, $29, $30, $31, $32, $33, $34, $35, $36, $37)::spr.spravka_in)
$$;

-- UpdateSprav: the same 37 parameters, saving the certificate @a_id.
DO $$
BEGIN
  EXECUTE replace(replace(pg_get_functiondef('zel.InsertSprav'::regproc),
                          'FUNCTION zel.insertsprav(', 'FUNCTION zel.UpdateSprav('),
                  'spr.save_spravka(true,', 'spr.save_spravka(false,');
  IF to_regproc('zel.UpdateSprav') IS NULL OR position('save_spravka(false,' IN pg_get_functiondef('zel.UpdateSprav'::regproc)) = 0 THEN
    RAISE EXCEPTION 'UpdateSprav was not made from InsertSprav';
  END IF;
END $$;

-- The status fields of one certificate (the register's toggles). The issue
-- date is kept only when issued, the payment date only when paid.
CREATE FUNCTION zel.UpdateSpec(a_id integer DEFAULT NULL, typereg integer DEFAULT NULL, a_finished integer DEFAULT NULL,
    a_whotype integer DEFAULT NULL, a_come text DEFAULT NULL, a_went text DEFAULT NULL, a_datereg text DEFAULT NULL,
    a_payed integer DEFAULT NULL, a_paydate text DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  k integer := UpdateSpec.a_id;
  v_typereg smallint;
  v_whotype smallint;
  v_finished boolean := spr.flag(UpdateSpec.a_finished);
  v_payed boolean := spr.flag(UpdateSpec.a_payed);
  v_come date;
  v_went date;
  v_datereg date;
  v_paydate date;
BEGIN
  PERFORM spr.require_writer();
  v_typereg := spr.in_range(typereg, -1, 1, -1, 'Тип регистрации');
  v_whotype := spr.in_range(UpdateSpec.a_whotype, -1, 2, -1, 'Заявитель');
  v_come := spr.date_text(UpdateSpec.a_come, 'Дата поступления документов');
  v_went := spr.date_text(UpdateSpec.a_went, 'Дата выдачи');
  v_datereg := spr.date_text(UpdateSpec.a_datereg, 'Дата регистрации');
  v_paydate := spr.date_text(UpdateSpec.a_paydate, 'Дата оплаты');
  PERFORM spr.lock_spravka(k);
  UPDATE spr.spravka x
     SET a_typereg = v_typereg, a_whotype = v_whotype, a_finished = v_finished, a_payed = v_payed,
         a_come = v_come, a_datereg = v_datereg,
         a_went = CASE WHEN v_finished THEN v_went END,
         a_paydate = CASE WHEN v_payed THEN v_paydate END
   WHERE x.a_id = k;
  RETURN QUERY SELECT 0;
END $$;

-- Deletes a certificate with its picture and documents (administrators).
CREATE FUNCTION zel.DeleteSpr(a_id integer DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  PERFORM spr.require_admin('удалять справки');
  PERFORM spr.lock_spravka(DeleteSpr.a_id);
  DELETE FROM spr.spravka x WHERE x.a_id = DeleteSpr.a_id;
  RETURN QUERY SELECT 0;
END $$;

-- The annulment state of one certificate (0 in force, 1 annulled, 2 lost
-- relevance).
CREATE FUNCTION zel.UpdSpravState(id integer DEFAULT NULL, annul integer DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  v smallint;
BEGIN
  PERFORM spr.require_writer();
  v := spr.in_range(coalesce(UpdSpravState.annul, -1), 0, 2, 0, 'Текущее состояние справки');
  PERFORM spr.lock_spravka(UpdSpravState.id);
  UPDATE spr.spravka x SET annul = v WHERE x.a_id = UpdSpravState.id;
  RETURN QUERY SELECT 0;
END $$;

------------------------------------------------------------------------------
-- Certificates of an address
------------------------------------------------------------------------------

-- The keys of identifiers and of every address of their history in the
-- registry (one call through the link for all of them).
CREATE FUNCTION spr.keys_with_history(ids text[]) RETURNS text[]
  LANGUAGE sql VOLATILE
  RETURN ARRAY(SELECT DISTINCT k FROM (
                 SELECT spr.adr_key(i) AS k FROM unnest(ids) i
                 UNION ALL
                 SELECT spr.adr_key(h.adrid) FROM spr.registry_history(ids) h) x
                WHERE k <> '');

-- The newest other certificate (in force before annulled ones) on the
-- address or any address of its registry history; 0 when there is none.
CREATE FUNCTION zel.GetSpravByAdr(a_id integer DEFAULT NULL, a_adrcode text DEFAULT NULL)
  RETURNS SETOF zel.t_found_id
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  keys text[];
  found_id integer;
BEGIN
  PERFORM spr.require_session();
  IF spr.adr_key(GetSpravByAdr.a_adrcode) <> '' THEN
    keys := spr.keys_with_history(ARRAY[btrim(spr.txt(GetSpravByAdr.a_adrcode, 'Адресный идентификатор', 100))]);
    SELECT s.a_id INTO found_id FROM spr.spravka s
     WHERE s.adr_key = ANY (keys) AND s.a_id IS DISTINCT FROM spr.nz_id(GetSpravByAdr.a_id)
     ORDER BY s.annul = 0 DESC, s.a_datereg DESC NULLS LAST, s.a_regid DESC
     LIMIT 1;
  END IF;
  RETURN QUERY SELECT 0, coalesce(found_id, 0);
END $$;

-- The other certificates of an address: Address is the list of its
-- identifiers (the address and its history, separated by ","); the
-- registry's history of each is added through the link. vcZELConnStr is
-- accepted and ignored (the link is defined on the server).
CREATE FUNCTION zel.ViewSprav_Adr(address text DEFAULT NULL, id integer DEFAULT NULL, vczelconnstr text DEFAULT NULL)
  RETURNS SETOF zel.t_spravadr
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  ids text[];
  keys text[];
BEGIN
  PERFORM spr.require_session();
  ids := ARRAY(SELECT btrim(x) FROM regexp_split_to_table(spr.txt(address, 'Адрес', 100000), '[,|;]') x
                WHERE spr.adr_key(x) <> '');
  IF cardinality(ids) = 0 THEN RETURN; END IF;
  keys := spr.keys_with_history(ids);
  RETURN QUERY
    SELECT s.a_id, s.annul::integer, s.a_regid, s.a_whomto::text, s.a_adrstr::text, s.a_finished, s.a_datereg,
           spr.typereg_name(s.a_typereg), spr.annul_name(s.annul)
      FROM spr.spravka s
     WHERE s.adr_key = ANY (keys) AND s.a_id IS DISTINCT FROM spr.nz_id(ViewSprav_Adr.id)
     ORDER BY s.a_datereg DESC NULLS LAST, s.a_regid DESC;
END $$;

-- The certificates issued on full address identifiers (houses): Address is
-- one identifier or a list separated by ",", "|", ";" or blanks, so that
-- the houses of a street are asked in one call; the addresses of their
-- registry history count as theirs. Rows: a_regid, a_id and the identifier
-- asked (as sent), by identifier and number.
CREATE FUNCTION zel.CheckHome(address text DEFAULT NULL)
  RETURNS SETOF zel.t_checkhome
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  ids text[];
BEGIN
  PERFORM spr.require_session();
  ids := ARRAY(SELECT DISTINCT x FROM regexp_split_to_table(btrim(spr.txt(address, 'Адрес', 1000000)), '[,|;[:space:]]+') x
                WHERE spr.adr_key(x) <> '');
  IF cardinality(ids) = 0 THEN RETURN; END IF;
  RETURN QUERY
    WITH asked AS (
      SELECT i AS adr, spr.adr_key(i) AS k FROM unnest(ids) i
      UNION
      SELECT h.adrcode, spr.adr_key(h.adrid) FROM spr.registry_history(ids) h
    )
    SELECT s.a_regid, s.a_id, a.adr
      FROM asked a JOIN spr.spravka s ON s.adr_key = a.k
     GROUP BY a.adr, s.a_id
     ORDER BY a.adr, s.a_regid;
END $$;

------------------------------------------------------------------------------
-- Documents
------------------------------------------------------------------------------

CREATE FUNCTION zel.ViewDocuments(id_spravka integer DEFAULT NULL)
  RETURNS SETOF zel.t_document
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  PERFORM spr.require_session();
  RETURN QUERY SELECT d.id_document, d.doc_name::text, d.icon, d.doc FROM spr.document d
                WHERE d.a_id = id_spravka ORDER BY d.doc_name DESC, d.id_document;
END $$;

-- Adds a document to a certificate (at most spr.max_document() bytes).
CREATE FUNCTION zel.UpdDocument(id_spravka integer DEFAULT NULL, docname text DEFAULT NULL, icon bytea DEFAULT NULL,
    doc bytea DEFAULT NULL)
  RETURNS SETOF zel.t_docsaved
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  k integer;
  p_name text;
BEGIN
  PERFORM spr.require_writer();
  p_name := btrim(spr.txt(docname, 'Название документа', 250));
  PERFORM spr.lock_spravka(id_spravka);
  IF p_name = '' THEN
    RAISE EXCEPTION 'Не указано название документа' USING ERRCODE = '23502';
  END IF;
  IF doc IS NULL THEN
    RAISE EXCEPTION 'Документ "%" пуст', p_name USING ERRCODE = '23502';
  END IF;
  IF octet_length(doc) > spr.max_document() THEN
    RAISE EXCEPTION 'Документ "%" больше % МБ (% МБ)', p_name, spr.max_document() / 1048576,
      round(octet_length(doc) / 1048576.0, 1) USING ERRCODE = '54000';
  END IF;
  INSERT INTO spr.document (a_id, doc_name, icon, doc) VALUES (id_spravka, p_name, UpdDocument.icon, doc)
  RETURNING id_document INTO k;
  RETURN QUERY SELECT 0, k;
END $$;

CREATE FUNCTION zel.DelDocument(id_document integer DEFAULT NULL)
  RETURNS SETOF zel.t_result
  LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  PERFORM spr.require_writer();
  DELETE FROM spr.document d WHERE d.id_document = DelDocument.id_document;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Документ с ключом % не найден', DelDocument.id_document USING ERRCODE = 'P0002';
  END IF;
  RETURN QUERY SELECT 0;
END $$;
