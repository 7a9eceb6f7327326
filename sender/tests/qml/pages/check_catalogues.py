#!/usr/bin/python3
"""Checks the translation catalogues: every message of every non-English catalogue is finished, not
empty, keeps its "%1"-style markers, keeps the joining mark of a text split in two around a value, and
differs from its English source unless the pair is on the reviewed list of words that really are the
same in that language. The English catalogue translates each text to itself. With --lupdate, the
catalogues must also hold exactly the texts lupdate finds in the QML today.

  check_catalogues.py TS_FOLDER [--lupdate LUPDATE --qml QML_FOLDER]
Prints one line per fault and exits 1 if there is any."""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

# Words that are the same in the language as in English (reviewed); "*" holds for every language.
SAME_AS_ENGLISH = {
    "*": {"OK", "Lumenweave "},
    "de": {"Version"},
    "fr": {"Version"},
    "se": {"Version"},
    "dk": {"Version", "Start"},
    "no": {"Start"},
    "nl": {"Later"},
    # "no" is spelt the same in both.
    "es": {"NO"},
    "it": {"NO"},
}

# A text split around a value: the first part must end with, the second start with, a mark of the
# same kind (so the value stays quoted or bracketed).
QUOTES = "\"'“”„«»‹›「」『』‘’‚"
BRACKETS_OPEN = "(（"
BRACKETS_CLOSE = ")）"
SPLIT_TEXTS = [
    ("Please connect Wifi network \"", "\" with the display.", QUOTES, QUOTES),
    ("The latest update (", ") have already been installed.", BRACKETS_OPEN, BRACKETS_CLOSE),
]

MARKER = re.compile(r"%L?\d")


def read_catalogue(path):
    """[(context, source, translation or None if unfinished, message type)]"""
    root = ET.parse(path).getroot()
    out = []
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            kind = translation.get("type", "") if translation is not None else "missing"
            text = translation.text if translation is not None else None
            out.append((name, message.findtext("source"), text or "", kind))
    return out


def check_catalogue(path):
    lang = os.path.basename(path)[:-3]
    faults = []
    reviewed = SAME_AS_ENGLISH["*"] | SAME_AS_ENGLISH.get(lang, set())
    messages = read_catalogue(path)
    by_source = {}
    for context, source, text, kind in messages:
        where = "%s: %s: %r" % (lang, context, source)
        if kind in ("obsolete", "vanished"):
            faults.append("%s: %s message left in the catalogue" % (where, kind))
            continue
        if kind == "unfinished":
            faults.append("%s: unfinished" % where)
        if text.strip() == "":
            faults.append("%s: empty translation" % where)
            continue
        if sorted(MARKER.findall(source)) != sorted(MARKER.findall(text)):
            faults.append("%s: markers %s became %s" % (where, MARKER.findall(source), MARKER.findall(text)))
        if lang == "en":
            if text != source:
                faults.append("%s: the English catalogue changes its source to %r" % (where, text))
        elif text == source and source not in reviewed:
            faults.append("%s: same as the English source" % where)
        by_source.setdefault(source, []).append(text)
    for first, second, opens, closes in SPLIT_TEXTS:
        for a in by_source.get(first, []):
            if not a.rstrip() or a.rstrip()[-1] not in opens:
                faults.append("%s: %r: the first half %r lost its joining mark" % (lang, first, a))
        for b in by_source.get(second, []):
            if not b.lstrip() or b.lstrip()[0] not in closes:
                faults.append("%s: %r: the second half %r lost its joining mark" % (lang, second, b))
        if (first in by_source) != (second in by_source):
            faults.append("%s: only one half of %r + %r is in the catalogue" % (lang, first, second))
    return faults, {(c, s) for c, s, _, k in messages if k not in ("obsolete", "vanished")}


def current_texts(lupdate, qml):
    with tempfile.TemporaryDirectory() as tmp:
        ts = os.path.join(tmp, "current.ts")
        subprocess.run([lupdate, "-silent", "-locations", "none", "-extensions", "qml,js", qml, "-ts", ts],
                       check=True, stdout=subprocess.DEVNULL)
        return {(c, s) for c, s, _, _ in read_catalogue(ts)}


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("ts_folder")
    parser.add_argument("--lupdate")
    parser.add_argument("--qml")
    args = parser.parse_args(argv)
    paths = sorted(os.path.join(args.ts_folder, f) for f in os.listdir(args.ts_folder) if f.endswith(".ts"))
    if not paths:
        print("no catalogues in", args.ts_folder)
        return 1
    expected = current_texts(args.lupdate, args.qml) if args.lupdate else None
    faults = []
    for path in paths:
        found, texts = check_catalogue(path)
        faults += found
        if expected is not None:
            lang = os.path.basename(path)[:-3]
            for context, source in sorted(expected - texts):
                faults.append("%s: %s: %r is not in the catalogue (run lupdate)" % (lang, context, source))
            for context, source in sorted(texts - expected):
                faults.append("%s: %s: %r is no longer in the QML" % (lang, context, source))
    for fault in faults:
        print(fault)
    print("%d catalogues, %d faults" % (len(paths), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
