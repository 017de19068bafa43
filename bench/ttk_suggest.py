#!/usr/bin/env python3
"""Times Translate Toolkit's fuzzy matcher (translate.search.match, Levenshtein) on the keys
of a QUORL INI file against the rows of a Glossmith dictionary file: the comparison that
bench/compare-suggest.sh puts beside `glossmith --suggest`. Bench only, never a test.

    ttk_suggest.py DICTIONARY INI [KEYS]

KEYS (default: all) takes that many keys spread over the file and prints the seconds per key
and the seconds all keys of the file would take at that rate.
"""
import sys
import time

from translate.search import match
from translate.storage import base


def utf16_lines(path):
    data = open(path, "rb").read()
    if data[:2] == b"\xff\xfe":
        data = data[2:]
    return data.decode("utf-16-le", "surrogatepass").split("\r\n")


def dictionary_rows(path):
    for line in utf16_lines(path):
        if not line.startswith('"'):
            continue
        english, _, rest = line[1:].partition('","')
        translated = rest.partition('",')[0]
        if english and translated:
            yield english, translated


def ini_keys(path):
    for line in utf16_lines(path):
        if "=" in line:
            yield line[: max(line.find("=") - 1, 0)].replace('"', "")


def main():
    # The matcher keeps its best candidates in a heap of (similarity, unit): two equal
    # similarities make it compare units, which have no order. Any order will do here.
    base.TranslationUnit.__lt__ = lambda self, other: id(self) < id(other)
    dictionary, ini = sys.argv[1], sys.argv[2]
    store = base.TranslationStore()
    for english, translated in dictionary_rows(dictionary):
        unit = store.UnitClass(english)
        unit.target = translated
        store.addunit(unit)
    keys = list(ini_keys(ini))
    wanted = int(sys.argv[3]) if len(sys.argv) > 3 else len(keys)
    sample = keys[:: max(1, len(keys) // wanted)][:wanted]
    start = time.perf_counter()
    matcher = match.matcher(store, max_candidates=5, min_similarity=75, max_length=1000)
    built = time.perf_counter()
    found = 0
    for key in sample:
        found += len(matcher.matches(key))
    done = time.perf_counter()
    per_key = (done - built) / len(sample)
    print("ttk: %d rows, %d of %d keys, %d suggestions, set-up %.2f s, %.4f s a key, %.1f s for all keys"
          % (len(store.units), len(sample), len(keys), found, built - start, per_key,
             built - start + per_key * len(keys)))


if __name__ == "__main__":
    main()
