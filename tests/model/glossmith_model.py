#!/usr/bin/env python3
"""A second, independent reading of what glossmith does with a dictionary and an
INI file: plain translation, --report, --missing, --suggest and --check. It generates inputs
from a fixed seed, runs the built binary on them and compares every output with
its own: files byte for byte, table rows and finding lines field by field.

Texts are Python strings of UTF-16 code units (one str character per unit, so
lone surrogates and U+0000 are ordinary characters, as in the program).
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

# --- text rules -------------------------------------------------------------

WHITE = set(
    [chr(c) for c in range(0x09, 0x0E)]
    + [" ", "\u0085", "\u00a0", "\u1680"]
    + [chr(c) for c in range(0x2000, 0x200B)]
    + ["\u2028", "\u2029", "\u202f", "\u205f", "\u3000"]
)

FOLD = {c: c + 32 for c in range(ord("A"), ord("Z") + 1)}


def fold(s):
    return s.translate(FOLD)


def trim(s):
    b, e = 0, len(s)
    while b < e and s[b] in WHITE:
        b += 1
    while e > b and s[e - 1] in WHITE:
        e -= 1
    return s[b:e]


def trim_right(s):
    e = len(s)
    while e > 0 and s[e - 1] in WHITE:
        e -= 1
    return s[:e]


def units_le(data):
    return "".join(chr(data[i] | data[i + 1] << 8) for i in range(0, len(data) - 1, 2))


def units_be(data):
    return "".join(chr(data[i] << 8 | data[i + 1]) for i in range(0, len(data) - 1, 2))


def to_units(s):
    """A Python str of code points as UTF-16 code units."""
    out = []
    for ch in s:
        c = ord(ch)
        if c > 0xFFFF:
            c -= 0x10000
            out.append(chr(0xD800 + (c >> 10)))
            out.append(chr(0xDC00 + (c & 0x3FF)))
        else:
            out.append(ch)
    return "".join(out)


def encode_le(units):
    return b"".join(bytes((ord(u) & 0xFF, ord(u) >> 8)) for u in units)


def utf8_of_units(units):
    """UTF-8 of code units; a lone surrogate becomes U+FFFD."""
    out = []
    i = 0
    n = len(units)
    while i < n:
        c = ord(units[i])
        if 0xD800 <= c < 0xDC00 and i + 1 < n and 0xDC00 <= ord(units[i + 1]) < 0xE000:
            out.append(chr(0x10000 + ((c - 0xD800) << 10) + (ord(units[i + 1]) - 0xDC00)))
            i += 2
            continue
        if 0xD800 <= c < 0xE000:
            out.append("\ufffd")
        else:
            out.append(units[i])
        i += 1
    return "".join(out).encode("utf-8")


# --- dictionary file --------------------------------------------------------


class Row:
    __slots__ = ("english", "translated", "level", "description", "line")

    def __init__(self, english, translated, level, description, line):
        self.english = english
        self.translated = translated
        self.level = level
        self.description = description
        self.line = line


def windows_1252(data):
    """Windows-1252 text; the five bytes it leaves undefined are U+00nn."""
    return "".join(chr(b) if b in (0x81, 0x8D, 0x8F, 0x90, 0x9D) else bytes([b]).decode("cp1252") for b in data)


def dictionary_lines(data):
    """(lines, ansi, units of the first character) of a dictionary file's bytes."""
    if data[:2] == b"\xff\xfe":
        return units_le(data[2:]).split("\n"), False, 1
    if data[:2] == b"\xfe\xff":
        return units_be(data[2:]).split("\n"), False, 1
    if data[:3] == b"\xef\xbb\xbf":
        return to_units(data[3:].decode("utf-8", "replace")).split("\n"), False, 1
    cut = data.find(b"\x1a")
    if cut >= 0:
        data = data[:cut]
    data = data.replace(b"\r\n", b"\n")
    try:
        # Without a mark: UTF-8 when it is well-formed throughout; a line then drops its
        # first code point, two units for a pair.
        return to_units(data.decode("utf-8")).split("\n"), True, 2
    except UnicodeDecodeError:
        return windows_1252(data).split("\n"), True, 1


def parse_line(line, pair_units=1):
    if line:
        first = 2 if pair_units == 2 and len(line) > 1 and "\ud800" <= line[0] < "\udc00" else 1
        line = " " + line[first:]
    line = trim(line)
    if len(line) < 6:
        return None
    i = line.find('","')
    if i < 0:
        return None
    english, rest = line[:i], line[i + 3 :]
    level = description = ""
    j = rest.find('",')
    if j < 0:
        translated = rest
    else:
        translated, rest = rest[:j], rest[j + 2 :]
        k = rest.find(',"')
        if k < 0:
            level = rest
        else:
            level, rest = rest[:k], rest[k + 2 :]
            q = rest.find('"')
            description = rest[:q] if q >= 0 else ""
    return trim(english), trim(translated), trim(level), trim(description)


class Dictionary:
    def __init__(self):
        self.rows = []
        self.by_fold = {}

    def add(self, english, translated, level, description, line=0):
        english = trim(english)
        if not english:
            return False
        translated = trim(translated)
        if english == translated:
            return False
        key = fold(english)
        if key in self.by_fold:
            return False
        row = Row(english, translated.replace('"', " "), level, description, line)
        self.rows.append(row)
        self.by_fold[key] = row
        return True

    @staticmethod
    def load(data):
        d = Dictionary()
        lines, ansi, pair_units = dictionary_lines(data)
        # any text at all, after the mark (and before a 0x1a of a file without one)
        d.held_text = lines != [""]
        for number, line in enumerate(lines, 1):
            fields = parse_line(line, pair_units)
            if fields:
                d.add(*fields, line=number)
        return d, ansi

    def lookup_menu_text(self, text):
        """(result, row) where result is 1-4 for the attempt that found a translation,
        'untranslated' or 'missing'."""
        attempts = [(1, text)]
        current = text.replace("&", "")
        attempts.append((2, current))
        i = current.find("\\tCtrl")
        if i >= 0:
            current = current[:i]
            attempts.append((3, current))
        j = current.find("\\t ")
        if j >= 0:
            attempts.append((4, current[:j]))
        empty = None
        for number, key in attempts:
            row = self.by_fold.get(fold(key))
            if row is None:
                continue
            if row.translated:
                return number, row
            if empty is None:
                empty = row
        if empty is not None:
            return "untranslated", empty
        return "missing", None


RESULT_WORDS = {1: "exact", 2: "no-ampersand", 3: "no-ctrl-suffix", 4: "no-tab-suffix"}

# --- INI file ---------------------------------------------------------------


class Entry:
    __slots__ = ("line", "key", "result", "row", "section")


def ini_lines(data):
    """(mark, lines with their LF, odd byte) of an INI file's bytes."""
    odd = data[-1:] if len(data) % 2 else b""
    units = units_le(data)
    mark = ""
    if units[:1] == "\ufeff":
        mark, units = units[0], units[1:]
    lines = []
    start = 0
    while start < len(units):
        end = units.find("\n", start)
        end = len(units) if end < 0 else end + 1
        lines.append(units[start:end])
        start = end
    return mark, lines, odd


def ini_key(line):
    eq = line.find("=")
    if eq < 0:
        return None
    return line[: max(eq - 1, 0)].replace('"', "")


def translate(dictionary, ini_data):
    """(output bytes, entries)."""
    mark, lines, odd = ini_lines(ini_data)
    out = [mark]
    entries = []
    section = 0
    for number, line in enumerate(lines, 1):
        if line.startswith("["):
            section += 1
        key = ini_key(line)
        if key is None:
            out.append(line)
            continue
        e = Entry()
        e.line, e.key, e.section = number, key, section
        e.result, e.row = dictionary.lookup_menu_text(key)
        entries.append(e)
        if isinstance(e.result, int):
            out.append('"' + key + '"="' + e.row.translated + '"\r\n')
        else:
            out.append(line)
    return encode_le("".join(out)) + odd, entries


def table_field(units):
    if any(c in units for c in '\t"\r\n'):
        units = '"' + units.replace('"', '""') + '"'
    return utf8_of_units(units)


def report_table(entries):
    out = [b"line\tresult\tkey\tfound as\ttranslation\n"]
    for e in entries:
        translated = isinstance(e.result, int)
        word = RESULT_WORDS[e.result] if translated else e.result
        found = e.row.english if e.row is not None else ""
        fields = [str(e.line).encode(), word.encode(), table_field(e.key), table_field(found),
                  table_field(e.row.translated if translated else "")]
        out.append(b"\t".join(fields) + b"\n")
    return b"".join(out)


def report_summary(ini_path, entries):
    counts = {w: 0 for w in ["exact", "no-ampersand", "no-ctrl-suffix", "no-tab-suffix",
                             "untranslated", "missing"]}
    for e in entries:
        counts[RESULT_WORDS.get(e.result, e.result)] += 1
    t = len(entries) - counts["untranslated"] - counts["missing"]
    return ("glossmith: %s: %d entries: %d translated (%d exact, %d no-ampersand, "
            "%d no-ctrl-suffix, %d no-tab-suffix), %d untranslated, %d missing\n" % (
                ini_path, len(entries), t, counts["exact"], counts["no-ampersand"],
                counts["no-ctrl-suffix"], counts["no-tab-suffix"], counts["untranslated"],
                counts["missing"])).encode()


# --- suggestions -------------------------------------------------------------

LONGEST_MATCHED = 10000


def normalised(text):
    """The form a menu text is compared in, as code points (ints)."""
    cut = text.find("\\t")
    if cut >= 0:
        text = text[:cut]
    kept = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "&" and i + 1 < len(text):
            if text[i + 1] == "&":
                kept.append("&")
                i += 2
            else:
                i += 1
            continue
        kept.append("..." if c == "\u2026" else c)
        i += 1
    words, word = [], []
    for c in "".join(kept):
        if c in WHITE:
            if word:
                words.append("".join(word))
            word = []
        else:
            word.append(c)
    if word:
        words.append("".join(word))
    units = fold(" ".join(words))
    points = []
    i = 0
    while i < len(units):
        a = ord(units[i])
        if 0xD800 <= a <= 0xDBFF and i + 1 < len(units) and 0xDC00 <= ord(units[i + 1]) <= 0xDFFF:
            points.append(0x10000 + ((a - 0xD800) << 10) + ord(units[i + 1]) - 0xDC00)
            i += 2
        else:
            points.append(a)
            i += 1
    return points


def levenshtein(a, b):
    previous = list(range(len(b) + 1))
    for i, x in enumerate(a, 1):
        current = [i]
        for j, y in enumerate(b, 1):
            current.append(min(previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (x != y)))
        previous = current
    return previous[-1]


def suggestions(dictionary, key, minimum):
    """[(score, row)] of the key: every row with a translation compared, best first."""
    form = normalised(key)
    if not form or len(form) > LONGEST_MATCHED:
        return []
    found = []
    for number, row in enumerate(dictionary.rows):
        if not row.translated:
            continue
        other = normalised(row.english)
        longer = max(len(form), len(other))
        if len(other) > LONGEST_MATCHED or 100 * (longer - abs(len(form) - len(other))) < minimum * longer:
            continue  # the lengths alone keep it under the minimum
        score = 100 * (longer - levenshtein(form, other)) // longer
        if score >= minimum:
            found.append((-score, number, row))
    found.sort(key=lambda f: (f[0], f[1]))
    return [(-f[0], f[2]) for f in found[:5]]


def suggestion_table(dictionary, entries, minimum):
    """(stdout, keys without translation, keys with suggestions)."""
    out = [b"line\tkey\tscore\tenglish\ttranslation\n"]
    keys = with_suggestions = 0
    for e in entries:
        if isinstance(e.result, int):
            continue
        keys += 1
        found = suggestions(dictionary, e.key, minimum)
        with_suggestions += bool(found)
        for score, row in found:
            out.append(b"\t".join([str(e.line).encode(), table_field(e.key), str(score).encode(),
                                   table_field(row.english), table_field(row.translated)]) + b"\n")
    return b"".join(out), keys, with_suggestions


def missing_file(ini_base, entries):
    d = Dictionary()
    for e in entries:
        if not isinstance(e.result, int):
            d.add(e.key, "", "", "%s:%d" % (ini_base, e.line))
    out = ["\ufeff"]
    for r in d.rows:
        out.append('"%s","%s",%s,"%s"\r\n' % (r.english, r.translated, r.level, r.description))
    return encode_le("".join(out))


# --- checks -----------------------------------------------------------------


def accelerators(text):
    letters = []
    i = 0
    while i < len(text):
        if text[i] == "&" and i + 1 < len(text):
            if text[i + 1] != "&":
                # the letter is a whole character: a surrogate pair counts as one
                pair = text[i + 1 : i + 3]
                whole = len(pair) == 2 and "\ud800" <= pair[0] < "\udc00" and "\udc00" <= pair[1] < "\ue000"
                letters.append(pair if whole else text[i + 1])
            i += 2
        else:
            i += 1
    return letters


def label_and_suffix(text):
    """The label is the text before the first backslash-t, even when nothing follows it
    (then there is no shortcut suffix)."""
    i = text.find("\\t")
    if i < 0:
        return text, None
    return text[:i], (text[i + 2 :] or None)


def ends_in_ellipsis(label):
    label = trim_right(label)
    return label.endswith("...") or label.endswith("\u2026")


def ends_in_colon(label):
    return trim_right(label).endswith(":")


DIGITS = "0123456789"


def placeholder_at(text, i):
    """Length of the longest placeholder at text[i] == '%', or 0."""
    n = len(text)
    ends = set()
    starts = {i + 1}
    # argument number and '$'
    j = i + 1
    while j < n and text[j] in DIGITS:
        j += 1
    if j > i + 1 and j < n and text[j] == "$":
        starts.add(j + 1)
    # flags
    stage = set()
    for s in starts:
        stage.add(s)
        while s < n and text[s] in "-+#0":
            s += 1
            stage.add(s)
    starts = stage
    # width
    stage = set(starts)
    for s in starts:
        while s < n and text[s] in DIGITS:
            s += 1
            stage.add(s)
    starts = stage
    # precision: '.' and its digits; every prefix of them can end it
    stage = set(starts)
    for s in starts:
        if s < n and text[s] == ".":
            s += 1
            if not PRECISION_NEEDS_DIGITS:
                stage.add(s)
            while s < n and text[s] in DIGITS:
                s += 1
                stage.add(s)
    starts = stage
    # length
    stage = set(starts)
    for s in starts:
        for m in ("hh", "h", "ll", "l", "L", "z", "j", "t"):
            if text.startswith(m, s):
                stage.add(s + len(m))
    starts = stage
    for s in starts:
        if s < n and text[s] in "diuoxXfFeEgGcsSp":
            ends.add(s + 1)
    if ends:
        return max(ends) - i
    if i + 1 < n and text[i + 1] in "123456789":
        return 2
    return 0


# '.precision' is read as a dot and at least one digit: '%.f' holds no placeholder.
PRECISION_NEEDS_DIGITS = True


def placeholders(text):
    found = []
    i = 0
    while i < len(text):
        if text[i] != "%":
            i += 1
            continue
        if i + 1 < len(text) and text[i + 1] == "%":
            i += 2
            continue
        length = placeholder_at(text, i)
        if length:
            found.append(text[i : i + length])
            i += length
        else:
            i += 1
    return sorted(found)


def findings(source, translation, with_extra):
    """[(finding, source, translation)] in the order of the definitions."""
    out = []
    sa, ta = accelerators(source), accelerators(translation)
    if sa and not ta:
        out.append("accelerator-missing")
    if with_extra and ta and not sa:
        out.append("accelerator-extra")
    if len(ta) > 1:
        out.append("accelerator-several")
    sl, ss = label_and_suffix(source)
    tl, ts = label_and_suffix(translation)
    if ss is not None and ts is None:
        out.append("shortcut-missing")
    if ends_in_ellipsis(sl) != ends_in_ellipsis(tl):
        out.append("ellipsis")
    if ends_in_colon(sl) != ends_in_colon(tl):
        out.append("colon")
    if placeholders(source) != placeholders(translation):
        out.append("placeholders")
    return out


def check_dictionary(dictionary):
    """[(line, finding, S, T)] in file order."""
    out = []
    for r in dictionary.rows:
        if r.translated:
            for f in findings(r.english, r.translated, False):
                out.append((r.line, f, r.english, r.translated, None))
    return out


def check_ini(entries):
    out = []
    groups = {}
    for e in entries:
        if not isinstance(e.result, int):
            continue
        for f in findings(e.key, e.row.translated, True):
            out.append((e.line, f, e.key, e.row.translated, None))
        letters = accelerators(e.row.translated)
        if letters:
            groups.setdefault((e.section, fold(letters[0])), []).append(e)
    for group in groups.values():
        if len(group) > 1:
            others = [g.line for g in group if g is not group[1]]
            out.append((group[1].line, "accelerator-clash", group[1].key,
                        group[1].row.translated, others))
    order = {"accelerator-missing": 0, "accelerator-extra": 1, "accelerator-several": 2,
             "shortcut-missing": 3, "ellipsis": 4, "colon": 5, "placeholders": 6,
             "accelerator-clash": 7}
    out.sort(key=lambda f: (f[0], order[f[1]]))
    return out


# --- inputs -----------------------------------------------------------------

WILD_SHARE = 0.0

BASES = ["File", "Open", "Save As", "Exit", "Find", "Edit", "Options", "Help", "About",
         "Print", "Close", "Paste", "Undo", "Zoom In", "Größe", "日本語", "Ärger", "Name"]
SUFFIXES = ["\\tCtrl+O", "\\t Alt+F4", "\\tF5", "\\t", "\\tCtrl", "\\t Ctrl+F", "\\tCtrl+Shift+S",
            "\\t Ctrl+X"]
ENDINGS = ["...", "\u2026", ":", ": ", ":\u00a0", "... ", ".", "..:", ":..."]
PLACES = ["%s", "%d", "%1$s", "%2$d", "%1", "%%", "50% off", "%5.2f", "%.f", "%ls", "%-08.3lf",
          "%1$", "% d", "%hhx", "%zu", "%#o", "%9", "%0", "%.2", "%+5d", "%lld", "%L",
          "%1$-5.2lf", "%0$d", "%.3s", "%jd", "%td", "%Lf", "%S", "%p", "%5%", "%-%", "%$s",
          "%1$1$s", "%l", "%hh", "%z", "%12$#-+08.12Lg", "%q", "%%%d", "%%%", "%&s", "%\\t"]
ODD = ["\t", '"', "\r", "\ud800", "\udfff", "\ud83d\ude00", "\x00", "\u3000", "&&", "&", "\\",
       "\u00a0", "=", ",", '","', '",', ',"']
WORDS = ["Datei", "Öffnen", "Speichern", "Beenden", "Suchen", "Bearbeiten", "Fichier", "Ouvrir",
         "開く", "Hilfe", "Größe"]


def sprinkle_ampersand(rng, text):
    choice = rng.random()
    if choice < 0.45 or not text:
        return text
    if choice < 0.8:
        i = rng.randrange(len(text))
        return text[:i] + "&" + text[i:]
    if choice < 0.88:
        return text + "&"
    if choice < 0.94:
        i = rng.randrange(len(text) + 1)
        return text[:i] + "&&" + text[i:]
    i = rng.randrange(len(text))
    j = rng.randrange(len(text))
    return text[:i] + "&" + text[i:j] + "&" + text[j:] if i < j else "&" + text


def recase(rng, text):
    r = rng.random()
    if r < 0.15:
        return text.upper()
    if r < 0.3:
        return text.lower()
    return text


WILD = ["&", "&", "\\", "t", "\\t", "\\t", "\\tCtrl", "\\t ", "Ctrl", " ", ".", "...", "\u2026", ":", "%",
        "%", "1", "9", "0", "$", "-", "+", "#", "l", "h", "s", "d", "f", ",", "\t", "\r", "\x00",
        "\ud800", "\udc00", "\ud83d\ude00", "A", "a", "B", "Ö", "ö", "\u00a0", "\u3000", "[", "x", "X"]


def wild_text(rng):
    """A text of the characters the rules look at, densely mixed."""
    return "".join(rng.choice(WILD) for _ in range(rng.randrange(1, 12)))


def english_text(rng):
    if WILD_SHARE and rng.random() < WILD_SHARE:
        return wild_text(rng)
    text = rng.choice(BASES)
    if rng.random() < 0.25:
        text += " " + rng.choice(PLACES)
    if rng.random() < 0.1:
        i = rng.randrange(len(text) + 1)
        text = text[:i] + rng.choice(ODD) + text[i:]
    if rng.random() < 0.3:
        text += rng.choice(ENDINGS)
    text = sprinkle_ampersand(rng, text)
    if rng.random() < 0.2:
        text += rng.choice(SUFFIXES)
    return recase(rng, text)


def translation_of(rng, english):
    if WILD_SHARE and rng.random() < WILD_SHARE:
        return wild_text(rng)
    r = rng.random()
    if r < 0.12:
        return ""
    if r < 0.16:
        return english
    if r < 0.22:
        return english.swapcase()
    if r < 0.6:
        # a faithful translation: same shape, other words
        label, suffix = label_and_suffix(english)
        word = rng.choice(WORDS)
        if accelerators(label) and rng.random() < 0.85:
            word = sprinkle_ampersand(rng, word) if rng.random() < 0.2 else "&" + word
        for p in placeholders(english):
            word += " " + p
        for e in ("...", "\u2026", ":"):
            if trim_right(label).endswith(e):
                word += e
                break
        if suffix is not None and rng.random() < 0.8:
            word += "\\t" + suffix
        return word
    text = rng.choice(WORDS)
    if rng.random() < 0.5:
        text = sprinkle_ampersand(rng, text)
    if rng.random() < 0.3:
        text += " " + rng.choice(PLACES)
    if rng.random() < 0.3:
        text += rng.choice(ENDINGS)
    if rng.random() < 0.3:
        text += rng.choice(SUFFIXES)
    if rng.random() < 0.1:
        i = rng.randrange(len(text) + 1)
        text = text[:i] + rng.choice(ODD) + text[i:]
    return text


def dictionary_line(rng, english, translated):
    r = rng.random()
    level = rng.choice(["", "", "1", "2", '"1"', " 3 "])
    description = rng.choice(["", "", "menu", "a \u00e9 note", "x,y"])
    if r < 0.75:
        line = '"%s","%s",%s,"%s"' % (english, translated, level, description)
    elif r < 0.82:
        line = '"%s","%s"' % (english, translated)
    elif r < 0.86:
        line = '"%s","%s",%s' % (english, translated, level)
    elif r < 0.89:
        line = rng.choice([" \t", "  "]) + '"%s","%s",,""' % (english, translated)
    elif r < 0.92:
        line = "x%s\",\"%s\",,\"\"" % (english, translated)
    elif r < 0.94:
        line = '"%s","%s",%s,"%s' % (english, translated, level, description)
    else:
        line = rng.choice(["", "", "\r", "  ", "#comment", '"ab",""', '"",""', '","',
                           '"abcdef"', "a,b,c,d", '" x ","  y ",,""', '"k","v",,"d"extra'])
    return line


def make_dictionary(rng, size):
    """(bytes, lines as units) of a random dictionary file."""
    texts = []
    for number in range(size):
        english = english_text(rng)
        if size > 1000 and rng.random() < 0.8:
            label, suffix = label_and_suffix(english)
            english = label + " %d" % number + ("\\t" + suffix if suffix else "")
        if texts and rng.random() < 0.1:
            english = recase(rng, rng.choice(texts)[0]) if rng.random() < 0.7 else \
                rng.choice(texts)[0].swapcase()
        texts.append((english, translation_of(rng, english)))
    lines = [dictionary_line(rng, e, t) for e, t in texts]
    kind = rng.choices(["le", "be", "utf8", "ansi", "utf8 without mark"], [40, 15, 15, 15, 15])[0]
    ends = [rng.choice(["\r\n", "\r\n", "\n"]) for _ in lines]
    if lines and rng.random() < 0.3:
        ends[-1] = ""
    if kind == "ansi":
        body = "".join(l + e for l, e in zip(lines, ends))
        body = "".join(c if ord(c) < 0x100 else "?" for c in body)
        data = body.encode("latin-1")
        if rng.random() < 0.3:
            # the bytes Windows-1252 gives other characters than Latin-1, or leaves undefined
            i = rng.randrange(len(data) + 1)
            data = data[:i] + bytes([rng.choice([0x80, 0x81, 0x85, 0x8D, 0x92, 0x9D, 0x9F])]) + data[i:]
        if rng.random() < 0.1:
            i = rng.randrange(len(data) + 1)
            data = data[:i] + b"\x1a" + data[i:]
        return data, kind
    if kind == "utf8 without mark":
        body = "".join(l + e for l, e in zip(lines, ends))
        if rng.random() < 0.2:
            body = "\ud83d\ude00" + body
        data = encode_le(body).decode("utf-16-le", "surrogatepass").encode("utf-8", "surrogatepass")
        r = rng.random()
        if r < 0.2 and data:
            # one stray byte, before or after a 0x1A
            i = rng.randrange(len(data) + 1)
            data = data[:i] + (b"\xe9" if r < 0.1 else b"\x1a\xe9") + data[i:]
        return data, kind
    body = "".join(l + e for l, e in zip(lines, ends))
    if kind == "le":
        data = b"\xff\xfe" + encode_le(body)
    elif kind == "be":
        le = encode_le(body)
        data = b"\xfe\xff" + b"".join(le[i + 1 : i + 2] + le[i : i + 1] for i in range(0, len(le), 2))
    else:
        text = encode_le(body).decode("utf-16-le", "surrogatepass")
        data = b"\xef\xbb\xbf" + text.encode("utf-8", "surrogatepass")
        if rng.random() < 0.2 and data:
            i = rng.randrange(3, len(data) + 1)
            data = data[:i] + rng.choice([b"\xff", b"\xc3", b"\xe2\x80", b"\xf0\x9f\x98"]) + data[i:]
    if kind in ("le", "be") and rng.random() < 0.1:
        data += b"\x41"
    return data, kind


def ini_key_for(rng, dictionary_texts):
    r = rng.random()
    if dictionary_texts and r < 0.7:
        key = rng.choice(dictionary_texts)
        label, suffix = label_and_suffix(key)
        r2 = rng.random()
        if r2 < 0.3:
            key = sprinkle_ampersand(rng, key.replace("&", ""))
        elif r2 < 0.5:
            key = sprinkle_ampersand(rng, label) + rng.choice(SUFFIXES)
        elif r2 < 0.55:
            key = key + " "
        elif r2 < 0.6:
            key = " " + key
        key = recase(rng, key)
    else:
        key = english_text(rng)
    return key.replace('"', "").replace("=", "")


def make_ini(rng, size, dictionary_texts):
    lines = []
    for _ in range(size):
        r = rng.random()
        if r < 0.08:
            lines.append("[" + rng.choice(["Menu", "Dialog", "Edit"]) + "]")
        elif r < 0.12:
            lines.append(rng.choice(["", "; comment", "no equals here", "  "]))
        elif r < 0.15:
            lines.append(rng.choice(['=x', '"="y"', '=', '"" = ""', ' [x]="y"', 'a==b', '[x]="y"',
                                     '[Menu', '[', '\ufeff"A"="b"']))
        else:
            key = ini_key_for(rng, dictionary_texts)
            value = rng.choice(["", "old", "Wert", "x=y", '"q"'])
            form = rng.random()
            if form < 0.7:
                lines.append('"%s"="%s"' % (key, value))
            elif form < 0.85:
                lines.append('"%s" = "%s"' % (key, value))
            else:
                lines.append("%s=%s" % (key, value))
    ends = [rng.choice(["\r\n", "\r\n", "\n"]) for _ in lines]
    if lines and rng.random() < 0.3:
        ends[-1] = ""
    body = "".join(l + e for l, e in zip(lines, ends))
    if rng.random() < 0.2:
        body = "\ufeff" + body
    data = encode_le(body)
    if rng.random() < 0.08:
        data += b"\x7f"
    return data


# --- real-world catalogues --------------------------------------------------


def po_pairs(path):
    """(msgid, msgstr, first reference line) of a gettext catalogue, the C escapes
    kept as written except \\" (QUORL files keep \\t as two characters)."""
    text = open(path, "rb").read().decode("cp1252")
    pairs = []
    state = None
    msgid = msgstr = ""
    ref = 0
    for line in text.splitlines() + [""]:
        if line.startswith("#:") and not ref:
            try:
                ref = int(line.rsplit(":", 1)[1])
            except ValueError:
                ref = 0
        if line.startswith("msgid "):
            state, msgid = "id", line[7:-1]
        elif line.startswith("msgstr "):
            state, msgstr = "str", line[8:-1]
        elif line.startswith('"') and state:
            if state == "id":
                msgid += line[1:-1]
            else:
                msgstr += line[1:-1]
        elif not line.strip() and state == "str":
            if msgid:
                pairs.append((msgid.replace('\\"', '"'), msgstr.replace('\\"', '"'), ref))
            state, ref = None, 0
    return pairs


def bare(text):
    """A menu text as a dictionary of bare command texts holds it: no '&', no suffix."""
    return text.replace("&", "").split("\\t")[0]


def po_inputs(path, bare_english=False):
    pairs = po_pairs(path)
    rows = pairs
    if bare_english:
        rows = [(bare(i), s, r) for i, s, r in pairs]
        pairs = [(i.replace("\\t", "\\t ") if r % 3 else i, s, r) for i, s, r in pairs]
    lines = ['"%s","%s",,"%s"' % (to_units(i), to_units(s), "Merge.rc:%d" % r) for i, s, r in rows]
    dictionary = b"\xff\xfe" + encode_le("\r\n".join(lines) + "\r\n")
    ini = []
    last = -100
    for i, _, r in pairs:
        if r and abs(r - last) > 12:
            ini.append("[Block %d]" % r)
        last = r or last
        ini.append('"%s"="%s"' % (to_units(i).replace('"', ""), to_units(i).replace('"', "")))
    return dictionary, encode_le("\r\n".join(ini) + "\r\n")


# --- fixed edge cases -------------------------------------------------------


def le_dictionary(lines, end="\r\n"):
    return b"\xff\xfe" + encode_le("".join(l + end for l in lines))


def le_ini(lines, end="\r\n", mark=""):
    return encode_le(mark + "".join(l + end for l in lines))


EDGE_CASES = [
    # an empty translation on attempt 1, a translation on attempt 2
    ("empty then fallback", le_dictionary(['"&Open","",,""', '"Open","Öffnen",,""']),
     le_ini(['"&Open"="x"', '"OPEN"="y"', '"&open"="z"'])),
    # every attempt reaches a row, only the empty ones
    ("untranslated on a later attempt",
     le_dictionary(['"Open...","",,""', '"O&pen...","Ö&ffnen...",,""', '"Find","",,""']),
     le_ini(['"O&pen...\\tCtrl+O"="a"', '"Fi&nd\\t Ctrl+F"="b"', '"&Find\\tCtrl\\t x"="c"'])),
    ("every result", le_dictionary(['"File","&Datei",,""', '"Open...","Ö&ffnen...",,""',
                                    '"Exit","&Beenden",,""', '"Find","",,""', '"Save","Speichern"']),
     le_ini(['[Menu]', '"File"="x"', '"&File"="x"', '"&Open...\\tCtrl+O"="x"', '"E&xit\\t Alt+F4"="x"',
             '"Find\\t Ctrl+F"="x"', '"Open \\tCtrl+O"="x"', '"Open...\tCtrl+O"="x"', '"Gone"="x"',
             '"gone"="x"', '" Gone "="x"', '"  "="x"', '=x', '"Save"="x"'])),
    ("mark before the first section", le_dictionary(['"A","&Eins",,""', '"B","&Ende",,""', '"C","&eh",,""']),
     le_ini(['[Menu]', '"A"="1"', '"B"="2"', '[Other]', '"C"="3"', '"A"="4"'], mark="\ufeff")),
    ("mark before an entry", le_dictionary(['"A","&Eins",,""', '"\ufeffB","x",,""']),
     le_ini(['"A"="1"', '"B"="2"'], mark="\ufeff")),
    ("clash groups of three", le_dictionary(['"One","&Eins",,""', '"Two","&eins",,""', '"Three","E&ins",,""',
                                              '"Four","&Vier&x",,""', '"Five","&vier",,""', '"Six","&E",,""']),
     le_ini(['"One"="1"', '"Two"="2"', 'junk', '"Three"="3"', '"Four"="4"', '"Five"="5"', '"Six"="6"',
             '[S]', '"One"="1"', '"Six"="6"', '"Three"="3"'])),
    ("fields to quote", le_dictionary(['"Tab\there","mit\tTab",,""', '"CR\rhere","mit\rCR",,""',
                                        '"Lone\ud800","einsam\udc00",,""', '"Nul\x00","N\x00ull",,""',
                                        '"Smile\ud83d\ude00","L\u00e4cheln",,""', '"Quote","a"b"c",,""']),
     le_ini(['"Tab\there"="x"', '"CR\rhere"="x"', '"Lone\ud800"="x"', '"Nul\x00"="x"',
             '"Smile\ud83d\ude00"="x"', '"Quote"="x"', '"Miss\tng"="x"', '"Miss\udfffng"="x"'])),
    ("long line", le_dictionary(['"%s","lang",,""' % ("L" * 1500)]),
     le_ini(['"%s"="%s"' % ("l" * 1500, "v" * 2000), '"%s"="x"' % ("M" * 3000)])),
    ("odd byte after a translated last line", le_dictionary(['"A","B",,""']),
     le_ini(['"x"="y"', '"A"="old"'], end="") + b"\x42"),
    ("empty files", b"", b""),
    ("mark only", b"\xff\xfe", b"\xff\xfe"),
    ("8-bit with 0x1a and CR", b'"A","\xe4",,""\r\n"B\rb","c",,""\n"C","d"\x1a\r\n"D","e",,""\r\n',
     le_ini(['"A"="1"', '"B\rb"="2"', '"C"="3"', '"D"="4"'])),
    ("utf-8 with ill-formed bytes", b'\xef\xbb\xbf"A\xff","\xe2\x80","",""\n"B\xed\xa0\x80","x",,""\n',
     le_ini(['"A\ufffd"="1"', '"B\ufffd\ufffd\ufffd"="2"'])),
    ("big-endian", b"\xfe\xff" + b"".join(bytes((ord(c) >> 8, ord(c) & 255)) for c in '"A","&B",,""\r\n"C","D"\n'),
     le_ini(['"A"="1"', '"c"="2"'])),
    ("lines the parser drops", le_dictionary(['', '\r', '"ab",""', '","', '  "Ok","Gut",,""', 'x"Y","Z",,""',
                                               '"Lvl","L","1",""', '"D","E",2,"no end', '"Cut","T"']),
     le_ini(['"Ok"="1"', '"Y"="2"', '"Lvl"="3"', '"D"="4"', '"Cut"="5"'])),
    ("checks near misses", le_dictionary([
        '"A&&B","A&&B!",,""', '"A&","B&",,""', '"&A","&&B",,""', '"Save...","Sichern\u2026",,""',
        '"Save... ","Sichern",,""', '"Name: ","Name :",,""', '"Name:","Name",,""', '"%d%%","%d %%",,""',
        '"%1$s","%s",,""', '"50% off","50 % weg",,""', '"%5.2f","%.2f",,""', '"%.f","x",,""',
        '"%1","%1%2",,""', '"%-+#08.3llx","%-+#08.3llx!",,""', '"%1$d\\tCtrl","%1$d\\t",,""',
        '"X\\t","Y",,""', '"E&xit\\t Alt+F4","&Beenden",,""', '"Open...\\tCtrl+O","Offen\\tStrg+O...",,""']),
     le_ini(['"A&&B"="1"', '"&A"="2"', '"X\\t"="3"', '"Open...\\tCtrl+O"="4"'])),
    # cutting points that appear only once the ampersands are gone
    ("suffixes made by removing ampersands", le_dictionary(['"Open","&Öffnen",,""', '"Exit","&Ende",,""']),
     le_ini(['"Open\\&tCtrl+O"="1"', '"Open\\t&Ctrl+O"="2"', '"Exit\\t& Alt+F4"="3"',
             '"Exit&\\t Alt+F4"="4"', '"Open\\tCtrl\\t Ctrl"="5"', '"Exit\\t Alt\\tCtrl+X"="6"'])),
    ("accelerators on surrogates", le_dictionary(['"A","&\ud83d\ude00",,""', '"B","&\ud83d\ude01",,""',
                                                   '"C","x&",,""', '"D","&&y&",,""', '"E","&\u00d6",,""',
                                                   '"F","&\u00f6",,""', '"G","& ",,""', '"H","&\x00",,""']),
     le_ini(['"A"="1"', '"B"="2"', '"C"="3"', '"D"="4"', '"E"="5"', '"F"="6"', '"G"="7"', '"H"="8"'])),
    ("sections that are entries too", le_dictionary(['"A","&a",,""', '"[x","&b",,""']),
     le_ini(['"A"="1"', '[x]="y"', '"A"="1"', '[x"="y"', '"A"="2"', ' [z]', '"A"="3"'])),
    ("other marks in the INI file", le_dictionary(['"A","&a",,""']),
     b"\xfe\xff" + le_ini(['"A"="1"', '[s]', '"A"="1"'])),
    ("UTF-8 without a mark", b'"&File","&Dat\xc3\xa4i",0,""\r\n\xf0\x9f\x98\x80Quit","\xe2\x80\x9eEnde\xe2\x80\x9c",,""\n',
     le_ini(['"&File"="1"', '"Quit"="2"'])),
    ("Windows-1252", b'"Summer","l\x92\xe9t\xe9\x85",,"\x81\x8d\x8f\x90\x9d"\r\n"&File","&Dat\xc3\xa4i",0,""\n',
     le_ini(['"Summer"="1"', '"&File"="2"'])),
    ("0x1a in a UTF-8 dictionary", b'\xef\xbb\xbf"A","B\x1aC",,""\n"D","E",,""', le_ini(['"A"="1"', '"D"="2"'])),
    ("one byte", b"\xff", le_ini(['"A"="1"'])),
    ("big-endian mark only", b"\xfe\xff", le_ini(['"A"="1"'])),
    ("unquoted key ending in a surrogate", le_dictionary(['"K\ud800","x",,""', '"K","y",,""']),
     le_ini(['K\ud800\udc00=v', 'K\ud800=v', '\ud800='])),
]


# --- comparing with the binary ----------------------------------------------


def shown(path):
    """A path as the program shows it on stderr."""
    out = []
    for ch in path:
        if ch == "\\":
            out.append("\\\\")
        elif ch in "\n\t\r":
            out.append({"\n": "\\n", "\t": "\\t", "\r": "\\r"}[ch])
        elif ord(ch) < 0x20 or ord(ch) == 0x7F:
            out.append("\\x%02X" % ord(ch))
        elif 0xDC80 <= ord(ch) <= 0xDCFF:  # a byte that was not UTF-8 (surrogateescape)
            out.append("\\x%02X" % (ord(ch) - 0xDC00))
        else:
            out.append(ch)
    return "".join(out)


def run(binary, args, cwd):
    p = subprocess.run([binary] + args, cwd=cwd, capture_output=True, timeout=60)
    return p.returncode, p.stdout, p.stderr


def output_path(ini_path, dictionary_path, tail):
    base = dictionary_path[:-4] if len(dictionary_path) > 4 else ""
    base = base.rsplit("/", 1)[-1]
    stem = ini_path[:-4] if len(ini_path) > 4 else ""
    return stem + "_" + base + tail


def cut_reaches_folder(ini_path):
    """Whether the 4 characters cut from the INI path hold a '/': then no output is named."""
    return "/" in ini_path[-4:]


def compare_refused_outputs(binary, folder, ini_path, args):
    """An INI whose cut would leave its folder: every writing run fails on the INI alone,
    before the dictionary is loaded, and writes nothing."""
    problems = []
    want_err = ("glossmith: %s: file name too short to name the output\n" % shown(ini_path)).encode()
    header = b"line\tresult\tkey\tfound as\ttranslation\n"
    before = sorted(os.listdir(folder))
    for mode in ([], ["--report"], ["--missing"]):
        rc, out, err = run(binary, mode + args, folder)
        if rc != 1 or err != want_err or out not in (b"", header):
            problems.append("%r with a short INI name: %r" % (mode, (rc, out[:200], err[:300])))
    parent = os.path.dirname(folder)
    if sorted(os.listdir(folder)) != before or any(
            not os.path.isdir(os.path.join(parent, n)) for n in os.listdir(parent)):
        problems.append("a refused run wrote a file")
    return problems


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def describe_bytes(what, got, want):
    i = first_difference(got, want)
    return "%s differs at byte %d: binary %r, model %r" % (
        what, i, got[max(0, i - 20) : i + 40], want[max(0, i - 20) : i + 40])


def check_lines_of(stdout, path):
    """[(line, finding, message)] of --check's stdout, None when a line is not of the form."""
    out = []
    prefix = path.encode() + b":"
    for raw in stdout.split(b"\n")[:-1]:
        if not raw.startswith(prefix):
            return None
        rest = raw[len(prefix) :]
        number, _, rest = rest.partition(b": ")
        finding, _, message = rest.partition(b": ")
        if not number.isdigit() or not message:
            return None
        out.append((int(number), finding.decode(), message))
    return out


def compare_case(binary, folder, dictionary_data, ini_data, names):
    """Every output of the binary against the model; returns the discrepancies."""
    ini_name, dictionary_name, wrap = names
    ini_path = os.path.join(folder, ini_name)
    dictionary_path = os.path.join(folder, dictionary_name)
    ini_arg, dictionary_arg = wrap % ini_path, wrap % dictionary_path
    with open(ini_path, "wb") as f:
        f.write(ini_data)
    with open(dictionary_path, "wb") as f:
        f.write(dictionary_data)
    problems = []
    dictionary, ansi = Dictionary.load(dictionary_data)
    warning = ("glossmith: " + shown(dictionary_path) + "Is ANSI File\n").encode() if ansi else b""
    if dictionary.held_text and not dictionary.rows:
        warning += ("glossmith: warning: %s: no row read (is it a dictionary file?)\n" % shown(dictionary_path)).encode()
    translated, entries = translate(dictionary, ini_data)
    dictionary_warning = warning
    if not entries:
        warning += ("glossmith: warning: %s: no entry line (is it an INI file?)\n" % shown(ini_path)).encode()
    target = output_path(ini_path, dictionary_path, ".ini")
    if cut_reaches_folder(ini_path):
        problems += compare_refused_outputs(binary, folder, ini_path, [ini_arg, dictionary_arg])
        return problems + compare_checks(binary, folder, dictionary, entries, (dictionary_warning, warning), ini_path,
                                         dictionary_path, ini_arg, dictionary_arg)

    rc, out, err = run(binary, [ini_arg, dictionary_arg], folder)
    plain = open(target, "rb").read() if os.path.exists(target) else None
    if rc != 0 or out or err != warning:
        problems.append("translation: rc %d stdout %r stderr %r (model stderr %r)" % (rc, out[:200], err[:300], warning))
    if plain != translated:
        problems.append(describe_bytes("translated file", plain or b"", translated))
    if os.path.exists(target):
        os.remove(target)

    rc, out, err = run(binary, ["--report", ini_arg, dictionary_arg], folder)
    reported = open(target, "rb").read() if os.path.exists(target) else None
    if os.path.exists(target):
        os.remove(target)
    if rc != 0:
        problems.append("--report: rc %d stderr %r" % (rc, err[:300]))
    if reported != translated:
        problems.append(describe_bytes("--report translated file", reported or b"", translated))
    want = report_table(entries)
    if out != want:
        got_rows, want_rows = out.split(b"\n"), want.split(b"\n")
        for g, w in zip(got_rows, want_rows):
            if g != w:
                problems.append("--report row: binary %r, model %r" % (g, w))
                break
        else:
            problems.append("--report table: %d lines, model %d" % (len(got_rows), len(want_rows)))
    summary = warning + report_summary(shown(ini_path), entries)
    if err != summary:
        problems.append("--report stderr %r, model %r" % (err, summary))

    missing = output_path(ini_path, dictionary_path, "_missing.csv")
    rc, out, err = run(binary, ["--missing", ini_arg, dictionary_arg], folder)
    got = open(missing, "rb").read() if os.path.exists(missing) else None
    if os.path.exists(missing):
        os.remove(missing)
    if os.path.exists(target):
        problems.append("--missing wrote a translation")
        os.remove(target)
    if rc != 0 or out or err != warning:
        problems.append("--missing: rc %d stdout %r stderr %r" % (rc, out[:200], err[:300]))
    want = missing_file(os.path.basename(ini_path), entries)
    if got != want:
        problems.append(describe_bytes("--missing file", got or b"", want))

    problems += compare_suggestions(binary, folder, dictionary, entries, warning, ini_path, ini_arg, dictionary_arg)

    return problems + compare_checks(binary, folder, dictionary, entries, (dictionary_warning, warning), ini_path,
                                     dictionary_path, ini_arg, dictionary_arg)


def compare_suggestions(binary, folder, dictionary, entries, warning, ini_path, ini_arg, dictionary_arg):
    """--suggest against the brute-force model, at a minimum chosen by the case."""
    untranslated = sum(1 for e in entries if not isinstance(e.result, int))
    if untranslated * len(dictionary.rows) > 400000:
        return []  # too slow for the plain comparisons here
    minimum = [75, 1, 50, 90, 100][(len(entries) + len(dictionary.rows)) % 5]
    before = sorted(os.listdir(folder))
    rc, out, err = run(binary, ["--suggest", ini_arg, dictionary_arg] + ([] if minimum == 75 else [str(minimum)]),
                       folder)
    problems = []
    if sorted(os.listdir(folder)) != before:
        problems.append("--suggest changed the folder")
    want, keys, with_suggestions = suggestion_table(dictionary, entries, minimum)
    if rc != 0:
        problems.append("--suggest %d: rc %d stderr %r" % (minimum, rc, err[:300]))
    if out != want:
        got_rows, want_rows = out.split(b"\n"), want.split(b"\n")
        for g, w in zip(got_rows, want_rows):
            if g != w:
                problems.append("--suggest %d row: binary %r, model %r" % (minimum, g, w))
                break
        else:
            problems.append("--suggest %d table: %d lines, model %d" % (minimum, len(got_rows), len(want_rows)))
    summary = warning + ("glossmith: %s: %d keys without translation, %d with suggestions\n" % (
        shown(ini_path), keys, with_suggestions)).encode()
    if err != summary:
        problems.append("--suggest stderr %r, model %r" % (err, summary))
    return problems


def compare_checks(binary, folder, dictionary, entries, warnings, ini_path, dictionary_path, ini_arg,
                   dictionary_arg):
    """--check of the dictionary alone and with the INI against the model; warnings: its
    stderr for the dictionary alone and with the INI."""
    problems = []
    for args, path, want_findings, want_err in (
        ([dictionary_arg], dictionary_path, check_dictionary(dictionary), warnings[0]),
        ([dictionary_arg, ini_arg], ini_path, check_ini(entries), warnings[1]),
    ):
        rc, out, err = run(binary, ["--check"] + args, folder)
        what = "--check " + ("INI" if len(args) > 1 else "DICTIONARY")
        want_rc = 3 if want_findings else 0
        if rc != want_rc or err != want_err:
            problems.append("%s: rc %d (model %d) stderr %r" % (what, rc, want_rc, err[:300]))
        got_lines = check_lines_of(out, shown(path))
        if got_lines is None:
            problems.append("%s: a line not of the form: %r" % (what, out[:400]))
            continue
        got_keys = [(n, f) for n, f, _ in got_lines]
        want_keys = [(n, f) for n, f, _, _, _ in want_findings]
        if got_keys != want_keys:
            i = first_difference(got_keys, want_keys)
            near = [w for w in want_findings if i < len(want_keys) and w[0] == want_keys[i][0]]
            near_got = [g for g in got_lines if i < len(got_keys) and g[0] == got_keys[i][0]]
            problems.append("%s: finding %d: binary %r, model %r; model texts %r; binary lines %r" % (
                what, i, got_keys[i : i + 3], want_keys[i : i + 3], near[:2], near_got[:3]))
        for (n, f, message), w in zip(got_lines, want_findings):
            if (n, f) != (w[0], w[1]):
                break
            if f == "accelerator-clash":
                for other in w[4]:
                    if ("line %d" % other).encode() not in message and (" %d" % other).encode() not in message:
                        problems.append("%s: clash on line %d does not name line %d: %r" % (what, n, other, message))
                        break
    return problems




def compare_failures(binary, folder):
    """Runs that fail: the same status and stderr line as a plain translation, no summary,
    at most the table's header, no output file; usage errors exit 2."""
    problems = []
    dictionary_path = os.path.join(folder, "d.csv")
    ini_path = os.path.join(folder, "m.ini")
    nope_ini = os.path.join(folder, "nope.ini")
    nope_dictionary = os.path.join(folder, "nope.csv")
    with open(dictionary_path, "wb") as f:
        f.write(le_dictionary(['"A","&B",,""']))
    with open(ini_path, "wb") as f:
        f.write(le_ini(['"A"="1"', '"C"="2"']))
    header = b"line\tresult\tkey\tfound as\ttranslation\n"
    for ini, dictionary in ((nope_ini, dictionary_path), (ini_path, nope_dictionary), (nope_ini, nope_dictionary)):
        plain = run(binary, [ini, dictionary], folder)
        named = nope_ini if ini == nope_ini else nope_dictionary
        want_err = ("glossmith: %s: No such file or directory\n" % named).encode()
        if plain != (1, b"", want_err):
            problems.append("translation %s %s: %r" % (ini, dictionary, plain))
        rc, out, err = run(binary, ["--report", ini, dictionary], folder)
        if rc != 1 or err != want_err or out not in (b"", header):
            problems.append("--report %s %s: %r" % (ini, dictionary, (rc, out, err)))
        rc, out, err = run(binary, ["--missing", ini, dictionary], folder)
        if rc != 1 or err != want_err or out:
            problems.append("--missing %s %s: %r" % (ini, dictionary, (rc, out, err)))
        rc, out, err = run(binary, ["--suggest", ini, dictionary], folder)
        if rc != 1 or err != want_err or out not in (b"", b"line\tkey\tscore\tenglish\ttranslation\n"):
            problems.append("--suggest %s %s: %r" % (ini, dictionary, (rc, out, err)))
        check_args = [dictionary, ini]
        named = nope_dictionary if dictionary == nope_dictionary else nope_ini
        rc, out, err = run(binary, ["--check"] + check_args, folder)
        if (rc, out, err) != (1, b"", ("glossmith: %s: No such file or directory\n" % named).encode()):
            problems.append("--check %s %s: %r" % (dictionary, ini, (rc, out, err)))
    left = sorted(n for n in os.listdir(folder) if n not in ("d.csv", "m.ini"))
    if left:
        problems.append("failed runs left files: %r" % left)
    for args, what in ((["--report"], "missing INI and DICTIONARY"), (["--report", ini_path], "missing DICTIONARY"),
                       (["--report", "-", dictionary_path], "missing INI"),
                       (["--report", ini_path, " \t"], "missing DICTIONARY"), (["--missing"], "missing INI and DICTIONARY"),
                       (["--missing", ini_path, "-"], "missing DICTIONARY"), (["--missing", "", dictionary_path], "missing INI"),
                       (["--check"], "missing DICTIONARY"), (["--check", "-"], "missing DICTIONARY"),
                       (["--check", "  "], "missing DICTIONARY"), (["--ckeck"], "unknown option --ckeck"),
                       (["--help", ini_path], "--help takes no argument"),
                       (["--suggest"], "missing INI and DICTIONARY"), (["--suggest", ini_path], "missing DICTIONARY"),
                       (["--suggest", "-", dictionary_path], "missing INI")) + tuple(
            (["--suggest", ini_path, dictionary_path, m], "MINIMUM must be a whole number from 1 to 100, not '%s'" % m)
            for m in ("0", "101", "abc", "75x", "")):
        rc, out, err = run(binary, args, folder)
        if rc != 2 or out or err != ("glossmith: %s\nTry 'glossmith --help'.\n" % what).encode():
            problems.append("%r: %r" % (args, (rc, out, err[:80])))
    ignored = "argument ignored (an option counts only as the first argument)"
    for args, want in (([ini_path, dictionary_path, "--report", "-", "x"], "--report"),
                       (["--check", dictionary_path, "-", "-v"], "-v")):
        rc, out, err = run(binary, args, folder)
        if err != ("glossmith: warning: %s: %s\n" % (want, ignored)).encode():
            problems.append("%r: stderr %r" % (args, err[:200]))
    for args, want in ((["--check", dictionary_path, "-"], 0), (["--check", dictionary_path, " "], 0),
                       (["--check", dictionary_path, ini_path, "ignored"], 3),
                       (["--report", ini_path, dictionary_path, "ignored", "too"], 0),
                       (["--missing", ini_path, dictionary_path, "ignored"], 0),
                       (["--suggest", ini_path, dictionary_path, "100", "ignored"], 0)):
        rc, out, err = run(binary, args, folder)
        if rc != want:
            problems.append("%r: status %d, not %d" % (args, rc, want))
    return problems


def random_case(rng, large=False):
    size = rng.choice([0, 1, 3, 8, 20, 40]) if not large else rng.choice([20000, 60000])
    dictionary_data, kind = make_dictionary(rng, size)
    d, _ = Dictionary.load(dictionary_data)
    texts = [r.english for r in d.rows]
    ini_data = make_ini(rng, rng.choice([0, 1, 5, 15, 40]) if not large else rng.choice([50000, 200000]), texts)
    names = (rng.choice(["menu.ini", "my menu.ini", "ménü.ini", "m.ini", "x.INI", "a\\b.ini", "t\tab.ini",
                         "x", "menu.quorl"]),
             rng.choice(["german.csv", "de.txt", "d.csv", "wörter.csv", "back\\slash.csv", "n\nl.csv",
                         "de", "d.c"]),
             rng.choice(["%s", "%s", "%s", '"%s"', " %s  "]))
    return dictionary_data, ini_data, names, kind


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--count", type=int, default=300)
    parser.add_argument("--wild", type=float, default=0.0,
                        help="share of texts made of the characters the rules look at")
    parser.add_argument("--large", type=int, default=0, help="cases of tens of thousands of lines")
    parser.add_argument("--po", action="append", default=[], help="a gettext catalogue to try")
    parser.add_argument("--keep", help="folder that keeps the inputs of failing cases")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    global WILD_SHARE
    WILD_SHARE = args.wild
    failures = 0
    kinds = {}
    with tempfile.TemporaryDirectory() as root:
        cases = [("po %s" % p,) + po_inputs(p)[::-1] + (("menu.ini", "german.csv", "%s"), "po") for p in args.po]
        cases += [("bare po %s" % p,) + po_inputs(p, True)[::-1] + (("menu.ini", "german.csv", "%s"), "po")
                  for p in args.po]
        cases = [(name, d, i, n, k) for name, i, d, n, k in cases]
        cases += [(name, d, i, ("menu.ini", "german.csv", "%s"), "edge") for name, d, i in EDGE_CASES]
        examples = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")
        for dictionary_name, ini_name in (("german.csv", "menu.ini"), ("checks.csv", "checks.ini")):
            with open(os.path.join(examples, dictionary_name), "rb") as f:
                dictionary_data = f.read()
            with open(os.path.join(examples, ini_name), "rb") as f:
                ini_data = f.read()
            cases.append(("example " + ini_name, dictionary_data, ini_data,
                          (ini_name, dictionary_name, "%s"), "example"))
        for number in range(args.count):
            d, i, n, k = random_case(rng)
            cases.append(("random %d" % number, d, i, n, k))
        for number in range(args.large):
            d, i, n, k = random_case(rng, large=True)
            cases.append(("large %d" % number, d, i, n, k))
        folder = tempfile.mkdtemp(dir=root)
        problems = compare_failures(os.path.abspath(args.binary), folder)
        if problems:
            failures += 1
            print("failures and usage errors:")
            for p in problems:
                print("  " + p)
        shutil.rmtree(folder)
        for name, dictionary_data, ini_data, names, kind in cases:
            kinds[kind] = kinds.get(kind, 0) + 1
            folder = tempfile.mkdtemp(dir=root)
            problems = compare_case(os.path.abspath(args.binary), folder, dictionary_data,
                                    ini_data, names)
            if problems:
                failures += 1
                print("%s (%s dictionary, %s, %s):" % (name, kind, names[0], names[1]))
                for p in problems:
                    print("  " + p)
                if args.keep:
                    keep = os.path.join(args.keep, name.replace(" ", "_").replace("/", "_"))
                    shutil.rmtree(keep, ignore_errors=True)
                    shutil.copytree(folder, keep)
            shutil.rmtree(folder)
    print("%d cases (%s), %d with differences" % (
        len(cases), ", ".join("%d %s" % (v, k) for k, v in sorted(kinds.items())), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
