#!/usr/bin/env python3
"""Workbooks EXL5 writes, judged by independent readers. Every real sheet
of corpus/ (Excel 5, Lotus WKS and WK1, Works, Quattro Pro when its
module is built, comma values made from the dBase files), the fixture
builders' workbooks and sheets (exl5_samples, peer_wk1's WK1 sheets,
lotus_logic's sheets of the Lotus family whose logic gives numbers) and
gnumeric's own workbooks go through their reader into the writer (kvcells
--to exl5.so, which prints the cells it hands over); then

  xlrd      reads every cell back: its place, type and value (dates in the
            workbook's own date system), and its number format;
  gnumeric  (ssconvert) the same, and every formula's text, which read as
            the reader reads Excel's formulas is the formula handed over;
  sheetjs   (npm xlsx) likewise;
  cfb       the compound file lists cleanly in olefile and gsf: its streams,
            their sizes, the embedded objects' storages;
  recalc    gnumeric (ssconvert --recalc) calculates the workbooks made of the
            Lotus family's sheets again, the real ones and lotus_logic's,
            whose formulas use logic as numbers: every cell keeps the value
            it had, the source's (gnumeric's own reading of a WK1 or WKS
            sheet, TRUE and FALSE as 1 and 0).

Each one also finds every sheet where the globals say it begins.

With a last argument exl4.so the same sources go into EXL4's Excel 4.0
worksheets instead (xlrd must report BIFF 4.0; no compound file).

usage: peer_writer.py xlrd|gnumeric|sheetjs|cfb|recalc KVCELLS EXL5_SAMPLES CORPUS_DIR [exl4.so]
Exit 77 (skipped) when the peer is not installed."""
import csv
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

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "lotus", "lotwk", "tests"))
import lotus_logic  # noqa: E402
import peer_excel as px  # noqa: E402
import peer_wk1 as pw  # noqa: E402
from peers import column_index, run_check, sheetjs as find_sheetjs, skip  # noqa: E402

GNM = "{http://www.gnumeric.org/v10.dtd}"
DAYS_1904 = 1462
DATES = set(range(18, 21)) | {25, 26} | set(range(30, 100))
TIMES = {23, 24, 27, 28}
LAST_ROW, LAST_COLUMN = 16383, 255
# Names of the functions the writer uses that the reader has no use for.
WRITER_NAMES = dict(px.OPCODES, TRUNC=34, ISNONTEXT=68, FIXED=72, T=111, ERR=32)
# Opcodes with no Excel equivalent: such a formula is written as #VALUE!.
UNTRANSLATED = {7, 25, 26, 27, 28, 29, 30, 114, 143, 255}


# --- the workbooks ----------------------------------------------------------

def kvcells_run(kvcells, args, what):
    run = subprocess.run([kvcells] + args, capture_output=True)
    if run.returncode != 0:
        sys.exit("kvcells failed on %s: %s" % (what, run.stderr.decode("latin-1")))
    return run.stdout.decode("latin-1")


def csv_of_dbf(kvcells, path, work):
    out = os.path.join(work, os.path.basename(path) + ".csv")
    kvcells_run(kvcells, ["xdbf.so", path, "--database", "--to", "dlmdb.so", out], path)
    return out


def sources(kvcells, samples, corpus, work):
    """(reader module, source path, the writer's option) of every workbook
    to write."""
    bin_dir = os.path.dirname(os.path.abspath(kvcells))
    out = []

    def listed(d):
        # Copies: a conversion holds its source for itself, and the other
        # tests read the corpus at the same time.
        os.makedirs(os.path.join(work, d))
        for n in sorted(os.listdir(os.path.join(corpus, d))):
            shutil.copyfile(os.path.join(corpus, d, n), os.path.join(work, d, n))
            yield os.path.join(work, d, n)
    out += [("exl5.so", p, 0) for p in listed("xls-biff5")]
    for d in ("wk1", "wks", "works-wks"):
        out += [("lotwk.so", p, 0) for p in listed(d)]
    if os.path.exists(os.path.join(bin_dir, "qpro.so")):
        out += [("qpro.so", p, 0) for p in listed("wq1")]
    out += [("dlmss.so", csv_of_dbf(kvcells, p, work), 0) for p in listed("dbf") if p.endswith(".dbf")]
    subprocess.run([samples, work], check=True)
    out += [("exl5.so", os.path.join(work, n), 0)
            for n in ("values.xls", "dates1904.xls", "formulas.xls", "sheetwide.xls", "objects.xls")]
    for name, build in pw.FIXTURES.items():
        path = os.path.join(work, name)
        with open(path, "wb") as f:
            f.write(build())
        out.append(("lotwk.so", path, 0))
    out += [("exl5.so", p, 0) for p in px.write_gnumeric_books(work)]
    out += [(m, p, 0) for m, p in lotus_logic.write_sheets(work) if os.path.exists(os.path.join(bin_dir, m))]
    # Into a workbook of the 1904 date system.
    out += [("exl5.so", os.path.join(work, "dates1904.xls"), 1), ("lotwk.so", os.path.join(work, "values.wk1"), 1)]
    return out


def write(kvcells, module, source, option, work, n, target="exl5.so"):
    """Writes the workbook; the cells the writer was handed and its path."""
    out = os.path.join(work, "written%d.xls" % n)
    args = [module, source, "--to", target, out] + (["--option", str(option)] if option else [])
    # An embedded object lies over cells, which keep their places.
    lines = kvcells_run(kvcells, args, source).splitlines()
    return px.parse_cells("\n".join(l for l in lines if not re.match(r"[A-Z]+\d+ object ", l))), out


# --- the compound file ------------------------------------------------------

def book_records(path):
    import olefile
    with olefile.OleFileIO(path) as ole:
        data = ole.openstream("Book").read()
    at, out = 0, []
    while at + 4 <= len(data):
        number, length = struct.unpack_from("<HH", data, at)
        out.append((at, number, data[at + 4:at + 4 + length]))
        at += 4 + length
    return out


def check_sheet_places(path, problems):
    """Every BOUNDSHEET's offset is a worksheet's BOF."""
    records = book_records(path)
    bofs = {at: body for at, number, body in records if number == 0x0809}
    places = [struct.unpack_from("<I", body)[0] for at, number, body in records if number == 0x0085]
    if len(places) != 16:
        problems.append("%s: %d sheets listed" % (path, len(places)))
    for i, place in enumerate(places):
        if place not in bofs or struct.unpack_from("<H", bofs[place], 2)[0] != 0x0010:
            problems.append("%s: sheet %d listed at %d, no worksheet BOF there" % (path, i + 1, place))


def check_compound_file(path, problems):
    import olefile
    with olefile.OleFileIO(path) as ole:
        listed = {"/".join(e): ole.get_size("/".join(e)) for e in ole.listdir(streams=True, storages=False)}
        storages = ["/".join(e) for e in ole.listdir(streams=False, storages=True)]
    for name, size in (("Book", None), ("\x01CompObj", 94), ("\x05SummaryInformation", 0)):
        if name not in listed or (size is not None and listed[name] != size):
            problems.append("%s: olefile lists %r as %r" % (path, name, listed.get(name)))
    extra = [n for n in listed if n not in ("Book", "\x01CompObj", "\x05SummaryInformation") and
             not n.startswith("MBD")]
    if extra or any(not s.startswith("MBD") for s in storages):
        problems.append("%s: olefile lists more: %s %s" % (path, extra, storages))
    run = subprocess.run(["gsf", "list", path], capture_output=True, text=True, errors="replace")
    if run.returncode != 0 or run.stderr.strip():
        problems.append("%s: gsf list: %d %s" % (path, run.returncode, run.stderr.strip()))
        return len(listed)
    sizes = {}
    for line in run.stdout.splitlines():
        m = re.match(r"f\s+(\d+)\s+(.*)$", line.strip())
        if m:
            sizes[m.group(2)] = int(m.group(1))
    for name, size in listed.items():
        shown = name
        if sizes.get(shown) != size:
            problems.append("%s: gsf lists %r as %r, olefile %d" % (path, shown, sizes.get(shown), size))
    return len(listed)


# --- the peers' cells -------------------------------------------------------
# Each peer's view: (row, column) -> {"type": number|text|bool|error|blank,
# "value", "format" (its number format text), "formula" (its text or None)}.

def xlrd_cells(path, biff_version=None, problems=None):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    if biff_version and book.biff_version != biff_version:
        problems.append("%s: xlrd reports BIFF %d" % (path, book.biff_version))
    sheet = book.sheet_by_index(0)
    types = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_DATE: "number",
             xlrd.XL_CELL_BOOLEAN: "bool", xlrd.XL_CELL_ERROR: "error", xlrd.XL_CELL_BLANK: "blank"}
    cells = {}
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            fmt = book.format_map[book.xf_list[cell.xf_index].format_key]
            cells[(r, c)] = {"type": types[cell.ctype], "value": cell.value, "format": fmt.format_str,
                             "formula": None}
    return cells, book.datemode


def gnumeric_cells(path, work):
    out = os.path.join(work, "peer.gnumeric")
    env = dict(os.environ, HOME=work)
    subprocess.run(["ssconvert", "-T", "Gnumeric_XmlIO:sax", path, out], env=env, capture_output=True, check=True)
    with gzip.open(out) as f:
        root = ET.parse(f).getroot()
    sheet = next(root.iter(GNM + "Sheet"))
    regions = []
    for region in sheet.iter(GNM + "StyleRegion"):
        style = region.find(GNM + "Style")
        bounds = tuple(int(region.get(k)) for k in ("startRow", "startCol", "endRow", "endCol"))
        regions.append((bounds, style.get("Format") if style is not None else "General"))

    def format_of(r, c):
        for (r0, c0, r1, c1), fmt in regions:
            if r0 <= r <= r1 and c0 <= c <= c1:
                return fmt
        return "General"
    csv_out = os.path.join(work, "peer.csv")
    subprocess.run(["ssconvert", "-T", "Gnumeric_stf:stf_csv", path, csv_out], env=env, capture_output=True,
                   check=True)
    with open(csv_out, encoding="utf-8", newline="") as f:
        shown = list(csv.reader(f))
    cells, shared = {}, {}
    for cell in sheet.iter(GNM + "Cell"):
        r, c = int(cell.get("Row")), int(cell.get("Col"))
        text, expr, kind = cell.text or "", cell.get("ExprID"), cell.get("ValueType")
        # A formula gnumeric shares between cells is given once, for the
        # first of them.
        if expr and text:
            shared[expr] = (text, (r, c))
        formula, origin = shared.get(expr, (None, None)) if expr else (text if text.startswith("=") else None, (r, c))
        value = shown[r][c] if r < len(shown) and c < len(shown[r]) else ""
        if formula is None:
            types = {"40": "number", "30": "number", "60": "text", "20": "bool", "50": "error", "10": "blank"}
            kind = types.get(kind, "text")
            value = {"number": lambda: float(text), "bool": lambda: text.upper() == "TRUE"}.get(kind, lambda: text)()
        else:
            kind, value = value_of_shown(value)
        cells[(r, c)] = {"type": kind, "value": value, "format": format_of(r, c),
                         "formula": formula[1:] if formula else None, "origin": origin}
    return cells


def value_of_shown(text):
    if text in ("TRUE", "FALSE"):
        return "bool", text == "TRUE"
    if text.startswith("#"):
        return "error", text
    try:
        return "number", float(text)
    except ValueError:
        return "text", text


SHEETJS_SCRIPT = r"""
const X = require('xlsx');
const wb = X.readFile(process.argv[1], {cellFormula: true, cellNF: true});
const ws = wb.Sheets[wb.SheetNames[0]];
const out = [];
for (const k of Object.keys(ws)) {
  if (k[0] === '!') continue;
  const a = X.utils.decode_cell(k), c = ws[k];
  out.push([a.r, a.c, c.t, c.v === undefined ? null : c.v, c.z || 'General', c.f || null]);
}
process.stdout.write(JSON.stringify(out));
"""


def sheetjs_cells(path):
    node, env = find_sheetjs()
    run = subprocess.run([node, "-e", SHEETJS_SCRIPT, path], capture_output=True, text=True, env=env, check=True)
    types = {"n": "number", "s": "text", "b": "bool", "e": "error", "z": "blank", "d": "number"}
    return {(r, c): {"type": types.get(t, t), "value": v, "format": z, "formula": f}
            for r, c, t, v, z, f in json.loads(run.stdout)}


# --- what the peer should have seen -----------------------------------------

def written_value(cell, date1904):
    """The number the writer stores for the value handed over."""
    v = cell["value"] if cell["kind"] != "integer" else float(cell["value"])
    if date1904 and cell["kind"] in ("number", "integer"):
        if cell["format"] in DATES or (cell["format"] in TIMES and v >= DAYS_1904):
            v -= DAYS_1904
    return v


def is_date_format(fmt):
    s = re.sub(r'"[^"]*"|\[[^\]]*\]|\\.', "", px.first_section(fmt) if fmt else "")
    return bool(re.search(r"[ymdhs]", s, re.I)) and "general" not in s.lower()


def format_expected(cell):
    """The class and places of the number format the writer gives the cell
    (as px.expected_format names them)."""
    if cell["custom"]:
        text = cell["custom"].decode("cp1252")
        return ("date", None) if is_date_format(text) else px.expected_format(text, False)
    f, d = cell["format"], cell["decimals"]
    if f in DATES or f in TIMES:
        return "date", None
    places = {1: d if d == 0 or d > 2 else 2, 2: 2 if d <= 2 else d, 3: d, 4: d if d == 0 or d > 2 else 2,
              5: d if d == 0 or d > 2 else 2}
    if f in places:
        return f, places[f]
    return 17, None


def compare_format(where, cell, theirs, problems):
    want = format_expected(cell)
    fmt = theirs["format"] or "General"
    got = ("date", None) if is_date_format(fmt) else px.expected_format(fmt, False)
    if want[0] == "date":
        ok = got[0] == "date"
    else:
        ok = got[0] == want[0] and (want[1] is None or got[1] is None or got[1] == want[1])
    if not ok:
        problems.append("%s: format %r is %s, we wrote %s (from %d.%d %r)" % (where, fmt, got, want, cell["format"],
                                                                          cell["decimals"], cell["custom"]))


def compare_value(peer, where, cell, theirs, date1904, problems, lotus=False):
    kind, t = cell["kind"], theirs["type"]
    if kind in ("label", "formula-text"):
        want = cell["text"].decode("cp1252")
        if peer == "gnumeric":
            want = want.replace("\r\n", "\n")  # its line ends
        if t != "text" or theirs["value"] != want:
            problems.append("%s: text %r, they %s %r" % (where, want, t, theirs["value"]))
        return
    if kind == "blank":
        if t != "blank":
            problems.append("%s: blank, they %s %r" % (where, t, theirs["value"]))
        return
    v = written_value(cell, date1904)
    words = cell["formula"]
    # Excel's TRUE and FALSE are logical values; 1-2-3's, numbers.
    if kind == "formula" and words[:2] in ([52, 3], [51, 3]) and not lotus:
        want = ("bool", words[0] == 52)
    elif math.isinf(v) or math.isnan(v):
        want = ("error", None)
    else:
        want = ("number", v)
    if t != want[0]:
        problems.append("%s: %s %r, they %s %r" % (where, want[0], want[1], t, theirs["value"]))
    elif t == "number" and not math.isclose(float(theirs["value"]), v, rel_tol=1e-12, abs_tol=1e-12):
        problems.append("%s: value %r, they %r" % (where, v, theirs["value"]))
    elif t == "bool" and bool(theirs["value"]) != want[1]:
        problems.append("%s: %r, they %r" % (where, want[1], theirs["value"]))


# --- formulas ---------------------------------------------------------------

def neg(node):
    return node[1] if node[0] == "neg" else ("neg", node)


def n(v):
    return ("n", float(v))


# What gives a logical value in Excel: the comparisons, #AND#, #OR#, and
# NOT, TRUE, FALSE, ISNA, ISERR, ISNUMBER, ISSTRING, EXACT, ISBLANK and the
# list AND and OR.
LOGICAL_OPERATORS = {"=", "<>", "<=", ">=", "<", ">", "#AND#", "#OR#"}
LOGICAL_FUNCTIONS = {22, 49, 50, 51, 52, 68, 69, 113, 126, 134, 135, 136}
COMPARISONS = {"=", "<>", "<=", ">=", "<", ">"}


def is_logical(node):
    return node[0] in LOGICAL_OPERATORS or (node[0] == "fn" and node[1] in LOGICAL_FUNCTIONS)


def as_numbers(node, top=True):
    """A tree of Lotus logic as the writer gives it to Excel: N() round a
    logical value that is used as a number or is the cell's value; none in
    arithmetic, in an IF's condition, in AND's, OR's and NOT's arguments."""
    kind = node[0]
    if kind in ("n", "s", "cell", "range"):
        return node

    def wrapped(x, wants_number):
        x = as_numbers(x, False)
        return ("fn", 112, x) if wants_number and is_logical(x) else x
    if kind == "neg":
        out = ("neg", wrapped(node[1], False))
    elif kind != "fn":
        wants = kind in COMPARISONS
        out = (kind, wrapped(node[1], wants), wrapped(node[2], wants))
    else:
        op, args = node[1], node[2:]
        first = len(args) if op in (22, 134, 135, 136) else 1 if op == 59 else 0
        out = ("fn", op) + tuple(wrapped(a, k >= first) for k, a in enumerate(args))
    return ("fn", 112, out) if top and is_logical(out) else out


def as_read(node, parent=None):
    """Our formula's tree as reading the written formula back gives it:
    each rewrite of the writer followed by the reader's."""
    kind = node[0]
    if kind in ("n", "s", "cell", "range"):
        return node
    if kind == "neg":
        return neg(as_read(node[1]))
    if kind in ("#AND#", "#OR#"):
        # a b c #AND# #AND#: one AND of three.
        args, right = [as_read(node[1])], node[2]
        while right[0] == kind:
            args.append(as_read(right[1]))
            right = right[2]
        args.append(as_read(right))
        return ("fn", 134 if kind == "#AND#" else 135) + tuple(args)
    if kind != "fn":
        if kind == "+" and node[2] == n(1) and node[1][0] == "fn" and node[1][1] == 76:
            return ("+", as_read(node[1], node), n(1))
        return (kind, as_read(node[1]), as_read(node[2]))
    op, args = node[1], [as_read(a) for a in node[2:]]
    if op in (56, 57, 58):
        a, b, c = args
        return ("fn", {56: 128, 57: 129, 58: 130}[op], b, c, neg(a), n(0), n(0))
    if op == 116:
        a, b, c = args
        return ("fn", 132, c, n(0), neg(b), a, n(0), n(0.1))
    if op == 117:
        a, b, c = args
        return ("fn", 131, b, neg(a), n(0), c, n(0))
    if op == 118:
        a, b, c = args
        return ("fn", 131, a, n(0), neg(c), b, n(0))
    if op == 139:
        return ("/", ("*", args[0], ("fn", 38)), n(180))
    if op == 140:
        return ("/", ("*", args[0], n(180)), ("fn", 38))
    if op == 86:
        return ("fn", 125) + tuple(args)
    if op == 22:
        return ("fn", 136) + tuple(args)
    if 91 <= op <= 97 and args[1][0] in ("s", "cell"):
        args[1] = ("-", args[1], n(1))  # a field by name or cell stays, and reads as an offset
    if op == 76 and not (parent and parent[0] == "+"):
        return ("-", ("+", ("fn", 76) + tuple(args), n(1)), n(1))
    return ("fn", op) + tuple(args)


def folded(node):
    """(x + 1) - 1 as x."""
    if not isinstance(node, tuple) or not node or not isinstance(node[0], str):
        return node
    node = (node[0],) + tuple(folded(x) for x in node[1:])
    if node[0] == "-" and node[2] == n(1) and node[1][0] == "+" and node[1][2] == n(1):
        return node[1][1]
    return node


def their_tree(text, excel):
    """A peer's formula text as the reader would translate it."""
    text = text.replace("#VALUE!", "ERR()").replace("#N/A", "NA()")

    def resolve(ref):
        corners = []
        for part in ref.split("!")[-1].split(":"):
            m = re.match(r"(\$?)([A-Z]+)(\$?)(\d+)", part)
            corners.append((column_index(m.group(2)), int(m.group(4)) - 1, not m.group(1), not m.group(3)))
        return ("cell", corners[0]) if len(corners) == 1 else ("range", corners[0], corners[1])
    return px.translate(px.Parser(text, resolve, {}, excel).binary(0), WRITER_NAMES)


def compare_formula(peer, where, cell, theirs, here, problems, counts, lotus=False):
    words = cell["formula"]
    text = theirs["formula"]
    if text is None:
        problems.append("%s: formula %s, they have none (%r)" % (where, words, theirs))
        return
    if text.strip().upper() == "#VALUE!" and words[:2] != [32, 3]:
        if any(w in UNTRANSLATED for w in words) or len(words) >= 2048:
            counts["untranslated"] += 1
        else:
            problems.append("%s: formula %s written as #VALUE!" % (where, words))
        return
    try:
        tree = px.decompile(words, *here)
        ours = px.relative_view(folded(as_read(as_numbers(tree) if lotus else tree)), *here)
        origin = theirs.get("origin") or here
        got = px.relative_view(folded(their_tree(text, peer == "sheetjs")), *origin)
    except (KeyError, IndexError, ValueError, AssertionError) as e:
        problems.append("%s: formula %s / %r: %r" % (where, words, text, e))
        return
    counts["formulas"] += 1
    if not px.same_tree(ours, got):
        problems.append("%s: formula %r\n  theirs %s\n  ours   %s" % (where, text, got, ours))


# --- recalculation ----------------------------------------------------------

# The Lotus family's real sheets by folder, with the module that reads them.
LOTUS_FOLDERS = (("wk1", "lotwk.so"), ("wks", "lotwk.so"), ("works-wks", "lotwk.so"), ("wk3", "lotw3.so"),
                 ("wq1", "qpro.so"))


def recalc_sources(kvcells, corpus, work):
    """(module, path) of each Lotus-family sheet whose cached values are its
    program's: the corpus's and lotus_logic's; those of a module not built
    are left out."""
    bin_dir = os.path.dirname(os.path.abspath(kvcells))
    out = []
    for d, module in LOTUS_FOLDERS:
        os.makedirs(os.path.join(work, d), exist_ok=True)
        for name in sorted(os.listdir(os.path.join(corpus, d))):
            copy = os.path.join(work, d, name)
            shutil.copyfile(os.path.join(corpus, d, name), copy)
            out.append((module, copy))
    out += lotus_logic.write_sheets(os.path.join(work, "logic"))
    return [(m, p) for m, p in out if os.path.exists(os.path.join(bin_dir, m))]


def gnumeric_values(path, work, recalc=False, logic_as_numbers=False):
    """The values gnumeric shows of the first sheet, (row, column) -> a
    number or a text (TRUE and FALSE as 1 and 0 when asked); empty cells
    left out."""
    out = os.path.join(work, "values.csv")
    args = ["ssconvert"] + (["--recalc"] if recalc else []) + ["-T", "Gnumeric_stf:stf_csv", path, out]
    subprocess.run(args, env=dict(os.environ, HOME=work), capture_output=True, check=True)
    with open(out, encoding="utf-8", errors="replace", newline="") as f:
        rows = list(csv.reader(f))
    values = {}
    for r, row in enumerate(rows):
        for c, text in enumerate(row):
            if text == "":
                continue
            kind, value = value_of_shown(text)
            if kind == "bool":
                value = float(value) if logic_as_numbers else text
            values[(r, c)] = value
    return values


def same_shown(a, b):
    if isinstance(a, float) and isinstance(b, float):
        return math.isclose(a, b, rel_tol=1e-12, abs_tol=1e-12)
    return a == b


def check_recalc(kvcells, corpus, work, target, problems, counts):
    """Each sheet into the target's workbook: what gnumeric shows of it
    calculated again is what it shows of it as written, and, for a sheet
    gnumeric reads itself, what it shows of the source. A logical value
    shown where the source has a number is no equal of it."""
    for i, (module, source) in enumerate(recalc_sources(kvcells, corpus, work)):
        cells, path = write(kvcells, module, source, 0, work, i, target)
        name = "%s (%s into %s)" % (os.path.basename(source), module, target)
        counts["books"] += 1
        written, again = gnumeric_values(path, work), gnumeric_values(path, work, recalc=True)
        # 1-2-3's own logical values are the numbers 1 and 0.
        theirs = gnumeric_values(source, work, logic_as_numbers=True) if module == "lotwk.so" else {}
        for key in sorted(set(written) | set(again)):
            cell = cells.get(key)
            if cell and volatile(cell["formula"]):
                continue
            counts["cells"] += 1
            if cell and cell["kind"] == "formula":
                counts["formulas"] += 1
            where = "%s R%dC%d" % (name, key[0] + 1, key[1] + 1)
            if not same_shown(written.get(key), again.get(key)):
                problems.append("%s: written %r, calculated again %r (%s)" % (where, written.get(key),
                                                                            again.get(key), cell))
                continue
            # The source's number: gnumeric's reading of it, else the cached
            # value its reader handed over (its own peers judge that one).
            source_value = theirs.get(key)
            if source_value is None and cell and cell["kind"] in ("number", "integer", "formula"):
                source_value = cell["value"]
            shown = again.get(key)
            if not isinstance(source_value, float) or math.isinf(source_value):
                continue
            if (isinstance(shown, float) or shown in ("TRUE", "FALSE")) and not same_shown(source_value, shown):
                problems.append("%s: the source %r, calculated again %r (%s)" % (where, source_value, shown, cell))


# --- the checks -------------------------------------------------------------

def volatile(words):
    return any(w in (53, 55) for w in words)  # RAND, NOW


def compare_book(peer, cells, theirs, date1904, name, problems, counts, formats=True, lotus=False):
    """lotus: the cells come from a sheet of the Lotus family, whose logic
    gives numbers."""
    for (r, c), cell in sorted(cells.items()):
        where = "%s R%dC%d" % (name, r + 1, c + 1)
        if r > LAST_ROW or c > LAST_COLUMN:
            if (r, c) in theirs:
                problems.append("%s: a cell the sheet cannot hold, they have %r" % (where, theirs[(r, c)]))
            continue
        got = theirs.get((r, c))
        if got is None:
            if cell["kind"] != "blank" or peer == "xlrd":
                problems.append("%s: ours %s, they nothing" % (where, cell))
            continue
        counts["cells"] += 1
        formula = cell["kind"] in ("formula", "formula-text") and peer != "xlrd"
        if formula:
            compare_formula(peer, where, cell, got, (r, c), problems, counts, lotus)
        # gnumeric calculates its formulas again: their texts are compared.
        untranslated = formula and (got["formula"] or "").strip().upper() == "#VALUE!"
        if not (formula and peer == "gnumeric") and not untranslated and not volatile(cell["formula"]):
            compare_value(peer, where, cell, got, date1904, problems, lotus)
        if formats and cell["kind"] in ("number", "integer", "formula"):
            compare_format(where, cell, got, problems)
    for key in sorted(set(theirs) - set(cells)):
        if theirs[key]["type"] != "blank":
            problems.append("%s: they have %r at %s, we nothing" % (name, theirs[key], key))


def main():
    peer, kvcells, samples, corpus = sys.argv[1:5]
    target = sys.argv[5] if len(sys.argv) > 5 else "exl5.so"
    biff4 = target == "exl4.so"
    try:
        import olefile  # noqa: F401
        import xlrd  # noqa: F401
    except ImportError:
        skip("python3-olefile or python3-xlrd is not installed")
    if peer in ("gnumeric", "recalc") and not shutil.which("ssconvert"):
        skip("gnumeric (ssconvert) is not installed")
    if peer == "cfb" and not shutil.which("gsf"):
        skip("libgsf-bin (gsf) is not installed")
    if peer == "sheetjs":
        find_sheetjs()

    def check(work):
        problems = []
        counts = {"books": 0, "cells": 0, "formulas": 0, "untranslated": 0, "streams": 0}
        if peer == "recalc":
            check_recalc(kvcells, corpus, work, target, problems, counts)
            return problems, counts
        for i, (module, source, option) in enumerate(sources(kvcells, samples, corpus, work)):
            cells, path = write(kvcells, module, source, option, work, i, target)
            name = "%s (%s%s)" % (os.path.basename(source), module, ", 1904" if option else "")
            counts["books"] += 1
            if not biff4:
                check_sheet_places(path, problems)
            if peer == "cfb":
                counts["streams"] += check_compound_file(path, problems)
                continue
            if peer == "xlrd":
                theirs, datemode = xlrd_cells(path, 40 if biff4 else None, problems)
                if datemode != (1 if option else 0):
                    problems.append("%s: date system %d" % (name, datemode))
            else:
                theirs = gnumeric_cells(path, work) if peer == "gnumeric" else sheetjs_cells(path)
            # SheetJS gives every cell of an Excel 4 worksheet (Excel's own
            # too) the General format.
            compare_book(peer, cells, theirs, option == 1, name, problems, counts, lotus=module != "exl5.so",
                         formats=not (biff4 and peer == "sheetjs"))
        return problems, counts

    return run_check("%s_write_%s_" % (target[:-3], peer), check, lambda problems, c: (
        "%d problems in %d workbooks (%d cells, %d formulas, %d untranslated, %d streams) against %s" %
        (len(problems), c["books"], c["cells"], c["formulas"], c["untranslated"], c["streams"], peer)))


if __name__ == "__main__":
    sys.exit(main())
