#!/usr/bin/env python3
"""Works databases written by WKSPDB and WKSWD3 read by independent readers,
and round trips through them.

usage: peer_works.py libreoffice|wks2csv|roundtrip KVCELLS CORPUS
Exit 77 (skipped) when the peer is not installed.

The sources are the dBase files of the corpus and one built here. What the
comparison allows for: LibreOffice (libwps) keeps about 8 significant
digits of a number, wks2csv prints 6; a logical field is written by WKSPDB
as the labels True and False, by WKSWD3 as a number LibreOffice shows as
TRUE or FALSE; a record or field without a value is an empty cell."""
import csv
import os
import shutil
import struct
import subprocess
import sys

from peers import run_check, skip

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "xdbf", "tests"))
from peer_dbf import kvcells_convert, ours  # noqa: E402  (what our readers hand over, through kvcells)

MODULES = ("wkspdb", "wkswd3")
CORPUS_FILES = ("dbase_02.dbf", "dbase_03.dbf", "dbase_83.dbf")


def dbase3(fields, rows):
    """A dBase III file: fields (name, letter, width, decimals), rows of
    texts already in their field's form."""
    length = 1 + sum(f[2] for f in fields)
    head = struct.pack("<B3BIHH20x", 3, 93, 11, 30, len(rows), 32 * len(fields) + 33, length)
    for name, letter, width, decimals in fields:
        head += name.encode().ljust(11, b"\0") + letter.encode() + b"\0" * 4 + bytes([width, decimals]) + b"\0" * 14
    body = b"".join(b" " + b"".join(v.ljust(f[2])[:f[2]] for v, f in zip(row, fields)) for row in rows)
    return head + b"\r" + body + b"\x1a"


def built_fixture(path):
    fields = [("NAME", "C", 24, 0), ("QTY", "N", 8, 0), ("PRICE", "N", 12, 3), ("BORN", "D", 8, 0), ("OK", "L", 1, 0)]
    rows = [
        [b"caf\x82 cr\x8ame, \"x\"", b"       3", b"   -1234.567", b"19931130", b"T"],
        [b"blank number", b"        ", b"       0.001", b"20240229", b"F"],
        [b"", b"  123456", b"999999.999", b"        ", b"?"],
        [b"last", b"      -7", b"            ", b"19040101", b"T"],
    ]
    with open(path, "wb") as f:
        f.write(dbase3(fields, rows))


def convert(kvcells, src_module, src, dst_module, dst):
    kvcells_convert(kvcells, src_module, src, dst_module, dst)


def sources(corpus, work):
    paths = [os.path.join(corpus, "dbf", n) for n in CORPUS_FILES]
    built = os.path.join(work, "built.dbf")
    built_fixture(built)
    return paths + [built]


def same_number(peer, want, digits):
    try:
        got = float(peer)
    except ValueError:
        return False
    return abs(got - want) <= abs(want) * 10.0 ** (1 - digits) + 1e-12


def compare(label, source, module, cells, digits, date_of):
    """cells: the peer's rows of texts, in field order."""
    problems = []
    if len(cells) != len(source.rows):
        problems.append("%s: %d records, the source %d" % (label, len(cells), len(source.rows)))
    for r, (want, got) in enumerate(zip(source.rows, cells)):
        for i, (_, kind, _, _) in enumerate(source.fields):
            peer = got[i] if i < len(got) else ""
            if i not in want or want[i] == (0, 0, 0):  # dBase's blank date is written as no cell
                ok = peer == ""
            elif kind == "number":
                ok = same_number(peer, want[i], digits)
            elif kind == "date":
                ok = date_of(peer) == want[i]
            elif kind == "logical":
                truth = want[i] == "T"
                ok = peer in (("True", "TRUE") if truth else ("False", "FALSE"))
            else:
                ok = peer == want[i].decode("cp1252", errors="replace")
            if not ok:
                problems.append("%s record %d field %d: peer %r, source %r" % (label, r, i, peer, want.get(i)))
    return problems


def us_date(text):
    try:
        m, d, y = (int(x) for x in text.split("/"))
    except ValueError:
        return None
    return (y, m, d)


class TwoDigitYear:
    """wks2csv's dates show the year in two digits: equal to a date of any
    century with those digits."""
    def __init__(self, text):
        self.date = us_date(text)

    def __eq__(self, want):
        return self.date is not None and (self.date[0], self.date[1:]) == (want[0] % 100, want[1:])


def check_libreoffice(kvcells, corpus, work):
    soffice = shutil.which("soffice")
    if not soffice:
        skip("LibreOffice is not installed")
    out = os.path.join(work, "lo")
    written, problems = [], []
    for src in sources(corpus, work):
        for module in MODULES:
            dst = os.path.join(work, "%s_%s.wdb" % (os.path.basename(src)[:-4], module))
            convert(kvcells, "xdbf", src, module, dst)
            written.append((src, module, dst))
    env = dict(os.environ, HOME=os.path.join(work, "home"))
    subprocess.run([soffice, "--headless", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false",
                    "--outdir", out] + [w[2] for w in written], capture_output=True, env=env, timeout=600)
    calc = os.path.join(out, os.path.basename(written[0][2])[:-4] + ".csv")
    if not os.path.exists(calc):
        skip("LibreOffice converts no spreadsheet (Calc is not installed)")
    for src, module, dst in written:
        label = "%s via %s" % (os.path.basename(src), module)
        csv_path = os.path.join(out, os.path.basename(dst)[:-4] + ".csv")
        if not os.path.exists(csv_path):
            problems.append("%s: LibreOffice did not read it" % label)
            continue
        with open(csv_path, encoding="utf-8", newline="") as f:
            cells = list(csv.reader(f))
        problems += compare(label, ours(kvcells, "xdbf", src), module, cells, 8, us_date)
    return problems


def check_wks2csv(kvcells, corpus, work):
    if not shutil.which("wks2csv"):
        skip("libwps-tools' wks2csv is not installed")
    problems = []
    for src in sources(corpus, work):
        dst = os.path.join(work, os.path.basename(src)[:-4] + ".wdb")
        convert(kvcells, "xdbf", src, "wkspdb", dst)
        run = subprocess.run(["wks2csv", dst], capture_output=True)
        lines = run.stdout.decode("utf-8", errors="replace").splitlines()
        # Its own first line names the columns Col1, Col2, ...
        cells = [row for row in csv.reader(lines[1:]) if row]
        problems += compare(os.path.basename(src) + " via wkspdb", ours(kvcells, "xdbf", src), "wkspdb", cells, 6,
                            TwoDigitYear)
    return problems


def check_roundtrip(kvcells, corpus, work):
    """dBase -> Works 3.0 -> dBase and dBase -> Works 2.0 -> dBase keep every
    value; comma values -> Works 2.0 -> comma values keep every byte."""
    problems = []
    for src in sources(corpus, work):
        want = ours(kvcells, "xdbf", src)
        for module in MODULES:
            mid, back = os.path.join(work, "rt." + module), os.path.join(work, "rt_%s.dbf" % module)
            convert(kvcells, "xdbf", src, module, mid)
            convert(kvcells, module, mid, "xdbf", back)
            got = ours(kvcells, "xdbf", back)
            label = "%s -> %s -> dBase" % (os.path.basename(src), module)
            for r, (a, b) in enumerate(zip(want.rows, got.rows)):
                if module == "wkspdb":  # logical values come back as the labels True and False
                    b = {i: ("T" if v == b"True" else "F") if want.fields[i][1] == "logical" else v
                         for i, v in b.items()}
                # A blank date reads from dBase as the date 0-0-0 and is written as no cell.
                a, b = ({i: v for i, v in x.items() if v != (0, 0, 0)} for x in (a, b))
                if a != b:
                    problems.append("%s record %d: %r, expected %r" % (label, r, b, a))
            if len(want.rows) != len(got.rows):
                problems.append("%s: %d records, expected %d" % (label, len(got.rows), len(want.rows)))
        # Comma values through Works 2.0 give what they give written again
        # directly (the text form adds its names and an empty record).
        csv_in, wdb, csv_out, csv_direct = (os.path.join(work, n) for n in ("in.csv", "rt.wdb", "out.csv", "d.csv"))
        convert(kvcells, "xdbf", src, "dlmdb", csv_in)
        convert(kvcells, "dlmdb", csv_in, "wkspdb", wdb)
        convert(kvcells, "wkspdb", wdb, "dlmdb", csv_out)
        convert(kvcells, "dlmdb", csv_in, "dlmdb", csv_direct)
        a, b = ours(kvcells, "dlmdb", csv_direct), ours(kvcells, "dlmdb", csv_out)
        if a.rows != b.rows or not a.rows:
            problems.append("%s: comma values -> wkspdb -> comma values differ" % os.path.basename(src))
    return problems


def main():
    peer, kvcells, corpus = sys.argv[1], sys.argv[2], sys.argv[3]
    check = {"libreoffice": check_libreoffice, "wks2csv": check_wks2csv, "roundtrip": check_roundtrip}[peer]

    def run(work):
        shutil.copytree(os.path.join(corpus, "dbf"), os.path.join(work, "corpus", "dbf"))
        return check(kvcells, os.path.join(work, "corpus"), work), None

    return run_check("kvwdb-", run, lambda problems, _: "%s: %d differences" % (peer, len(problems)), shown=30)


if __name__ == "__main__":
    sys.exit(main())
