#!/usr/bin/env python3
"""Works for Macintosh 3.0 databases that WKSMD3 writes from dBase files,
judged by independent readers.

usage: peer_wksmd3.py mwaw|dbase KVCELLS [CORPUS]
  mwaw:  libmwaw's mwaw2text reads the written database to the records of
         the dBase file (dates exactly, numbers to the six digits it prints).
  dbase: dBase -> WKSMD3 -> dBase through kvcells; dbfread reads both dBase
         files to the same values, dates exactly.
Exit 77 (skipped) when the peer is not installed.

What the conversion does by design: a logical field becomes a text field
holding True or False (the format has no logical type), so it comes back
to dBase as a one-character text T or F; a blank dBase number reads as 0;
a blank date stays blank."""
import datetime
import os
import shutil
import struct
import subprocess
import sys

from peers import kvcells as run_kvcells, run_check, skip

FIELDS = [("NAME", "C", 12, 0), ("WHEN", "D", 8, 0), ("QTY", "N", 10, 2), ("OK", "L", 1, 0), ("CODE", "N", 6, 0)]
DATES = ["19040101", "19040102", "19040229", "19041231", "19050101", "19991231", "20000229", "20100715",
         "20991231", "21000228", "21000301", "        "]


def rows():
    out = []
    for i in range(120):
        date = DATES[i % len(DATES)]
        qty = "%.2f" % ((i * 37.25) * (-1 if i % 3 == 0 else 1))
        out.append(("item %d" % i, date, qty, "TF"[i % 2], str(i * 101 % 99991)))
    return out


def write_dbf(path, fields, records):
    header_length = 32 + 32 * len(fields) + 1
    record_length = 1 + sum(f[2] for f in fields)
    out = bytearray(struct.pack("<BBBBIHH20x", 3, 93, 11, 30, len(records), header_length, record_length))
    for name, kind, width, decimals in fields:
        out += name.encode().ljust(11, b"\0") + kind.encode() + b"\0" * 4 + bytes([width, decimals]) + b"\0" * 14
    out += b"\r"
    for r in records:
        out += b" "
        for value, (_, kind, width, _) in zip(r, fields):
            b = value.encode("latin-1")
            out += (b.rjust(width) if kind == "N" else b.ljust(width))[:width]
    out += b"\x1a"
    with open(path, "wb") as f:
        f.write(out)


def to_works(kvcells, work):
    src, wdb = os.path.join(work, "src.dbf"), os.path.join(work, "out.wdb")
    write_dbf(src, FIELDS, rows())
    run_kvcells(kvcells, ["xdbf.so", src, "--database", "--to", "wksmd3.so", wdb], src)
    return src, wdb


def check_mwaw(kvcells):
    mwaw = shutil.which("mwaw2text")
    if not mwaw:
        skip("mwaw2text (libmwaw-tools) is not installed")

    def check(work):
        _, wdb = to_works(kvcells, work)
        run = subprocess.run([mwaw, wdb], capture_output=True)
        if run.returncode != 0:
            return ["mwaw2text failed: " + run.stderr.decode("latin-1", "replace")], 0
        lines = [l for l in run.stdout.decode("mac_roman").split("\n") if l.strip()]
        want = rows()
        problems = []
        if len(lines) != len(want):
            problems.append("mwaw2text gives %d records, the dBase file holds %d" % (len(lines), len(want)))
        for n, (line, r) in enumerate(zip(lines, want)):
            cells = [c.strip() for c in line.split("\t")]
            cells += [""] * (len(FIELDS) - len(cells))
            name, date, qty, ok, code = r
            expect_date = "" if not date.strip() else "%s/%s/%s" % (date[4:6], date[6:8], date[0:4])
            got_qty = float(cells[2]) if cells[2] else None
            if (cells[0] != name or cells[1] != expect_date or got_qty is None
                    or abs(got_qty - float(qty)) > 1e-5 * max(1.0, abs(float(qty)))
                    or cells[3] != ("True" if ok == "T" else "False") or cells[4] != code):
                problems.append("record %d: mwaw2text %r, dBase %r" % (n, cells, r))
        return problems, len(lines)

    return run_check("wksmd3-mwaw-", check,
                     lambda p, n: "%d records read by mwaw2text, %d differ" % (n, len(p)))


def check_dbase(kvcells):
    try:
        import dbfread
    except ImportError:
        skip("python3-dbfread is not installed")

    def values(path):
        return [dict(r) for r in dbfread.DBF(path, char_decode_errors="replace")]

    def check(work):
        src, wdb = to_works(kvcells, work)
        back = os.path.join(work, "back.dbf")
        run_kvcells(kvcells, ["wksmd3.so", wdb, "--database", "--to", "xdbf.so", back], wdb)
        before, after = values(src), values(back)
        problems = []
        if len(before) != len(after):
            problems.append("%d records came back of %d" % (len(after), len(before)))
        for n, (a, b) in enumerate(zip(before, after)):
            for name, kind, _, _ in FIELDS:
                x, y = a[name], b.get(name)
                if kind == "L":
                    same = y == ("T" if x else "F")
                elif kind == "N":
                    same = y is not None and abs(float(y) - float(x or 0)) < 1e-9
                else:
                    same = x == y
                if not same:
                    problems.append("record %d %s: %r came back as %r" % (n, name, x, y))
        dates = sum(1 for a in before if isinstance(a["WHEN"], datetime.date))
        return problems, (len(before), dates)

    return run_check("wksmd3-dbase-", check,
                     lambda p, f: "%d records (%d dates) through WKSMD3 and back, %d values differ" % (f[0], f[1], len(p)))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    mode, kvcells = sys.argv[1], sys.argv[2]
    sys.exit(check_mwaw(kvcells) if mode == "mwaw" else check_dbase(kvcells))


if __name__ == "__main__":
    main()
