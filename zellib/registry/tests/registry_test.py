"""The registry service through the Python module, as a script uses it:
made by name, connected, reading addresses, lists read by field name with
the cursor, saving an address, and failures as automation errors."""
import datetime
import os
import subprocess
import unittest
import uuid

import zelcom

PSQL = "/usr/lib/postgresql/15/bin/psql"
HOST = os.environ.get("ZEL_TEST_PGHOST")
PORT = os.environ.get("ZEL_TEST_PGPORT")


def admin(sql):
    subprocess.run([PSQL, "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", HOST, "-p", PORT, "-d", "postgres", "-c", sql],
                   check=True, capture_output=True)


def rows(recordset, *fields):
    """Every row of a recordset as tuples, read with the cursor."""
    result = []
    if recordset.RecordCount:
        recordset.MoveFirst()
    while not recordset.EOF:
        result.append(tuple(recordset.Fields.Item(name).Value for name in fields))
        recordset.MoveNext()
    return result


@unittest.skipUnless(HOST and PORT, "no test database cluster (ZEL_TEST_PGHOST, ZEL_TEST_PGPORT)")
class RegistryFromPython(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.database = "zel_py_" + uuid.uuid4().hex[:12]
        admin(f'CREATE DATABASE "{cls.database}" TEMPLATE zel_registry_fixture')

    @classmethod
    def tearDownClass(cls):
        admin(f'DROP DATABASE IF EXISTS "{cls.database}" WITH (FORCE)')

    def setUp(self):
        self.service = zelcom.create("ZelLib.AdrReestr")
        self.connect_string = (f'Provider=SQLOLEDB.1;Data Source="{HOST}";Port={PORT};'
                               f'Initial Catalog={self.database};User ID=zelClient;Password=Wq4tNo8Ld')
        self.assertTrue(self.service.Run(self.connect_string), self.service.Error)

    def test_address_read_in_full_and_fast(self):
        address = zelcom.create("ZelLib.Address")
        address.AdrId = "c643r34t001s0001h0000003f00012i004"
        address.AdrOut = "/f166;"
        address.FmtString = "%zip%ci2%st2%ho2"
        address.CharSepar = ", "
        self.assertTrue(self.service.GetAddress(address, False))
        self.assertEqual(address.Street.NaimWithAttr, "ул. Ленина")
        self.assertEqual(address.Home.ZipCode, "400001")
        self.assertEqual(address.Room.Naim, "12")
        self.assertEqual(address.AdrString, "400001, г. Заречный, ул. Ленина, д. 3 а")
        same = self.service.ODSOLEGetAddress(address)  # FastMetod left out: true
        self.assertEqual(same, address)
        self.assertEqual(address.Street.Naim, "")

    def test_lists_are_read_by_field_name_with_the_cursor(self):
        pattern = zelcom.create("ZelLib.Street")
        pattern.CodeUp = "c643r34t001"
        self.assertEqual(self.service.GetRsElemAdr(pattern, None), 7)  # Untimely left out
        streets = self.service.rsElemAdr
        self.assertEqual(streets.RecordCount, 7)
        self.assertEqual(rows(streets, "Naim", "CodeAdr")[:2], [("Ленина", "s0001"), ("Продольная", "s0002")])
        self.assertTrue(streets.EOF)
        streets.MoveFirst()
        self.assertEqual(streets.Collect("naim"), "Ленина")

        self.assertEqual(self.service.GetRsElemAdr(pattern, None, True), 10)
        self.service.DateAdr = datetime.datetime(1955, 6, 1)
        self.assertEqual(self.service.GetRsElemAdr(pattern, None), 5)
        self.assertEqual(self.service.DateAdr, datetime.datetime(1955, 6, 1))

        previous = zelcom.create("ZelLib.Street")
        previous.id_object = 16
        names = self.service.ViewPrevious(previous, 0)
        self.assertEqual(rows(names, "Naim"), [("Сталина",)])
        self.assertEqual(self.service.ViewPrevious(previous, 1), "ул. Сталина (до 10.11.1961)")

    def test_saving_a_typed_street_creates_it_once(self):
        address = zelcom.create("ZelLib.Address")
        address.AdrId = "c643r34t001i004"
        address.AdrOut = "/s127|Python;"
        self.assertTrue(self.service.SaveAddress(address, True))
        self.assertEqual(address.AdrId, "c643r34t001s0011i004")
        self.assertEqual(address.AdrOut, "")
        again = zelcom.create("ZelLib.Address")
        again.AdrId = "c643r34t001i004"
        again.AdrOut = "/s127|Python;"
        self.assertTrue(self.service.SaveAddress(again, True))
        self.assertEqual(again.AdrId, "c643r34t001s0011i004")

    def test_failures_reach_the_script_or_stay_in_error(self):
        self.assertTrue(self.service.Close())
        self.assertFalse(self.service.Active)
        with self.assertRaises(zelcom.ComError):
            self.service.FindAddressByString("ленина", 0, False, False)
        with self.assertRaises(zelcom.ComError):
            self.service.GetCodeAdr(70, "c643r34t001")
        self.assertEqual(self.service.Error, "")
        self.assertEqual(self.service.CheckLevelAdr("c643"), 0)
        self.assertNotEqual(self.service.Error, "")
        self.assertFalse(self.service.Run(self.connect_string.replace("Wq4tNo8Ld", "wrong")))
        self.assertTrue(self.service.Run(self.connect_string))


if __name__ == "__main__":
    unittest.main()
