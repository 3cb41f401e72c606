#!/usr/bin/python3
"""Query set of the free-text address search, made from a registry database.

    python3 make_queries.py [--count N] [--seed S] [--cities K] [--always-city] > queries.tsv

Reads the registry through psql (PGHOST/PGPORT/PGUSER/PGDATABASE as usual; the
user must read schema adr) and writes one query a line, tab-separated:

    kind  query  typeobject  islikv  iszipcode  expected_adrid  expected_text

The expected address is the full address identifier the search must return
(with the flat when the query names one) and its text. Kinds: exact (the
address text as the registry writes it), abbrev (short and extra attribute
forms, the house parts in their usual spellings), reorder (words in another
order), typo (one or two typos in the street name), noattr (no attribute
word), yo ("е" for "ё"), old (a renamed street or a readdressed house by its
old address), zip (with the postal code), settlement, district, flat, street
and settlement (no house; typeobject s or v), likv (a liquidated street with
islikv 1). Kinds of what a desk sees besides: dashflat (house and flat
joined by a dash), paste (text pasted from documents: no-break and other
Unicode spaces, typographic dashes and quotes, "ё" and "й" as a letter and a
combining mark, soft hyphens, a label before and a full stop after), extra
(entrance, floor, office, room), kindword (the name with another kind's
word), shortform ("пр." for проспект and проезд), ordinal (a street's number
word written otherwise: "2я", "вторая", "II", after the name), layout (typed
with the Latin keyboard layout on), initials and rank (initials or a rank
such as "Маршала" before a surname), punct (punctuation as pasted or typed
without blanks), nocity (no city in a registry of many cities, the house
unique without it) and multi (a query that several living addresses fit:
all of them are expected, the query counts as found when one of them comes
first, and in top-5 when one of them is among the first five).

Every other query has one right answer: a query is kept only when no other living
address of the registry fits everything it says (the city, settlement,
district, postal code, street name with its prefix, attribute word, house
number, litera and building it names), and a typo'd word is kept only when
it is no registry word itself and no other registry word is as near to it
as the right one. With --always-city (the default when the registry has more
than one city) every query names its city; --cities K takes the addresses
from K cities picked at random.

Standard library only.
"""

import argparse
import csv
import io
import os
import random
import re
import subprocess
import sys
from datetime import date

PSQL = os.environ.get("ZEL_PSQL", "/usr/lib/postgresql/15/bin/psql")


def rows(sql):
    out = subprocess.run([PSQL, "-X", "-q", "-c", f"COPY ({sql}) TO STDOUT WITH (FORMAT csv)"],
                         check=True, capture_output=True, text=True).stdout
    return list(csv.reader(io.StringIO(out)))


def key(s):
    return " ".join((s or "").lower().replace("ё", "е").split())


def lev(a, b, cap=3):
    if abs(len(a) - len(b)) > cap:
        return cap + 1
    prev = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        cur = [i]
        for j, cb in enumerate(b, 1):
            cur.append(min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (ca != cb)))
        prev = cur
    return prev[-1]


RU = "абвгдежзийклмнопрстуфхцчшщыьэюя"
# the keys of the Russian letters on the Latin layout
# (and of "." and ",": "/" and "?")
LAYOUT = str.maketrans("йцукенгшщзхъфывапролджэячсмитьбюёЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ.,",
                       "qwertyuiop[]asdfghjkl;'zxcvbnm,.`QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>~/?")
ORDINAL_WORDS = {1: ("первая", "первый"), 2: ("вторая", "второй"), 3: ("третья", "третий"), 4: ("четвертая", "четвертый"),
                 5: ("пятая", "пятый")}
ROMAN = {1: "I", 2: "II", 3: "III", 4: "IV", 5: "V"}
RANKS = ["Маршала", "Академика", "Генерала", "Героя", "Адмирала", "Космонавта", "Писателя", "Композитора",
         "ак.", "ген.", "адм.", "марш."]


class Registry:
    def __init__(self, cities, rnd):
        self.rnd = rnd
        all_cities = rows("SELECT id_elemadr, codeup || codeadr, naim FROM adr.elem WHERE id_level = 40 ORDER BY 1")
        self.n_cities = len(all_cities)
        picked = all_cities if cities <= 0 or cities >= len(all_cities) else rnd.sample(all_cities, cities)
        self.city_ids = {int(c[0]) for c in picked}
        like = " OR ".join(f"e.codeup || e.codeadr LIKE '{c[1]}%'" for c in picked)
        self.elem = {}
        for r in rows(f"""SELECT e.id_elemadr, e.id_level, e.id_up, e.naim, e.id_attr, e.date_likv,
                                 coalesce(st.prefix, se.prefix, ''), coalesce(st.exchstr, se.exchstr, '')
                            FROM adr.elem e LEFT JOIN adr.street st ON st.id_elemadr = e.id_elemadr
                            LEFT JOIN adr.settlement se ON se.id_elemadr = e.id_elemadr
                           WHERE e.id_level <= 70 AND (e.id_level < 40 OR {like}) ORDER BY e.id_elemadr"""):
            self.elem[int(r[0])] = dict(id=int(r[0]), level=int(r[1]), up=int(r[2]) if r[2] else None,
                                        naim=r[3], attr=int(r[4]) if r[4] else None, likv=r[5] or None,
                                        prefix=r[6], exch=r[7])
        self.houses = {}
        self.house_list = []
        for r in rows(f"""SELECT e.id_elemadr, e.id_up, e.naim, e.date_likv, h.litera_type, h.litera,
                                 h.build_type, h.building, h.zipcode
                            FROM adr.elem e JOIN adr.home h ON h.id_elemadr = e.id_elemadr
                           WHERE e.id_level = 80 AND ({like}) ORDER BY e.id_elemadr"""):
            h = dict(id=int(r[0]), up=int(r[1]), naim=r[2], likv=r[3] or None,
                     lt=int(r[4]) if r[4] else None, lit=r[5], bt=int(r[6]) if r[6] else None,
                     bld=r[7], zip=r[8])
            self.houses.setdefault(h["up"], []).append(h)
            self.house_list.append(h)
        self.rajon = {}
        for r in rows("SELECT r.id_elemadr, r.id_rajon FROM adr.elem_rajon r WHERE r.id_level IN (60, 70) ORDER BY 1, 2"):
            if int(r[0]) in self.elem:
                self.rajon.setdefault(int(r[0]), []).append(int(r[1]))
        self.links = {}
        for r in rows("SELECT id_parent, id_elemadr, type_relation FROM adr.elem_link ORDER BY 1, 2"):
            self.links.setdefault(int(r[0]), []).append(int(r[1]))
        self.attr = {}
        for r in rows("SELECT id_attr, naim, fullnaim, naim1, naim2, levels FROM adr.attribute ORDER BY 1"):
            self.attr[int(r[0])] = dict(naim=r[1], full=r[2], n1=r[3], n2=r[4], levels=int(r[5]))
        # the attributes a typed form names: its own, and those whose full
        # word it begins ("пр" is проезд and проспект)
        self.form_attrs = {}
        for i, a in self.attr.items():
            for f in (a["naim"], a["full"], a["n1"], a["n2"]):
                if f and key(f).rstrip("."):
                    self.form_attrs.setdefault(key(f).rstrip("."), set()).add(i)
        for f in list(self.form_attrs):
            if len(f) >= 2 and re.fullmatch("[а-я]+", f):
                for i, a in self.attr.items():
                    if key(a["full"]).rstrip(".").startswith(f):
                        self.form_attrs[f].add(i)
        self.lexicon = set()
        for e in self.elem.values():
            for w in self.words(e):
                self.lexicon.add(w)
        for r in rows("SELECT DISTINCT naim FROM adr.elem WHERE id_level IN (40, 50, 60) ORDER BY 1"):
            self.lexicon.update(key(r[0]).replace("-", " ").split())

    @staticmethod
    def alive(x):
        return x["likv"] is None or x["likv"] > TODAY

    def houses_named(self, naim, number):
        """Living houses of that number under living streets of that name in
        the whole registry (also in the cities not read): (house, street)."""
        def lit(x):
            return "'" + x.replace("'", "''") + "'"
        out = []
        for r in rows(f"""SELECT h.id_elemadr, s.id_elemadr, s.naim, s.id_attr, coalesce(st.prefix, ''),
                                 coalesce(st.exchstr, ''), h.naim, hd.litera_type, hd.litera, hd.build_type, hd.building
                            FROM adr.elem s LEFT JOIN adr.street st ON st.id_elemadr = s.id_elemadr
                            JOIN adr.elem h ON h.id_up = s.id_elemadr AND h.id_level = 80 AND h.naim_key = {lit(key(number))}
                            LEFT JOIN adr.home hd ON hd.id_elemadr = h.id_elemadr
                           WHERE s.id_level = 70 AND s.naim_key = {lit(key(naim))}
                             AND (s.date_likv IS NULL OR s.date_likv > current_date)
                             AND (h.date_likv IS NULL OR h.date_likv > current_date)"""):
            st = dict(id=int(r[1]), naim=r[2], attr=int(r[3]) if r[3] else None, prefix=r[4], exch=r[5])
            hs = dict(id=int(r[0]), naim=r[6], lt=int(r[7]) if r[7] else None, lit=r[8] or "",
                      bt=int(r[9]) if r[9] else None, bld=r[10] or "")
            out.append((hs, st))
        return out

    def words(self, e):
        return key(" ".join([e["prefix"], e["exch"], e["naim"]])).replace("-", " ").split()

    def up_of(self, e, level):
        while e is not None and e["level"] > level:
            e = self.elem.get(e["up"])
        return e if e is not None and e["level"] == level else None

    def district(self, e):
        while e is not None and e["level"] >= 60:
            if e["id"] in self.rajon:
                ds = self.rajon[e["id"]]
                return self.elem.get(ds[0]) if len(ds) == 1 else None
            e = self.elem.get(e["up"])
        return None


TODAY = date.today().isoformat()


def house_ident(h):
    return (h["naim"], (h["lt"], key(h["lit"])) if h["lit"] else None, (h["bt"], key(h["bld"])) if h["bld"] else None)


class Maker:
    def __init__(self, reg, rnd, always_city):
        self.reg = reg
        self.rnd = rnd
        self.always_city = always_city
        self.street_list = [e for e in reg.elem.values() if e["level"] == 70 and reg.alive(e)]

    # ----- spelling helpers
    def attr_word(self, e, style):
        a = self.reg.attr.get(e["attr"])
        if not a:
            return ""
        forms = {"short": a["naim"], "full": a["full"], "n1": a["n1"], "n2": a["n2"]}
        if style == "any":
            style = self.rnd.choice(["short", "short", "full", "n1", "n2"])
        return forms[style] or a["naim"] or a["full"]

    def name(self, e):
        return " ".join(x for x in [e["prefix"], e["exch"], e["naim"]] if x)

    def house_text(self, h, style):
        n = h["naim"]
        r = self.rnd
        if style == "exact":
            s = f"д. {n}"
        elif style == "plain":
            s = n
        else:
            s = r.choice([n, n, f"д {n}", f"д.{n}", f"дом {n}", f"д. {n}"])
        if h["lit"]:
            if h["lt"] == 0:
                s += h["lit"].lower() if r.random() < 0.6 else " " + h["lit"].lower()
            else:
                s += "/" + h["lit"]
        if h["bld"]:
            if h["bt"] == 0:
                s += " " + r.choice(["корп. ", "корп ", "к", "к.", "к ", "корпус "]) + h["bld"]
            elif h["bt"] == 1:
                s += " " + r.choice(["стр. ", "стр ", "строение "]) + h["bld"]
            else:
                s += " " + r.choice(["соор. ", "соор "]) + h["bld"]
        return s

    def typo(self, w, count):
        r = self.rnd
        for _ in range(50):
            t = w
            for _ in range(count):
                i = r.randrange(len(t))
                kind = r.choice(["sub", "del", "ins", "swap"])
                if kind == "sub":
                    t = t[:i] + r.choice(RU) + t[i + 1:]
                elif kind == "del" and len(t) > 4:
                    t = t[:i] + t[i + 1:]
                elif kind == "ins":
                    t = t[:i] + r.choice(RU) + t[i:]
                elif i < len(t) - 1:
                    t = t[:i] + t[i + 1] + t[i] + t[i + 2:]
            d = lev(t, w)
            if t == w or t in self.reg.lexicon or d > count or d == 0:
                continue
            # no other registry word as near as the right one
            if any(lev(t, o, d) <= d for o in self.reg.lexicon if o != w):
                continue
            return t
        return None

    # ----- uniqueness: the living houses (or streets) that fit what a query says
    def fits(self, street_words, number_house, city=None, settlement=None, district=None, zipc=None, attr=None,
             typed_words=None):
        out = []
        for s in self.street_list:
            if street_words is not None and sorted(self.reg.words(s)) != sorted(street_words):
                if typed_words is None or not set(typed_words) <= set(self.reg.words(s)):
                    continue
                if len(set(self.reg.words(s)) - set(typed_words)) > 0:
                    continue
            if attr is not None and s["attr"] not in (attr if isinstance(attr, (set, frozenset)) else {attr}):
                continue
            if city is not None and self.reg.up_of(s, 40) is not city:
                continue
            if settlement is not None and self.reg.up_of(s, 60) is not settlement:
                continue
            if district is not None:
                ds = self.reg.rajon.get(s["id"]) or self.reg.rajon.get(s["up"]) or []
                if district["id"] not in ds:
                    continue
            if number_house is None:
                out.append(s)
                continue
            for h in self.reg.houses.get(s["id"], []):
                if not self.reg.alive(h) or house_ident(h) != house_ident(number_house):
                    continue
                if zipc is not None and h["zip"] != zipc:
                    continue
                out.append(h)
        return out

    # ----- queries
    def pick_house(self):
        r = self.rnd
        for _ in range(1000):
            h = r.choice(self.reg.house_list)
            s = self.reg.elem.get(h["up"])
            if self.reg.alive(h) and s and s["level"] == 70 and self.reg.alive(s) and h["naim"].isdigit():
                return h, s
        raise SystemExit("no living house found")

    def city_of(self, s):
        return self.reg.up_of(s, 40)

    def assemble(self, parts, shuffle=False):
        if shuffle:
            self.rnd.shuffle(parts)
        sep = self.rnd.choice([" ", ", ", " ", ", "])
        txt = sep.join(p for p in parts if p)
        return txt.lower() if self.rnd.random() < 0.4 else txt

    def make(self, kind):
        r = self.rnd
        reg = self.reg
        h, s = self.pick_house()
        city = self.city_of(s)
        settlement = reg.up_of(s, 60)
        with_city = self.always_city or r.random() < 0.4 or kind in ("exact",)
        attr_id = s["attr"]
        name = self.name(s)
        sw = reg.words(s)
        zipc = None
        district = None
        flat = None
        typ, likv, zipflag = "", 0, 0
        expected = h
        typed_words = None
        city_part = (self.attr_word(city, "any") + " " + city["naim"]) if with_city and city else ""
        if r.random() < 0.5 and city_part:
            city_part = city["naim"]
        sett_part = ""
        if settlement is not None:
            sett_part = (self.attr_word(settlement, "any") + " " + settlement["naim"]).strip()
        if kind == "exact":
            return None  # filled from the registry's own text (see main)
        if kind in DESK_KINDS:
            return self.make_desk(kind, h, s, city, settlement, city_part, sett_part)
        if kind == "noattr":
            attr_id = None
            parts = [city_part, sett_part, name, self.house_text(h, "any")]
            q = self.assemble(parts)
        elif kind in ("abbrev", "flat", "zip", "settlement", "district", "yo"):
            parts = [city_part, sett_part, self.kind_word(s) + " " + name, self.house_text(h, "any")]
            if kind == "zip":
                if not h["zip"]:
                    return None
                zipc = h["zip"]
                zipflag = 1
                parts.insert(0, zipc)
            if kind == "flat":
                flat = str(r.randint(1, 250))
                parts.append(r.choice(["кв ", "кв. ", "кв.", "квартира "]) + flat)
            if kind == "settlement":
                if settlement is None:
                    return None
            if kind == "district":
                district = reg.district(s)
                if district is None:
                    return None
                parts.insert(1, r.choice([district["naim"] + " р-н", district["naim"] + " район", "р-н " + district["naim"]]))
            if kind == "yo":
                if "ё" not in name.lower():
                    return None
                parts[2] = parts[2].replace("ё", "е").replace("Ё", "Е")
            q = self.assemble(parts)
        elif kind == "reorder":
            attr = self.kind_word(s)
            parts = [city_part, sett_part, name, attr, self.house_text(h, "any")]
            if r.random() < 0.5:
                parts = [name + " " + attr, self.house_text(h, "any"), sett_part, city_part]
            q = self.assemble(parts, shuffle=r.random() < 0.5)
        elif kind == "typo":
            long_words = [w for w in sw if len(w) >= 5 and not w[0].isdigit()]
            if not long_words:
                return None
            w = max(long_words, key=len)
            t = self.typo(w, 2 if len(w) >= 8 and r.random() < 0.5 else 1)
            if t is None:
                return None
            typed = " ".join(t if x == w else x for x in key(name).split())
            parts = [city_part, sett_part, self.kind_word(s) + " " + typed, self.house_text(h, "any")]
            q = self.assemble(parts)
        elif kind == "old":
            return self.make_old()
        elif kind in ("street", "likv"):
            return self.make_street(kind)
        else:
            raise ValueError(kind)
        fit = self.fits(sw, h, city=city if with_city else None,
                        settlement=settlement if sett_part else None, district=district, zipc=zipc,
                        attr=self.typed_attrs if attr_id is not None else None)
        if len(fit) != 1 or fit[0] is not h:
            return None
        return (kind, q, typ, likv, zipflag, expected["id"], flat)

    # ----- what a desk sees besides
    def kind_word(self, s, word=None):
        """A kind word for the street (or the one given); remembers the kinds
        it names as the search reads it (typed_attrs, for the uniqueness)."""
        a = word if word is not None else self.attr_word(s, "any")
        self.typed_attrs = frozenset(self.reg.form_attrs.get(key(a).rstrip("."), {s["attr"]})) if a else None
        return a

    def street_text(self, s, attr=None):
        a = self.kind_word(s, attr)
        name = self.name(s)
        return self.rnd.choice([a + " " + name, name + " " + a]) if a else name

    def unique(self, h, s, city, settlement, sett_part, attr):
        fit = self.fits(self.reg.words(s), h, city=city if self.always_city else None,
                        settlement=settlement if sett_part else None, attr=attr)
        return len(fit) == 1 and fit[0] is h

    def make_desk(self, kind, h, s, city, settlement, city_part, sett_part):
        r = self.rnd
        reg = self.reg
        flat = None
        attr = s["attr"]
        house = self.house_text(h, "any")
        if kind == "dashflat":
            if h["bld"]:
                return None
            flat = str(r.randint(1, 300))
            num = h["naim"] + ((h["lit"].lower() if h["lt"] == 0 else "/" + h["lit"]) if h["lit"] else "")
            house = r.choice(["", "д. ", "д.", "дом "]) + num + r.choice(["-", "-", " - ", " -", "- "]) + flat
            parts = [city_part, sett_part, self.street_text(s), house]
        elif kind == "paste":
            nb = r.choice(["\u00a0", "\u00a0", "\u202f", "\u2009"])
            st = self.street_text(s).replace(". ", "." + nb)
            hs = house.replace("д. ", "д." + nb).replace("корп. ", "корп." + nb)
            if any(c in st for c in "ёйЁЙ") and r.random() < 0.7:
                st = (st.replace("ё", "е\u0308").replace("й", "и\u0306").replace("Ё", "Е\u0308").replace("Й", "И\u0306"))
            elif len(st) > 8 and r.random() < 0.3:
                k = r.randrange(3, len(st) - 3)
                st = st[:k] + r.choice(["\u00ad", "\u200b"]) + st[k:]
            parts = [city_part.replace(". ", "." + nb), sett_part, st, hs]
            if r.random() < 0.4 and not h["bld"]:
                flat = str(r.randint(1, 300))
                parts[-1] = parts[-1] + r.choice(["\u2013", "\u2014", "\u2212", " \u2013 "]) + flat
            q = ", ".join(p for p in parts if p)
            q = r.choice(["{}", "«{}»", "Адрес: {}.", "{};", "\u201e{}\u201c", "{}\u00a0"]).format(q)
            if not self.unique(h, s, city, settlement, sett_part, self.typed_attrs):
                return None
            return ("paste", q, "", 0, 0, h["id"], flat)
        elif kind == "extra":
            words = [("подъезд {}", 1, 8), ("под. {}", 1, 8), ("{} подъезд", 1, 8), ("эт. {}", 1, 16), ("{} эт.", 1, 16),
                     ("{} этаж", 1, 16), ("этаж {}", 1, 16)]
            ex = [w.format(r.randint(a, b)) for w, a, b in r.sample(words, r.choice([1, 1, 2]))]
            parts = [city_part, sett_part, self.street_text(s), house] + ex
            if r.random() < 0.5:
                flat = str(r.randint(1, 300))
                parts.append(r.choice(["кв. ", "оф. ", "офис ", "пом. ", "комн. "]) + flat)
        elif kind == "kindword":
            same_level = [a for a, x in reg.attr.items() if x["levels"] & 4 and a != s["attr"]]
            wrong = r.choice(same_level)
            # the kind typed must fit no street of that name and number: a
            # clerk's slip, not another address
            if self.fits(reg.words(s), h, city=city if self.always_city else None, attr=wrong):
                return None
            attr = None
            parts = [city_part, sett_part, self.street_text(s, self.attr_word(dict(attr=wrong), "any")), house]
        elif kind == "shortform":
            full = reg.attr.get(s["attr"], {}).get("full", "")
            if full not in ("проспект", "проезд"):
                return None
            parts = [city_part, sett_part, self.street_text(s, r.choice(["пр.", "пр", "Пр."])), house]
            # "пр." is either: the other kind must not have this address
            other = [x for x in self.fits(reg.words(s), h, city=city if self.always_city else None,
                                          settlement=settlement if sett_part else None)
                     if reg.attr.get(reg.elem[x["up"]]["attr"], {}).get("full") in ("проспект", "проезд")]
            if len(other) != 1:
                return None
            attr = None
        elif kind == "ordinal":
            m = re.match(r"^([1-5])-([яй])$", s["prefix"])
            if not m:
                return None
            n, fem = int(m.group(1)), m.group(2) == "я"
            word = r.choice([f"{n}{m.group(2)}", f"{n}-{'ая' if fem else 'ой'}", ORDINAL_WORDS[n][0 if fem else 1],
                             ROMAN[n], m.group(0)])
            if word == ROMAN[n]:  # no ending: the other gender's street must not have the house
                for x in self.street_list:
                    if x is not s and x["naim"] == s["naim"] and x["prefix"].startswith(f"{n}-") \
                            and (not self.always_city or self.city_of(x) is city) \
                            and any(house_ident(y) == house_ident(h) for y in reg.houses.get(x["id"], [])):
                        return None
            a = self.attr_word(s, "any")
            name = r.choice([f"{word} {s['naim']}", f"{s['naim']} {word}"])
            parts = [city_part, sett_part, r.choice([a + " " + name, name + " " + a, name + ","]), house]
        elif kind == "layout":
            parts = [city_part, sett_part, self.street_text(s), house]
            q = self.assemble(parts).translate(LAYOUT)
            if not self.unique(h, s, city, settlement, sett_part, self.typed_attrs):
                return None
            return ("layout", q, "", 0, 0, h["id"], None)
        elif kind in ("initials", "rank"):
            if s["prefix"] or not re.search(r"(ова|ева|ина|ына|ого|ского)$", s["naim"]):
                return None
            if kind == "initials":
                # (letters that are no kind word: "у." is улица, "п." посёлок)
                ini = r.choice("АБВЕЗИМНОРТФЭЮЯ")
                ini2 = r.choice("АБВЕИМНОРТФ")
                pre = r.choice([f"{ini}.", f"{ini}.{ini2}.", f"{ini}. {ini2}."])
            else:
                pre = r.choice(RANKS)
            a = self.attr_word(s, "any") if r.random() < 0.8 else ""
            if not a:
                attr = None
            name = r.choice([f"{pre} {s['naim']}", f"{pre} {s['naim']}", f"{s['naim']} {pre}"])
            parts = [city_part, sett_part, r.choice([a + " " + name, name + " " + a]).strip(), house]
        elif kind == "punct":
            st = self.street_text(s)
            hs = house
            form = r.choice(["{c},{s},{h}", "{s},{h}", "({s}) {h}", "{s}; {h}", "{s} - {h}", "{c}/{s}/{h}", "{s},д.{n}"])
            q = form.format(c=(city["naim"] if city else ""), s=st.replace(". ", "."), h=hs.replace(" ", ""),
                            n=self.house_text(h, "plain").replace(" ", ""))
            if "{c}" not in form and self.always_city:
                q = (city["naim"] + ", " + q) if city else q
            if not self.unique(h, s, city, settlement, "", self.typed_attrs):
                return None
            return ("punct", q, "", 0, 0, h["id"], None)
        elif kind in ("nocity", "multi"):
            # no city: what fits is looked up in the whole registry
            if kind == "nocity":
                if not self.always_city:
                    return None
                parts = [self.street_text(s), house]
            else:
                parts = [r.choice([s["naim"], self.name(s)]), self.house_text(h, "plain")]
                attr = None
            typed = sorted(key(parts[0] if kind == "multi" else self.name(s)).replace("-", " ").split())
            fit = [x for x, st in reg.houses_named(s["naim"], h["naim"])
                   if sorted(reg.words(st)) == typed and house_ident(x) == house_ident(h)
                   and (attr is None or st["attr"] == attr)]
            if not any(x["id"] == h["id"] for x in fit) or len(fit) > 20 or (len(fit) == 1) != (kind == "nocity"):
                return None
            ids = tuple(x["id"] for x in fit)
            return (kind, self.assemble(parts), "", 0, 0, ids if kind == "multi" else h["id"], None)
        else:
            raise ValueError(kind)
        if attr is not None and kind not in ("ordinal", "initials", "rank"):
            attr = self.typed_attrs
        if not self.unique(h, s, city, settlement, sett_part, attr):
            return None
        return (kind, self.assemble(parts), "", 0, 0, h["id"], flat)

    def make_old(self):
        r = self.rnd
        reg = self.reg
        olds = [e for e in reg.elem.values() if e["level"] == 70 and not reg.alive(e) and e["id"] in reg.links]
        for _ in range(100):
            o = r.choice(olds)
            succ = [reg.elem.get(x) for x in reg.links[o["id"]]]
            succ = [x for x in succ if x and reg.alive(x)]
            if len(succ) != 1:
                continue
            s = succ[0]
            hs = [h for h in reg.houses.get(s["id"], []) if reg.alive(h) and h["naim"].isdigit()]
            if not hs:
                continue
            h = r.choice(hs)
            city = self.city_of(s)
            with_city = self.always_city or r.random() < 0.3
            # the old name must name no living street, and the address be unique
            if any(reg.alive(e) and e["level"] == 70 and sorted(reg.words(e)) == sorted(reg.words(o))
                   and (not with_city or self.city_of(e) is city) for e in reg.elem.values()):
                continue
            others = [e for e in reg.elem.values() if e["level"] == 70 and not reg.alive(e) and e is not o
                      and sorted(reg.words(e)) == sorted(reg.words(o)) and (not with_city or self.city_of(e) is city)]
            if others:
                continue
            parts = [city["naim"] if with_city else "", self.attr_word(o, "any") + " " + self.name(o),
                     self.house_text(h, "any")]
            return ("old", self.assemble(parts), "", 0, 0, h["id"], None)
        return None

    def make_street(self, kind):
        r = self.rnd
        reg = self.reg
        if kind == "likv":
            cands = [e for e in reg.elem.values() if e["level"] == 70 and not reg.alive(e)]
            likv = 1
        else:
            cands = self.street_list
            likv = 0
        for _ in range(50):
            s = r.choice(cands)
            city = self.city_of(s)
            with_city = self.always_city or r.random() < 0.4
            same = [e for e in reg.elem.values() if e["level"] == 70 and e is not s
                    and sorted(reg.words(e)) == sorted(reg.words(s)) and e["attr"] == s["attr"]
                    and (likv or reg.alive(e)) and (not with_city or self.city_of(e) is city)]
            # a liquidated street must not share its name with a living one
            if same or (kind == "likv" and any(
                    e["level"] == 70 and reg.alive(e) and sorted(reg.words(e)) == sorted(reg.words(s))
                    for e in reg.elem.values())):
                continue
            parts = [city["naim"] if with_city else "", self.attr_word(s, "any") + " " + self.name(s)]
            return (kind, self.assemble(parts, shuffle=r.random() < 0.3), "s", likv, 0, s["id"], None)
        return None


DESK_KINDS = ("dashflat", "paste", "extra", "kindword", "shortform", "ordinal", "layout", "initials", "rank", "punct",
              "nocity", "multi")
KINDS = ([("exact", 20), ("abbrev", 40), ("reorder", 25), ("typo", 40), ("noattr", 20), ("yo", 8), ("old", 20),
          ("zip", 15), ("settlement", 10), ("district", 10), ("flat", 12), ("street", 12), ("likv", 8),
          ("dashflat", 15), ("paste", 20), ("extra", 15), ("kindword", 12), ("shortform", 10), ("ordinal", 10),
          ("layout", 10), ("initials", 10), ("rank", 10), ("punct", 12), ("nocity", 15), ("multi", 15)])


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--count", type=int, default=400)
    ap.add_argument("--seed", type=int, default=6)
    ap.add_argument("--cities", type=int, default=0, help="cities to take addresses from (0: all)")
    ap.add_argument("--always-city", action="store_true")
    args = ap.parse_args()
    rnd = random.Random(args.seed)
    reg = Registry(args.cities, rnd)
    maker = Maker(reg, rnd, args.always_city or reg.n_cities > 1)
    total = sum(w for _, w in KINDS)
    out = []
    seen = set()
    for kind, w in KINDS:
        want = max(1, round(args.count * w / total))
        got = 0
        tries = 0
        while got < want and tries < want * 200:
            tries += 1
            if kind == "exact":
                h, s = maker.pick_house()
                item = ("exact", None, "", 0, 0, h["id"], None)
            else:
                item = maker.make(kind)
            if item is None or (item[1] is not None and item[1] in seen):
                continue
            seen.add(item[1])
            out.append(item)
            got += 1
    # identifiers and texts from the registry itself
    ids = sorted({x for it in out for x in (it[5] if isinstance(it[5], tuple) else (it[5],))})
    info = {}
    for r in rows("SELECT e.id_elemadr, adr.elem_adrid(e.codeup, e.codeadr, "
                  "CASE WHEN e.id_level > 50 THEN adr.row_rajon(e.id_elemadr, e.id_level, e.id_up) END), "
                  "adr.format_default(e.id_elemadr) FROM adr.elem e WHERE e.id_elemadr IN (" +
                  ",".join(map(str, ids)) + ")"):
        info[int(r[0])] = (r[1], r[2])
    w = sys.stdout
    w.write("# kind\tquery\ttypeobject\tislikv\tiszipcode\texpected_adrid\texpected_text\n")
    for kind, q, typ, likv, zipflag, eid, flat in out:
        if isinstance(eid, tuple):  # several right answers
            adrid = ",".join(info[x][0] for x in eid)
            text = " | ".join(info[x][1] for x in eid)
        else:
            adrid, text = info[eid]
        if kind == "exact":
            q = text
            zipflag = 1 if rnd.random() < 0.5 else 0
        if flat:
            adrid = adrid.replace("i", "f" + flat.zfill(5) + "i")
            text += ", кв. " + flat
        w.write("\t".join([kind, q.replace("\t", " "), typ, str(likv), str(zipflag), adrid, text]) + "\n")


if __name__ == "__main__":
    main()
