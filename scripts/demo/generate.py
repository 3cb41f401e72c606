#!/usr/bin/python3
"""Demo registry: a fictional municipality under c643 r34 t001.

Writes a psql script (COPY blocks) to standard output that fills an empty
registry database created by scripts/registry-db.sh:

    python3 scripts/demo/generate.py [--scale N] [--seed S] | psql -1 -d DB

One municipality is a city with 8 city districts, 5 settlements with their
own streets, about 1,500 streets with prefixes and attribute words, about
40,000 houses (literas, fractions, buildings, postal codes, cadastral
numbers), and a history: renamed streets (with their houses moved to the
new street), readdressed houses, unions and separations of streets, and
liquidated streets and houses, all with decrees of the issuing
organisations. --scale N makes N such cities in region 34 (t001 .. tN), so
one city's lists keep the size of a real city's. The same seed gives the
same registry.

Standard library only.
"""

import argparse
import random
import sys
from datetime import date, timedelta

# Attribute ids of the base catalogue (db/registry/02_reference.sql).
A_COUNTRY, A_OBL, A_RAJON, A_CITY = 1, 58, 96, 20
A_POS, A_SELO, A_HUTOR, A_MKR = 81, 82, 83, 86
A_UL, A_PR, A_PER, A_PL, A_BUL, A_SH, A_TUP, A_PROEZD, A_NAB, A_AL = 126, 127, 128, 129, 130, 131, 132, 133, 134, 136
A_HOUSE = 26

GENITIVE = """Ленина Мира Победы Гагарина Пушкина Лермонтова Чехова Горького Кирова Калинина
Чапаева Фрунзе Суворова Кутузова Ломоносова Менделеева Королёва Циолковского Некрасова
Толстого Тургенева Гоголя Есенина Маяковского Шолохова Островского Жуковского Крылова
Грибоедова Герцена Белинского Добролюбова Чернышевского Радищева Державина Карамзина
Кольцова Никитина Бунина Куприна Пришвина Паустовского Шукшина Твардовского Фадеева
Дружбы Свободы Труда Космонавтов Строителей Энтузиастов Пионеров Гвардейцев Металлургов
Химиков Моряков Рыбаков Декабристов Партизан Чкалова Жукова Рокоссовского Ватутина
Панфилова Матросова Гастелло Талалихина Маресьева Покрышкина Кошевого Тимирязева Мичурина
Павлова Сеченова Пирогова Боткина Курчатова Вавилова Лобачевского Попова Ползунова
Кулибина Можайского Туполева Ильюшина Яковлева Микояна Лавочкина Сикорского Глинки
Чайковского Мусоргского Римского-Корсакова Рахманинова Шостаковича Прокофьева Шаляпина
Станиславского Репина Сурикова Шишкина Левитана Айвазовского Васнецова Перова Крамского
Ермака Хабарова Дежнёва Беринга Пржевальского Миклухо-Маклая Седова Папанина Шмидта
Нахимова Ушакова Макарова Лазарева Багратиона Давыдова Платова Минина Пожарского
Разина Пугачёва Сусанина Невского Донского Мономаха Ярослава Рылеева Пестеля Муравьёва
Бестужева Одоевского Кюхельбекера Огарёва Плеханова Мечникова Бехтерева Бурденко Склифосовского
Зелинского Бутлерова Докучаева Вернадского Ферсмана Обручева Семёнова Арсеньева Серова
Фёдорова Воронина Каманина Водопьянова Громова Байдукова Белякова Леваневского Молокова""".split()

# Feminine form (with ул., аллея, набережная) and masculine form (пер., проезд, тупик, бульвар).
ADJECTIVES = [
    ("Садовая", "Садовый"), ("Лесная", "Лесной"), ("Полевая", "Полевой"), ("Школьная", "Школьный"),
    ("Советская", "Советский"), ("Молодёжная", "Молодёжный"), ("Центральная", "Центральный"),
    ("Заводская", "Заводской"), ("Речная", "Речной"), ("Луговая", "Луговой"), ("Зелёная", "Зелёный"),
    ("Солнечная", "Солнечный"), ("Цветочная", "Цветочный"), ("Берёзовая", "Берёзовый"),
    ("Сосновая", "Сосновый"), ("Кленовая", "Кленовый"), ("Рябиновая", "Рябиновый"),
    ("Вишнёвая", "Вишнёвый"), ("Яблоневая", "Яблоневый"), ("Липовая", "Липовый"),
    ("Тополиная", "Тополиный"), ("Каштановая", "Каштановый"), ("Озёрная", "Озёрный"),
    ("Степная", "Степной"), ("Нагорная", "Нагорный"), ("Подгорная", "Подгорный"),
    ("Овражная", "Овражный"), ("Почтовая", "Почтовый"), ("Вокзальная", "Вокзальный"),
    ("Железнодорожная", "Железнодорожный"), ("Рабочая", "Рабочий"), ("Кооперативная", "Кооперативный"),
    ("Колхозная", "Колхозный"), ("Совхозная", "Совхозный"), ("Пионерская", "Пионерский"),
    ("Комсомольская", "Комсомольский"), ("Октябрьская", "Октябрьский"), ("Первомайская", "Первомайский"),
    ("Спортивная", "Спортивный"), ("Студенческая", "Студенческий"), ("Учительская", "Учительский"),
    ("Больничная", "Больничный"), ("Мельничная", "Мельничный"), ("Кирпичная", "Кирпичный"),
    ("Гончарная", "Гончарный"), ("Кузнечная", "Кузнечный"), ("Казачья", "Казачий"),
    ("Волжская", "Волжский"), ("Донская", "Донской"), ("Северная", "Северный"),
    ("Южная", "Южный"), ("Восточная", "Восточный"), ("Западная", "Западный"),
    ("Тихая", "Тихий"), ("Светлая", "Светлый"), ("Звёздная", "Звёздный"), ("Снежная", "Снежный"),
    ("Ясная", "Ясный"), ("Дачная", "Дачный"), ("Прудовая", "Прудовой"), ("Ключевая", "Ключевой"),
]

PREFIXES = ["1-я", "2-я", "3-я", "4-я", "Малая", "Большая", "Новая", "Верхняя", "Нижняя", "Старая"]
PREFIX_MASC = {"1-я": "1-й", "2-я": "2-й", "3-я": "3-й", "4-я": "4-й", "Малая": "Малый",
               "Большая": "Большой", "Новая": "Новый", "Верхняя": "Верхний", "Нижняя": "Нижний",
               "Старая": "Старый"}

ATTR_GEN = [A_UL] * 14 + [A_PER] * 3 + [A_PR, A_PROEZD, A_PL, A_BUL, A_SH, A_TUP, A_NAB, A_AL]
ATTR_FEM = [A_UL] * 10 + [A_AL, A_NAB]
ATTR_MASC = [A_PER] * 5 + [A_PROEZD] * 3 + [A_TUP, A_BUL]

OLD_NAMES = """Сталина Молотова Кагановича Ворошилова Будённого Жданова Куйбышева Дзержинского
Урицкого Володарского Свердлова Луначарского Коминтерна Профинтерна Красных Командиров
Троцкого Зиновьева Бухарина Рыкова Ежова Берии Маленкова Хрущёва Брежнева Андропова""".split()

CITY_ROOTS = ["Красно", "Бело", "Верхне", "Нижне", "Ново", "Старо", "Светло", "Тихо", "Высоко", "Долго",
              "Чисто", "Ясно", "Бело", "Сосно", "Камыше"]
CITY_ENDS = ["заречный", "озёрск", "горск", "речинск", "дольск", "борск", "заводск", "лесск", "ярск",
             "градск", "поле", "ключинск"]

DISTRICTS = [("Центральный", "Центр."), ("Заводской", "Завод."), ("Речной", "Реч."), ("Северный", "Сев."),
             ("Южный", "Юж."), ("Восточный", "Вост."), ("Западный", "Зап."), ("Луговой", "Луг.")]

SETTLEMENTS = [("Лесной", A_POS), ("Озёрный", A_POS), ("Ключи", A_SELO), ("Заречье", A_HUTOR),
               ("Солнечный", A_MKR)]

ORGANS = [
    ("Администрация", "Администрация городского округа"),
    ("Гордума", "Городская дума"),
    ("Глава", "Глава городского округа"),
    ("Комархитектуры", "Комитет по архитектуре и градостроительству"),
    ("Облдума", "Областная дума"),
    ("Горисполком", "Исполнительный комитет городского Совета народных депутатов"),
    ("Райисполком", "Исполнительный комитет районного Совета народных депутатов"),
    ("Департамент ЗО", "Департамент земельных отношений"),
]


class Copy:
    """Rows of one table, written as a COPY block."""

    def __init__(self, table, columns):
        self.table = table
        self.columns = columns
        self.rows = []

    def add(self, *values):
        """Adds a row; returns its index (rows may be changed until written)."""
        self.rows.append(list(values))
        return len(self.rows) - 1

    def write(self, out):
        out.write(f"COPY {self.table} ({', '.join(self.columns)}) FROM stdin;\n")
        for row in self.rows:
            out.write("\t".join(_cell(v) for v in row))
            out.write("\n")
        out.write("\\.\n")


def _cell(v):
    if v is None:
        return "\\N"
    if isinstance(v, date):
        return v.isoformat()
    s = str(v)
    return s.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


class Registry:
    def __init__(self, seed):
        self.rnd = random.Random(seed)
        self.next_id = 1
        self.elem = Copy("adr.elem", ["id_elemadr", "id_level", "codeup", "codeadr", "code_num", "id_up",
                                      "naim", "id_attr", "id_parent", "truthlevel", "org_award", "num_award",
                                      "date_award", "org_likv", "num_likv", "date_likv", "motive_likv",
                                      "comment"])
        self.country = Copy("adr.country", ["id_elemadr", "fullnaim", "fullnaim_rp", "naim_eng",
                                            "fullnaim_eng", "code_a2", "code_a3"])
        self.city = Copy("adr.city", ["id_elemadr", "concernment"])
        self.rajon = Copy("adr.rajon", ["id_elemadr", "shortnaim"])
        self.settlement = Copy("adr.settlement", ["id_elemadr", "act", "prefix", "exchstr", "exch", "spravka"])
        self.street = Copy("adr.street", ["id_elemadr", "act", "prefix", "exchstr", "exch", "spravka"])
        self.home = Copy("adr.home", ["id_elemadr", "litera_type", "build_type", "act", "kadastr", "zipcode",
                                      "litera", "building"])
        self.elem_rajon = Copy("adr.elem_rajon", ["id_elemadr", "id_level", "id_rajon"])
        self.link = Copy("adr.elem_link", ["id_elemadr", "id_parent", "type_relation"])
        self.organ = Copy("adr.organ", ["id_org", "naim", "fullnaim"])
        self.n_organs = 0
        self.decree_no = 0
        self.elem_row = {}  # id_elemadr -> its row in elem
        self.elem_districts = {}  # (street or house id, level) -> its districts, see write_districts
        self.house_street = {}  # house id -> its street

    def add_organ(self, naim, full):
        self.n_organs += 1
        self.organ.add(self.n_organs, naim, full)
        return self.n_organs

    def decree(self, organs):
        """A new decree: its organ and a number no other decree has, so that
        one number always goes with one date."""
        self.decree_no += 1
        organ = self.rnd.choice(organs)
        self.rnd.randint(1, 999)  # drawn as ever, so that a seed keeps giving the same registry
        return organ, f"{self.decree_no}-{'пг' if self.rnd.random() < 0.5 else 'р'}"

    def set_award(self, eid, when, organ, num):
        """The element was created by this decree (the one that liquidated its predecessor)."""
        row = self.elem.rows[self.elem_row[eid]]
        row[10:13] = [organ, num, when]

    def add_districts(self, eid, level, district_ids):
        for d in district_ids:
            if d not in self.elem_districts.setdefault((eid, level), []):
                self.elem_districts[(eid, level)].append(d)

    def write_districts(self):
        """The district links: a house's own; a street lies in the districts
        of its houses (in the ones it was given when it has none)."""
        of_street = {}
        for (eid, level), ds in self.elem_districts.items():
            if level == 80:
                for d in ds:
                    if d not in of_street.setdefault(self.house_street[eid], []):
                        of_street[self.house_street[eid]].append(d)
        for (eid, level), ds in self.elem_districts.items():
            for d in (of_street.get(eid) or ds) if level == 70 else ds:
                self.elem_rajon.add(eid, level, d)

    def add_elem(self, level, codeup, letter, num, width, up, naim, attr, award=None, likv=None,
                 motive=0, parent=None, comment=None, truth=1):
        eid = self.next_id
        self.next_id += 1
        code = letter + str(num).zfill(width)
        self.elem_row[eid] = self.elem.add(eid, level, codeup, code, num, up, naim, attr, parent, truth,
                      award[1] if award else None, award[2] if award else None, award[0] if award else None,
                      likv[1] if likv else None, likv[2] if likv else None, likv[0] if likv else None,
                      motive, comment)
        return eid, codeup + code


def rand_date(rnd, start, end):
    return start + timedelta(days=rnd.randrange((end - start).days + 1))


def street_names(rnd, count):
    """Unique (prefix, name, attribute) triples in a shuffled order."""
    pool = []
    for n in GENITIVE:
        for a in set(ATTR_GEN):
            pool.append(("", n, a))
    for fem, masc in ADJECTIVES:
        for a in set(ATTR_FEM):
            pool.append(("", fem, a))
        for a in set(ATTR_MASC):
            pool.append(("", masc, a))
    rnd.shuffle(pool)
    # the plain street of a name first, then the other kinds of the same name
    pool.sort(key=lambda t: 0 if t[2] in (A_UL, A_PER) else 1)
    out, seen = [], set()
    for pre, n, a in pool:
        if len(out) >= count:
            break
        if (pre, n, a) in seen:
            continue
        seen.add((pre, n, a))
        if rnd.random() < 0.06:
            # numbered or qualified variants: 1-я Садовая, 2-я Садовая ...
            fem = a in (A_UL, A_AL, A_NAB)
            if fem or a in ATTR_MASC:
                for p in rnd.sample(PREFIXES, rnd.randint(1, 3)):
                    pp = p if fem else PREFIX_MASC[p]
                    if (pp, n, a) not in seen and len(out) < count:
                        seen.add((pp, n, a))
                        out.append((pp, n, a))
        out.append((pre, n, a))
    return out[:count]


def house_plan(rnd, n):
    """Houses of one street: (number, litera type, litera, build type, building)."""
    houses = []
    num = 1
    while len(houses) < n:
        houses.append((str(num), None, "", None, ""))
        r = rnd.random()
        if r < 0.07 and len(houses) < n:
            for lit in "абв"[:rnd.randint(1, 3)]:
                houses.append((str(num), 0, lit, None, ""))
        elif r < 0.10 and len(houses) < n:
            houses.append((str(num), 1, str(rnd.randint(1, 3)), None, ""))
        elif r < 0.15 and len(houses) < n:
            for b in range(1, rnd.randint(2, 4)):
                houses.append((str(num), None, "", 0 if rnd.random() < 0.8 else 1, str(b)))
        num += 1 if rnd.random() < 0.55 else 2
    return houses[:n]


def build_city(reg, k, city_name, region_chain, region_id, organs, today, scale_houses=40000):
    rnd = reg.rnd
    chain_city = region_chain + f"t{k:03d}"
    founded = date(1900 + rnd.randint(0, 40), 1, 1)
    city_id, _ = reg.add_elem(40, region_chain, "t", k, 3, region_id, city_name, A_CITY,
                              award=(founded, None, None))
    reg.city.add(city_id, 0)

    # districts
    districts = []
    for i, (dn, short) in enumerate(DISTRICTS, 1):
        did, _ = reg.add_elem(50, chain_city, "d", i, 2, city_id, dn, A_RAJON,
                              award=(date(1970 + rnd.randint(0, 15), 1, 1), *reg.decree(organs)))
        reg.rajon.add(did, short)
        districts.append(did)
    # one district was split off another one later
    reg.link.add(districts[7], districts[0], 5)

    zip_base = 400000 + (k - 1) * 100 % 9000
    total_streets = 1500
    settlement_streets = 150
    names = street_names(rnd, total_streets + 300)
    used = 0

    streets = []  # (id, chain, district index or list, weight)

    def new_street(up_chain, up_id, pre, n, a, award_date, district_ids, likv=None, motive=0, parent=None, act=0):
        sid, schain = reg.add_elem(70, up_chain, "s", street_counters.setdefault(up_chain, 0) + 1, 4, up_id, n, a,
                                   award=(award_date, *reg.decree(organs)), likv=likv, motive=motive,
                                   parent=parent)
        street_counters[up_chain] += 1
        spravka = "" if rnd.random() < 0.8 else f"Названа в {award_date.year} году."
        reg.street.add(sid, act, pre, "", 0, spravka)
        reg.add_districts(sid, 70, district_ids)
        return sid, schain

    street_counters = {}
    house_counters = {}

    def add_houses(street_id, street_chain, count, district, start_date, likv_date=None, plan=None):
        plan = plan or house_plan(rnd, count)
        ids = []
        for number, lt, lit, bt, bld in plan:
            c = house_counters.setdefault(street_chain, 0) + 1
            house_counters[street_chain] = c
            award = rand_date(rnd, start_date, max(start_date, date(2020, 12, 31)))
            if likv_date and award > likv_date:
                award = likv_date
            hid, _ = reg.add_elem(80, street_chain, "h", c, 7, street_id, number, A_HOUSE,
                                  award=(award, *reg.decree(organs)),
                                  likv=(likv_date, *reg.decree(organs)) if likv_date else None,
                                  motive=0, truth=rnd.choice([0, 1, 2, 2, 2]))
            zipc = "" if rnd.random() < 0.03 else str(zip_base + 1 + districts.index(district) if district in districts else zip_base)
            kad = f"34:{k:02d}:{districts.index(district) + 1 if district in districts else 9:02d}{rnd.randint(1, 999):04d}:{rnd.randint(1, 9999)}"
            reg.home.add(hid, lt, bt, 0, kad, zipc, lit, bld)
            reg.house_street[hid] = street_id
            if district is not None:
                reg.add_districts(hid, 80, [district])
            ids.append((hid, number, lt, lit, bt, bld))
        return ids

    # house counts: a few long avenues, most streets short
    weights = [rnd.paretovariate(1.6) for _ in range(total_streets)]
    wsum = sum(weights)
    city_houses = scale_houses
    counts = [max(1, int(city_houses * w / wsum)) for w in weights]
    counts = [min(c, 400) for c in counts]

    # settlements with their own streets
    settlement_info = []
    for i, (sn, sa) in enumerate(SETTLEMENTS, 1):
        vid, vchain = reg.add_elem(60, chain_city, "v", i, 3, city_id, sn, sa,
                                   award=(date(1950 + rnd.randint(0, 40), 1, 1), *reg.decree(organs)))
        reg.settlement.add(vid, 0, "", "", 0, "")
        d = districts[rnd.randrange(len(districts))]
        reg.elem_rajon.add(vid, 60, d)
        settlement_info.append((vid, vchain, d))

    idx = 0
    for i in range(total_streets):
        pre, n, a = names[used]
        used += 1
        if i < settlement_streets:
            vid, vchain, d = settlement_info[i % len(settlement_info)]
            sid, schain = new_street(vchain, vid, pre, n, a, rand_date(rnd, date(1950, 1, 1), date(2015, 1, 1)), [d])
            dist = d
        else:
            nd = 1 if rnd.random() < 0.85 else 2
            ds = rnd.sample(districts, nd)
            act = 0 if rnd.random() < 0.98 else 1
            sid, schain = new_street(chain_city, city_id, pre, n, a,
                                     rand_date(rnd, date(1930, 1, 1), date(2018, 1, 1)), ds, act=act)
            dist = ds[0] if nd == 1 else None
        streets.append((sid, schain, dist, counts[idx]))
        idx += 1

    # houses (those of a street given two districts all lie in one district;
    # the street then lies in that one, see write_districts)
    street_houses = {}
    for sid, schain, dist, cnt in streets:
        d = dist
        if d is None:
            d = rnd.choice(districts)
        street_houses[sid] = add_houses(sid, schain, cnt, d, date(1950, 1, 1))

    # renamed streets: the old element with its old name, liquidated by the
    # renaming; the living street is its successor; some old streets keep
    # their moved houses
    city_streets = [s for s in streets if s[1] == chain_city + s[1][len(chain_city):] and "v" not in s[1][len(chain_city):]]
    renamed = rnd.sample(city_streets, 60)
    for n_old, (sid, schain, dist, cnt) in enumerate(renamed):
        old_name = OLD_NAMES[n_old % len(OLD_NAMES)]
        rename_date = rand_date(rnd, date(1956, 1, 1), date(1995, 12, 31))
        org, num = reg.decree(organs)
        oid, ochain = new_street(chain_city, city_id, "", old_name if n_old < len(OLD_NAMES) else f"{old_name} {n_old}",
                                 A_UL, date(1930, 1, 1), [dist] if dist else [],
                                 likv=(rename_date, org, num), motive=2)
        reg.link.add(sid, oid, 2)
        reg.set_award(sid, rename_date, org, num)
        if n_old < 20:
            for hid, number, lt, lit, bt, bld in street_houses[sid][:15]:
                c = house_counters.setdefault(ochain, 0) + 1
                house_counters[ochain] = c
                old_h, _ = reg.add_elem(80, ochain, "h", c, 7, oid, number, A_HOUSE,
                                        award=(date(1935, 1, 1), *reg.decree(organs)),
                                        likv=(rename_date, org, num), motive=0)
                reg.home.add(old_h, lt, bt, 0, "", "", lit, bld)
                reg.link.add(hid, old_h, 7)
                reg.set_award(hid, rename_date, org, num)

    # readdressed houses: the old house liquidated, a new one on another street
    pool = [s for s in city_streets if s not in renamed]
    for _ in range(200):
        (s1, c1, d1, _n1), (s2, c2, d2, _n2) = rnd.sample(pool, 2)
        if not street_houses[s1]:
            continue
        hid, number, lt, lit, bt, bld = rnd.choice(street_houses[s1])
        when = rand_date(rnd, date(1996, 1, 1), date(2022, 12, 31))
        org, num = reg.decree(organs)
        # the old house (a new liquidated element, keeping the living one intact)
        c = house_counters.setdefault(c1, 0) + 1
        house_counters[c1] = c
        old_h, _ = reg.add_elem(80, c1, "h", c, 7, s1, str(rnd.randint(150, 299)),
                                A_HOUSE, award=(date(1960, 1, 1), *reg.decree(organs)),
                                likv=(when, org, num), motive=3)
        reg.home.add(old_h, None, None, 0, "", "", "", "")
        new = add_houses(s2, c2, 1, d2 or rnd.choice(districts), when,
                         plan=[(str(rnd.randint(100, 149)), None, "", None, "")])
        reg.link.add(new[0][0], old_h, 3)
        reg.set_award(new[0][0], when, org, num)

    # unions: two old streets became one new street; separations: one old
    # street became two
    for u in range(10):
        when = rand_date(rnd, date(1970, 1, 1), date(2020, 12, 31))
        org, num = reg.decree(organs)
        pre, n, a = names[used]; used += 1
        nid, _ = new_street(chain_city, city_id, pre, n, a, when, [districts[u % 8]])
        reg.set_award(nid, when, org, num)
        for j in range(2):
            pre2, n2, a2 = names[used]; used += 1
            oid, _ = new_street(chain_city, city_id, pre2, n2, a2, date(1950, 1, 1), [districts[u % 8]],
                                likv=(when, org, num), motive=4)
            reg.link.add(nid, oid, 4)
    for u in range(5):
        when = rand_date(rnd, date(1970, 1, 1), date(2020, 12, 31))
        org, num = reg.decree(organs)
        pre, n, a = names[used]; used += 1
        oid, _ = new_street(chain_city, city_id, pre, n, a, date(1950, 1, 1), [districts[u]],
                            likv=(when, org, num), motive=5)
        for j in range(2):
            pre2, n2, a2 = names[used]; used += 1
            nid, nchain = new_street(chain_city, city_id, pre2, n2, a2, when, [districts[u]])
            reg.set_award(nid, when, org, num)
            reg.link.add(nid, oid, 5)
            add_houses(nid, nchain, 10, districts[u], when)

    # liquidated streets and houses
    for _ in range(40):
        pre, n, a = names[used]; used += 1
        when = rand_date(rnd, date(1980, 1, 1), date(2023, 12, 31))
        org, num = reg.decree(organs)
        lid, lchain = new_street(chain_city, city_id, pre, n, a, date(1950, 1, 1), [rnd.choice(districts)],
                                 likv=(when, org, num), motive=1)
        add_houses(lid, lchain, rnd.randint(0, 8), None, date(1950, 1, 1), likv_date=when)
    return city_id


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--scale", type=int, default=1, help="number of cities (default 1)")
    ap.add_argument("--seed", type=int, default=1, help="random seed (default 1)")
    ap.add_argument("--houses", type=int, default=40000, help="houses per city (default 40000)")
    args = ap.parse_args()
    if args.scale < 1 or args.scale > 999:
        ap.error("--scale must be 1 .. 999")

    reg = Registry(args.seed)
    today = date(2024, 6, 1)
    organs = [reg.add_organ(n, f) for n, f in ORGANS]

    countries = [("Россия", 643, "Российская Федерация", "Российской Федерации", "Russia", "Russian Federation", "RU", "RUS"),
                 ("Беларусь", 112, "Республика Беларусь", "Республики Беларусь", "Belarus", "Republic of Belarus", "BY", "BLR"),
                 ("Казахстан", 398, "Республика Казахстан", "Республики Казахстан", "Kazakhstan", "Republic of Kazakhstan", "KZ", "KAZ"),
                 ("Армения", 51, "Республика Армения", "Республики Армения", "Armenia", "Republic of Armenia", "AM", "ARM"),
                 ("Узбекистан", 860, "Республика Узбекистан", "Республики Узбекистан", "Uzbekistan", "Republic of Uzbekistan", "UZ", "UZB")]
    russia = None
    for naim, code, full, rp, eng, full_eng, a2, a3 in countries:
        cid, _ = reg.add_elem(10, "", "c", code, 3, None, naim, A_COUNTRY)
        reg.country.add(cid, full, rp, eng, full_eng, a2, a3)
        if code == 643:
            russia = cid
    region_id, region_chain = reg.add_elem(20, "c643", "r", 34, 2, russia, "Приречная", A_OBL)
    for i, rn in enumerate(["Степной", "Луговской", "Кленовский", "Ольховский"], 1):
        aid, achain = reg.add_elem(30, region_chain, "a", i, 3, region_id, rn, A_RAJON)
        for j, vn in enumerate(["Берёзовка", "Ольховка"], 1):
            vid, _ = reg.add_elem(60, achain, "v", j, 3, aid, vn, A_SELO)
            reg.settlement.add(vid, 0, "", "", 0, "")

    rnd = reg.rnd
    names = ["Заречный"]
    seen = {"Заречный"}
    while len(names) < args.scale:
        n = rnd.choice(CITY_ROOTS) + rnd.choice(CITY_ENDS)
        n = n[0] + n[1:]
        if n not in seen:
            seen.add(n)
            names.append(n)
    for k in range(1, args.scale + 1):
        build_city(reg, k, names[k - 1], region_chain, region_id, organs, today, args.houses)

    reg.write_districts()
    out = sys.stdout
    out.write("SET client_min_messages = warning;\nSET search_path = adr, ext, pg_catalog;\n")
    for table in (reg.organ, reg.elem, reg.country, reg.city, reg.rajon, reg.settlement, reg.street,
                  reg.home, reg.elem_rajon, reg.link):
        table.write(out)
    out.write(f"ALTER TABLE adr.elem ALTER COLUMN id_elemadr RESTART WITH {reg.next_id};\n")
    out.write(f"ALTER TABLE adr.organ ALTER COLUMN id_org RESTART WITH {reg.n_organs + 1};\n")


if __name__ == "__main__":
    main()
