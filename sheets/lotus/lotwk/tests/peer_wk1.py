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
import csv
import datetime
import gzip
import io
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

from peers import column_index, kvcells as run_kvcells, run_check, sheetjs as find_sheetjs, skip, unquote

GNM = "{http://www.gnumeric.org/v10.dtd}"
CORPUS_DIRS = ("wk1", "wks", "works-wks")
WRITER_MODES = {"wk1": "2", "works-dos": "4", "works-win2": "3"}
DATE_FORMATS = (18, 19, 20, 25, 26)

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


# Argument counts of the WK1 functions (31 to 121); 'v' takes a count.
ARGUMENTS = ("0 0 1 1 1 1 1 0 1 1 1 2 1 1 1 1 2 v 1 1 0 0 0 3 0 3 3 3 3 1 1 1 2 3 1 1 1 1 1 1 1 2 3 1 1 3 1 1 1 "
             "v v v v v 3 2 v v 2 3 3 3 3 3 3 3 3 3 1 1 2 1 1 2 2 4 1 2 1 1 1 1 2 v 1 3 3 3 3 4 4").split()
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


FIXTURES = {"formulas.wk1": formula_sheet, "values.wk1": value_sheet}


def sources(corpus, work):
    files = []
    for d in CORPUS_DIRS:
        top = os.path.join(corpus, d)
        files += [os.path.join(top, n) for n in sorted(os.listdir(top))]
    for name, build in FIXTURES.items():
        path = os.path.join(work, name)
        with open(path, "wb") as f:
            f.write(build())
        files.append(path)
    return files


# ---- what LOTWK reads, through kvcells ----

def our_cells(kvcells, path):
    """(row, column) -> {kind, value or text, format, formula}, and the
    sheet's masks."""
    cells, masks = {}, (255, 8191)
    for line in run_kvcells(kvcells, ["lotwk.so", path], path).splitlines():
        m = re.match(r"sheet rows \d+ columns \d+ rowMask (\d+) colMask (\d+)", line)
        if m:
            masks = (int(m.group(2)), int(m.group(1)))
            continue
        m = re.match(r'([A-Z]+)(\d+) (\S+) ?(.*?) format (\d+)\.(\d+)(?: formula ([\d ]+))?$', line)
        if not m:
            continue
        letters, row, kind, rest, fmt, _, words = m.groups()
        c = {"kind": kind, "format": int(fmt), "formula": [int(w) for w in words.split()] if words else None}
        if kind in ("number", "integer", "formula"):
            c["value"] = float(rest)
        elif kind in ("label", "formula-text"):
            c["text"] = unquote(rest).decode("latin-1")
        cells[(int(row) - 1, column_index(letters))] = c
    return cells, masks


# ---- formulas as trees, from our words and from gnumeric's text ----

WK1_NAMES = ("NA ERR ABS INT SQRT LOG LN PI SIN COS TAN ATAN2 ATAN ASIN ACOS EXP MOD CHOOSE ISNA ISERR FALSE "
             "TRUE RAND DATE NOW PMT PV FV IF DAY MONTH YEAR ROUND TIME HOUR MINUTE SECOND ISNUMBER ISSTRING "
             "LENGTH VALUE STRING MID CHAR CODE FIND DATEVALUE TIMEVALUE CELLPOINTER SUM AVG COUNT MIN MAX "
             "VLOOKUP NPV VAR STD IRR HLOOKUP DSUM DAVG DCOUNT DMIN DMAX DVAR DSTD INDEX COLS ROWS REPEAT UPPER "
             "LOWER LEFT RIGHT REPLACE PROPER CELL TRIM CLEAN S N EXACT CALL @ RATE TERM CTERM SLN SYD "
             "DDB").split()
BINARY = {9: "+", 10: "-", 11: "*", 12: "/", 13: "^", 14: "=", 15: "<>", 16: "<=", 17: ">=", 18: "<", 19: ">",
          24: "&"}
# Gnumeric's names for the WK1 functions whose names differ.
GNUMERIC_NAMES = {"INT": "TRUNC", "NOW": "TODAY", "ISNUMBER": "ISNONTEXT", "ISSTRING": "ISTEXT", "LENGTH": "LEN",
                  "STRING": "FIXED", "CELLPOINTER": "LOTUS_CELLPOINTER", "AVG": "AVERAGEA", "COUNT": "COUNTA",
                  "MIN": "MINA", "MAX": "MAXA", "VAR": "VARPA", "STD": "STDEVPA", "DAVG": "DAVERAGE",
                  "DCOUNT": "DCOUNTA", "DVAR": "DVARP", "DSTD": "DSTDEVP", "COLS": "COLUMNS", "REPEAT": "REPT",
                  "S": "T", "@": "INDIRECT", "TERM": "LOTUS_TERM", "CTERM": "LOTUS_CTERM", "#AND#": "AND",
                  "#OR#": "OR", "#NOT#": "NOT"}


def reference(col_word, row_word, here, masks):
    def one(word, at, mask):
        if word & 0x8000:
            return ((word + at) & mask, False)
        return (word, True)
    (c, ca), (r, ra) = one(col_word, here[1], masks[0]), one(row_word, here[0], masks[1])
    return ("ref", c, r, ca, ra)


def our_tree(words, here, masks):
    """The formula's expression tree from its reverse-Polish words."""
    try:
        return tree_of(words, here, masks)
    except (IndexError, ValueError, struct.error):
        return ("malformed", tuple(words))


def tree_of(words, here, masks):
    stack, i = [], 0
    while i < len(words):
        op = words[i]
        i += 1
        if op == 3:
            break
        if op == 0:
            stack.append(("num", struct.unpack("<d", struct.pack("<4H", *words[i:i + 4]))[0]))
            i += 4
        elif op == 1:
            stack.append(reference(words[i], words[i + 1], here, masks))
            i += 2
        elif op == 2:
            stack.append(("range", reference(words[i], words[i + 1], here, masks),
                          reference(words[i + 2], words[i + 3], here, masks)))
            i += 4
        elif op == 4:
            pass
        elif op == 5:
            stack.append(("num", float(struct.unpack("<h", struct.pack("<H", words[i]))[0])))
            i += 1
        elif op == 6:
            raw = struct.pack("<%dH" % (len(words) - i), *words[i:])
            t = raw[:raw.index(b"\x00")]
            stack.append(("str", t.decode("latin-1")))
            i += len(t) // 2 + 1
        elif op in (8, 23):
            stack.append(("neg" if op == 8 else "pos", stack.pop()))
        elif op in BINARY:
            b, a = stack.pop(), stack.pop()
            stack.append(("op", BINARY[op], a, b))
        elif op in (20, 21):
            b, a = stack.pop(), stack.pop()
            stack.append(("fn", "AND" if op == 20 else "OR", a, b))
        elif op == 22:
            stack.append(("fn", "NOT", stack.pop()))
        elif 31 <= op <= 121:
            kind = ARGUMENTS[op - 31]
            n = words[i] if kind == "v" else int(kind)
            i += kind == "v"
            args = stack[len(stack) - n:] if n else []
            del stack[len(stack) - n:]
            name = WK1_NAMES[op - 31]
            stack.append(("fn", GNUMERIC_NAMES.get(name, name)) + tuple(args))
        else:
            return ("unknown", op)
    return stack[-1] if stack else None


TOKEN = re.compile(r'\s*(?:(?P<str>"(?:[^"]|"")*")|(?P<num>\d+\.?\d*(?:[eE][-+]?\d+)?|\.\d+(?:[eE][-+]?\d+)?)'
                   r'|(?P<ref>\$?[A-Z]{1,3}\$?\d+(?::\$?[A-Z]{1,3}\$?\d+)?)(?![\w(])'
                   r'|(?P<name>[A-Za-z_][\w.]*)\s*\(|(?P<op><>|<=|>=|[-+*/^&=<>(),]))')
LEVELS = [("=", "<>", "<", ">", "<=", ">="), ("&",), ("+", "-"), ("*", "/"), ("^",)]


def parse_ref(text, origin, here):
    """A reference as gnumeric shows it; a relative one moves with the cell
    a shared expression is shown for."""
    m = re.match(r"(\$?)([A-Z]+)(\$?)(\d+)$", text)
    ca, c, ra, r = m.group(1) == "$", column_index(m.group(2)), m.group(3) == "$", int(m.group(4)) - 1
    if not ca:
        c += here[1] - origin[1]
    if not ra:
        r += here[0] - origin[0]
    return ("ref", c, r, ca, ra)


def gnumeric_tree(formula, origin, here):
    tokens, at = [], 0
    body = formula[1:]
    while at < len(body):
        m = TOKEN.match(body, at)
        if not m or m.end() == at:
            return ("unparsed", formula)
        tokens.append((m.lastgroup, m.group(m.lastgroup)))
        at = m.end()
    pos = [0]

    def peek():
        return tokens[pos[0]] if pos[0] < len(tokens) else (None, None)

    def take():
        pos[0] += 1
        return tokens[pos[0] - 1]

    def level(n):
        if n == len(LEVELS):
            return unary()
        left = level(n + 1)
        while peek()[0] == "op" and peek()[1] in LEVELS[n]:
            op = take()[1]
            left = ("op", op, left, level(n + 1))
        return left

    def unary():
        kind, value = peek()
        if kind == "op" and value in "-+":
            take()
            return ("neg" if value == "-" else "pos", unary())
        return primary()

    def primary():
        kind, value = take()
        if kind == "num":
            return ("num", float(value))
        if kind == "str":
            return ("str", value[1:-1].replace('""', '"'))
        if kind == "ref":
            parts = value.split(":")
            refs = [parse_ref(p, origin, here) for p in parts]
            return refs[0] if len(refs) == 1 else ("range", refs[0], refs[1])
        if kind == "name":
            args = []
            if peek() != ("op", ")"):
                args.append(level(0))
                while peek() == ("op", ","):
                    take()
                    args.append(level(0))
            take()
            return gnumeric_function(value.upper(), args)
        if (kind, value) == ("op", "("):
            inner = level(0)
            take()
            return inner
        return ("unparsed", formula)

    tree = level(0)
    return tree if pos[0] == len(tokens) else ("unparsed", formula)


def gnumeric_function(name, args):
    """Gnumeric's call back in WK1's argument order."""
    if name in ("PMT", "PV", "FV") and len(args) == 3 and args[2][0] == "neg":
        args = [args[2][1], args[0], args[1]]
    elif name == "IRR" and len(args) == 2:
        args = [args[1], args[0]]
    return ("fn", name) + tuple(args)


def folded(t):
    """A negated constant as the negative constant."""
    if isinstance(t, tuple) and t and t[0] == "neg" and isinstance(t[1], tuple) and t[1][0] == "num":
        return ("num", -t[1][1])
    return t


def same_tree(a, b):
    a, b = folded(a), folded(b)
    if isinstance(a, tuple) and isinstance(b, tuple):
        if len(a) != len(b) or (a and b and a[0] != b[0]):
            return False
        if a and a[0] == "num":
            return a[1] == b[1] or math.isclose(a[1], b[1], rel_tol=1e-15)
        return all(same_tree(x, y) for x, y in zip(a, b))
    return a == b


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


def wks2csv_cells(work, path):
    if not shutil.which("wks2csv"):
        skip("libwps-tools' wks2csv is not installed")
    run = subprocess.run(["wks2csv", path], capture_output=True, check=True)
    rows = list(csv.reader(io.StringIO(run.stdout.decode("utf-8", "replace"))))[1:]
    return {(r, c): {"shown": v} for r, row in enumerate(rows) for c, v in enumerate(row) if v != ""}


SHEETJS_SCRIPT = r"""
const X = require('xlsx');
const wb = X.readFile(process.argv[1], {cellFormula: true});
const ws = wb.Sheets[wb.SheetNames[0]];
const out = [];
for (const k of Object.keys(ws)) {
  if (k[0] === '!') continue;
  const a = X.utils.decode_cell(k), c = ws[k];
  out.push([a.r, a.c, c.t, c.v, c.f || null]);
}
process.stdout.write(JSON.stringify(out));
"""


def sheetjs_cells(work, path):
    node, env = find_sheetjs()
    run = subprocess.run([node, "-e", SHEETJS_SCRIPT, path], capture_output=True, text=True, env=env, check=True)
    cells = {}
    for r, c, t, v, f in json.loads(run.stdout):
        if t == "z":
            continue
        cells[(r, c)] = {"text": v} if t == "s" else {"value": float(v)}, f
        cells[(r, c)] = dict(cells[(r, c)][0], sheetjs_formula=f)
    return cells


PEERS = {"gnumeric": gnumeric_cells, "wks2csv": wks2csv_cells, "sheetjs": sheetjs_cells}


def serial_date(serial):
    return datetime.date(1899, 12, 30) + datetime.timedelta(days=int(serial))


def shown_alike(ours, shown):
    """wks2csv shows a cell as text: a number in six digits, a date as
    mm/dd/yy."""
    if "text" in ours:
        return ours["text"] == shown or ours["text"].replace("\r\n", "").replace("\n", "") == shown
    v = ours["value"]
    if ours["format"] in DATE_FORMATS and re.match(r"\d\d/\d\d/\d\d$", shown):
        return serial_date(v).strftime("%m/%d/%y") == shown
    try:
        return math.isclose(float(shown), v, rel_tol=1e-5, abs_tol=1e-9)
    except ValueError:
        return False


def compare(peer, ours, masks, theirs):
    """The differences between our cells and the peer's; the count of cells
    and of formulas compared."""
    problems, formulas = [], 0
    for key in sorted(set(ours) | set(theirs)):
        a, b = ours.get(key), theirs.get(key)
        if a and a["kind"] == "blank":
            a = None
        if a is None and b is None:
            continue
        if a is None or b is None:
            if a is not None and peer == "wks2csv" and a.get("value") == 0 and a["kind"] == "formula":
                continue  # wks2csv leaves a formula's 0 unshown
            problems.append("cell %s: ours %r, %s %r" % (key, a, peer, b))
            continue
        if peer == "gnumeric" and "formula" in b:
            formulas += 1
            tree = our_tree(a["formula"] or [], key, masks)
            theirs_tree = gnumeric_tree(b["formula"], b["origin"], key)
            if not same_tree(tree, theirs_tree):
                problems.append("formula %s: ours %r, gnumeric %s %r" % (key, tree, b["formula"], theirs_tree))
        elif peer == "wks2csv":
            # wks2csv shows no text result of a formula ("nan"): the STRING record's text is ours.
            if not (a["kind"] == "formula-text" and b["shown"] == "nan") and not shown_alike(a, b["shown"]):
                problems.append("cell %s: ours %r, wks2csv %r" % (key, a, b["shown"]))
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
    def check(work):
        problems, cells, formulas = [], 0, 0
        for path in sources(corpus, work):
            ours, masks = our_cells(kvcells, path)
            p, n, f = compare(peer, ours, masks, PEERS[peer](work, path))
            problems += ["%s: %s" % (os.path.basename(path), x) for x in p]
            cells, formulas = cells + n, formulas + f
        return problems, (cells, formulas)
    return run_check("kvpeer-", check, lambda p, f: "%s: %d cells (%d formulas) read, %d differ" %
                     (peer, f[0], f[1], len(p)))


def csv_sheet(work):
    rows = []
    for r in range(40):
        rows.append([str(r * 13 - 200), "%.4f" % (r / 7.0 - 3), '"name %d, ""q"""' % r, "", str(r * 1e5)])
    path = os.path.join(work, "sheet.csv")
    with open(path, "w", newline="") as f:
        f.write("\r\n".join(",".join(row) for row in rows) + "\r\n")
    return path


def csv_values(kvcells, path):
    cells = {}
    for line in run_kvcells(kvcells, ["dlmss.so", path, "--option", "0x4D530001"], path).splitlines():
        m = re.match(r'([A-Z]+)(\d+) (number|integer|label) (.*?) format', line)
        if m:
            key = (int(m.group(2)) - 1, column_index(m.group(1)))
            cells[key] = {"text": unquote(m.group(4)).decode("latin-1")} if m.group(3) == "label" else \
                {"value": float(m.group(4))}
    return cells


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
        want, got = csv_values(kvcells, source), PEERS[peer](work, sheet)
        for key in sorted(set(want) | set(got)):
            compared += 1
            a, b = want.get(key), got.get(key)
            if peer == "wks2csv":
                ok = a is not None and b is not None and shown_alike(dict(a, format=17), b["shown"])
            else:
                ok = a is not None and b is not None and (a.get("text") == b.get("text") if "text" in a else
                                                          math.isclose(a["value"], b.get("value", math.nan)))
            if not ok:
                problems.append("from CSV: cell %s: the text %r, %s %r" % (key, a, peer, b))
        return problems, compared
    return run_check("kvpeer-", check, lambda p, n: "%s: %d cells of our sheets compared, %d differ" %
                     (peer, n, len(p)))


def main():
    what, peer, kvcells, corpus = sys.argv[1:5]
    return (read_check if what == "read" else write_check)(peer, kvcells, corpus)


if __name__ == "__main__":
    sys.exit(main())
