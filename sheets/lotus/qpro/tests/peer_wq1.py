#!/usr/bin/env python3
"""QPRO against independent readers of Quattro Pro WQ1 sheets.

  peer_wq1.py read PEER KVCELLS CORPUS     the corpus sheets and fixtures of
                                           this script read, through QPRO, to
                                           the cells PEER reads; with libwps
                                           the formulas too
  peer_wq1.py write PEER KVCELLS CORPUS    the WQ1 sheets QPRO writes from
                                           them read in PEER as their sources
                                           do, and a CSV sheet through WQ1
                                           keeps its values there and back

PEER is wks2csv (libwps' values), libwps (wks2raw: its cells' formulas) or
sheetjs (npm xlsx). Gnumeric is no judge here: it reads no WQ1 sheet (its
Quattro importer takes the Windows formats only). Exit 77 (skipped) when
the peer is not installed."""
import os
import re
import shutil
import struct
import subprocess
import sys

from peers import kvcells as run_kvcells, run_check, skip

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "common", "tests"))
from lotus_peers import (ARGUMENTS, csv_problems, csv_sheet, csv_values, folded, formula_tree,  # noqa: E402
                         kept_values_problems, one_sided, our_cells as module_cells, our_tree, reference,
                         main as lotus_main, read_check as lotus_read_check, same_tree, same_value, sheetjs_cells,
                         shown_problems, sources as lotus_sources, wks2csv_cells, write_summary)

# ---- sheets this script writes: WQ1 records, the references in lists ----


def record(opcode, body=b""):
    return struct.pack("<HH", opcode, len(body)) + body


def head(column, row, fmt=0xF1):
    return struct.pack("<BHH", fmt, column, row)


def formula_record(column, row, code, cells=(), ranges=(), value=0.0):
    """A FORMULA: the code with its end, then the cell list and the range
    list, each a reference's words; the value a double, or its 8 bytes."""
    code += b"\x03"
    cell_list = b"".join(struct.pack("<HH", *c) for c in cells)
    range_list = b"".join(struct.pack("<HHHH", *r) for r in ranges)
    c = len(code) + 4
    sizes = struct.pack("<HHH", c + len(cell_list) + len(range_list), c, c + len(cell_list))
    stored = value if isinstance(value, bytes) else struct.pack("<d", value)
    return record(16, head(column, row) + stored + sizes + code + cell_list + range_list)


def relative(column, row, here):
    """A cell relative to the cell `here`, as Quattro Pro keeps it: the
    column offset in 8 bits, the row offset in 13."""
    return (0x8000 | ((column - here[0]) & 0xFF), 0x8000 | ((row - here[1]) & 0x1FFF))


def number(v):
    return b"\x00" + struct.pack("<d", v)


def integer(v):
    return b"\x05" + struct.pack("<h", v)


def text(t):
    return b"\x06" + bytes([len(t)]) + t.encode("latin-1")


def start(last_column, last_row):
    return record(0, struct.pack("<H", 0x5120)) + record(6, struct.pack("<4H", 0, 0, last_column, last_row))


# The WK1 functions the formula sheet leaves out: ERR and CALL (libwps
# reads them as others), CELL (libwps takes one argument) and SYD (which
# QPRO refuses).
SKIPPED_FUNCTIONS = {32, 108, 114, 120}


def formula_sheet():
    """Values in A1:D1, then formulas of every operator, operand and
    function, with absolute and relative references."""
    out = start(3, 120)
    for c, v in enumerate((1.5, 2.0, 3.0, 4.0)):
        out += record(14, head(c, 0) + struct.pack("<d", v))
    a1, b1, c1, d1 = ((c, 0) for c in range(4))
    cell = b"\x01"
    rows = [
        (cell + integer(2) + b"\x09", [a1]),
        (cell + cell + b"\x09" + cell + b"\x0b", [a1, b1, c1]),
        (cell + cell + b"\x09\x04" + cell + b"\x0b", [a1, b1, c1]),
        (cell + cell + cell + b"\x0b\x09", [a1, b1, c1]),
        (cell + b"\x08" + cell + b"\x0d", [a1, b1]),
        (cell + cell + b"\x0a" + cell + b"\x0a", [a1, b1, c1]),
        (cell + cell + b"\x0c" + cell + b"\x0c", [a1, b1, d1]),
    ]
    rows += [(cell + cell + bytes([op]), [a1, b1]) for op in range(14, 20)]
    rows += [(number(1.25) + integer(-3) + b"\x0b", []), (number(0.1) + b"\x08", [])]
    out += b"".join(formula_record(0, 2 + i, code, cells) for i, (code, cells) in enumerate(rows))
    row = 2 + len(rows)
    out += formula_record(0, row, b"\x02\x50\x01", ranges=[(0, 0, 3, 0)])
    out += formula_record(0, row + 1, b"\x02" + cell + b"\x50\x02", [a1], [(0, 0, 1, 0)])
    row += 2
    for op in range(33, 122):
        if op in SKIPPED_FUNCTIONS:
            continue
        kind = ARGUMENTS[op - 31]
        n = 3 if kind == "v" else int(kind)
        code = cell * n + bytes([op]) + (bytes([n]) if kind == "v" else b"")
        out += formula_record(1, row, code, [a1, b1, c1, d1][:n])
        row += 1
    # Relative references near the cell.
    here = (2, row)
    out += formula_record(2, row, cell + cell + b"\x09" + cell + b"\x0b",
                          [relative(0, row + 1, here), relative(1, row - 5, here), a1])
    return out + record(1)


def value_sheet():
    """Numbers, integers, texts and dates in the cell formats, column by
    column as Quattro Pro writes them."""
    out = start(4, 29)
    for r in range(30):
        out += record(13, head(0, r) + struct.pack("<h", r * 1111 - 16000))
    for r in range(30):
        out += record(14, head(1, r, 0x82) + struct.pack("<d", r * 0.37 - 2.5))
    for r in range(30):
        t = ("text %d, %s" % (r, "x" * r)).encode()
        out += record(15, head(2, r) + b"'" + bytes([len(t)]) + t + b"\x00")
    for r in range(30):
        out += record(14, head(3, r, 0xF9) + struct.pack("<d", 30000 + r * 97))
    for r in range(0, 30, 3):
        out += record(12, head(4, r))
    return out + record(1)


# The value of a formula whose result is a text, in the STRING after it.
TEXT_RESULT = struct.pack("<Q", 0x7FF0000000000001)


def text_result_sheet():
    """Labels, and formulas whose results are texts, +A1 of each label: the
    STRING records as Quattro Pro writes them, a length byte and the text."""
    texts = ("abc", "hello world", "x" * 40, "a", "9 lives")
    out = start(1, len(texts) - 1)
    for r, t in enumerate(texts):
        out += record(15, head(0, r) + b"'" + bytes([len(t)]) + t.encode() + b"\x00")
    for r, t in enumerate(texts):
        out += formula_record(1, r, b"\x01", [(0, r)], value=TEXT_RESULT)
        out += record(51, head(1, r) + bytes([len(t)]) + t.encode())
    return out + record(1)


def untranslated_sheet():
    """Formulas of Quattro Pro's functions that have no intermediate form
    (SUMPRODUCT, TODAY, an add-in's ISAAF), beside numbers: their values as
    Quattro Pro left them."""
    out = start(1, 2) + b"".join(record(14, head(0, r) + struct.pack("<d", r + 1.5)) for r in range(3))
    out += formula_record(1, 0, b"\x02\x02\x85", ranges=[(0, 0, 0, 2), (0, 0, 0, 2)], value=15.75)
    out += formula_record(1, 1, b"\x8e", value=36000.0)
    out += formula_record(1, 2, b"\x01\x9c", cells=[(0, 2)], value=-2.0)
    return out + record(1)


FIXTURES = {"formulas.wq1": formula_sheet, "values.wq1": value_sheet, "text-results.wq1": text_result_sheet}
# Sheets whose formulas QPRO cannot translate, judged by their values.
KEPT_FIXTURES = {"untranslated.wq1": untranslated_sheet}


# SheetJS reads a STRING record's text from past its start, in either form
# (a length byte, or a NUL at its end): it judges no formula's text result.
SHEETJS_UNREAD = ("text-results.wq1",)


def sources(corpus, work, peer):
    fixtures = {name: make for name, make in FIXTURES.items() if peer != "sheetjs" or name not in SHEETJS_UNREAD}
    return lotus_sources(corpus, ("wq1",), fixtures, work)


def our_cells(kvcells, path):
    return module_cells(kvcells, "qpro.so", path)


# ---- libwps' formulas: wks2raw's token lists as formula text ----

# libwps' names of the WK1 functions whose names differ (upper case).
LIBWPS_NAMES = {"LOG": "LOG10", "ISERR": "ISERROR", "AVG": "AVERAGE", "STD": "STDEV", "CODE": "ASCII",
                "LENGTH": "LEN", "STRING": "FIXED", "COLS": "COLUMNS", "REPEAT": "REPT", "@": "INDIRECT",
                "RATE": "RRI", "ISSTRING": "ISTEXT", "S": "T", "N": "ISNONTEXT", "#AND#": "AND", "#OR#": "OR",
                "#NOT#": "NOT"}

TOKEN_BODY = re.compile(r"\(((?:(?!librevenge:type:).)*)librevenge:type: librevenge-(\w+)\)")
FIELD = re.compile(r"librevenge:([\w-]+): (.*?)(?:, (?=librevenge:)|$)")


def letters(column):
    s = ""
    column += 1
    while column:
        column, r = divmod(column - 1, 26)
        s = chr(65 + r) + s
    return s


def token_text(kind, fields, prefix=""):
    if kind == "cell":
        column, row = int(fields[prefix + "column"]), int(fields[prefix + "row"])
        return ("" if fields[prefix + "column-absolute"] == "false" else "$") + letters(column) + \
               ("" if fields[prefix + "row-absolute"] == "false" else "$") + str(row + 1)
    if kind == "cells":
        return token_text("cell", fields, "start-") + ":" + token_text("cell", fields, "end-")
    if kind == "number":
        return repr(float(fields["number"]))
    if kind == "text":
        return '"' + fields["text"].replace('"', '""') + '"'
    if kind == "function":
        return fields["function"].upper()
    op = fields["operator"]
    return "," if op == ";" else op


def formula_text(line):
    """The formula of a wks2raw cell line as text, None without one."""
    at = line.find("librevenge:formula: (")
    if at < 0:
        return None
    at += len("librevenge:formula: (")
    parts = []
    while True:
        m = TOKEN_BODY.match(line, at)
        if not m:
            return "#unparsed"
        fields = {k: v for k, v in FIELD.findall(m.group(1).rstrip(", "))}
        parts.append(token_text(m.group(2), fields))
        at = m.end()
        if not line.startswith(", (", at):
            return "=" + "".join(parts)
        at += 2


def libwps_cells(work, path):
    if not shutil.which("wks2raw"):
        skip("libwps-tools' wks2raw is not installed")
    run = subprocess.run(["wks2raw", path], capture_output=True, check=True)
    cells = {}
    for line in run.stdout.decode("utf-8", "replace").splitlines():
        if "openSheetCell(" not in line:
            continue
        formula = formula_text(line)
        # The cell's own place, not its formula's references.
        own = re.sub(r"librevenge:formula: \(.*\)\), librevenge:", "librevenge:", line)
        column = re.search(r"librevenge:column: (\d+)", own)
        row = re.search(r"librevenge:row: (\d+)", own)
        if column and row and formula:
            key = (int(row.group(1)), int(column.group(1)))
            cells[key] = {"formula": formula}
    return cells


def libwps_function(name, args):
    """libwps' call back in WK1's terms: it shows TERM and CTERM as NPER."""
    zero = ("num", 0.0)
    if name == "NPER" and len(args) == 4 and args[2] == zero and args[1][0] == "neg":
        return ("fn", "TERM", args[1][1], args[0], args[3])
    if name == "NPER" and len(args) == 4 and args[1] == zero and args[2][0] == "neg":
        return ("fn", "CTERM", args[0], args[3], args[2][1])
    return ("fn", name) + tuple(args)


def flat(tree):
    """A tree as its operands and operators in reading order: libwps shows
    a formula without the parentheses its operators' order needs, so the
    grouping is what its text does not keep."""
    tree = folded(tree)
    if not isinstance(tree, tuple) or not tree:
        return [tree]
    if tree[0] == "op":
        return flat(tree[2]) + [tree[1]] + flat(tree[3])
    if tree[0] in ("neg", "pos"):
        return [tree[0]] + flat(tree[1])
    if tree[0] == "fn":
        return [tree[1], "("] + [t for arg in tree[2:] for t in flat(arg) + [","]] + [")"]
    return [tree]


def same_flat(a, b):
    fa, fb = flat(a), flat(b)
    return len(fa) == len(fb) and all(same_tree(x, y) for x, y in zip(fa, fb))


PEERS = {"wks2csv": wks2csv_cells, "sheetjs": sheetjs_cells, "libwps": libwps_cells}
# What the write check reads: SheetJS' number formats too.
WRITTEN = dict(PEERS, sheetjs=lambda work, path: sheetjs_cells(work, path, formats=True))


def referred_text_problems(key, a, theirs, masks):
    """A text result of a formula that is one cell's reference against the
    text wks2csv shows for that cell (it shows no text result itself)."""
    words = a.get("formula") or []
    if a["kind"] != "formula-text" or len(words) != 4 or words[0] != 1 or words[3] != 3:
        return []
    _, column, row, _, _ = reference(words[1], words[2], key, masks)
    shown = theirs.get((row, column), {"shown": ""})["shown"]
    return [] if shown == a["text"] else ["cell %s: ours %r, wks2csv shows %r in the cell it refers to" %
                                          (key, a, shown)]


def compare(peer, ours, masks, theirs):
    """The differences between our cells and the peer's; the count of cells
    and of formulas compared."""
    problems, formulas = [], 0
    for key in sorted(set(ours) | set(theirs)):
        a, b = ours.get(key), theirs.get(key)
        if peer == "libwps":
            if a is None or a["kind"] not in ("formula", "formula-text"):
                if b is not None:
                    problems.append("cell %s: ours %r, libwps %r" % (key, a, b))
                continue
            formulas += 1
            tree = our_tree(a["formula"] or [], key, masks, LIBWPS_NAMES)
            theirs_tree = formula_tree(b["formula"], key, key, libwps_function) if b else None
            if not same_flat(tree, theirs_tree):
                problems.append("formula %s: ours %r, libwps %s %r" % (key, tree, b, theirs_tree))
            continue
        missing = one_sided(peer, key, a, b)
        if missing is not None:
            problems += missing
            continue
        if peer == "wks2csv":
            problems += shown_problems(key, a, b["shown"]) + referred_text_problems(key, a, theirs, masks)
        elif "text" in b:
            if a.get("text") != b["text"]:
                problems.append("cell %s: ours %r, %s %r" % (key, a, peer, b))
        elif a.get("value") is None or not same_value(a["value"], b["value"]):
            problems.append("cell %s: ours %r, %s %r" % (key, a, peer, b))
    return problems, len(set(ours) | set(theirs)), formulas


def read_check(peer, kvcells, corpus):
    return lotus_read_check(peer, lambda work: sources(corpus, work, peer), lambda path: our_cells(kvcells, path), compare,
                            PEERS[peer])


def alike(peer, a, b):
    if peer == "libwps":
        # N of one cell is written as N of a range of that cell, as Quattro
        # Pro's N takes a block.
        return re.sub(r"(\$?[A-Z]+\$?\d+):\1", r"\1", b["formula"]) == a["formula"]
    return a == b


def write_check(peer, kvcells, corpus):
    def check(work):
        problems, compared = [], 0
        for path in sources(corpus, work, peer):
            theirs = WRITTEN[peer](work, path)
            out = os.path.join(work, "ours.wq1")
            run_kvcells(kvcells, ["qpro.so", path, "--to", "qpro.so", out], path)
            back = WRITTEN[peer](work, out)
            name = os.path.basename(path)
            for key in sorted(set(theirs) | set(back)):
                compared += 1
                if key not in theirs or key not in back or not alike(peer, theirs[key], back[key]):
                    problems.append("%s: cell %s: source %r, ours %r" % (name, key, theirs.get(key), back.get(key)))
            ours, masks = our_cells(kvcells, out)
            p, n, _ = compare(peer, ours, masks, PEERS[peer](work, out))
            problems += ["%s (read by us): %s" % (name, x) for x in p]
        # Comma values into a WQ1 sheet: the peer reads the values of the
        # text, and the sheet back into comma values keeps them.
        source = csv_sheet(work)
        sheet = os.path.join(work, "from-csv.wq1")
        run_kvcells(kvcells, ["dlmss.so", source, "--option", "0x4D530001", "--to", "qpro.so", sheet], source)
        want = csv_values(kvcells, source)
        if peer != "libwps":
            p, n = csv_problems(peer, want, PEERS[peer](work, sheet))
            problems, compared = problems + p, compared + n
        again = os.path.join(work, "again.csv")
        run_kvcells(kvcells, ["qpro.so", sheet, "--to", "dlmss.so", again, "--option", "0x4D530001"], sheet)
        back = csv_values(kvcells, again)
        for key in sorted(set(want) | set(back)):
            compared += 1
            if want.get(key) != back.get(key):
                problems.append("CSV through WQ1: cell %s: %r, back %r" % (key, want.get(key), back.get(key)))
        if peer == "wks2csv":
            for path in lotus_sources(corpus, (), KEPT_FIXTURES, work):
                p, n = kept_values_problems(kvcells, "qpro.so", path, wks2csv_cells(work, path), work)
                problems, compared = problems + p, compared + n
        return problems, compared
    return run_check("kvpeer-", check, write_summary(peer))


if __name__ == "__main__":
    sys.exit(lotus_main(read_check, write_check))
