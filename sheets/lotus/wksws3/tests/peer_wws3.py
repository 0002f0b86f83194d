#!/usr/bin/env python3
"""WKSWS3 against independent readers of Works for Windows 3.0 sheets.

  peer_wws3.py read PEER KVCELLS CORPUS    the sheets of this script read,
                                           through WKSWS3, to the cells PEER
                                           reads; with libwps the formulas too
  peer_wws3.py write PEER KVCELLS CORPUS   the sheets WKSWS3 writes from them
                                           and from the corpus' WKS and WK1
                                           sheets (read by LOTWK) read in PEER
                                           as their sources do, and a CSV
                                           sheet through WKSWS3 keeps its
                                           values there and back

PEER is wks2csv (libwps' values), libwps (wks2raw: its cells' formulas) or
gnumeric (ssconvert), which is given the sheets of later Works only (it
takes the cell styles they write) with the cells it reads: numbers, labels
and formulas.
SheetJS is no judge here: it reads no cell of these sheets. The corpus'
Works sheet (works-wks) is a Works for Windows 2.0 one, LOTWK's: it is read
here as a source only. Exit 77 (skipped) when the peer is not installed."""
import os
import struct
import sys

from peers import kvcells as run_kvcells, run_check

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "common", "tests"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "qpro", "tests"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "lotwk", "tests"))
from lotus_peers import (csv_sheet, csv_values, csv_problems, formula_tree, kept_values_problems,  # noqa: E402
                         our_cells as module_cells,
                         main as lotus_main, read_check as lotus_read_check, sources as lotus_sources,
                         wks2csv_cells, write_summary)
# QPRO's comparison of cells and of formulas with libwps' serves as it is,
# and LOTWK's reading of gnumeric's.
from peer_wq1 import compare as libwps_compare, libwps_cells, libwps_function, same_flat  # noqa: E402
from peer_wk1 import GNUMERIC_NAMES, gnumeric_cells, gnumeric_tree  # noqa: E402
from lotus_peers import our_tree, same_tree  # noqa: E402

CORPUS_DIRS = ("wk1", "wks", "works-wks")

# ---- sheets this script writes: the Works for Windows 3.0 records ----


def record(opcode, body=b""):
    return struct.pack("<HH", opcode, len(body)) + body


def words(*values):
    return b"".join(struct.pack("<H", v & 0xFFFF) for v in values)


def head(column, row, style=0):
    return words(column, row, style)


# The flags of the Works version record: Works for Windows 3.0's, and those
# of later Works saving a sheet of that kind.
WORKS_3 = 0x4C01
LATER_WORKS = (0x5375, 0x53C3)


def start(last_column, last_row, flags=WORKS_3):
    """The start record, the Works version, RANGE, a font and three cell
    styles: General, currency with 2 decimals, a date. Later Works write
    the cell styles two bytes longer (colours and the borders' colours),
    and the columns' widths in records of their own."""
    later = flags != WORKS_3
    out = record(0xFF, words(0x0404)) + record(0x5405, words(flags)) + record(6, words(0, 0, last_column, last_row))
    for flags, name, size in ((0x0000, b"Arial", 10), (0x0021, b"Times New Roman", 12)):
        out += record(0x5456, words(flags) + name.ljust(32, b"\0") + words(0x20, size))
    for a, font in ((8, 0), (2 | 2 << 5 | 3 << 10, 1), (6 | 1 << 5, 0)):
        out += record(0x545A, words(a, 0x0052, font, 0) + (words(0x0021) if later else b""))
    if later:
        for column in range(last_column + 1):
            out += record(0x546B, words(column, 0x8000 | (1200 + 120 * column)))
    return out


def cell_ref(column, row):
    return b"\x01" + words(column, row)


def number(v):
    return b"\x00" + struct.pack("<d", v)


def integer(v):
    return b"\x05" + struct.pack("<h", v)


def formula_record(column, row, code, value=0.0):
    code += b"\x03"
    return record(16, head(column, row) + struct.pack("<d", value) + words(len(code)) + code)


def value_sheet(flags=WORKS_3):
    """Numbers, RK numbers, integers, texts and dates in the cell styles."""
    out = start(5, 29, flags)
    for r in range(30):
        out += record(13, head(0, r) + struct.pack("<h", r * 1111 - 16000))
        out += record(14, head(1, r, 1) + struct.pack("<d", r * 0.37 - 2.5))
        out += record(15, head(2, r) + ("text %d, %s" % (r, "x" * r)).encode() + b"\x00")
        out += record(14, head(3, r, 2) + struct.pack("<d", 30000 + r * 97))
        # Integers, and doubles kept in their upper 32 bits (some in
        # hundredths)
        rk = (r * 1000 - 7000) << 2 | 2 if r % 2 else \
            (struct.unpack("<Q", struct.pack("<d", r * 0.375))[0] >> 32 & 0xFFFFFFFC) | (r % 4 == 0)
        out += record(0x545B, head(4, r) + struct.pack("<I", rk & 0xFFFFFFFF))
        if r % 3 == 0:
            out += record(12, head(5, r))
    return out + record(1)


def formula_sheet(flags=WORKS_3):
    """Operators, functions and the Works opcodes of AND, OR and NOT over
    cells with values."""
    out = start(4, 9, flags)
    for r in range(10):
        out += record(14, head(0, r) + struct.pack("<d", r * 1.5 + 1))
        out += record(13, head(1, r) + struct.pack("<h", r - 4))
    a, b = lambda r: cell_ref(0, r), lambda r: cell_ref(1, r)
    codes = [a(0) + b(0) + b"\x09" + number(2) + b"\x0b",             # (A1+B1)*2
             b"\x02" + words(0, 0, 0, 9) + b"\x50\x01",              # SUM(A1:A10)
             a(1) + b(1) + b"\x13" + integer(1) + b"\x8d\x02",        # AND(A2>B2, 1)
             a(2) + integer(3) + b"\x12" + b(2) + b"\x8e\x02\x8f",   # NOT(OR(A3<3, B3))
             a(3) + integer(1) + b"\x3f" + b(3) + b"\x09"]            # ROUND(A4, 1)+B4
    for i, code in enumerate(codes):
        out += formula_record(3 + i % 2, i, code)
    return out + record(1)


def later_works_sheet(flags):
    """The cells of later Works that gnumeric reads too: numbers in the cell
    styles, labels, RK numbers in the double form, formulas."""
    out = start(4, 11, flags)
    for r in range(12):
        out += record(14, head(0, r, r % 3) + struct.pack("<d", r * 2.25 - 7))
        out += record(15, head(1, r) + ("label %d" % r).encode() + b"\x00")
        rk = struct.unpack("<Q", struct.pack("<d", r * 0.5 + 1))[0] >> 32 & 0xFFFFFFFC
        out += record(0x545B, head(2, r) + struct.pack("<I", rk))
    a = lambda r: cell_ref(0, r)
    codes = [a(0) + a(1) + b"\x09", b"\x02" + words(0, 0, 0, 11) + b"\x50\x01", a(2) + number(1.5) + b"\x0b"]
    for i, code in enumerate(codes):
        out += formula_record(3, i, code)
    return out + record(1)


def untranslated_sheet():
    """Formulas of opcodes past those of Works for Windows 3.0, row by row
    beside numbers: their values as Works left them."""
    out = start(1, 2)
    codes = ((cell_ref(0, 0) + b"\x9c", 42.0), (b"\xa5", 7.25), (cell_ref(0, 2) + b"\xfe\x01", -3.5))
    for r, (code, value) in enumerate(codes):
        out += record(14, head(0, r) + struct.pack("<d", r + 1.5)) + formula_record(1, r, code, value)
    return out + record(1)


FIXTURES = {"values.wks": value_sheet, "formulas.wks": formula_sheet}
# Sheets whose formulas WKSWS3 cannot translate, judged by their values.
KEPT_FIXTURES = {"untranslated.wks": untranslated_sheet}
GNUMERIC_FIXTURES = {}
for later in LATER_WORKS:
    GNUMERIC_FIXTURES["later-%04x.wks" % later] = lambda flags=later: later_works_sheet(flags)
for later in LATER_WORKS:
    FIXTURES["values-%04x.wks" % later] = lambda flags=later: value_sheet(flags)
    FIXTURES["formulas-%04x.wks" % later] = lambda flags=later: formula_sheet(flags)


def fixtures(work, peer=None):
    return lotus_sources(os.path.dirname(work), (), GNUMERIC_FIXTURES if peer == "gnumeric" else FIXTURES, work)


def corpus_sources(corpus, work):
    return lotus_sources(corpus, CORPUS_DIRS, {}, work)


def our_cells(kvcells, path):
    return module_cells(kvcells, "wksws3.so", path)


PEERS = {"wks2csv": wks2csv_cells, "libwps": libwps_cells, "gnumeric": gnumeric_cells}


def gnumeric_compare(ours, masks, theirs):
    """Every cell of ours against gnumeric's: its value, text or formula."""
    problems, formulas = [], 0
    for key in sorted(set(ours) | set(theirs)):
        a, b = ours.get(key), theirs.get(key)
        if a is None or b is None:
            problems.append("cell %s: ours %r, gnumeric %r" % (key, a, b))
        elif "formula" in b:
            formulas += 1
            if not same_tree(our_tree(a["formula"] or [], key, masks, GNUMERIC_NAMES),
                             gnumeric_tree(b["formula"], b["origin"], key)):
                problems.append("formula %s: ours %r, gnumeric %r" % (key, a, b))
        elif "text" in b:
            if a.get("text") != b["text"]:
                problems.append("cell %s: ours %r, gnumeric %r" % (key, a, b))
        elif a.get("value") is None or a["value"] != b["value"]:
            problems.append("cell %s: ours %r, gnumeric %r" % (key, a, b))
    return problems, len(set(ours) | set(theirs)), formulas


def compare(peer, ours, masks, theirs):
    if peer == "gnumeric":
        return gnumeric_compare(ours, masks, theirs)
    return libwps_compare(peer, ours, masks, theirs)


def read_check(peer, kvcells, corpus):
    return lotus_read_check(peer, lambda work: fixtures(work, peer), lambda path: our_cells(kvcells, path), compare,
                            PEERS[peer])


# The functions Works for Windows 3.0 lacks: a formula using one is written
# as NA.
UNSUPPORTED = ("ISNUMBER", "ISSTRING", "CHAR", "CODE", "DATEVALUE", "TIMEVALUE", "CELLPOINTER", "DSUM", "DAVG",
               "DCOUNT", "DMIN", "DMAX", "DVAR", "DSTD", "CELL", "CLEAN", "INDIRECT")


def alike(peer, a, b):
    """A source's cell and ours as one peer reads them: formulas as trees
    (the list forms of AND and OR come back as operators in parentheses),
    NA in place of a function the format lacks."""
    if peer != "libwps" or a is None or b is None:
        return a == b
    if b["formula"] == "=NA()" and any(name + "(" in a["formula"] for name in UNSUPPORTED):
        return True
    return same_flat(formula_tree(a["formula"], (0, 0), (0, 0), libwps_function),
                     formula_tree(b["formula"], (0, 0), (0, 0), libwps_function))


def write_check(peer, kvcells, corpus):
    def check(work):
        problems, compared = [], 0
        roads = [(p, "wksws3.so") for p in fixtures(work, peer)]
        if peer != "gnumeric":
            roads += [(p, "lotwk.so") for p in corpus_sources(corpus, work)]
        for path, reader in roads:
            theirs = PEERS[peer](work, path)
            out = os.path.join(work, "ours.wks")
            run_kvcells(kvcells, [reader, path, "--to", "wksws3.so", out], path)
            back = PEERS[peer](work, out)
            name = os.path.basename(path)
            for key in sorted(set(theirs) | set(back)):
                compared += 1
                if not alike(peer, theirs.get(key), back.get(key)):
                    problems.append("%s: cell %s: source %r, ours %r" % (name, key, theirs.get(key), back.get(key)))
            ours, masks = our_cells(kvcells, out)
            p, n, _ = compare(peer, ours, masks, back)
            problems += ["%s (read by us): %s" % (name, x) for x in p]
        # Comma values into a Works sheet: the peer reads the values of the
        # text, and the sheet back into comma values keeps them.
        source = csv_sheet(work)
        sheet = os.path.join(work, "from-csv.wks")
        run_kvcells(kvcells, ["dlmss.so", source, "--option", "0x4D530001", "--to", "wksws3.so", sheet], source)
        want = csv_values(kvcells, source)
        if peer == "wks2csv":
            p, n = csv_problems(peer, want, PEERS[peer](work, sheet))
            problems, compared = problems + p, compared + n
        again = os.path.join(work, "again.csv")
        run_kvcells(kvcells, ["wksws3.so", sheet, "--to", "dlmss.so", again, "--option", "0x4D530001"], sheet)
        back = csv_values(kvcells, again)
        for key in sorted(set(want) | set(back)):
            compared += 1
            if want.get(key) != back.get(key):
                problems.append("CSV through WKSWS3: cell %s: %r, back %r" % (key, want.get(key), back.get(key)))
        if peer == "wks2csv":
            for path in lotus_sources(os.path.dirname(work), (), KEPT_FIXTURES, work):
                p, n = kept_values_problems(kvcells, "wksws3.so", path, wks2csv_cells(work, path), work)
                problems, compared = problems + p, compared + n
        return problems, compared
    return run_check("kvpeer-", check, write_summary(peer))


if __name__ == "__main__":
    sys.exit(lotus_main(read_check, write_check))
