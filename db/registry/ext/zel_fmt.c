/*
 * The address formatter of the registry database in C, and the reading of
 * address identifiers.
 *
 * adr.format_address(tmpl, separ, fmt_type, elems, default_adr, show_mode,
 * separ_attr) written step by step as the plpgsql function of the same name
 * in 10_core.sql (kept there as adr.format_address_sql): the same template
 * language, the same text for the same arguments, Null arguments treated
 * the same way. The plpgsql version prepares some eighty expressions in
 * every transaction that calls it; this one costs a function call.
 *
 * Texts are handled by characters of the database encoding, as the string
 * functions of the plpgsql version count them (length, left, substr,
 * position). The blank characters of is_blank and ctrim are the bytes 0x01
 * to 0x20, which are single-byte characters in every server encoding.
 */
#include "postgres.h"

#include "access/htup_details.h"
#include "catalog/pg_collation.h"
#include "fmgr.h"
#include "funcapi.h"
#include "lib/stringinfo.h"
#include "mb/pg_wchar.h"
#include "utils/array.h"
#include "utils/builtins.h"
#include "utils/lsyscache.h"
#include "utils/typcache.h"

PG_MODULE_MAGIC;

PG_FUNCTION_INFO_V1(zel_format_address);
PG_FUNCTION_INFO_V1(zel_adrid_code_array);
PG_FUNCTION_INFO_V1(zel_adrid_chains);

/* One part as the formatter sees it (the fields of adr.fmt_elem). */
typedef struct Part
{
	bool		present;
	char	   *naim;
	char	   *codeadr;
	char	   *prefix;
	char	   *exchstr;
	char	   *attr_naim;
	char	   *attr_fullnaim;
	char	   *attr_naim1;
	char	   *attr_naim2;
	bool		showmode_null;
	int32		showmode;
	char	   *litera;
	bool		litera_type_null;
	int32		litera_type;
	char	   *building;
	bool		build_type_null;
	int32		build_type;
	char	   *zipcode;
	bool		concernment_null;
	int32		concernment;
} Part;

/* Number of fields of adr.fmt_elem, in this order. */
#define FMT_FIELDS 16

/* One field of a composite value. */
static Datum
field_datum(HeapTupleHeader t, TupleDesc desc, int attnum, bool *isnull)
{
	HeapTupleData tuple;

	tuple.t_len = HeapTupleHeaderGetDatumLength(t);
	ItemPointerSetInvalid(&(tuple.t_self));
	tuple.t_tableOid = InvalidOid;
	tuple.t_data = t;
	return heap_getattr(&tuple, attnum, desc, isnull);
}

static char *
field_text(HeapTupleHeader t, TupleDesc desc, int attnum)
{
	bool		isnull;
	Datum		d = field_datum(t, desc, attnum, &isnull);

	return isnull ? NULL : TextDatumGetCString(d);
}

static bool
field_int(HeapTupleHeader t, TupleDesc desc, int attnum, int32 *value)
{
	bool		isnull;
	Datum		d = field_datum(t, desc, attnum, &isnull);

	if (isnull)
		return false;
	if (TupleDescAttr(desc, attnum - 1)->atttypid == INT2OID)
		*value = DatumGetInt16(d);
	else
		*value = DatumGetInt32(d);
	return true;
}

/* Null, or only characters 0x01 .. 0x20 (adr.is_blank). */
static bool
is_blank(const char *s)
{
	if (s == NULL)
		return true;
	for (; *s; s++)
		if ((unsigned char) *s > 0x20)
			return false;
	return true;
}

/* The text without characters 0x01 .. 0x20 at both ends, '' for Null (adr.ctrim). */
static char *
ctrim(const char *s)
{
	const char *b;
	const char *e;

	if (s == NULL)
		return pstrdup("");
	b = s;
	while (*b && (unsigned char) *b <= 0x20)
		b++;
	e = b + strlen(b);
	while (e > b && (unsigned char) e[-1] <= 0x20)
		e--;
	return pnstrdup(b, e - b);
}

static const char *
nz(const char *s)
{
	return s ? s : "";
}

/* Characters of a byte string of the database encoding. */
static int
char_len(const char *s, int bytes)
{
	return pg_mbstrlen_with_len(s, bytes);
}

/* Byte length of the first n characters of a byte string. */
static int
chars_to_bytes(const char *s, int bytes, int n)
{
	int			i = 0;
	int			pos = 0;

	while (i < n && pos < bytes)
	{
		pos += pg_mblen(s + pos);
		i++;
	}
	return pos > bytes ? bytes : pos;
}

/* left(s, greatest(length(s) - n, 0)) on the text being built. */
static void
drop_last_chars(StringInfo s, int n)
{
	int			keep = char_len(s->data, s->len) - n;

	s->len = keep <= 0 ? 0 : chars_to_bytes(s->data, s->len, keep);
	s->data[s->len] = '\0';
}

static char *
lower_text(const char *s)
{
	text	   *t = cstring_to_text(s);
	Datum		d = DirectFunctionCall1Coll(lower, DEFAULT_COLLATION_OID, PointerGetDatum(t));

	return TextDatumGetCString(d);
}

static int
level_of_code(const char *code, int codelen)
{
	static const struct
	{
		const char *code;
		int			level;
	}			codes[] = {{"co", 10}, {"re", 20}, {"ar", 30}, {"ci", 40}, {"ra", 50},
	{"se", 60}, {"st", 70}, {"ho", 80}, {"rm", 90}};

	if (codelen != 2)
		return 0;
	for (int i = 0; i < lengthof(codes); i++)
		if (memcmp(code, codes[i].code, 2) == 0)
			return codes[i].level;
	return 0;
}

Datum
zel_format_address(PG_FUNCTION_ARGS)
{
	const char *tmpl = PG_ARGISNULL(0) ? "" : text_to_cstring(PG_GETARG_TEXT_PP(0));
	const char *separ = PG_ARGISNULL(1) ? "" : text_to_cstring(PG_GETARG_TEXT_PP(1));
	bool		fmt_type_is_1 = !PG_ARGISNULL(2) && PG_GETARG_INT32(2) == 1;
	const char *default_adr = PG_ARGISNULL(4) ? NULL : text_to_cstring(PG_GETARG_TEXT_PP(4));
	bool		show_mode_null = PG_ARGISNULL(5);
	int32		show_mode = show_mode_null ? 0 : PG_GETARG_INT32(5);
	const char *separ_attr = PG_ARGISNULL(6) ? "" : text_to_cstring(PG_GETARG_TEXT_PP(6));
	int			seplen = char_len(separ, strlen(separ));
	Part		el[10];
	bool		sm_null[10];
	int32		sm[10];
	int32		conc;
	StringInfoData s;
	const char *rest;
	int			restlen;

	memset(el, 0, sizeof(el));
	for (int i = 0; i < 10; i++)
	{
		el[i].showmode_null = el[i].litera_type_null = el[i].build_type_null = el[i].concernment_null = true;
		sm_null[i] = true;
		sm[i] = 0;
	}

	if (!PG_ARGISNULL(3))
	{
		ArrayType  *arr = PG_GETARG_ARRAYTYPE_P(3);
		Oid			elemtype = ARR_ELEMTYPE(arr);
		int16		typlen;
		bool		typbyval;
		char		typalign;
		Datum	   *items;
		bool	   *nulls;
		int			n;
		TupleDesc	desc;

		get_typlenbyvalalign(elemtype, &typlen, &typbyval, &typalign);
		deconstruct_array(arr, elemtype, typlen, typbyval, typalign, &items, &nulls, &n);
		desc = lookup_rowtype_tupdesc(elemtype, -1);
		if (desc->natts != FMT_FIELDS)
			elog(ERROR, "adr.fmt_elem has %d fields, the formatter knows %d", desc->natts, FMT_FIELDS);
		for (int i = 0; i < n; i++)
		{
			HeapTupleHeader t;
			int32		level;
			Part	   *p;

			if (nulls[i])
				continue;
			t = DatumGetHeapTupleHeader(items[i]);
			if (!field_int(t, desc, 1, &level) || level < 10 || level > 90 || level % 10 != 0)
				continue;
			p = &el[level / 10];
			memset(p, 0, sizeof(Part));
			p->present = true;
			p->naim = field_text(t, desc, 2);
			p->codeadr = field_text(t, desc, 3);
			p->prefix = field_text(t, desc, 4);
			p->exchstr = field_text(t, desc, 5);
			p->attr_naim = field_text(t, desc, 6);
			p->attr_fullnaim = field_text(t, desc, 7);
			p->attr_naim1 = field_text(t, desc, 8);
			p->attr_naim2 = field_text(t, desc, 9);
			p->showmode_null = !field_int(t, desc, 10, &p->showmode);
			p->litera = field_text(t, desc, 11);
			p->litera_type_null = !field_int(t, desc, 12, &p->litera_type);
			p->building = field_text(t, desc, 13);
			p->build_type_null = !field_int(t, desc, 14, &p->build_type);
			p->zipcode = field_text(t, desc, 15);
			p->concernment_null = !field_int(t, desc, 16, &p->concernment);
			sm_null[level / 10] = p->showmode_null;
			sm[level / 10] = p->showmode;
		}
		ReleaseTupleDesc(desc);
	}
	conc = (el[4].present && !el[4].concernment_null) ? el[4].concernment : 0;

	initStringInfo(&s);
	rest = tmpl;
	restlen = strlen(rest);
	for (;;)
	{
		const char *pct = memchr(rest, '%', restlen);
		const char *code;
		int			codelen;
		const char *arg;
		int			arglen;
		const char *after;
		int			lv;

		if (pct == NULL)
			break;
		/* literal text before the token */
		appendBinaryStringInfo(&s, rest, pct - rest);
		/* two characters of code and one of argument (fewer at the end) */
		code = pct + 1;
		codelen = chars_to_bytes(code, restlen - (code - rest), 2);
		arg = code + codelen;
		arglen = chars_to_bytes(arg, restlen - (arg - rest), 1);
		after = arg + arglen;
		lv = level_of_code(code, codelen);

		if (lv == 90 && is_blank(el[9].naim))
			lv = 0;
		if (lv >= 10 && lv <= 80 && !is_blank(default_adr))
		{
			static const char letters[] = "cratdvsh";
			static const int digits[] = {3, 2, 3, 3, 2, 3, 4, 7};
			char		letter = letters[lv / 10 - 1];
			int			dlen = strlen(default_adr);
			const char *at = memchr(default_adr, letter, dlen);
			int			start = at ? at - default_adr : 0;	/* greatest(position, 1), in bytes */
			int			take = chars_to_bytes(default_adr + start, dlen - start, digits[lv / 10 - 1] + 1);
			const char *own = el[lv / 10].codeadr;

			if (own != NULL && (int) strlen(own) == take && memcmp(own, default_adr + start, take) == 0)
				lv = 0;
		}
		if (!fmt_type_is_1 && ((lv == 20 && conc == 20) || (lv == 30 && conc == 30)))
			lv = 0;

		if (lv > 0)
		{
			Part	   *e = &el[lv / 10];
			StringInfoData name;
			bool		mode_null;
			int32		mode;
			char	   *attr;

			initStringInfo(&name);
			appendStringInfoString(&name, nz(e->naim));
			if (show_mode_null)
				mode_null = true, mode = 0;
			else if (show_mode == 3)
				mode_null = false, mode = sm_null[lv / 10] ? 0 : sm[lv / 10];
			else
				mode_null = false, mode = show_mode;
			if (lv == 60 || lv == 70)
			{
				if (!is_blank(e->exchstr))
				{
					resetStringInfo(&name);
					appendStringInfo(&name, "%s %s", e->exchstr, nz(e->naim));
				}
				if (e->prefix != NULL && e->prefix[0] != '\0')
				{
					char	   *old = pstrdup(name.data);

					resetStringInfo(&name);
					appendStringInfo(&name, "%s %s", e->prefix, old);
				}
			}
			if (arglen == 1 && *arg == '1')
				attr = ctrim(e->attr_fullnaim);
			else if (arglen == 1 && *arg == '2')
				attr = pstrdup(nz(e->attr_naim));
			else if (arglen == 1 && *arg == '3')
				attr = pstrdup(nz(e->attr_naim1));
			else if (arglen == 1 && *arg == '4')
				attr = pstrdup(nz(e->attr_naim2));
			else if (arglen == 1 && *arg == '5')
				attr = psprintf(", %s ", ctrim(e->attr_fullnaim));
			else
				attr = pstrdup("");
			if (arglen == 1 && *arg == '5')
			{
				sm_null[lv / 10] = false;
				sm[lv / 10] = 2;
			}
			if (!is_blank(e->naim))
			{
				attr = ctrim(attr);
				if (attr[0] == '\0' || (!mode_null && mode == 0))
					appendStringInfo(&s, "%s%s", name.data, separ);
				else if (!mode_null && mode == 1)
					appendStringInfo(&s, "%s%s%s%s", attr, separ_attr, name.data, separ);
				else if (!mode_null && mode == 2)
					appendStringInfo(&s, "%s%s%s%s", name.data, separ_attr, attr, separ);
			}
			/* house: litera and building */
			if (lv == 80)
			{
				Part	   *h = &el[8];

				if (!is_blank(h->litera))
				{
					drop_last_chars(&s, seplen);
					if (!h->litera_type_null && h->litera_type == 1)
						appendStringInfo(&s, " %s%s", lower_text(h->litera), separ);
					else if (!h->litera_type_null && h->litera_type == 2)
						appendStringInfo(&s, "/%s%s", h->litera, separ);
				}
				if (!is_blank(h->building) && !h->build_type_null)
				{
					if (h->build_type == 1)
						appendStringInfo(&s, "корп. %s%s", h->building, separ);
					else if (h->build_type == 2)
						appendStringInfo(&s, "стр. %s%s", h->building, separ);
					else if (h->build_type == 3)
						appendStringInfo(&s, "соор. %s%s", h->building, separ);
				}
			}
		}
		else if (codelen == 2 && memcmp(code, "zi", 2) == 0)
		{
			if (!is_blank(el[8].zipcode))
				appendStringInfo(&s, "%s%s", el[8].zipcode, separ);
		}
		else if (codelen == 2 && memcmp(code, "ns", 2) == 0)
		{
			if (!is_blank(s.data))
			{
				/* the text after the last CR LF (all of it when there is none) */
				const char *last_line = s.data;

				for (int i = s.len - 2; i >= 0; i--)
					if (s.data[i] == '\r' && s.data[i + 1] == '\n')
					{
						last_line = s.data + i + 2;
						break;
					}
				if (!is_blank(last_line))
					appendStringInfoString(&s, "\r\n");
			}
		}
		else if (codelen == 2 && memcmp(code, "nh", 2) == 0)
			appendStringInfoString(&s, "\r\n");

		/* rest := substr(rest, p + 4, 255) */
		restlen = chars_to_bytes(after, restlen - (after - rest), 255);
		rest = after;
	}

	/* a trailing line break, then the last separator, go */
	{
		int			chars = char_len(s.data, s.len);

		if (chars >= 2)
		{
			int			before_last = chars_to_bytes(s.data, s.len, chars - 2);

			if (s.data[before_last] == '\r')
				drop_last_chars(&s, 2);
		}
	}
	drop_last_chars(&s, seplen);
	appendBinaryStringInfo(&s, rest, restlen);
	PG_RETURN_TEXT_P(cstring_to_text_with_len(s.data, s.len));
}

/*
 * adr.adrid_code_array(a): the codes of an address identifier by level / 10
 * (1 country .. 9 flat), Null where a level has no code, as the SQL function
 * of the same name in 10_core.sql (kept as adr.adrid_code_array_sql) reads
 * them. Letter form (the text has an "i"): for each level letter its first
 * occurrence and the fixed number of characters after it. Older positional
 * form (at least 30 characters, the 30th is "3"): fixed positions, "0..0"
 * and "Z..Z" (or nothing) meaning none, for the flat only "00000".
 */
Datum
zel_adrid_code_array(PG_FUNCTION_ARGS)
{
	static const char letters[] = "cratdvshf";
	static const int digits[] = {3, 2, 3, 3, 2, 3, 4, 7, 5};
	static const int pos[] = {1, 4, 6, 9, 12, 14, 17, 21, 31};
	static const int len[] = {3, 2, 3, 3, 2, 3, 4, 7, 5};
	Datum		items[9];
	bool		nulls[9];
	int			dims[1] = {9};
	int			lbs[1] = {1};

	for (int i = 0; i < 9; i++)
	{
		items[i] = (Datum) 0;
		nulls[i] = true;
	}
	if (!PG_ARGISNULL(0))
	{
		text	   *t = PG_GETARG_TEXT_PP(0);
		const char *a = VARDATA_ANY(t);
		int			bytes = VARSIZE_ANY_EXHDR(t);

		if (memchr(a, 'i', bytes) != NULL)
		{
			for (int i = 0; i < 9; i++)
			{
				const char *at = memchr(a, letters[i], bytes);

				if (at != NULL)
				{
					int			take = chars_to_bytes(at, bytes - (at - a), digits[i] + 1);

					items[i] = PointerGetDatum(cstring_to_text_with_len(at, take));
					nulls[i] = false;
				}
			}
		}
		else
		{
			int			chars = char_len(a, bytes);
			int			at30 = chars_to_bytes(a, bytes, 29);

			if (chars >= 30 && a[at30] == '3')
			{
				for (int i = 0; i < 9; i++)
				{
					int			from;
					int			take;
					bool		zeros = true;
					bool		zs = true;

					if (i == 8 && chars <= 30)
						break;
					from = chars_to_bytes(a, bytes, pos[i] - 1);
					take = chars_to_bytes(a + from, bytes - from, len[i]);
					for (int k = 0; k < take; k++)
					{
						if (a[from + k] != '0')
							zeros = false;
						if (a[from + k] != 'Z')
							zs = false;
					}
					if (i == 8 ? take == 5 && zeros : zeros || zs)
						continue;
					{
						char	   *code = palloc(take + 2);

						code[0] = letters[i];
						memcpy(code + 1, a + from, take);
						code[take + 1] = '\0';
						items[i] = PointerGetDatum(cstring_to_text_with_len(code, take + 1));
						nulls[i] = false;
					}
				}
			}
		}
	}
	PG_RETURN_ARRAYTYPE_P(construct_md_array(items, nulls, 1, dims, lbs, TEXTOID, -1, false, TYPALIGN_INT));
}

/*
 * adr.adrid_chains(c): from the codes of an identifier (adr.adrid_code_array)
 * the code chains codeup || codeadr of levels 10 .. 80, Null where a level
 * has no code; the chain above a district does not include the district.
 * As the SQL function of the same name (kept as adr.adrid_chains_sql).
 */
Datum
zel_adrid_chains(PG_FUNCTION_ARGS)
{
	const char *code[10];
	Datum		items[8];
	bool		nulls[8];
	int			dims[1] = {8};
	int			lbs[1] = {1};

	for (int i = 0; i < 10; i++)
		code[i] = NULL;
	if (!PG_ARGISNULL(0))
	{
		ArrayType  *arr = PG_GETARG_ARRAYTYPE_P(0);

		if (ARR_NDIM(arr) == 1)
		{
			Datum	   *vals;
			bool	   *vnulls;
			int			n;
			int			lb = ARR_LBOUND(arr)[0];

			deconstruct_array(arr, TEXTOID, -1, false, TYPALIGN_INT, &vals, &vnulls, &n);
			for (int i = 0; i < n; i++)
			{
				int			sub = lb + i;

				if (sub >= 1 && sub <= 9 && !vnulls[i])
					code[sub] = TextDatumGetCString(vals[i]);
			}
		}
	}
	for (int k = 1; k <= 8; k++)
	{
		StringInfoData chain;

		if (code[k] == NULL)
		{
			items[k - 1] = (Datum) 0;
			nulls[k - 1] = true;
			continue;
		}
		initStringInfo(&chain);
		for (int j = 1; j < k; j++)
			if (j != 5 && code[j] != NULL)
				appendStringInfoString(&chain, code[j]);
		appendStringInfoString(&chain, code[k]);
		items[k - 1] = PointerGetDatum(cstring_to_text_with_len(chain.data, chain.len));
		nulls[k - 1] = false;
	}
	PG_RETURN_ARRAYTYPE_P(construct_md_array(items, nulls, 1, dims, lbs, TEXTOID, -1, false, TYPALIGN_INT));
}
