#!/usr/bin/python3
"""The catalogue check against small catalogues with one fault each."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_catalogues  # noqa: E402


def catalogue(messages):
    body = ""
    for context, source, translation, kind in messages:
        kind_attr = ' type="%s"' % kind if kind else ""
        body += ("<context><name>%s</name><message><source>%s</source><translation%s>%s</translation>"
                 "</message></context>" % (context, source, kind_attr, translation))
    return '<?xml version="1.0" encoding="utf-8"?><!DOCTYPE TS><TS version="2.1">%s</TS>' % body


class CatalogueCheck(unittest.TestCase):
    CASES = [
        # (name, language, messages, expected fault text or None)
        ("clean", "de", [("A", "Room list", "Raumliste", "")], None),
        ("unfinished", "de", [("A", "Room list", "Raumliste", "unfinished")], "unfinished"),
        ("empty", "fr", [("A", "Room list", "", "")], "empty translation"),
        ("lost marker", "de", [("A", "Sharing %1", "Freigabe", "")], "markers"),
        ("same as English", "de", [("A", "Mirroring", "Mirroring", "")], "same as the English source"),
        ("reviewed same word", "de", [("A", "Version", "Version", ""), ("A", "OK", "OK", "")], None),
        ("reviewed only for its language", "fr", [("A", "Start", "Start", "")], "same as the English source"),
        ("split half lost its quote", "de",
         [("A", "Please connect Wifi network \"", "Bitte verbinden Sie sich mit dem WLAN", ""),
          ("A", "\" with the display.", "“ des Displays.", "")], "lost its joining mark"),
        ("split in other quotes", "jp",
         [("A", "Please connect Wifi network \"", "Wi-Fi「", ""), ("A", "\" with the display.", "」に接続", "")], None),
        ("one half only", "de", [("A", "The latest update (", "Das neueste Update (", "")], "only one half"),
        ("English changed", "en", [("A", "Room list", "Rooms", "")], "changes its source"),
        ("English itself", "en", [("A", "Room list", "Room list", "")], None),
        ("vanished message", "de", [("A", "Gone", "Weg", "vanished")], "vanished message"),
    ]

    def test_cases(self):
        for name, lang, messages, expected in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                path = os.path.join(tmp, lang + ".ts")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(catalogue(messages))
                faults, _ = check_catalogues.check_catalogue(path)
                if expected is None:
                    self.assertEqual(faults, [])
                else:
                    self.assertTrue(any(expected in f for f in faults), faults)


if __name__ == "__main__":
    unittest.main()
