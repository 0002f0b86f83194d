#!/usr/bin/env python3
"""dBase files read by XDBF against independent readers, and files XDBF
writes read back by them.

usage: peer_dbf.py dbfread|dbfdump|gnumeric|sheetjs|shapelib KVCELLS CORPUS
Exit 77 (skipped) when the peer is not installed.

What XDBF does by design and the comparison allows for: a blank number
reads as no value, a blank or unknown logical as false, a blank date as 0-0-0
(written back as 00000000, which the peers read as no date); memo fields
carry their block number as text (the memo file is not read); names are
written in capitals, at most 10 characters, a repeated one as _FIELDn."""
import csv
import datetime
import json
import os
import re
import shutil
import subprocess
import sys

from peers import kvcells as run_kvcells, run_check, sheetjs, skip, unquote

PC = "0x4D530001"  # comma values with CR LF lines, Windows characters


class Table:
    def __init__(self):
        self.fields = []  # (name, type, length, decimals)
        self.rows = []    # {index: value}


def ours(kvcells, module, path, option=None):
    """What our reader hands over, through kvcells."""
    args = [module, path, "--database"]
    if option:
        args += ["--option", option]
    t = Table()
    for line in run_kvcells(kvcells, args, path).splitlines():
        m = re.match(r'field (\d+) (".*") (\w+) length (\d+) decimals (\d+) format (\d+)$', line)
        if m:
            t.fields.append((unquote(m.group(2)).decode("latin-1"), m.group(3), int(m.group(4)), int(m.group(5))))
            continue
        if line.startswith("record "):
            row = {}
            for item in line.split("\t")[1:]:
                k, v = item.split("=", 1)
                kind = t.fields[int(k)][1]
                if kind == "number":
                    row[int(k)] = float(v)
                elif kind == "text":
                    row[int(k)] = unquote(v)
                elif kind == "date":
                    y, mo, d = (int(x) for x in v.split("-"))
                    row[int(k)] = (y, mo, d)
                else:
                    row[int(k)] = v
            t.rows.append(row)
    return t


def kvcells_convert(kvcells, src_module, src, dst_module, dst, option=None, dst_option=None):
    args = [src_module, src, "--database"]
    if option:
        args += ["--option", option]
    args += ["--to", dst_module, dst]
    if dst_option:
        args += ["--option", dst_option]
    run_kvcells(kvcells, args, src + " --to " + dst)


def ansi_equal(ours_bytes, peer_text):
    """Our text is Windows ANSI translated from code page 437; a character
    that ANSI lacks may come out as any byte."""
    if len(ours_bytes) != len(peer_text):
        return False
    for b, ch in zip(ours_bytes, peer_text):
        try:
            want = ch.encode("cp1252")
        except UnicodeEncodeError:
            continue
        if bytes([b]) != want:
            return False
    return True


def same_value(kind, mine, theirs, lstrip=False):
    """Our value against a peer's (None: the peer saw no value)."""
    if kind == "number":
        return mine == (0.0 if theirs is None else float(theirs))
    if kind == "date":
        if theirs is None:
            return mine == (0, 0, 0)
        return mine == (theirs.year, theirs.month, theirs.day)
    if kind == "logical":
        return mine == ("T" if theirs else "F")
    return ansi_equal(mine.lstrip(b" ") if lstrip else mine, theirs)


def compare(label, mine, fields, rows, lstrip=False):
    """rows: lists of peer values in field order; fields: (type, ...)."""
    problems = []
    if not rows:
        problems.append("%s: no records to compare" % label)
    if len(mine.rows) != len(rows):
        problems.append("%s: %d records, the peer %d" % (label, len(mine.rows), len(rows)))
    for r, (a, b) in enumerate(zip(mine.rows, rows)):
        for i, theirs in enumerate(b):
            kind = mine.fields[i][1]
            if i not in a:
                # No value is right where the peer has none either.
                if theirs is not None:
                    problems.append("%s record %d field %d: missing" % (label, r, i))
            elif not same_value(kind, a[i], theirs, lstrip):
                problems.append("%s record %d field %d: ours %r, peer %r" % (label, r, i, a[i], theirs))
    return problems


def dbfread_table(path, raw_memo=True):
    import dbfread
    t = dbfread.DBF(path, encoding="cp437", recfactory=None, char_decode_errors="replace", load=True)
    memo = [f.type == "M" for f in t.fields]
    raw = dbfread.DBF(path, encoding="cp437", recfactory=None, raw=True, load=True)
    rows = []
    for rec, rawrec in zip(t.records, raw.records):
        row = []
        for i, ((_, v), (_, rv)) in enumerate(zip(rec, rawrec)):
            row.append(rv.rstrip(b" ").decode("cp437") if memo[i] and raw_memo else v)
        rows.append(row)
    fields = [(f.name, f.type, f.length, f.decimal_count) for f in t.fields]
    return fields, rows


def written_names(names):
    """The names the writer puts for these source names."""
    out = []
    for i, n in enumerate(names):
        n = n[:10].replace(" ", "_").upper()
        if i > 0 and (not n or n in out):
            k = i + 1
            while "_FIELD%d" % k in out:
                k += 1
            n = "_FIELD%d" % k
        out.append(n)
    return out


def dbf3_letters(path):
    """The type letters of a dBase III file's descriptors."""
    with open(path, "rb") as f:
        data = f.read()
    letters, at = [], 32
    while at + 32 <= len(data) and data[at] != 0x0D:
        letters.append(chr(data[at + 11]))
        at += 32
    return letters


DBF_TYPES = {"C": "C", "M": "C", "N": "N", "F": "N", "D": "D", "L": "L"}


def check_dbfread(kvcells, corpus, work):
    try:
        import dbfread  # noqa: F401
    except ImportError:
        skip("python3-dbfread is not installed")
    problems = []
    # dbfread reads dBase III and later; dbase_02 is judged by SheetJS.
    for name in ("dbase_03.dbf", "dbase_83.dbf"):
        src = os.path.join(corpus, "dbf", name)
        fields, rows = dbfread_table(src)
        problems += compare(name, ours(kvcells, "xdbf", src), fields, rows)
    for name in ("dbase_02.dbf", "dbase_03.dbf", "dbase_83.dbf"):
        src = os.path.join(corpus, "dbf", name)
        out = os.path.join(work, "w_" + name)
        kvcells_convert(kvcells, "xdbf", src, "xdbf", out)
        mine = ours(kvcells, "xdbf", src)
        fields, rows = dbfread_table(out)
        want = written_names([f[0] for f in mine.fields])
        letters = {"number": "N", "text": "C", "date": "D", "logical": "L"}
        for i, (f, m) in enumerate(zip(fields, mine.fields)):
            shape = (f[0], f[1], f[2], f[3] if f[1] == "N" else 0)
            expect = (want[i], letters[m[1]], m[2] if m[1] != "date" else 8, m[3] if m[1] == "number" else 0)
            if shape != expect:
                problems.append("written %s field %d: %r, expected %r" % (name, i, shape, expect))
        problems += compare("written " + name, mine, fields, rows)
        if name != "dbase_02.dbf":
            # Types, widths and decimals as the source had them.
            src_fields, _ = dbfread_table(src)
            for i, (a, b) in enumerate(zip(src_fields, fields)):
                if (DBF_TYPES[a[1]], a[2], a[3]) != (b[1], b[2], b[3]):
                    problems.append("written %s field %d: %r from %r" % (name, i, b, a))
    # dBase to comma values and back through kvcells --to: every value comes
    # back as the text the comma form holds, checked against dbfread's
    # reading of the source.
    for name in ("dbase_03.dbf", "dbase_83.dbf"):
        src = os.path.join(corpus, "dbf", name)
        mid, back = os.path.join(work, name + ".csv"), os.path.join(work, "back_" + name)
        kvcells_convert(kvcells, "xdbf", src, "dlmdb", mid, dst_option=PC)
        kvcells_convert(kvcells, "dlmdb", mid, "xdbf", back)
        fields, rows = dbfread_table(src)
        again = ours(kvcells, "xdbf", back)
        texts = [[f[0].encode("cp1252") for f in fields], [b""] * len(fields)]
        for row in rows:
            t = []
            for (_, letter, _, _), v in zip(fields, row):
                if letter in "NF":
                    t.append(b"" if v is None else float(v))
                elif letter == "D":
                    t.append(b"" if v is None else v.strftime("%Y%m%d").encode())
                elif letter == "L":
                    t.append(b"T" if v else b"F")
                else:
                    t.append(v.encode("cp1252", errors="replace").replace(b",", b"_").replace(b'"', b"_"))
            texts.append(t)
        if len(again.rows) != len(texts):
            problems.append("%s round trip: %d records, expected %d" % (name, len(again.rows), len(texts)))
        for r, (row, want) in enumerate(zip(again.rows, texts)):
            for i, w in enumerate(want):
                got = row.get(i, b"")
                ok = float(got) == w if isinstance(w, float) else got == w
                if not ok:
                    problems.append("%s round trip record %d field %d: %r, expected %r" % (name, r, i, got, w))
    return problems


def dbfdump_table(path):
    head = subprocess.run(["dbfdump", "-h", path], capture_output=True, text=True, encoding="latin-1")
    fields = []
    for line in head.stdout.splitlines():
        m = re.match(r"Field \d+: Type=(\w)/\w+, Title=`(.*)', Width=(\d+), Decimals=(\d+)", line)
        if m:
            fields.append((m.group(2), m.group(1), int(m.group(3)), int(m.group(4))))
    body = subprocess.run(["dbfdump", "-m", "-r", path], capture_output=True, encoding="latin-1", text=True)
    rows, row = [], None
    for line in body.stdout.splitlines():
        if line.startswith("Record: "):
            row = []
            rows.append(row)
        elif row is not None and ": " in line or (row is not None and line.endswith(":")):
            row.append(line.split(": ", 1)[1] if ": " in line else "")
    return fields, rows


def check_dbfdump(kvcells, corpus, work):
    if not shutil.which("dbfdump"):
        skip("shapelib's dbfdump is not installed")
    problems = []

    def as_values(mine, rows):
        out = []
        for row in rows:
            vals = []
            for i, raw in enumerate(row):
                kind = mine.fields[i][1]
                text = raw.strip(" ")
                if kind == "number":
                    vals.append(float(text) if text else None)
                elif kind == "date":
                    vals.append(datetime.date(int(text[:4]), int(text[4:6]), int(text[6:8]))
                                if text.strip("0") else None)
                elif kind == "logical":
                    vals.append(text in ("T", "t", "Y", "y"))
                else:
                    # dbfdump shows texts without their leading blanks.
                    vals.append(raw.encode("latin-1").strip(b" ").decode("cp437"))
            out.append(vals)
        return out

    for name in ("dbase_03.dbf", "dbase_83.dbf"):
        src = os.path.join(corpus, "dbf", name)
        mine = ours(kvcells, "xdbf", src)
        _, rows = dbfdump_table(src)
        values = as_values(mine, rows)
        problems += compare(name, mine, None, values, lstrip=True)
    for name in ("dbase_02.dbf", "dbase_03.dbf", "dbase_83.dbf"):
        src = os.path.join(corpus, "dbf", name)
        out = os.path.join(work, "w_" + name)
        kvcells_convert(kvcells, "xdbf", src, "xdbf", out)
        mine = ours(kvcells, "xdbf", src)
        fields, rows = dbfdump_table(out)
        for i, (f, m) in enumerate(zip(fields, mine.fields)):
            width = 8 if m[1] == "date" else m[2]
            if f[2] != width or (m[1] == "number" and f[3] != m[3]):
                problems.append("written %s field %d: %r from %r" % (name, i, f, m))
        if len(fields) != len(mine.fields):
            problems.append("written %s: %d fields, ours %d" % (name, len(fields), len(mine.fields)))
        problems += compare("written " + name, mine, None, as_values(mine, rows), lstrip=True)
    return problems


def gnumeric_rows(path, work):
    env = dict(os.environ, HOME=work)
    out = os.path.join(work, "g.csv")
    subprocess.run(["ssconvert", "-T", "Gnumeric_stf:stf_csv", path, out], env=env, check=True, capture_output=True)
    with open(out, encoding="utf-8", newline="") as f:
        return list(csv.reader(f))


def check_gnumeric(kvcells, corpus, work):
    if not shutil.which("ssconvert"):
        skip("gnumeric's ssconvert is not installed")
    problems = []
    # Gnumeric reads dBase III and later: what it reads from a source and
    # from our copy of it must be the same, but for the capital names.
    for name in ("dbase_03.dbf", "dbase_83.dbf"):
        src = os.path.join(corpus, "dbf", name)
        out = os.path.join(work, "w_" + name)
        kvcells_convert(kvcells, "xdbf", src, "xdbf", out)
        mine = ours(kvcells, "xdbf", src)
        a, b = gnumeric_rows(src, work), gnumeric_rows(out, work)
        memo = [letter == "M" for letter in dbf3_letters(src)]
        if [written_names(a[0])] != [b[0]]:
            problems.append("%s names: %r, %r" % (name, a[0], b[0]))
        if len(a) != len(b):
            problems.append("%s: %d rows, copy %d" % (name, len(a), len(b)))
        for r, (x, y) in enumerate(zip(a[1:], b[1:])):
            for i, (u, v) in enumerate(zip(x, y)):
                blank_number = mine.fields[i][1] == "number" and u == "" and v == "0"
                if memo[i]:
                    # Gnumeric reads no memo field; the copy holds its block number.
                    u = mine.rows[r].get(i, b"").decode("latin-1").rstrip(" ") if r < len(mine.rows) else None
                if u != v and not blank_number:
                    problems.append("%s row %d column %d: source %r, copy %r" % (name, r, i, u, v))
    # The dBase II source it cannot read: our copy against our reading.
    src = os.path.join(corpus, "dbf", "dbase_02.dbf")
    out = os.path.join(work, "w_dbase_02.dbf")
    kvcells_convert(kvcells, "xdbf", src, "xdbf", out)
    mine = ours(kvcells, "xdbf", src)
    b = gnumeric_rows(out, work)
    rows = [[float(v) if v and mine.fields[i][1] == "number" else v for i, v in enumerate(row)] for row in b[1:]]
    problems += compare("gnumeric dbase_02 copy", mine, None, rows)
    return problems


NODE_READ = r"""
const X = require('xlsx');
const wb = X.readFile(process.argv[1]);
const rows = X.utils.sheet_to_json(wb.Sheets[wb.SheetNames[0]], {header: 1, raw: true, defval: null});
process.stdout.write(JSON.stringify(rows));
"""


def check_sheetjs(kvcells, corpus, work):
    node, env = sheetjs()
    problems = []
    src = os.path.join(corpus, "dbf", "dbase_02.dbf")
    mine = ours(kvcells, "xdbf", src)
    run = subprocess.run([node, "-e", NODE_READ, src], env=env, capture_output=True, text=True, check=True)
    rows = json.loads(run.stdout)
    if [f[0] for f in mine.fields] != rows[0]:
        problems.append("dbase_02 names: ours %r, SheetJS %r" % ([f[0] for f in mine.fields], rows[0]))
    body = []
    for row in rows[1:]:
        vals = []
        for i, v in enumerate(row):
            kind = mine.fields[i][1]
            if kind == "text":
                vals.append("" if v is None else str(v).rstrip(" "))
            else:
                vals.append(v)
        body.append(vals)
    problems += compare("dbase_02", mine, None, body)
    return problems


def check_shapelib(kvcells, corpus, work):
    if not shutil.which("dbfcreate") or not shutil.which("dbfadd"):
        skip("shapelib's dbfcreate and dbfadd are not installed")
    path = os.path.join(work, "shp.dbf")
    subprocess.run(["dbfcreate", path, "-s", "NAME", "12", "-n", "QTY", "5", "0", "-n", "PRICE", "9", "2"],
                   check=True, capture_output=True)
    added = [("apple", 3, 1.25), ("pear, ripe", -12, 1234.5), ("say \"hi\"", 0, 0.01), ("", 99999, -7.5)]
    for name, qty, price in added:
        subprocess.run(["dbfadd", path, name, str(qty), str(price)], check=True, capture_output=True)
    mine = ours(kvcells, "xdbf", path)
    problems = compare("shapelib", mine, None, [[n, q, p] for n, q, p in added])
    if [(f[0], f[1], f[2], f[3]) for f in mine.fields] != [("NAME", "text", 12, 0), ("QTY", "number", 5, 0),
                                                         ("PRICE", "number", 9, 2)]:
        problems.append("shapelib fields: %r" % mine.fields)
    # Through kvcells --to: dBase to comma values and back to dBase. The
    # text form keeps every value: names become a first record, an empty
    # record follows, numbers are texts in the general form, and a comma or
    # quote inside a text is written as "_".
    mid = os.path.join(work, "shp.csv")
    back = os.path.join(work, "back.dbf")
    kvcells_convert(kvcells, "xdbf", path, "dlmdb", mid, dst_option=PC)
    kvcells_convert(kvcells, "dlmdb", mid, "xdbf", back)
    again = ours(kvcells, "xdbf", back)
    want = [[b"NAME", b"QTY", b"PRICE"], [b"", b"", b""]]
    for name, qty, price in added:
        want.append([name.replace(",", "_").replace('"', "_").encode(), b"%d" % qty, None, price])
    if [f[0] for f in again.fields] != ["FIELD0", "FIELD1", "FIELD2"]:
        problems.append("round trip names: %r" % again.fields)
    if len(again.rows) != len(want):
        problems.append("round trip: %d records, expected %d" % (len(again.rows), len(want)))
    for r, (row, w) in enumerate(zip(again.rows, want)):
        got = [row.get(i, b"") for i in range(3)]
        if r < 2:
            ok = got == w
        else:
            ok = got[0] == w[0] and got[1] == w[1] and float(got[2]) == w[3]
        if not ok:
            problems.append("round trip record %d: %r, expected %r" % (r, got, w))
    return problems


def main():
    peer, kvcells, corpus = sys.argv[1], sys.argv[2], sys.argv[3]
    check = {"dbfread": check_dbfread, "dbfdump": check_dbfdump, "gnumeric": check_gnumeric,
             "sheetjs": check_sheetjs, "shapelib": check_shapelib}[peer]

    def run(work):
        # Our own copies: the converters open a file denying others, and the
        # peer tests run side by side.
        shutil.copytree(os.path.join(corpus, "dbf"), os.path.join(work, "corpus", "dbf"))
        return check(kvcells, os.path.join(work, "corpus"), work), None

    return run_check("kvdbf-", run, lambda problems, _: "%s: %d differences" % (peer, len(problems)), shown=30)


if __name__ == "__main__":
    sys.exit(main())
