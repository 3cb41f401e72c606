#!/usr/bin/python3
"""Demo certificate desk: ten years of a municipality's address certificates.

Writes a psql script (COPY blocks, then a few statements) to standard output
that fills an empty certificate database created by scripts/cert-db.sh and
linked to a registry database:

    python3 scripts/demo/certificates.py --addresses FILE [--scale F] [--seed S] | psql -1 -d DB

FILE holds the registry's houses and readdressings, as
scripts/demo/registry_addresses.sql reads them. The desk: 12 users (two
administrators, eight operators, two consultants; their password is the
environment variable ZEL_CERT_DEMO_PASSWORD, default "Demo-2024"), the
reference books, about 60,000 certificates times F over ten years up to
30.11.2026 (numbers in order of registration), applicants of the three
kinds, preliminary and permanent registrations, issued and paid ones with
their dates, repeated certificates on one address (the older ones annulled,
some no longer relevant), certificates on houses before and after their
readdressing (the later ones carry the earlier address as the previous
one), flats, identifiers with and without the district code, small scheme
pictures and documents, registry-information issues and the journal of
the maintenance forms. Address texts are the registry's, fetched through
the link at the end. The same seed and addresses give the same desk.

Standard library only.
"""

import argparse
import os
import random
import re
import sys
from datetime import date, timedelta

END = date(2026, 11, 30)
START = date(2016, 12, 1)

# A 64 x 64 scheme picture (JPEG, grey): a house on its plot.
SCHEME_JPEG = bytes.fromhex(
    "ffd8ffe000104a46494600010100000100010000ffdb004300100b0c0e0c0a100e0d0e1211101318281a181616183123"
    "251d283a333d3c3933383740485c4e404457453738506d51575f626768673e4d71797064785c656763ffc0000b080040"
    "004001011100ffc4001f0000010501010101010100000000000000000102030405060708090a0bffc400b51000020103"
    "03020403050504040000017d01020300041105122131410613516107227114328191a1082342b1c11552d1f024336272"
    "82090a161718191a25262728292a3435363738393a434445464748494a535455565758595a636465666768696a737475"
    "767778797a838485868788898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9"
    "cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9faffda0008010100003f00f40aaeb6be4ed16a"
    "fe520c0f2f19403e51803f870ab8001039248342dd6cdab749e439c0ce72849da301bfde6c00704e0e0558a2a16b94f3"
    "0c718695c1c304e76fddce4f41c3038272474069ab14d2ed6b8936f43e5444800fca796ead820fa020e08353471a451a"
    "c71a2a2200aaaa30140e800a75669bdbf96eeea2b4b3b674b790465a5b9642c4a2b74087fbdebda9de76b1ff003e363f"
    "f818ff00fc6aabac7ac43b45ada58c48303cbfb5b9403e51803caf970ab800103924834e6fedb924264b6b3d80e5512f"
    "1d7fba464f9793c83d30086c106a48db558a358e3d3b4f444015556ed80503a003caa6cd7da95b08dee2c6d044d2c71b"
    "18eed9986f70b900c633f7bd6b528acfd37fe3fb56ff00afb5ff00d1115685145159fadffc78c7ff005f76dffa3d2b42"
    "8acfd37fe3fb56ff00afb5ff00d1115685145159fadffc78c7ff005f76dffa3d2b428acfd37fe3fb56ff00afb5ff00d1"
    "115685669bdbf96eeea2b4b3b674b790465a5b9642c4a2b74087fbdebda9d05ede7f68c769796b045e644f22b453993e"
    "e940410517fbe3f2ad0acfd6ff00e3c63ffafbb6ff00d1e95a14567e9bff001fdab7fd7daffe888ab42b3f4dff008fed"
    "5bfebed7ff00444544dff230d97fd7a4ff00fa1c35a159fadffc78c7ff005f76dffa3d2b428acb58b52b6bdbd7b7b7b4"
    "9a2b89448a64b86461fbb45c1010ff0077d7bd49e76b1ff3e363ff00818fff00c6aabdb47ac5bcf7727d92c5bed12893"
    "1f6b71b708a98ff55cfddcfe343c7ac3ea30ddfd92c47951491edfb5bf3b8a1ce7caedb3f5ab1e76b1ff003e363ff818"
    "ff00fc6aa1ba8b55bc48a292d6ce2413c52332dd331012456381e58cfddf5ad6a28a28a28a28afffd9")

SURNAMES = """Иванов Петров Сидоров Смирнов Кузнецов Попов Васильев Соколов Михайлов Новиков Фёдоров
Морозов Волков Алексеев Лебедев Семёнов Егоров Павлов Козлов Степанов Николаев Орлов Андреев Макаров
Никитин Захаров Зайцев Соловьёв Борисов Яковлев Григорьев Романов Воробьёв Сергеев Кузьмин Фролов
Александров Дмитриев Королёв Гусев Киселёв Ильин Максимов Поляков Сорокин Виноградов Ковалёв Белов
Медведев Антонов Тарасов Жуков Баранов Филиппов Комаров Давыдов Беляев Герасимов Богданов Осипов""".split()
NAMES = [("Иван", "Ивановна"), ("Пётр", "Петровна"), ("Сергей", "Сергеевна"), ("Алексей", "Алексеевна"),
         ("Андрей", "Андреевна"), ("Дмитрий", "Дмитриевна"), ("Николай", "Николаевна"), ("Михаил", "Михайловна"),
         ("Владимир", "Владимировна"), ("Александр", "Александровна"), ("Юрий", "Юрьевна"), ("Олег", "Олеговна")]
WOMEN = ["Анна", "Мария", "Елена", "Ольга", "Татьяна", "Наталья", "Ирина", "Светлана", "Галина", "Людмила"]
FIRMS = ["Ромашка", "Вектор", "Стройинвест", "Волгаспецстрой", "Домострой", "Альянс", "Меридиан", "Квартал",
         "Гарант", "Союз", "Зодчий", "Каскад", "Фортуна", "Орион", "Сфера", "Лидер", "Монолит", "Престиж"]
FORMS = ["ООО", "АО", "ЗАО", "ПАО", "ООО СК", "ООО ПКФ"]
BODIES = ["Администрация Заречного района", "МУП «Горводоканал»", "ГБУЗ «Городская больница № 3»",
          "МОУ СОШ № 12", "Комитет по управлению имуществом", "ОАО «РЖД»", "Управление Росреестра"]

TYPES = ["Справка о присвоении адреса", "Справка об уточнении адреса", "Справка о почтовом адресе",
         "Справка о смене адреса", "Справка об отсутствии адреса"]
DOC_TYPES = ["заявление", "копия паспорта", "доверенность", "правоустанавливающие документы",
             "технический паспорт", "разрешение на строительство"]
REASONS = ["строительство не завершено", "нет разрешения на ввод в эксплуатацию", "объект не поставлен на учёт",
           "не оформлен земельный участок", "реконструкция объекта"]
OBJECTS = [("01", "", "Жилой дом", True), ("01.01", "01", "Индивидуальный жилой дом", True),
           ("01.02", "01", "Многоквартирный дом", True), ("01.03", "01", "Квартира", True),
           ("02", "", "Нежилое здание", True), ("02.01", "02", "Магазин", True), ("02.02", "02", "Офис", True),
           ("02.03", "02", "Склад", True), ("02.04", "02", "Гараж", True), ("03", "", "Земельный участок", True),
           ("04", "", "Сооружение", True), ("05", "", "Объект незавершённого строительства", True),
           ("06", "", "Павильон (не используется)", False)]
GOALS = [("20", "", "Для проживания"), ("21", "", "Для предпринимательской деятельности"),
         ("22", "", "Для регистрации права собственности"), ("23", "", "Для оформления наследства"),
         ("24", "", "Для получения разрешения на строительство"), ("25", "", "Для прочих целей")]
ORGS = [("Управление Росреестра по Волгоградской области", "Петренко В. А."),
        ("Филиал ППК «Роскадастр»", "Сомов И. Н."), ("Почтамт Заречный", "Гуляева О. П."),
        ("Отдел по вопросам миграции", "Кравцов Д. С."), ("Налоговая инспекция № 5", "Мельникова Т. Ю."),
        ("БТИ", "Сидоров А. А.")]
CATEGORIES = ["выписка из реестра", "справка по телефону", "список улиц", "схема района"]
USERS = [("Смирнова Е.В.", "smirnova", 1), ("Кузнецова О.А.", "kuznecova", 0), ("Попов И.С.", "popov", 0),
         ("Васильева Н.Н.", "vasileva", 0), ("Соколова Т.М.", "sokolova", 0), ("Михайлов А.Д.", "mihajlov", 0),
         ("Новикова Л.П.", "novikova", 0), ("Фёдорова Г.И.", "fedorova", 0), ("Морозов В.К.", "morozov", 0),
         ("Волкова Ю.Р.", "volkova", 2), ("Алексеев П.Г.", "alekseev", 2)]


def copy_value(v):
    """A value in COPY text form."""
    if v is None:
        return r"\N"
    if isinstance(v, bool):
        return "t" if v else "f"
    if isinstance(v, (bytes, bytearray)):
        return "\\\\x" + v.hex()
    s = str(v)
    return s.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def copy_block(out, table, columns, rows):
    out.write(f"COPY {table} ({', '.join(columns)}) FROM stdin;\n")
    for r in rows:
        out.write("\t".join(copy_value(v) for v in r) + "\n")
    out.write("\\.\n")


def address_key(adrid):
    """The normalised key the database gives an identifier (letter form):
    the codes without the district and without the "i.." tail."""
    return re.sub(r"d\d\d", "", adrid.split("i", 1)[0])


def read_addresses(path):
    houses, links = [], []
    with open(path, encoding="utf-8") as f:
        for line in f:
            p = line.rstrip("\n").split("\t")
            if p[0] == "H":
                houses.append((p[1], p[2], p[3], date.fromisoformat(p[4]) if p[4] else None,
                               date.fromisoformat(p[5]) if p[5] else None))
            elif p[0] == "L":
                links.append((p[1], p[2], date.fromisoformat(p[3])))
    if not houses:
        sys.exit("certificates: the registry has no houses")
    return houses, links


def person(rng):
    if rng.random() < 0.5:
        return f"{rng.choice(SURNAMES)} {rng.choice(NAMES)[0]} {rng.choice(NAMES)[1][:-2]}ич"
    return f"{rng.choice(SURNAMES)}а {rng.choice(WOMEN)} {rng.choice(NAMES)[1]}"


def applicant(rng):
    """(recipient text, applicant type)."""
    r = rng.random()
    if r < 0.38:
        return f'{rng.choice(FORMS)} «{rng.choice(FIRMS)}»', 0
    if r < 0.45:
        return rng.choice(BODIES), 0
    if r < 0.53:
        s = rng.choice(SURNAMES)
        return f"ИП {s} {rng.choice(NAMES)[0][0]}. {rng.choice(NAMES)[0][0]}.", 2
    if r < 0.98:
        return person(rng), 1
    return person(rng), -1


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--addresses", required=True)
    ap.add_argument("--scale", type=float, default=1.0, help="60,000 certificates times this (1.6667: 100k, 5: 300k)")
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    houses, links = read_addresses(args.addresses)
    demo_pw = os.environ.get("ZEL_CERT_DEMO_PASSWORD", "Demo-2024")
    out = sys.stdout
    out.write("SET search_path = spr, ext, pg_catalog;\nSET client_min_messages = warning;\n")

    # users (the first administrator, key 1, is made by cert-db.sh)
    out.write("\\set demo_pw '" + demo_pw.replace("'", "''") + "'\n")
    for i, (naim, login, access) in enumerate(USERS, start=2):
        out.write(f"INSERT INTO spr.employee (employee_id, naim, sql_login, pw_hash, access) OVERRIDING SYSTEM VALUE "
                  f"VALUES ({i}, '{naim}', '{login}', spr.hash_password(:'demo_pw'), {access});\n")
    user_ids = list(range(1, len(USERS) + 2))
    writers = [1, 2] + [i for i, u in enumerate(USERS, start=2) if u[2] == 0]
    out.write(f"SELECT setval(pg_get_serial_sequence('spr.employee', 'employee_id'), {len(USERS) + 1});\n")

    # reference books
    copy_block(out, "spr.type_spr", ["naim"], [(t,) for t in TYPES])
    copy_block(out, "spr.type_doc", ["naim"], [(t,) for t in DOC_TYPES])
    copy_block(out, "spr.prichina", ["naim"], [(t,) for t in REASONS])
    copy_block(out, "spr.obj", ["code", "code_up", "naim", "visible", "is_obj"],
               [(c, u, n, v, True) for c, u, n, v in OBJECTS] + [(c, u, n, True, False) for c, u, n in GOALS])
    copy_block(out, "spr.org", ["naim", "boss"], ORGS)
    copy_block(out, "spr.kategory", ["naim"], [(c,) for c in CATEGORIES])
    object_ids = [i for i, o in enumerate(OBJECTS, start=1) if o[3]]
    goal_ids = list(range(len(OBJECTS) + 1, len(OBJECTS) + len(GOALS) + 1))

    # certificates: addresses first (repeated ones, readdressed houses), then in order of date
    n_total = max(1, round(60000 * args.scale))
    days = (END - START).days
    later = {old: (new, d) for old, new, d in links}
    earlier = {new: (old, d) for old, new, d in links}
    district_of = {h[0]: h[1] for h in houses}
    kadastr_of = {h[0]: h[2] for h in houses}
    alive = [h for h in houses if h[4] is None]
    used = []
    plan = []
    for _ in range(n_total):
        d = START + timedelta(days=rng.randrange(days + 1))
        r = rng.random()
        if links and r < 0.06:
            old, new, change = rng.choice(links)
            adr = old if d < change else new
        elif used and r < 0.30:
            adr = rng.choice(used)
        else:
            adr = rng.choice(alive)[0]
            used.append(adr)
        plan.append((d, adr))
    plan.sort(key=lambda p: p[0])

    rows, images, docs = [], [], []
    latest = {}       # address key -> index of its newest certificate in force
    for n, (d, adr) in enumerate(plan, start=1):
        flat = None
        if rng.random() < 0.08:
            flat = f"f{rng.randrange(1, 120):05d}"
            adr = adr.replace("i0", flat + "i0", 1)
        stored = re.sub(r"d\d\d", "", adr, count=1) if rng.random() < 0.1 else adr
        key = address_key(adr)
        whomto, whotype = applicant(rng)
        typereg = 0 if rng.random() < 0.2 else 1
        age = (END - d).days
        finished = age > 30 and rng.random() < 0.95 or age <= 30 and rng.random() < 0.3
        went = min(END, d + timedelta(days=rng.randrange(1, 21))) if finished else None
        if finished and (typereg < 0 or whotype < 0):
            whotype = 1
        payed = rng.random() < (0.9 if finished else 0.4)
        paydate = min(END, d + timedelta(days=rng.randrange(0, 15))) if payed else None
        come = d - timedelta(days=rng.randrange(0, 11))
        income = f"{rng.randrange(1, 40):02d}-{rng.randrange(1, 30):02d}/{rng.randrange(1, 2000)}" if rng.random() < 0.7 else ""
        incomedate = come - timedelta(days=rng.randrange(0, 5)) if income else None
        house_id = adr.replace(flat, "") if flat else adr
        district = "" if rng.random() < 0.03 else district_of.get(house_id, "")
        prevcode, prevdate = "", None
        if house_id in earlier and d >= earlier[house_id][1]:
            prevcode, prevdate = earlier[house_id][0], earlier[house_id][1] - timedelta(days=1)
        kad = kadastr_of.get(house_id, "") if rng.random() < 0.8 else ""
        reason = "заявление" + "".join(", " + t for t in rng.sample(DOC_TYPES[1:], rng.randrange(0, 3)))
        speccond = rng.choice(REASONS) if typereg == 0 else ""
        schet = f"{d.year % 100:02d}-{n:06d}" if payed and rng.random() < 0.7 else ""
        note = rng.choice(["", "", "", "", "повторное обращение", "срочно", "выдать лично заявителю", "дубликат"])
        prim = rng.choice(["", "", "", "", "", "Адрес присвоен постановлением администрации"])
        annul = 0
        for k in sorted({key} | ({address_key(prevcode)} if prevcode else set())):
            if k in latest:
                rows[latest[k]][19] = 2 if rng.random() < 0.08 else 1
        latest[key] = n - 1
        if rng.random() < 0.004:
            annul = 1
        rows.append([n, n, d, rng.randrange(1, len(TYPES) + 1), typereg, income, incomedate, whomto, stored,
                     rng.choice(object_ids), district or "", "-" if rng.random() < 0.9 else str(rng.randrange(1, 60)),
                     reason, speccond, rng.choice(writers), finished, whotype, come, went, annul, payed, paydate,
                     prevcode, prevdate, kad, district or None, d, schet, d if schet else None, rng.choice(goal_ids),
                     note, prim, flat])
        if rng.random() < 0.05:
            images.append((n, SCHEME_JPEG[:2] + b"\xff\xfe\x00\x0a" + f"N{n:07d}".encode() + SCHEME_JPEG[2:]))
        if rng.random() < 0.08:
            for j in range(rng.randrange(1, 4)):
                name = rng.choice(["заявление.pdf", "паспорт.jpg", "план участка.pdf", "доверенность.pdf", "выписка ЕГРН.pdf"])
                body = SCHEME_JPEG if name.endswith(".jpg") else (
                    b"%PDF-1.4\n% " + f"{name} {n}".encode() + b"\n" + bytes(rng.randrange(256) for _ in range(200)) + b"\n%%EOF\n")
                docs.append((n, f"{j + 1}. {name}", None, body))

    cols = ["a_id", "a_regid", "a_datereg", "a_typespr", "a_typereg", "a_income", "a_incomedate", "a_whomto",
            "a_adrcode", "a_idobject", "a_raifact", "a_kvart", "a_reason", "a_speccond", "a_idoperator",
            "a_finished", "a_whotype", "a_come", "a_went", "annul", "a_payed", "a_paydate", "a_prevadrcode",
            "a_prevadrdate", "a_kadastr", "a_raionadmcode", "a_adrdate", "a_numschet", "a_dateschet",
            "a_idusagegoal", "a_note", "a_prim"]
    copy_block(out, "spr.spravka", cols, (r[:32] for r in rows))
    copy_block(out, "spr.spravka_image", ["a_id", "a_image"], images)
    copy_block(out, "spr.document", ["a_id", "doc_name", "icon", "doc"], docs)
    out.write(f"SELECT setval(pg_get_serial_sequence('spr.spravka', 'a_id'), {len(rows)});\n")
    out.write("UPDATE spr.spravka SET adr_key = spr.adr_key(a_adrcode), rajon_key = spr.rajon_key(a_raionadmcode);\n")

    # registry-information issues and the journal of the maintenance forms
    iar = []
    for _ in range(round(4000 * args.scale)):
        iar.append((rng.choice(writers), rng.randrange(1, len(CATEGORIES) + 1),
                    START + timedelta(days=rng.randrange(days + 1)), rng.choice(["", "", "по запросу суда", "для нотариуса"])))
    copy_block(out, "spr.iar", ["user_id", "kategory_id", "date_iar", "prim"], sorted(iar, key=lambda r: r[2]))
    journal = []
    for _ in range(round(2000 * args.scale)):
        adr = rng.choice(houses)[0]
        if rng.random() < 0.4:
            adr = adr[:adr.index("h")] + adr[adr.index("i"):] if "h" in adr else adr
        journal.append((rng.choice(writers), adr, START + timedelta(days=rng.randrange(days + 1)), rng.choice([0, 0, 0, 1, 2])))
    copy_block(out, "spr.adr_edit", ["employee_id", "adr_id", "date_edit", "is_add"], sorted(journal, key=lambda r: r[2]))

    # address texts as the registry formats them (one call through the link for each)
    out.write("""SET ROLE spr_owner;
UPDATE spr.spravka s SET a_adrstr = left(f.adrstr, 500)
  FROM spr.registry_format(ARRAY(SELECT DISTINCT a_adrcode FROM spr.spravka), '%ci2%se2%st2%ho2%rm2', ', ') f
 WHERE f.adrcode = s.a_adrcode;
UPDATE spr.spravka s SET a_prevadr = left(f.adrstr, 300)
  FROM spr.registry_format(ARRAY(SELECT DISTINCT a_prevadrcode FROM spr.spravka WHERE a_prevadrcode <> ''),
                           '%ci2%se2%st2%ho2%rm2', ', ') f
 WHERE f.adrcode = s.a_prevadrcode;
RESET ROLE;
""")


if __name__ == "__main__":
    main()
