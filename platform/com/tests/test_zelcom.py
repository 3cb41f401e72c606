"""The Python module against the sample class and ZelLib's Version object."""
import datetime
import unittest

import zelcom


class ZelcomTest(unittest.TestCase):
    def setUp(self):
        self.sample = zelcom.create("ZelTest.Sample")

    def test_values_round_trip(self):
        cases = [
            ("Count", 41),
            ("Name", "Заречный, ул. Ленина"),
            ("Flag", True),
            ("When", datetime.datetime(2026, 12, 15, 9, 30)),
            ("Ratio", 0.5),
            ("Any", None),
            ("Any", "текст"),
            ("Any", datetime.datetime(1899, 12, 30)),
            ("Any", b""),
            ("Any", bytes(range(256)) * 3),
        ]
        for name, value in cases:
            with self.subTest(name=name, value=value):
                setattr(self.sample, name, value)
                self.assertEqual(getattr(self.sample, name), value)

    def test_bytearray_goes_in_as_bytes(self):
        self.sample.Any = bytearray(b"\x00\xff\x00")
        self.assertEqual(self.sample.Any, b"\x00\xff\x00")
        with self.assertRaises(zelcom.ComError):
            self.sample.Name = b"\xd0\xb0"  # a byte array is no text

    def test_objects_and_methods(self):
        other = zelcom.create("{DADBC437-7593-4A45-9448-9EB2E55DC10A}")
        other.Count = 3
        self.sample.Next = other
        self.assertEqual(self.sample.Next.Count, 3)
        self.assertEqual(self.sample.Next, other)
        self.assertEqual(self.sample.Join("a"), "a--")
        self.assertEqual(self.sample.Join("a", zelcom.Missing, 1, True), "A-")
        self.assertEqual(self.sample.Item(4), "item 4")
        self.assertEqual(self.sample.Describe(), "missing")
        self.assertEqual(self.sample._invoke(self.sample._dispid("twice"), "method", 21), 42)
        # Calling or indexing an object reaches its default member, as in rs.Fields("Naim").Value.
        self.assertEqual(self.sample("Naim"), "value of Naim")
        self.assertEqual(self.sample[3], "value of 3")

    def test_failures_raise_com_error(self):
        with self.assertRaises(zelcom.ComError) as caught:
            self.sample.Item(-1)
        self.assertEqual(caught.exception.message, "Индекс вне диапазона: -1")
        self.assertEqual(caught.exception.code & 0xFFFFFFFF, 0x80070057)
        with self.assertRaises(zelcom.ComError):
            self.sample.Count = "много"
        with self.assertRaises(zelcom.ComError):
            zelcom.create("ZelTest.NoSuchClass")
        with self.assertRaises(AttributeError):
            self.sample.NoSuchMember
        with self.assertRaises(AttributeError):
            self.sample.Item = 1

    def test_zellib_version_by_coclass_name(self):
        version = zelcom.create("ZelLib.Version")
        self.assertRegex(version.FileVersion, r"^\d+\.\d+\.\d+\.\d+$")
        self.assertTrue(version.Valid)
        self.assertEqual(version.FileDescription, "ZELLib - Библиотека адресного реестра")
        self.assertTrue(version.FileName.endswith("libZelLib.so"))


if __name__ == "__main__":
    unittest.main()
