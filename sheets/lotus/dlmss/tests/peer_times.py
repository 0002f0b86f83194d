#!/usr/bin/env python3
"""The dates and times DLMSS writes, against gnumeric's text of the same
serials in the same formats.

usage: peer_times.py KVCELLS
A WK1 sheet written here holds serials near the edges of the rounding (a
half second, a minute, noon, midnight, a date whose time is close to
midnight) and spread over the years, each in every date and time format.
kvcells reads it through LOTWK and writes it through DLMSS; gnumeric shows
the same values in the patterns of those formats. Exit 77 (skipped) when
gnumeric is missing."""
import math
import os
import random
import shutil
import struct
import subprocess
import sys
from fractions import Fraction
from xml.sax.saxutils import escape

from peers import kvcells as run_kvcells, run_check, skip

# The date and time formats (the low four bits of a WK1 format byte of the
# special type) with the pattern that shows them in gnumeric.
FORMATS = [(2, "d-mmm-yyyy"), (3, "d-mmm"), (4, "mmm-yyyy"), (7, "hh:mm:ss AM/PM"), (8, "hh:mm AM/PM"),
           (9, "m/d/yyyy"), (10, "m/d"), (11, "hh:mm:ss"), (12, "hh:mm")]

# Days gnumeric counts otherwise: day 60 is 29 February 1900 to the sheets
# that wrote the serials and none to gnumeric; day 0 is 0 January 1900 to
# them and 31 December 1899 to gnumeric. Their times are alike.
DAY_FORMATS = {2, 3, 4, 9, 10}
OTHER_DAYS = {0, 60}


def day_of(v):
    """The day of the serial taken to the nearest second (a half up)."""
    return math.floor(Fraction(v) * 86400 + Fraction(1, 2)) // 86400


def near_a_tie(v):
    """A serial within a microsecond of a half second: closer than a date's
    serial tells a time apart (a day's double holds some 0.6 microseconds),
    so either second is right and the peers' arithmetic decides."""
    seconds = Fraction(v) * 86400
    return abs(seconds - math.floor(seconds) - Fraction(1, 2)) < Fraction(1, 10**6)


def seconds(s):
    return s / 86400


def serials():
    """The values: edges first, then a spread of days and times of day."""
    edges = [0.0055542, seconds(30), seconds(59.4), seconds(59.5), seconds(59.6), seconds(59 * 60 + 59.6),
             seconds(1.5), seconds(2.5), 1 / 256, 3 / 256, 0.5, 0.5 - seconds(0.4), 0.5 - seconds(0.6),
             0.5 + seconds(59.6), 12.5 / 24, 1 / 24, 13 / 24, 1 - seconds(0.4), 1 - seconds(0.5),
             1 - seconds(0.50001), 1 - seconds(0.49999), 35000.75, 34700.5, 35000.9999999, 35000.99999,
             35000.999995, 35000 + 1 / 256, 35000 + seconds(1.5), 59.99999, 61, 61.5, 366, 367, 1462, 36585,
             36586.999996, 73109, 73110, 2958465, 2958465.99999]
    rnd = random.Random(1995)
    spread = [rnd.randrange(61, 2958465) + rnd.random() for _ in range(150)]
    spread += [rnd.randrange(30000, 40000) + rnd.randrange(86400) / 86400 + rnd.choice((-1, 1)) * rnd.random() / 1e6
               for _ in range(150)]
    return edges + spread


def wk1(values):
    """A WK1 sheet: row r holds the value r in every format, one a column."""
    def record(opcode, body=b""):
        return struct.pack("<HH", opcode, len(body)) + body

    out = record(0, struct.pack("<H", 0x0406))
    out += record(6, struct.pack("<HHHH", 0, 0, len(FORMATS) - 1, len(values) - 1))
    for r, v in enumerate(values):
        for c, (low, _) in enumerate(FORMATS):
            out += record(14, struct.pack("<BHHd", 0x70 | low, c, r, v))
    return out + record(1)


def gnumeric_texts(work, values):
    """gnumeric's text of every cell, row by row."""
    if not shutil.which("ssconvert"):
        skip("gnumeric's ssconvert is not installed")
    styles, cells = [], []
    for r, v in enumerate(values):
        for c, (_, pattern) in enumerate(FORMATS):
            styles.append(f'<gnm:StyleRegion startCol="{c}" startRow="{r}" endCol="{c}" endRow="{r}">'
                          f'<gnm:Style Format="{escape(pattern)}"/></gnm:StyleRegion>')
            cells.append(f'<gnm:Cell Row="{r}" Col="{c}" ValueType="40">{v!r}</gnm:Cell>')
    xml = ('<?xml version="1.0"?><gnm:Workbook xmlns:gnm="http://www.gnumeric.org/v10.dtd">'
           '<gnm:SheetNameIndex><gnm:SheetName>S</gnm:SheetName></gnm:SheetNameIndex><gnm:Sheets><gnm:Sheet>'
           f'<gnm:Name>S</gnm:Name><gnm:MaxCol>{len(FORMATS)}</gnm:MaxCol><gnm:MaxRow>{len(values)}</gnm:MaxRow>'
           f'<gnm:Styles>{"".join(styles)}</gnm:Styles><gnm:Cells>{"".join(cells)}</gnm:Cells>'
           '</gnm:Sheet></gnm:Sheets></gnm:Workbook>')
    source = os.path.join(work, "times.gnumeric")
    with open(source, "w") as f:
        f.write(xml)
    # Apart at bars, no quotes: the texts as the formats show them.
    out = os.path.join(work, "peer.txt")
    subprocess.run(["ssconvert", "-O", "separator=| quoting-mode=never format=preserve",
                    "-T", "Gnumeric_stf:stf_assistant", source, out],
                   env=dict(os.environ, HOME=work), check=True, capture_output=True)
    with open(out, encoding="latin-1") as f:
        return [line.rstrip("\r\n").split("|") for line in f]


def our_texts(kvcells, work, values):
    """DLMSS's text of every cell (tab variant, CR LF), row by row."""
    source = os.path.join(work, "TIMES.WK1")
    with open(source, "wb") as f:
        f.write(wk1(values))
    out = os.path.join(work, "TIMES.TXT")
    run_kvcells(kvcells, ["lotwk.so", source, "--option", "2", "--quiet", "--to", "dlmss.so", out, "--option",
                          "0x4D530002"], source)
    with open(out, "rb") as f:
        lines = f.read().decode("latin-1").split("\r\n")
    # Each written cell brings its separator: the last field is empty.
    return [line.split("\t")[:-1] for line in lines]


def main():
    kvcells = sys.argv[1]
    values = serials()

    def check(work):
        theirs = gnumeric_texts(work, values)
        ours = our_texts(kvcells, work, values)
        problems, compared = [], 0
        if len(ours) != len(values) or len(theirs) != len(values):
            return [f"{len(values)} rows written, DLMSS {len(ours)}, gnumeric {len(theirs)}"], 0
        for r, v in enumerate(values):
            if near_a_tie(v):
                continue
            for c, (low, pattern) in enumerate(FORMATS):
                if low in DAY_FORMATS and day_of(v) in OTHER_DAYS:
                    continue
                mine = ours[r][c] if c < len(ours[r]) else None
                peer = theirs[r][c] if c < len(theirs[r]) else None
                compared += 1
                if mine != peer:
                    problems.append(f"{v!r} in {pattern}: DLMSS {mine!r}, gnumeric {peer!r}")
        return problems, compared

    return run_check("kvpeer-", check,
                     lambda problems, compared: f"gnumeric: {compared} dates and times compared, {len(problems)} differ")


if __name__ == "__main__":
    sys.exit(main())
