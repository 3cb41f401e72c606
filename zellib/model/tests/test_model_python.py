"""The address model through dispatch by name, as scripting clients use it."""
import datetime
import unittest

import zelcom


class AddressByNameTest(unittest.TestCase):
    def test_identifier_sets_codes_code_up_and_mask(self):
        a = zelcom.create("ZelLib.Address")
        a.AdrId = "c643r34t001s0123h0000005f00012i004"
        self.assertEqual(a.AdrId, "c643r34t001s0123h0000005f00012i004")
        self.assertEqual(a.AdrIdMask, "c643r34t001s0123h0000005f00012%")
        self.assertEqual(a.Street.CodeUp, "c643r34t001")
        self.assertEqual(a.Room.Naim, "12")
        a.ServiceChar = "5"
        self.assertEqual(a.ServiceChar, "05")
        a.AdrId = "c643i004"
        self.assertEqual(a.AdrId, "c643i054")
        self.assertEqual(a._invoke(a._dispid("AdrIdMask"), "get"), "c643%")

    def test_worked_example_text(self):
        a = zelcom.create("ZelLib.Address")
        for element, name, word in ((a.City, "Заречный", "г."), (a.Street, "Ленина", "ул."), (a.Home, "5", "д.")):
            element.Naim = name
            element.Attr.Naim = word
            element.Attr.ShowMode = 1
        home = a.Home
        home.Litera = "А"
        home.LiteraType = 1
        home.Building = "2"
        home.BuildType = 1
        home.ZipCode = "123456"
        self.assertEqual(a.GetFormatAddress("%zip%ci2%st2%ho2", ", ", 0), "123456, г. Заречный, ул. Ленина, д. 5 а, корп. 2")
        a.FmtString = "%ci2%nh1%st2"
        a.CharSepar = ", "
        self.assertEqual(a.GetFormatAddress2(0), "г. Заречный, \r\nул. Ленина")
        self.assertEqual(a.AdrString, "г. Заречный, \r\nул. Ленина")

    def test_external_string_and_compare(self):
        a = zelcom.create("ZelLib.Address")
        b = zelcom.create("ZelLib.Address")
        a.AdrOut = "7|Россия;|;|;|;|;|;|;||||||;|;"
        self.assertEqual(a.AdrOut, "/c7|Россия;")
        b.AdrOut = "  /c7|Россия;  "
        self.assertTrue(a.Compare(b))
        self.assertFalse(a.Empty())

    def test_elements_values_and_errors(self):
        street = zelcom.create("ZelLib.Street")
        self.assertEqual(street.LevelAdr, 70)
        street.isActual = 5
        self.assertIs(street.isActual, True)
        street.DateAward = None
        self.assertEqual(street.DateAward, datetime.datetime(1899, 12, 30))
        organ = zelcom.create("ZelLib.IssueOrgan")
        organ.FullNaim = "Городская дума"
        self.assertEqual(organ.DumpProperties(), " ID_object  = 0\r\n TruthLevel = 0\r\n Naim       = \r\n FullNaim = Городская дума")
        street.OrgAward = organ
        self.assertEqual(street.OrgAward.FullNaim, "Городская дума")
        self.assertNotEqual(street.OrgAward, organ)
        a = zelcom.create("ZelLib.Address")
        with self.assertRaises(zelcom.ComError):
            a.DateAdr = None
        a.DateAdr = datetime.date(2026, 12, 15)
        self.assertEqual(a.DateAdr, datetime.datetime(2026, 12, 15))


if __name__ == "__main__":
    unittest.main()
