#!/usr/bin/env python3
"""Peers read what glossmith writes: every dictionary written by `glossmith --convert` as
PO, XLIFF, TMX and TBX is read by Translate Toolkit, which must give back the rows' English
and Translated Texts as its source/target pairs (TAB for the dictionary's two characters
"\\t"); msgfmt -c --check-format accepts the PO and xmllint --noout the XML. The
dictionaries: a table of hard cases and rows generated from a fixed seed, written in a
temporary folder.
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile

from translate.storage import factory

HARD_CASES = [
    ("&Open...\\tCtrl+O", "\u00d6&ffnen...\\tStrg+O", "1", "File menu"),
    ('Say "hello"', "Sag hallo", "", ""),
    ("Save && Exit", "Speichern && Beenden", "2", ""),
    ("<b>Bold</b> & 'x' \"y\"", "<b>Fett</b> & 'x'", "", "note <a> & \"b\" 'c'"),
    ("Emoji \U0001F600", "Emoji \U0001F600!", "", ""),
    ("C:\\dir\\new", "C:\\Ordner\\neu", "", ""),
    ("\\\\t and \\t\\t", "x", "", ""),
    ("Ends in a backslash \\", "Endet \\", "", ""),
    ("100%", "100 %", "", ""),
    ("Printf %s of %d", "%s von %d", "", ""),
    ("Empty", "", "2", "not translated yet"),
    ("Two  spaces", "Zwei  Leer", "Menu & more", "x  y"),
    ("]]> and &amp;", "]]&gt; und &amp;", "", ""),
    ("Level only", "Nur Ebene", "3", ""),
]

ALPHABET = (
    list("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")
    + list(" .,:;!?()[]{}/-+*=_#~|^`$@")
    + ["&", "&&", "<", ">", "'", "\\", "\\t", "%s", "%d", "\u00e4", "\u00df", "\u20ac", "\u65e5", "\U0001F600",
       "\u0627", "\u00a0"]
)


def random_text(rng, quotes):
    parts = [rng.choice(ALPHABET) for _ in range(rng.randint(1, 12))]
    if quotes and rng.random() < 0.1:
        parts.insert(rng.randint(0, len(parts)), '"')
    return "".join(parts).strip(" \u00a0")


def generated_rows(seed, count):
    rng = random.Random(seed)
    rows, seen = [], set()
    while len(rows) < count:
        english = random_text(rng, True)
        translated = "" if rng.random() < 0.15 else random_text(rng, False)
        key = english.lower()
        # The dictionary's rules: a non-empty English Text, once, and not its own translation;
        # no '","' that would end a CSV field early.
        if not english or key in seen or translated == english or '","' in english + '"' or english.startswith('"'):
            continue
        seen.add(key)
        level = rng.choice(["", "", "1", "2", "Menu & <sub>"])
        description = rng.choice(["", "", "a note", "x < y & 'z'"])
        rows.append((english, translated, level, description))
    return rows


def csv_bytes(rows):
    text = "\ufeff" + "".join('"%s","%s",%s,"%s"\r\n' % row for row in rows)
    return text.encode("utf-16-le")


def pairs_of(path):
    store = factory.getobject(path)
    return [(unit.source.replace("\t", "\\t"), (unit.target or "").replace("\t", "\\t"))
            for unit in store.units if not unit.isheader()]


def run(command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise AssertionError("%s: exit %d: %s" % (" ".join(command), result.returncode, result.stderr))
    return result


def check(binary, folder, name, rows):
    source = os.path.join(folder, name + ".csv")
    with open(source, "wb") as f:
        f.write(csv_bytes(rows))
    failures = []
    for extension in ("po", "xlf", "tmx", "tbx"):
        output = os.path.join(folder, name + "." + extension)
        try:
            run([binary, "--convert", source, output, "de-DE"])
            if extension == "po":
                run(["msgfmt", "-c", "--check-format", "-o", os.devnull, output])
            else:
                run(["xmllint", "--noout", "--nonet", output])
            expected = [(e, t) for e, t, _, _ in rows if t or extension in ("po", "xlf")]
            got = pairs_of(output)
            if got != expected:
                wrong = next(i for i, pair in enumerate(got + [None]) if i >= len(expected) or pair != expected[i])
                failures.append("%s: Translate Toolkit gives %d pairs, %d expected; the first wrong one, #%d: %r, "
                                "expected %r" % (output, len(got), len(expected), wrong,
                                                 got[wrong] if wrong < len(got) else None,
                                                 expected[wrong] if wrong < len(expected) else None))
        except AssertionError as e:
            failures.append(str(e))
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--count", type=int, default=300)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        failures = check(args.binary, folder, "hard", HARD_CASES)
        failures += check(args.binary, folder, "generated", generated_rows(args.seed, args.count))
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
