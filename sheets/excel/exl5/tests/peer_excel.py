#!/usr/bin/env python3
"""Excel 5 workbooks read through EXL5 (kvcells) against independent readers,
on the real files of corpus/xls-biff5, on the fixture builder's workbooks
(exl5_samples) and on workbooks gnumeric writes (ssconvert):

  xlrd      every cell: its place in the stacked sheet, its type, its value
            (dates counted from 1900), its number format;
  gnumeric  every formula: gnumeric's text of it, carried through the
            translation the reader makes (positions counted from 0, default
            arguments added, the list functions with their counts), is the
            formula the reader delivers.

usage: peer_excel.py xlrd|gnumeric KVCELLS EXL5_SAMPLES CORPUS_DIR
Exit 77 (skipped) when the peer is not installed."""
import gzip
import math
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

from peers import kvcells as run_kvcells, run_check, skip, unquote

GNM = "{http://www.gnumeric.org/v10.dtd}"
DAYS_1904 = 1462
DATE_TIME_FORMATS = {18, 19, 20, 23, 24, 25, 26, 27, 28}  # dates and times: they move with the date system


# --- kvcells' cells --------------------------------------------------------

def column_index(letters):
    n = 0
    for ch in letters:
        n = n * 26 + ord(ch) - 64
    return n - 1


def take_quoted(text, at):
    """The quoted text starting at text[at] and the index after it."""
    i = at + 1
    while text[i] != '"':
        i += 2 if text[i] == "\\" else 1
    return text[at:i + 1], i + 1


def parse_cells(text):
    """kvcells' lines (after its first) as {(row, column): cell}."""
    cells = {}
    for line in text.splitlines()[1:]:
        m = re.match(r"([A-Z]+)(\d+) (\S+) ?", line)
        cell = {"kind": m.group(3)}
        rest = line[m.end():]
        if rest.startswith('"'):
            quoted, end = take_quoted(rest, 0)
            cell["text"] = unquote(quoted)
            rest = rest[end:].lstrip()
        elif not rest.startswith("format"):
            value, rest = rest.split(" ", 1)
            cell["value"] = float(value)
        f = re.match(r"format (\d+)\.(\d+) ?", rest)
        cell["format"], cell["decimals"] = int(f.group(1)), int(f.group(2))
        rest = rest[f.end():]
        cell["custom"] = b""
        if rest.startswith("custom "):
            quoted, end = take_quoted(rest, len("custom "))
            cell["custom"] = unquote(quoted)
            rest = rest[end:].lstrip()
        cell["formula"] = [int(w) for w in rest.split()[1:]] if rest.startswith("formula") else []
        cells[(int(m.group(2)) - 1, column_index(m.group(1)))] = cell
    return cells


def our_cells(kvcells, path, module="exl5.so"):
    return parse_cells(run_kvcells(kvcells, [module, path], path))


def stacked_offsets(sheets):
    """Each sheet's first row in the stacked sheet, as the reader places
    them: hidden sheets take none, a sheet takes its stated rows (or the
    rows its cells reach) and one empty row."""
    offsets, at = [], 0
    for stated, used, visible in sheets:
        offsets.append(at if visible else None)
        if not visible:
            continue
        step = stated + 1 if stated > 0 else 0
        if used > 0:
            step = max(step, used + 1)
        at += step
    return offsets


# --- workbooks written by gnumeric ----------------------------------------

def gnumeric_book(sheets, date1904=False, names=()):
    """A gnumeric document: sheets of (name, [(row, col, text, format)]),
    text starting with "=" a formula, and a cell (row, col, text, format,
    (rows, cols)) the corner of an array formula; names of (name, text)."""
    from xml.sax.saxutils import escape
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<gnm:Workbook xmlns:gnm="http://www.gnumeric.org/v10.dtd">']
    if names:
        out.append("<gnm:Names>" + "".join(
            "<gnm:Name><gnm:name>%s</gnm:name><gnm:value>%s</gnm:value><gnm:position>A1</gnm:position></gnm:Name>"
            % (escape(n), escape(v)) for n, v in names) + "</gnm:Names>")
    if date1904:
        out.append('<gnm:Calculation ManualRecalc="0" EnableIteration="1" MaxIterations="100" '
                   'IterationTolerance="0.001" FloatRadix="2" FloatDigits="53" DateConvention="Apple:1904"/>')
    out.append("<gnm:SheetNameIndex>%s</gnm:SheetNameIndex>" %
               "".join("<gnm:SheetName>%s</gnm:SheetName>" % escape(n) for n, _ in sheets))
    out.append("<gnm:Sheets>")
    for name, cells in sheets:
        out.append("<gnm:Sheet><gnm:Name>%s</gnm:Name><gnm:MaxCol>8</gnm:MaxCol><gnm:MaxRow>40</gnm:MaxRow>"
                   % escape(name))
        styles = [(r, c, f) for r, c, _, f, *_ in cells if f]
        if styles:
            out.append("<gnm:Styles>" + "".join(
                '<gnm:StyleRegion startCol="%d" startRow="%d" endCol="%d" endRow="%d">'
                '<gnm:Style Format="%s"/></gnm:StyleRegion>' % (c, r, c, r, escape(f, {'"': "&quot;"}))
                for r, c, f in styles) + "</gnm:Styles>")
        out.append("<gnm:Cells>")
        for r, c, text, _, *array in cells:
            kind = "" if text.startswith("=") else ' ValueType="%d"' % (40 if re.match(r"^-?[\d.]+$", text) else 60)
            if array:
                kind = ' Rows="%d" Cols="%d"' % array[0]
            out.append('<gnm:Cell Row="%d" Col="%d"%s>%s</gnm:Cell>' % (r, c, kind, escape(text)))
        out.append("</gnm:Cells></gnm:Sheet>")
    out.append("</gnm:Sheets></gnm:Workbook>")
    return "\n".join(out)


GNUMERIC_BOOKS = {
    "gnumeric-book.xls": ([
        ("Numbers", [(0, 0, "1", ""), (1, 0, "2.5", "0.00"), (2, 0, "-3", "#,##0"), (3, 0, "0.125", "0.0%"),
                     (4, 0, "40000", "d-mmm-yy"), (5, 0, "0.75", "h:mm"), (6, 0, "1234.5", "$#,##0.00"),
                     (7, 0, "1e+20", "0.00E+00"), (0, 1, "caf\u00e9", ""), (1, 1, "two words", ""),
                     (2, 1, "70000", ""), (3, 1, "-70000.5", "")]),
        ("Formulas", [(0, 0, "=Numbers!A1+Numbers!A2", ""), (1, 0, "=SUM(Numbers!A1:A4)*2", ""),
                      (2, 0, "=MID(Numbers!B2,2,3)", ""), (3, 0, "=IF(Numbers!A1>0,\"yes\",\"no\")", ""),
                      (4, 0, "=VLOOKUP(2,Numbers!A1:B4,2)", ""), (5, 0, "=ROUND(Numbers!A2,0)", ""),
                      (6, 0, "=CHOOSE(2,10,20,30)", ""), (7, 0, "=(B1+1)*(B2-1)", ""), (8, 0, "=-B1^2", ""),
                      (9, 0, "=LEFT(\"abc\")&RIGHT(\"abc\",2)", ""), (10, 0, "=FIND(\"b\",\"abc\")", ""),
                      (11, 0, "=PMT(0.05,12,1000)", ""), (12, 0, "=RATE(12,-100,1000)", ""),
                      (13, 0, "=AVERAGE(Numbers!A1:A3)+MIN(1,2)+MAX(3,4)+COUNT(Numbers!A1:A8)", ""),
                      (14, 0, "=INDEX(Numbers!A1:B4,2,1)", ""), (15, 0, "=MATCH(2,Numbers!A1:A4,0)", ""),
                      (16, 0, "=ABS(-2)+INT(2.5)+SQRT(16)+MOD(7,3)", ""), (17, 0, "=A1>=2", ""),
                      (18, 0, "=NOW()-TODAY()", ""), (19, 0, "=B3&\"x\"", ""), (20, 0, "=AND(TRUE,B1<5)", ""),
                      (21, 0, "=5%", ""), (0, 1, "3", ""), (1, 1, "4", ""), (2, 1, "text", "")]),
        ("Hidden later", [(0, 0, "=Formulas!B1*Numbers!A1", "")]),
    ], False),
    # Formulas the reader does not translate, each with a result of its
    # own kind: the cells keep those results.
    "gnumeric-kept.xls": ([
        ("Kept", [(0, 0, "1", ""), (1, 0, "41", ""), (2, 0, "word", ""), (3, 0, "2.5", "yyyy-mm-dd"),
                  (0, 1, '=TEXT(A1,"yyyy-mm-dd")', ""), (1, 1, "=T(A3)", ""), (2, 1, "=Total", ""),
                  (3, 1, "=SUM(Pair)", ""), (4, 1, "=A1:A2*2", "", (2, 1)), (6, 1, "=ISLOGICAL(A1)", ""),
                  (7, 1, "=ISLOGICAL(A3&\"\")=FALSE", ""), (8, 1, "=1/0+FACT(3)", ""),
                  (9, 1, "=NA()+FACT(3)", ""), (10, 1, '=TEXT(A2,"0.0")&"x"', ""), (11, 1, "=FACT(3)", ""),
                  (12, 1, "=FACT(3)*A4", "yyyy-mm-dd"), (13, 1, "=Total*2", "")]),
    ], False, (("Pair", "Kept!$A$1:$A$2"), ("Total", "Kept!$A$1+Kept!$A$2"))),
    "gnumeric-kept-1904.xls": ([
        ("Kept", [(0, 0, "1000", "yyyy-mm-dd"), (0, 1, "=FACT(1)*A1", "yyyy-mm-dd"), (1, 1, "=FACT(1)*A1", "")]),
    ], True),
    "gnumeric-1904.xls": ([
        ("Dates", [(0, 0, "1000", "yyyy-mm-dd"), (1, 0, "20000.5", "d-mmm-yy h:mm"), (2, 0, "0.5", "h:mm:ss"),
                   (3, 0, "35000", "mmm-yy"), (4, 0, "12.5", "")]),
    ], True),
}


def write_gnumeric_books(work):
    paths = []
    if not shutil.which("ssconvert"):
        return paths
    for name, book in GNUMERIC_BOOKS.items():
        source = os.path.join(work, name + ".gnumeric")
        with open(source, "w", encoding="utf-8") as f:
            f.write(gnumeric_book(*book))
        path = os.path.join(work, name)
        subprocess.run(["ssconvert", "-T", "Gnumeric_Excel:excel_biff7", source, path], capture_output=True)
        if os.path.exists(path):
            paths.append(path)
    return paths


def workbooks(work, samples, corpus):
    subprocess.run([samples, work], check=True)
    real = sorted(os.path.join(corpus, "xls-biff5", n) for n in os.listdir(os.path.join(corpus, "xls-biff5")))
    built = [os.path.join(work, n) for n in ("values.xls", "dates1904.xls", "formulas.xls")]
    return real + built + write_gnumeric_books(work)


# --- xlrd: cells -----------------------------------------------------------

def first_section(fmt):
    out, i, depth = "", 0, 0
    while i < len(fmt):
        ch = fmt[i]
        if ch == '"':
            j = fmt.find('"', i + 1)
            out += "$" if "$" in fmt[i:j if j >= 0 else len(fmt)] else ""
            i = j + 1 if j >= 0 else len(fmt)
            continue
        if ch in "\\_*":
            i += 2
            continue
        if ch == "[":
            j = fmt.find("]", i)
            inside = fmt[i + 1:j if j >= 0 else len(fmt)]
            out += "$" if "$" in inside else ""
            i = j + 1 if j >= 0 else len(fmt)
            continue
        if ch == ";":
            break
        out += ch
        i += 1
    return out


def expected_format(fmt, is_date):
    """FormatCode class and decimals a number format shows: (class, decimals
    or None where any will do)."""
    s = first_section(fmt)
    if is_date:
        return "date", None
    if s.strip() == "@":  # the text itself, with literal text around it at most
        return 21, None
    if "general" in s.lower() or s.strip() in ("", "# ?/?", "# ??/??"):
        return 17, None
    places = None
    if "." in s:
        places = len(re.match(r"[0#?]*", s[s.index(".") + 1:]).group(0))
    elif re.search(r"[0#]", s):
        places = 0
    if "$" in s:
        return 3, places
    if "," in s:
        return 5, places
    if re.search(r"[Ee][+-]", s):
        return 2, places
    if "%" in s:
        return 4, places
    return 1, places


def check_xlrd(kvcells, path, problems, module="exl5.so"):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    sheets = book.sheets()
    offsets = stacked_offsets([(s._dimnrows, s.nrows, book._sheet_visibility[i] == 0)
                               for i, s in enumerate(sheets)])
    ours = our_cells(kvcells, path, module)
    name = os.path.basename(path)
    seen = set()
    for sheet, offset in zip(sheets, offsets):
        if offset is None:
            continue
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                key = (offset + r, c)
                seen.add(key)
                where = "%s %s!R%dC%d" % (name, sheet.name, r + 1, c + 1)
                mine = ours.get(key)
                if mine is None:
                    problems.append("%s: xlrd has %r, we have nothing" % (where, cell))
                    continue
                fmt = book.format_map[book.xf_list[cell.xf_index].format_key]
                compare_cell(where, cell, mine, fmt, book.datemode, problems)
    for key in sorted(set(ours) - seen):
        problems.append("%s: we have %s at %s, xlrd nothing" % (name, ours[key], key))
    return len(seen)


def compare_cell(where, cell, mine, fmt, datemode, problems):
    import xlrd
    kind = mine["kind"]
    failed = mine["formula"] == [32, 3] and kind == "formula"
    # A formula the reader does not translate keeps its cached result as a
    # plain value: a logical value or an error as a number.
    kinds = {xlrd.XL_CELL_TEXT: ("label", "formula-text"), xlrd.XL_CELL_NUMBER: ("number", "integer", "formula"),
             xlrd.XL_CELL_DATE: ("number", "integer", "formula"), xlrd.XL_CELL_BOOLEAN: ("formula", "number"),
             xlrd.XL_CELL_ERROR: ("formula", "number"), xlrd.XL_CELL_BLANK: ("blank",)}
    if kind not in kinds[cell.ctype]:
        problems.append("%s: xlrd %s %r, we %s" % (where, xlrd.sheet.ctype_text[cell.ctype], cell.value, kind))
        return
    if cell.ctype == xlrd.XL_CELL_TEXT:
        if mine["text"] != cell.value.encode("cp1252", "replace"):
            problems.append("%s: text %r, we %r" % (where, cell.value, mine["text"]))
    elif cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE, xlrd.XL_CELL_BOOLEAN) and not failed:
        want = float(cell.value)
        if datemode == 1 and mine["format"] in DATE_TIME_FORMATS and kind != "formula":
            want += DAYS_1904
        if not math.isclose(mine["value"], want, rel_tol=1e-12, abs_tol=1e-12):
            problems.append("%s: value %r, we %r" % (where, want, mine["value"]))
    elif cell.ctype == xlrd.XL_CELL_ERROR and not failed:
        if mine["value"] != (-math.inf if cell.value == 0x2A else math.inf):
            problems.append("%s: error %#x, we %r" % (where, cell.value, mine["value"]))
    if cell.ctype != xlrd.XL_CELL_BLANK:
        compare_format(where, fmt, mine, problems)


def compare_format(where, fmt, mine, problems):
    import xlrd
    is_date = fmt.type == xlrd.formatting.FDT
    if mine["custom"] and mine["custom"] != fmt.format_str.encode("cp1252")[:63]:
        problems.append("%s: format %r, we %r" % (where, fmt.format_str, mine["custom"]))
    want, places = expected_format(fmt.format_str, is_date)
    got = mine["format"]
    if want == "date":
        if got not in DATE_TIME_FORMATS:
            problems.append("%s: format %r is a date, we %d" % (where, fmt.format_str, got))
    elif got != want or (places is not None and mine["decimals"] != places):
        problems.append("%s: format %r is %s.%s, we %d.%d" % (where, fmt.format_str, want, places, got,
                                                             mine["decimals"]))


# --- gnumeric: formulas ----------------------------------------------------

# Excel's functions as the reader names them: opcode, and how the
# arguments go (None: as they stand).
OPCODES = {"SUM": 80, "AVERAGE": 81, "COUNT": 82, "MIN": 83, "MAX": 84, "ROUND": 63, "ABS": 33, "INT": 127,
           "SQRT": 35, "MOD": 47, "NOW": 55, "PI": 38, "LEN": 70, "UPPER": 102, "LOWER": 103, "AND": 134,
           "OR": 135, "NOT": 136, "STDEV": 123, "VAR": 124, "MEDIAN": 142, "MID": 73, "VLOOKUP": 85,
           "HLOOKUP": 90, "IF": 59, "PMT": 128, "PV": 129, "FV": 130, "NPER": 131, "RATE": 132, "CHOOSE": 48,
           "IRR": 89, "FIND": 76, "LEFT": 104, "RIGHT": 105, "INDEX": 98, "MATCH": 138, "INDIRECT": 115,
           "TRUE": 52, "FALSE": 51, "NA": 31, "DSUM": 91, "CHAR": 74, "TODAY": None, "PI": 38, "SIN": 39, "COS": 40,
           "TAN": 41, "ATAN2": 42, "ATAN": 43, "ASIN": 44, "ACOS": 45, "EXP": 46, "LN": 37, "LOG10": 36, "ISNA": 49,
           "ISERR": 50, "RAND": 53, "DATE": 54, "DAY": 60, "MONTH": 61, "YEAR": 62, "TIME": 64, "HOUR": 65,
           "MINUTE": 66, "SECOND": 67, "ISTEXT": 69, "VALUE": 71, "CODE": 75, "DATEVALUE": 77, "TIMEVALUE": 78,
           "COUNTA": 82, "VARP": 87, "STDEVP": 88, "DAVERAGE": 92, "DCOUNT": 93, "DCOUNTA": 93, "DMIN": 94,
           "DMAX": 95, "DVAR": 96, "DVARP": 96, "DSTDEV": 97, "DSTDEVP": 97, "COLUMNS": 99, "ROWS": 100,
           "REPT": 101, "PROPER": 107, "TRIM": 109, "CLEAN": 110, "N": 112, "EXACT": 113, "SLN": 119, "SYD": 120,
           "DDB": 121, "SIGN": 122, "NPV": 125, "ISBLANK": 126, "MIRR": 133, "LOOKUP": 137, "ADDRESS": 141,
           "REPLACE": 106}
COUNTED = {48, 80, 81, 82, 83, 84, 87, 88, 114, 123, 124, 125, 134, 135, 142}
ARITY = {31: 0, 32: 0, 33: 1, 34: 1, 35: 1, 36: 1, 37: 1, 38: 0, 39: 1, 40: 1, 41: 1, 42: 2, 43: 1, 44: 1, 45: 1,
         46: 1, 47: 2, 49: 1, 50: 1, 51: 0, 52: 0, 53: 0, 54: 3, 55: 0, 56: 3, 57: 3, 58: 3, 59: 3, 60: 1, 61: 1,
         62: 1, 63: 2, 64: 3, 65: 1, 66: 1, 67: 1, 68: 1, 69: 1, 70: 1, 71: 1, 72: 2, 73: 3, 74: 1, 75: 1, 76: 3,
         77: 1, 78: 1, 79: 1, 85: 3, 86: 2, 89: 2, 90: 3, 91: 3, 92: 3, 93: 3, 94: 3, 95: 3, 96: 3, 97: 3, 98: 3,
         99: 1, 100: 1, 101: 2, 102: 1, 103: 1, 104: 2, 105: 2, 106: 4, 107: 1, 108: 2, 109: 1, 110: 1, 111: 1,
         112: 1, 113: 2, 115: 1, 116: 3, 117: 3, 118: 3, 119: 3, 120: 4, 121: 4, 122: 1, 126: 1, 127: 1, 128: 5,
         129: 5, 130: 5, 131: 5, 132: 6, 133: 3, 136: 1, 137: 3, 138: 3, 139: 1, 140: 1, 22: 1}
BINARY = {9: "+", 10: "-", 11: "*", 12: "/", 13: "^", 14: "=", 15: "<>", 16: "<=", 17: ">=", 18: "<", 19: ">",
          20: "#AND#", 21: "#OR#", 24: "&"}


def decompile(words, row, col):
    """Our formula words as a tree; references as (sheet-free) absolute
    cells with their relative flags."""
    stack, i = [], 0
    def ref(c, r):
        rc, rr = bool(c & 0x8000), bool(r & 0x8000)
        return ((c + col) & 255 if rc else c, (r + row) & 0x3FFF if rr else r, rc, rr)
    while i < len(words) and words[i] != 3:
        op = words[i]
        if op == 0:
            import struct
            stack.append(("n", struct.unpack("<d", struct.pack("<4H", *words[i + 1:i + 5]))[0]))
            i += 5
        elif op == 1:
            stack.append(("cell", ref(words[i + 1], words[i + 2])))
            i += 3
        elif op == 2:
            stack.append(("range", ref(words[i + 1], words[i + 2]), ref(words[i + 3], words[i + 4])))
            i += 5
        elif op == 4:
            i += 1
        elif op == 5:
            v = words[i + 1]
            stack.append(("n", float(v - 65536 if v >= 32768 else v)))
            i += 2
        elif op == 6:
            raw = b"".join(w.to_bytes(2, "little") for w in words[i + 1:])
            text = raw[:raw.index(b"\0")]
            stack.append(("s", text))
            i += 1 + len(text) // 2 + 1
        elif op == 8:
            stack.append(("neg", stack.pop()))
            i += 1
        elif op == 23:
            i += 1
        elif op in BINARY:
            b, a = stack.pop(), stack.pop()
            stack.append((BINARY[op], a, b))
            i += 1
        else:
            n = words[i + 1] if op in COUNTED else ARITY[op]
            args = stack[len(stack) - n:] if n else []
            del stack[len(stack) - n:]
            stack.append(("fn", op) + tuple(args))
            i += 2 if op in COUNTED else 1
    assert len(stack) == 1, stack
    return stack[0]


TOKEN = re.compile(r"\s*(?:(?P<num>\d+\.?\d*(?:[eE][+-]?\d+)?)|(?P<str>\"(?:[^\"]|\"\")*\")|"
                   r"(?P<ref>(?:(?:'[^']+'|[A-Za-z_][\w.]*)!)?\$?[A-Z]{1,2}\$?\d+(?::\$?[A-Z]{1,2}\$?\d+)?)|"
                   r"(?P<name>[A-Za-z_][\w.]*)|(?P<op><>|<=|>=|[-+*/^&=<>%(),]))")


class Parser:
    """gnumeric's formula text as a tree in Excel's terms."""
    # gnumeric prints by these levels, the lowest first: a unary minus binds
    # less than "^" ("(-1)^2"), more than "*".
    LEVELS = [("=", "<>", "<", ">", "<=", ">="), ("&",), ("+", "-"), ("*", "/")]

    def __init__(self, text, resolve, names, excel=False):
        self.tokens = [m for m in TOKEN.finditer(text) if m.group(0).strip()]
        self.at, self.resolve, self.names = 0, resolve, names
        # Excel's own texts: a unary minus binds more than "^" ("-1^2" is
        # (-1)^2).
        self.excel = excel

    def peek(self):
        return self.tokens[self.at].group(0).strip() if self.at < len(self.tokens) else None

    def take(self):
        t = self.tokens[self.at]
        self.at += 1
        return t

    def binary(self, level):
        if level == len(self.LEVELS):
            return self.unary()
        node = self.binary(level + 1)
        while self.peek() in self.LEVELS[level]:
            op = self.take().group(0).strip()
            node = (op, node, self.binary(level + 1))
        return node

    def signed(self):
        if self.peek() == "-":
            self.take()
            return ("neg", self.signed())
        if self.peek() == "+":
            self.take()
            return self.signed()
        return self.postfix()

    def unary(self):
        if self.excel:
            node = self.signed()
            while self.peek() == "^":
                self.take()
                node = ("^", node, self.signed())
            return node
        if self.peek() == "-":
            self.take()
            return ("neg", self.unary())
        if self.peek() == "+":
            self.take()
            return self.unary()
        node = self.postfix()
        while self.peek() == "^":
            self.take()
            node = ("^", node, self.exponent())
        return node

    def exponent(self):
        if self.peek() == "-":
            self.take()
            return ("neg", self.exponent())
        return self.postfix()

    def postfix(self):
        node = self.primary()
        while self.peek() == "%":
            self.take()
            node = ("/", node, ("n", 100.0))
        return node

    def primary(self):
        t = self.take()
        if t.group("num"):
            return ("n", float(t.group("num")))
        if t.group("str"):
            return ("s", t.group("str")[1:-1].replace('""', '"').encode("cp1252"))
        if t.group("ref"):
            return self.resolve(t.group("ref"))
        if t.group("name"):
            word = t.group("name")
            if self.peek() == "(":
                self.take()
                args = []
                while self.peek() != ")":
                    args.append(self.binary(0))
                    if self.peek() == ",":
                        self.take()
                self.take()
                return ("call", word.upper()) + tuple(args)
            if word.upper() in ("TRUE", "FALSE"):
                return ("call", word.upper())
            return self.names[word]
        if t.group(0).strip() == "(":
            node = self.binary(0)
            self.take()
            return node
        raise ValueError("unexpected %r" % t.group(0))


def from_one(node):
    """An argument counted from 1 counted from 0: a trailing +1 goes."""
    if node[0] == "+" and node[2] == ("n", 1.0):
        return node[1]
    return ("-", node, ("n", 1.0))


DATABASE_FUNCTIONS = ("DSUM", "DAVERAGE", "DCOUNT", "DCOUNTA", "DMIN", "DMAX", "DSTDEV", "DSTDEVP", "DVAR", "DVARP")


def translate(node, names=OPCODES):
    """Excel's tree as the reader translates it (names: the opcode of each
    function's name)."""
    kind = node[0]
    if kind in ("n", "s", "cell", "range"):
        return node
    if kind == "neg":
        return ("neg", translate(node[1], names))
    if kind != "call":
        return (kind, translate(node[1], names), translate(node[2], names))
    name, args = node[1], [translate(a, names) for a in node[2:]]
    zero, guess = ("n", 0.0), ("n", 0.1)
    if name == "MID" or name in DATABASE_FUNCTIONS:
        args[1] = from_one(args[1])
    elif name in ("VLOOKUP", "HLOOKUP"):
        args[2] = from_one(args[2])
    elif name == "IF" and len(args) == 2:
        args.append(("fn", 51))
    elif name == "TODAY":
        return ("fn", 34, ("fn", 55))
    elif name in ("PMT", "PV", "FV", "NPER", "RATE"):
        args += [zero] * (5 - len(args))
        if name == "RATE" and len(args) == 5:
            args.append(guess)
    elif name == "CHOOSE":
        args[0] = from_one(args[0])
    elif name == "IRR":
        args = [args[1] if len(args) > 1 else guess, args[0]]
    elif name == "FIND":
        args = args[:2] + [from_one(args[2]) if len(args) > 2 else zero]
        return ("+", ("fn", 76) + tuple(args), ("n", 1.0))
    elif name in ("LEFT", "RIGHT") and len(args) == 1:
        args.append(("n", 1.0))
    elif name == "INDEX":
        args = [args[0], from_one(args[2]), from_one(args[1])]
    elif name == "MATCH" and len(args) == 2:
        args.append(("n", 1.0))
    elif name == "CELL":
        return ("fn", 79 if len(args) == 1 else 108) + tuple(args)
    elif name == "REPLACE":
        args[1] = ("-", args[1], ("n", 1.0))
    return ("fn", names[name]) + tuple(args)


def folded(node):
    """A negated number as the negative number: gnumeric's text does not
    tell one from the other."""
    if node[0] == "neg" and node[1][0] == "n":
        return ("n", -node[1][1])
    return node


def same_tree(a, b):
    a, b = folded(a), folded(b)
    if a[0] == "n" and b[0] == "n":
        return math.isclose(a[1], b[1], rel_tol=1e-12)
    if a[0] != b[0] or len(a) != len(b):
        return False
    return all(same_tree(x, y) if isinstance(x, tuple) and x and isinstance(x[0], str) else x == y
               for x, y in zip(a[1:], b[1:]))


def relative_view(node, row, col):
    """References as offsets from the cell where relative."""
    def one(ref):
        c, r, rc, rr = ref
        return (c - col if rc else c, r - row if rr else r, rc, rr)
    if node[0] == "cell":
        return ("cell", one(node[1]))
    if node[0] == "range":
        return ("range", one(node[1]), one(node[2]))
    if node[0] in ("n", "s"):
        return node
    return (node[0],) + tuple(relative_view(x, row, col) if isinstance(x, tuple) else x for x in node[1:])


def check_gnumeric(kvcells, path, work, problems, module="exl5.so"):
    import xlrd  # the stacked rows are placed by the sheets' sizes, which xlrd gives
    out = os.path.join(work, "peer.gnumeric")
    subprocess.run(["ssconvert", "-T", "Gnumeric_XmlIO:sax", path, out], capture_output=True, check=True)
    with gzip.open(out) as f:
        root = ET.parse(f).getroot()
    book = xlrd.open_workbook(path)
    sheets = book.sheets()
    offsets = stacked_offsets([(s._dimnrows, s.nrows, book._sheet_visibility[i] == 0)
                               for i, s in enumerate(sheets)])
    place = {s.name: o for s, o in zip(sheets, offsets)}
    ours = our_cells(kvcells, path, module)
    name = os.path.basename(path)
    checked = 0
    global_names = {n.findtext(GNM + "name"): n.findtext(GNM + "value") for n in root.findall(GNM + "Names/" + GNM + "Name")}
    for sheet in root.iter(GNM + "Sheet"):
        title = sheet.findtext(GNM + "Name")
        # A worksheet file's one sheet has no name of its own: the readers
        # give it one each.
        offset = place.get(title, 0 if len(sheets) == 1 else None)
        if offset is None:
            continue

        def resolve(text, title=title):
            sheet_name, _, cells = text.rpartition("!")
            at = place[sheet_name.strip("'")] if sheet_name else offset
            corners = []
            for part in cells.split(":"):
                m = re.match(r"(\$?)([A-Z]+)(\$?)(\d+)", part)
                corners.append((column_index(m.group(2)), int(m.group(4)) - 1 + at, not m.group(1), not m.group(3)))
            return ("cell", corners[0]) if len(corners) == 1 else ("range", corners[0], corners[1])
        expressions = {}
        for cell in sheet.iter(GNM + "Cell"):
            text, expr = cell.text, cell.get("ExprID")
            r, c = int(cell.get("Row")), int(cell.get("Col"))
            if expr and text:
                expressions[expr] = (text, r, c)
            if expr and not text:
                text, r0, c0 = expressions[expr]
            else:
                r0, c0 = r, c
            if not text or not text.startswith("=") or cell.get("ValueType"):
                continue
            mine = ours.get((offset + r, c))
            where = "%s %s!R%dC%d %s" % (name, title, r + 1, c + 1, text)
            checked += 1
            # The error #VALUE! as a whole formula is the function ERR.
            if text.strip().upper() == "=#VALUE!":
                if mine is None or mine["formula"] != [32, 3]:
                    problems.append("%s: we have %s" % (where, mine))
                continue
            # A name stands for the reference it holds; one of any other
            # expression is not translated.
            names = {}
            for k, v in global_names.items():
                if v and "#" not in v:
                    tree = Parser(v, resolve, {}).binary(0)
                    if tree[0] in ("cell", "range"):
                        names[k] = tree
            try:
                want = None if cell.get("Rows") else relative_view(
                    translate(Parser(text[1:], resolve, names).binary(0)), offset + r0, c0)
            except KeyError:
                want = None
            if want is None:
                # An array formula, a function the reader does not translate
                # (TRUNC, which the writers make of INT) or such a name: the
                # cell keeps its cached result (xlrd judges its value).
                if mine is None or mine["formula"] or mine["kind"] not in ("number", "integer", "label"):
                    problems.append("%s: untranslated, we have %s" % (where, mine))
                continue
            if mine is None or mine["kind"] not in ("formula", "formula-text"):
                problems.append("%s: we have %s" % (where, mine))
                continue
            got = relative_view(decompile(mine["formula"], offset + r, c), offset + r, c)
            if not same_tree(want, got):
                problems.append("%s:\n  gnumeric %s\n  we       %s" % (where, want, got))
    return checked


def peer_main(name, books, module="exl5.so", more=None):
    """The command of a reader's peer script (usage: PEER KVCELLS
    EXL5_SAMPLES CORPUS_DIR): the workbooks books(kvcells, samples, corpus,
    work) gives, read through module, checked against the peer named:
    their cells against xlrd, their formulas against gnumeric. more(peer,
    kvcells, work, problems), when given, checks what else the reader
    must do."""
    peer, kvcells, samples, corpus = sys.argv[1:5]
    try:
        import xlrd  # noqa: F401  (both checks place the sheets with it)
    except ImportError:
        skip("python3-xlrd is not installed")
    if peer == "gnumeric" and not shutil.which("ssconvert"):
        skip("gnumeric (ssconvert) is not installed")

    def check(work):
        problems, counted = [], 0
        for path in books(kvcells, samples, corpus, work):
            if peer == "xlrd":
                counted += check_xlrd(kvcells, path, problems, module)
            else:
                counted += check_gnumeric(kvcells, path, work, problems, module)
        if more:
            more(peer, kvcells, work, problems)
        return problems, counted

    what = "cells" if peer == "xlrd" else "formulas"
    return run_check("%s_%s_" % (name, peer), check,
                     lambda problems, n: "%d problems in %d %s against %s" % (len(problems), n, what, peer))


def refuses_password(peer, kvcells, work, problems):
    """A workbook with a password is no workbook either reader opens."""
    if peer != "xlrd":
        return
    locked = subprocess.run([kvcells, "exl5.so", os.path.join(work, "password.xls")], capture_output=True)
    if locked.returncode == 0 or b"-45" not in locked.stderr:
        problems.append("password.xls: kvcells %d %s" % (locked.returncode, locked.stderr))


def main():
    return peer_main("exl5", lambda kvcells, samples, corpus, work: workbooks(work, samples, corpus),
                     more=refuses_password)


if __name__ == "__main__":
    sys.exit(main())
