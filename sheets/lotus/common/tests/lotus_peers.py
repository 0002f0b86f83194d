"""What the peer scripts of the Lotus-family converters share: the cells a
module reads through kvcells, the intermediate formula and a formula's text
as expression trees, the cells wks2csv (libwps) and SheetJS read, and a
comma-separated sheet and its values.

The scripts import it from this folder; it stands on tests/support/peers.py."""
import csv
import datetime
import io
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys

from peers import column_index, kvcells as run_kvcells, run_check, sheetjs as find_sheetjs, skip, unquote

DATE_FORMATS = (18, 19, 20, 25, 26)

# Argument counts of the WK1 functions (31 to 121) the intermediate formula
# carries; 'v' takes a count.
ARGUMENTS = ("0 0 1 1 1 1 1 0 1 1 1 2 1 1 1 1 2 v 1 1 0 0 0 3 0 3 3 3 3 1 1 1 2 3 1 1 1 1 1 1 1 2 3 1 1 3 1 1 1 "
             "v v v v v 3 2 v v 2 3 3 3 3 3 3 3 3 3 1 1 2 1 1 2 2 4 1 2 1 1 1 1 2 v 1 3 3 3 3 4 4").split()


def sources(corpus, dirs, fixtures, work):
    """The sheets a check reads, in the scratch directory: copies of the
    corpus files of the folders (a file our programs open is opened for them
    alone, as DOS opens it, so checks that run at once each read their own
    copy), and each fixture, name -> the function that makes its bytes."""
    files = []
    for d in dirs:
        top = os.path.join(corpus, d)
        os.makedirs(os.path.join(work, "corpus", d), exist_ok=True)
        for name in sorted(os.listdir(top)):
            copy = os.path.join(work, "corpus", d, name)
            shutil.copyfile(os.path.join(top, name), copy)
            files.append(copy)
    for name, build in fixtures.items():
        path = os.path.join(work, name)
        with open(path, "wb") as f:
            f.write(build())
        files.append(path)
    return files


def our_cells(kvcells, module, path):
    """What the module reads of the sheet, through kvcells: (row, column)
    -> {kind, value or text, format, formula}, and the sheet's masks."""
    cells, masks = {}, (255, 8191)
    for line in run_kvcells(kvcells, [module, path], path).splitlines():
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


WK1_NAMES = ("NA ERR ABS INT SQRT LOG LN PI SIN COS TAN ATAN2 ATAN ASIN ACOS EXP MOD CHOOSE ISNA ISERR FALSE "
             "TRUE RAND DATE NOW PMT PV FV IF DAY MONTH YEAR ROUND TIME HOUR MINUTE SECOND ISNUMBER ISSTRING "
             "LENGTH VALUE STRING MID CHAR CODE FIND DATEVALUE TIMEVALUE CELLPOINTER SUM AVG COUNT MIN MAX "
             "VLOOKUP NPV VAR STD IRR HLOOKUP DSUM DAVG DCOUNT DMIN DMAX DVAR DSTD INDEX COLS ROWS REPEAT UPPER "
             "LOWER LEFT RIGHT REPLACE PROPER CELL TRIM CLEAN S N EXACT CALL @ RATE TERM CTERM SLN SYD "
             "DDB").split()
BINARY = {9: "+", 10: "-", 11: "*", 12: "/", 13: "^", 14: "=", 15: "<>", 16: "<=", 17: ">=", 18: "<", 19: ">",
          24: "&"}


def reference(col_word, row_word, here, masks):
    def one(word, at, mask):
        if word & 0x8000:
            return ((word + at) & mask, False)
        return (word, True)
    (c, ca), (r, ra) = one(col_word, here[1], masks[0]), one(row_word, here[0], masks[1])
    return ("ref", c, r, ca, ra)


def our_tree(words, here, masks, names=None):
    """The formula's expression tree from its reverse-Polish words, the
    functions named by the peer's names where they differ."""
    try:
        return tree_of(words, here, masks, names or {})
    except (IndexError, ValueError, struct.error):
        return ("malformed", tuple(words))


def tree_of(words, here, masks, names):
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
        elif op == 22 or op == 136:
            stack.append(("fn", "NOT", stack.pop()))
        elif op in (134, 135):  # AND and OR of a list
            n = words[i]
            i += 1
            args = stack[len(stack) - n:] if n else []
            del stack[len(stack) - n:]
            stack.append(("fn", "AND" if op == 134 else "OR") + tuple(args))
        elif 31 <= op <= 121:
            kind = ARGUMENTS[op - 31]
            n = words[i] if kind == "v" else int(kind)
            i += kind == "v"
            args = stack[len(stack) - n:] if n else []
            del stack[len(stack) - n:]
            name = WK1_NAMES[op - 31]
            stack.append(("fn", names.get(name, name)) + tuple(args))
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


def formula_tree(formula, origin, here, function=lambda name, args: ("fn", name) + tuple(args)):
    """The expression tree of a formula's text (=A1+SUM(B1:B3)), each
    function call made by function(name, arguments)."""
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
            return function(value.upper(), args)
        if (kind, value) == ("op", "("):
            inner = level(0)
            take()
            return inner
        return ("unparsed", formula)

    tree = level(0)
    return tree if pos[0] == len(tokens) else ("unparsed", formula)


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
  out.push([a.r, a.c, c.t, c.v, c.f || null, c.z || null]);
}
process.stdout.write(JSON.stringify(out));
"""


def sheetjs_cells(work, path, formats=False):
    """SheetJS' cells; with formats, each number's format text too."""
    node, env = find_sheetjs()
    run = subprocess.run([node, "-e", SHEETJS_SCRIPT, path], capture_output=True, text=True, env=env, check=True)
    cells = {}
    for r, c, t, v, f, z in json.loads(run.stdout):
        if t == "z":
            continue
        # A special number (an infinity) has no value in SheetJS.
        cells[(r, c)] = {"text": v} if t == "s" else {"value": math.nan if v is None else float(v)}, f
        cells[(r, c)] = dict(cells[(r, c)][0], sheetjs_formula=f)
        if formats and t != "s":
            cells[(r, c)]["format"] = z
    return cells


def serial_date(serial):
    return datetime.date(1899, 12, 30) + datetime.timedelta(days=int(serial))


def shown_alike(ours, shown):
    """wks2csv shows a cell as text: a number in six digits, a date as
    mm/dd/yy."""
    if "text" in ours:
        return ours["text"] == shown or ours["text"].replace("\r\n", "").replace("\n", "") == shown
    v = ours["value"]
    if not math.isfinite(v):
        return shown == "nan"  # a special number
    if ours["format"] in DATE_FORMATS and re.match(r"\d\d/\d\d/\d\d$", shown):
        return serial_date(v).strftime("%m/%d/%y") == shown
    try:
        return math.isclose(float(shown), v, rel_tol=1e-5, abs_tol=1e-9)
    except ValueError:
        return False


def one_sided(peer, key, a, b):
    """For a cell one side lacks (our blank is none): [] when that is
    alike, [the problem] when not; None when both hold it."""
    if a and a["kind"] == "blank":
        a = None
    if a is None and b is None:
        return []
    if a is None or b is None:
        if a is not None and peer == "wks2csv" and a.get("value") == 0 and a["kind"] == "formula":
            return []  # wks2csv leaves a formula's 0 unshown
        return ["cell %s: ours %r, %s %r" % (key, a, peer, b)]
    return None


def shown_problems(key, a, shown):
    """Our cell against the text wks2csv shows for it."""
    # wks2csv shows no text result of a formula ("nan"): the STRING record's text is ours.
    if (a["kind"] == "formula-text" and shown == "nan") or shown_alike(a, shown):
        return []
    return ["cell %s: ours %r, wks2csv %r" % (key, a, shown)]


def same_value(a, b):
    """Two numbers alike, the special ones (infinities, NaNs) all alike."""
    if not math.isfinite(a) or not math.isfinite(b):
        return not math.isfinite(a) and not math.isfinite(b)
    return math.isclose(a, b, rel_tol=1e-12)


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


def read_check(peer, sources, our_cells, compare, read_peer):
    """Every source read by us and by the peer, compared cell by cell:
    sources(work) the files, our_cells(path) our cells and masks,
    compare(peer, ours, masks, theirs) the problems and the counts of cells
    and formulas, read_peer(work, path) the peer's cells."""
    def check(work):
        problems, cells, formulas = [], 0, 0
        for path in sources(work):
            ours, masks = our_cells(path)
            p, n, f = compare(peer, ours, masks, read_peer(work, path))
            problems += ["%s: %s" % (os.path.basename(path), x) for x in p]
            cells, formulas = cells + n, formulas + f
        return problems, (cells, formulas)
    return run_check("kvpeer-", check, lambda p, f: "%s: %d cells (%d formulas) read, %d differ" %
                     (peer, f[0], f[1], len(p)))


def csv_problems(peer, want, got):
    """The values of a CSV sheet (want, csv_values) against what the peer
    reads of the sheet made from it: the problems and the cells compared."""
    problems = []
    keys = sorted(set(want) | set(got))
    for key in keys:
        a, b = want.get(key), got.get(key)
        if peer == "wks2csv":
            ok = a is not None and b is not None and shown_alike(dict(a, format=17), b["shown"])
        else:
            ok = a is not None and b is not None and (a.get("text") == b.get("text") if "text" in a else
                                                      math.isclose(a["value"], b.get("value", math.nan)))
        if not ok:
            problems.append("from CSV: cell %s: the text %r, %s %r" % (key, a, peer, b))
    return problems, len(keys)


def xlrd_cells(path):
    """The first sheet of an Excel file as xlrd reads it: numbers and texts
    (an error as a NaN)."""
    try:
        import xlrd
    except ImportError:
        skip("python3-xlrd is not installed")
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    cells = {}
    for r in range(sheet.nrows):
        for c, cell in enumerate(sheet.row(r)):
            if cell.ctype == xlrd.XL_CELL_TEXT:
                cells[(r, c)] = {"text": cell.value}
            elif cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_BOOLEAN):
                cells[(r, c)] = {"value": float(cell.value)}
            elif cell.ctype == xlrd.XL_CELL_ERROR:
                cells[(r, c)] = {"value": math.nan}
    return cells


def kept_values_problems(kvcells, module, path, shown, work):
    """A sheet whose formulas its reader cannot translate, read by the
    module into comma values (DLMSS) and into Excel 5 (read by xlrd),
    against the cells wks2csv shows of it (shown): every formula keeps the
    value the file holds. The problems and the cells compared."""
    name = os.path.basename(path)
    comma, excel = os.path.join(work, "kept.csv"), os.path.join(work, "kept.xls")
    run_kvcells(kvcells, [module, path, "--to", "dlmss.so", comma, "--option", "0x4D530001"], path)
    run_kvcells(kvcells, [module, path, "--to", "exl5.so", excel], path)
    problems, compared = [], 0
    for road, cells in (("comma values", csv_values(kvcells, comma)), ("Excel 5", xlrd_cells(excel))):
        for key in sorted(set(shown) | set(cells)):
            compared += 1
            a, b = cells.get(key), shown.get(key)
            if a is None or b is None or not shown_alike(dict(a, format=17), b["shown"]):
                problems.append("%s into %s: cell %s: %r, wks2csv shows %r" % (name, road, key, a, b))
    return problems, compared


def write_summary(peer):
    """The closing line of a write check."""
    return lambda problems, n: "%s: %d cells of our sheets compared, %d differ" % (peer, n, len(problems))


def main(read_check, write_check):
    """A peer script's command line: read|write PEER KVCELLS CORPUS."""
    what, peer, kvcells, corpus = sys.argv[1:5]
    return (read_check if what == "read" else write_check)(peer, kvcells, corpus)
