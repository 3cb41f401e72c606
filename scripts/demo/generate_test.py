#!/usr/bin/python3
"""The demo registry tells no contradictions: streets lie in the districts of
their houses, a history link's decree is one decree (the successor was
created by the decree that liquidated its predecessor, on its date), and a
decree number always goes with one date. Runs the generator on a small city.
"""

import os
import subprocess
import sys
import unittest
from collections import defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))


def generate(*args):
    out = subprocess.run([sys.executable, os.path.join(HERE, "generate.py"), *args],
                         check=True, capture_output=True, text=True).stdout
    tables, rows = {}, None
    for line in out.splitlines():
        if line.startswith("COPY "):
            table = line.split()[1]
            names = line[line.index("(") + 1:line.index(")")].split(", ")
            rows = tables[table] = []
        elif line == "\\.":
            rows = None
        elif rows is not None:
            rows.append(dict(zip(names, (None if v == "\\N" else v for v in line.split("\t")))))
    return tables


class DemoRegistry(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.t = generate("--houses", "3000")
        cls.elem = {r["id_elemadr"]: r for r in cls.t["adr.elem"]}

    def test_a_street_lies_in_the_districts_of_its_houses(self):
        districts = defaultdict(set)
        for r in self.t["adr.elem_rajon"]:
            districts[r["id_elemadr"]].add(r["id_rajon"])
        of_houses = defaultdict(set)
        for r in self.t["adr.elem"]:
            if r["id_level"] == "80" and r["id_elemadr"] in districts:
                of_houses[r["id_up"]] |= districts[r["id_elemadr"]]
        self.assertGreater(len(of_houses), 100)
        wrong = [(s, sorted(districts[s]), sorted(d)) for s, d in of_houses.items() if districts[s] != d]
        self.assertEqual(wrong, [], "street, its districts, its houses' districts")
        self.assertTrue(any(len(d) > 1 for d in of_houses.values()), "some streets lie in two districts")

    def test_a_successor_was_created_by_the_decree_that_liquidated_its_predecessor(self):
        checked = 0
        for link in self.t["adr.elem_link"]:
            old, new = self.elem[link["id_parent"]], self.elem[link["id_elemadr"]]
            if old["date_likv"] is None:
                continue  # a district split off a living one
            checked += 1
            self.assertEqual((new["num_award"], new["date_award"]), (old["num_likv"], old["date_likv"]),
                             f"link {link}")
        self.assertGreater(checked, 200)

    def test_one_decree_number_one_date(self):
        dates = defaultdict(set)
        for r in self.t["adr.elem"]:
            for organ, num, when in (("org_award", "num_award", "date_award"), ("org_likv", "num_likv", "date_likv")):
                if r[num] is not None:
                    dates[(r[organ], r[num])].add(r[when])
        self.assertGreater(len(dates), 1000)
        self.assertEqual({k: v for k, v in dates.items() if len(v) > 1}, {})

    def test_the_same_seed_gives_the_same_registry(self):
        self.assertEqual(generate("--houses", "3000"), self.t)


if __name__ == "__main__":
    unittest.main()
