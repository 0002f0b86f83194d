#!/usr/bin/env python3
"""LOTWK against independent readers of WKS and WK1 sheets.

  peer_wk1.py read PEER KVCELLS CORPUS     the corpus sheets and fixtures of
                                           this script read, through LOTWK, to
                                           the cells PEER reads; with gnumeric
                                           the formulas too
  peer_wk1.py write PEER KVCELLS CORPUS    the sheets LOTWK writes from them
                                           (as WK1, Works for DOS and Works for
                                           Windows 2.0) read in PEER as their
                                           sources do, and a CSV sheet through
                                           WK1 keeps its values

PEER is wks2csv (libwps), gnumeric (ssconvert) or sheetjs (npm xlsx).
Exit 77 (skipped) when the peer is not installed."""
import gzip
import math
import os
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

from peers import kvcells as run_kvcells, run_check, skip

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "common", "tests"))
from lotus_peers import (ARGUMENTS, csv_problems, csv_sheet, csv_values, formula_tree, one_sided,  # noqa: E402
                         kept_values_problems, our_cells as module_cells, our_tree, main as lotus_main, read_check as lotus_read_check,
                         same_tree, sheetjs_cells, shown_problems, sources as lotus_sources,
                         wks2csv_cells, write_summary)

GNM = "{http://www.gnumeric.org/v10.dtd}"
CORPUS_DIRS = ("wk1", "wks", "works-wks")
WRITER_MODES = {"wk1": "2", "works-dos": "4", "works-win2": "3"}

# ---- sheets this script writes: the WK1 records (opcode, length, body) ----


def record(opcode, body=b""):
    return struct.pack("<HH", opcode, len(body)) + body


def head(column, row, fmt=0x71):
    return struct.pack("<BHH", fmt, column, row)


def cell_ref(column, row, here=None):
    """A cell token, relative to the cell `here` when given: the offsets
    within the sheet's 256 columns and 8,192 rows, as 1-2-3 writes them."""
    if here is None:
        return b"\x01" + struct.pack("<HH", column, row)
    return b"\x01" + struct.pack("<HH", 0x8000 | ((column - here[0]) & 0xFF), 0x8000 | ((row - here[1]) & 0x1FFF))


def range_ref(c0, r0, c1, r1):
    return b"\x02" + struct.pack("<HHHH", c0, r0, c1, r1)


def number(v):
    return b"\x00" + struct.pack("<d", v)


def integer(v):
    return b"\x05" + struct.pack("<h", v)


def text(t):
    return b"\x06" + t.encode("latin-1") + b"\x00"


def formula_record(column, row, code, value=0.0):
    code += b"\x03"
    return record(16, head(column, row) + struct.pack("<d", value) + struct.pack("<H", len(code)) + code)


# WK1 functions gnumeric shows in terms of its own (ERR, CALL: not alike).
SKIPPED_FUNCTIONS = {32, 114}


def formula_sheet():
    """Values in A1:D1, then formulas of every operator, operand and
    function, with absolute and relative references."""
    out = record(0, struct.pack("<H", 0x0406)) + record(6, struct.pack("<HHHH", 0, 0, 3, 140))
    for c, v in enumerate((1.5, 2.0, 3.0, 4.0)):
        out += record(14, head(c, 0) + struct.pack("<d", v))
    a1, b1, c1, d1 = (cell_ref(c, 0) for c in range(4))
    codes = [
        a1 + integer(2) + b"\x09",
        a1 + b1 + b"\x09" + c1 + b"\x0b",
        a1 + b1 + b"\x09\x04" + c1 + b"\x0b",
        a1 + b1 + c1 + b"\x0b\x09",
        a1 + b"\x08" + b1 + b"\x0d",
        a1 + b1 + b"\x0d\x08",
        a1 + b1 + b"\x0a" + c1 + b"\x0a",
        a1 + b1 + c1 + b"\x0a\x0a",
        a1 + b1 + b"\x0c" + d1 + b"\x0c",
    ]
    codes += [a1 + b1 + bytes([op]) for op in range(14, 22)]
    codes += [a1 + b"\x16", a1 + b"\x17", text("ab") + text("c") + b"\x18", text("") + text("x") + b"\x18"]
    codes += [number(1.25) + integer(-3) + b"\x0b", number(1e20) + integer(0) + b"\x09", number(0.1) + b"\x08"]
    codes += [range_ref(0, 0, 3, 0) + b"\x50\x01", range_ref(0, 0, 1, 0) + a1 + b"\x50\x02",
              integer(2) + a1 + b1 + b"\x30\x03"]
    out += b"".join(formula_record(0, 2 + i, code) for i, code in enumerate(codes))
    row = 2 + len(codes)
    for op in range(31, 122):
        if op in SKIPPED_FUNCTIONS:
            continue
        kind = ARGUMENTS[op - 31]
        args = [a1, b1, c1, d1]
        n = 3 if kind == "v" else int(kind)
        code = b"".join(args[:n]) + bytes([op]) + (bytes([n]) if kind == "v" else b"")
        out += formula_record(1, row, code)
        row += 1
    # Relative references to the left and below (gnumeric 1.12 takes a
    # relative row above the cell for one far below).
    here = (2, row)
    out += formula_record(2, row, cell_ref(0, row + 1, here) + cell_ref(1, row + 5, here) + b"\x09" + cell_ref(0, 0) +
                          b"\x0b")
    out += formula_record(3, row, range_ref(0, 0, 1, 3) + b"\x51\x01" + cell_ref(2, row, (3, row)) + b"\x09")
    return out + record(1)


def value_sheet():
    """Numbers, integers, texts and dates in the cell formats."""
    out = record(0, struct.pack("<H", 0x0406)) + record(6, struct.pack("<HHHH", 0, 0, 4, 30))
    for r in range(30):
        out += record(13, head(0, r) + struct.pack("<h", r * 1111 - 16000))
        out += record(14, head(1, r, 0x02) + struct.pack("<d", r * 0.37 - 2.5))
        out += record(15, head(2, r) + ("'text %d, %s" % (r, "x" * r)).encode() + b"\x00")
        out += record(14, head(3, r, 0xF9) + struct.pack("<d", 30000 + r * 97))
        if r % 3 == 0:
            out += record(12, head(4, r))
    return out + record(1)


def untranslated_sheet():
    """Formulas of add-in functions (opcodes past WK1's), row by row beside
    numbers: their values as 1-2-3 left them."""
    out = record(0, struct.pack("<H", 0x0406)) + record(6, struct.pack("<HHHH", 0, 0, 1, 2))
    codes = ((cell_ref(0, 0) + b"\x9c", 42.0), (b"\xa5", 7.25), (cell_ref(0, 2) + b"\xfe\x01", -3.5))
    for r, (code, value) in enumerate(codes):
        out += record(14, head(0, r) + struct.pack("<d", r + 1.5)) + formula_record(1, r, code, value)
    return out + record(1)


FIXTURES = {"formulas.wk1": formula_sheet, "values.wk1": value_sheet}
# Sheets whose formulas LOTWK cannot translate, judged by their values.
KEPT_FIXTURES = {"untranslated.wk1": untranslated_sheet}


def sources(corpus, work):
    return lotus_sources(corpus, CORPUS_DIRS, FIXTURES, work)


# ---- what LOTWK reads, through kvcells; formulas in gnumeric's names ----

def our_cells(kvcells, path):
    return module_cells(kvcells, "lotwk.so", path)


# Gnumeric's names for the WK1 functions whose names differ.
GNUMERIC_NAMES = {"INT": "TRUNC", "NOW": "TODAY", "ISNUMBER": "ISNONTEXT", "ISSTRING": "ISTEXT", "LENGTH": "LEN",
                  "STRING": "FIXED", "CELLPOINTER": "LOTUS_CELLPOINTER", "AVG": "AVERAGEA", "COUNT": "COUNTA",
                  "MIN": "MINA", "MAX": "MAXA", "VAR": "VARPA", "STD": "STDEVPA", "DAVG": "DAVERAGE",
                  "DCOUNT": "DCOUNTA", "DVAR": "DVARP", "DSTD": "DSTDEVP", "COLS": "COLUMNS", "REPEAT": "REPT",
                  "S": "T", "@": "INDIRECT", "TERM": "LOTUS_TERM", "CTERM": "LOTUS_CTERM", "#AND#": "AND",
                  "#OR#": "OR", "#NOT#": "NOT"}


def gnumeric_tree(formula, origin, here):
    return formula_tree(formula, origin, here, gnumeric_function)


def gnumeric_function(name, args):
    """Gnumeric's call back in WK1's argument order."""
    if name in ("PMT", "PV", "FV") and len(args) == 3 and args[2][0] == "neg":
        args = [args[2][1], args[0], args[1]]
    elif name == "IRR" and len(args) == 2:
        args = [args[1], args[0]]
    return ("fn", name) + tuple(args)


# ---- what the peers read ----

def gnumeric_cells(work, path):
    if not shutil.which("ssconvert"):
        skip("gnumeric's ssconvert is not installed")
    out = os.path.join(work, "peer.gnumeric")
    subprocess.run(["ssconvert", path, out], env=dict(os.environ, HOME=work), check=True, capture_output=True)
    with gzip.open(out) as f:
        tree = ET.parse(f)
    cells, shared = {}, {}
    for cell in tree.iter(GNM + "Cell"):
        key = (int(cell.get("Row")), int(cell.get("Col")))
        text, expr = cell.text or "", cell.get("ExprID")
        if expr and text.startswith("="):
            shared[expr] = (text, key)
        if expr:
            text, origin = shared[expr]
            cells[key] = {"formula": text, "origin": origin}
        elif text.startswith("="):
            cells[key] = {"formula": text, "origin": key}
        elif cell.get("ValueType") in ("30", "40"):
            cells[key] = {"value": float(text)}
        elif cell.get("ValueType") == "60":
            cells[key] = {"text": text}
    return cells


PEERS = {"gnumeric": gnumeric_cells, "wks2csv": wks2csv_cells, "sheetjs": sheetjs_cells}


def compare(peer, ours, masks, theirs):
    """The differences between our cells and the peer's; the count of cells
    and of formulas compared."""
    problems, formulas = [], 0
    for key in sorted(set(ours) | set(theirs)):
        a, b = ours.get(key), theirs.get(key)
        missing = one_sided(peer, key, a, b)
        if missing is not None:
            problems += missing
            continue
        if peer == "gnumeric" and "formula" in b:
            formulas += 1
            tree = our_tree(a["formula"] or [], key, masks, GNUMERIC_NAMES)
            theirs_tree = gnumeric_tree(b["formula"], b["origin"], key)
            if not same_tree(tree, theirs_tree):
                problems.append("formula %s: ours %r, gnumeric %s %r" % (key, tree, b["formula"], theirs_tree))
        elif peer == "wks2csv":
            problems += shown_problems(key, a, b["shown"])
        elif peer == "sheetjs" and a["kind"] == "formula-text":
            continue  # SheetJS drops the first character of a STRING record's text
        elif "text" in b:
            # Gnumeric's file is XML, which keeps CR LF as LF.
            ours_text = a.get("text")
            if peer == "gnumeric" and ours_text:
                ours_text = ours_text.replace("\r\n", "\n")
            if ours_text != b["text"]:
                problems.append("cell %s: ours %r, %s %r" % (key, a, peer, b))
        elif "value" in b:
            if a.get("value") is None or not math.isclose(a["value"], b["value"], rel_tol=1e-12):
                problems.append("cell %s: ours %r, %s %r" % (key, a, peer, b))
    return problems, len(set(ours) | set(theirs)), formulas


def read_check(peer, kvcells, corpus):
    return lotus_read_check(peer, lambda work: sources(corpus, work), lambda path: our_cells(kvcells, path), compare,
                            PEERS[peer])


def alike(peer, a, b):
    """Two readings of one peer: cells, values, texts and formulas."""
    if peer == "gnumeric" and "formula" in a:
        return "formula" in b and same_tree(gnumeric_tree(a["formula"], a["origin"], (0, 0)),
                                            gnumeric_tree(b["formula"], b["origin"], (0, 0)))
    return a == b


def write_check(peer, kvcells, corpus):
    def check(work):
        problems, compared = [], 0
        for path in sources(corpus, work):
            theirs = PEERS[peer](work, path)
            for mode_name, mode in WRITER_MODES.items():
                out = os.path.join(work, "ours-" + mode_name + ".wks")
                run_kvcells(kvcells, ["lotwk.so", path, "--to", "lotwk.so", out, "--option", mode], path)
                back = PEERS[peer](work, out)
                name = "%s as %s" % (os.path.basename(path), mode_name)
                for key in sorted(set(theirs) | set(back)):
                    compared += 1
                    if key not in theirs or key not in back or not alike(peer, theirs[key], back[key]):
                        problems.append("%s: cell %s: source %r, ours %r" % (name, key, theirs.get(key),
                                                                             back.get(key)))
                ours, masks = our_cells(kvcells, out)
                p, n, _ = compare(peer, ours, masks, back)
                problems += ["%s (read by us): %s" % (name, x) for x in p]
        # Comma values into a WK1 sheet: the peer reads the values of the text.
        source = csv_sheet(work)
        sheet = os.path.join(work, "from-csv.wk1")
        run_kvcells(kvcells, ["dlmss.so", source, "--option", "0x4D530001", "--to", "lotwk.so", sheet,
                              "--option", "2"], source)
        p, n = csv_problems(peer, csv_values(kvcells, source), PEERS[peer](work, sheet))
        problems, compared = problems + p, compared + n
        if peer == "wks2csv":
            for path in lotus_sources(corpus, (), KEPT_FIXTURES, work):
                p, n = kept_values_problems(kvcells, "lotwk.so", path, wks2csv_cells(work, path), work)
                problems, compared = problems + p, compared + n
        return problems, compared
    return run_check("kvpeer-", check, write_summary(peer))


if __name__ == "__main__":
    sys.exit(lotus_main(read_check, write_check))
