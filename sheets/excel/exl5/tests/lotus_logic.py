"""Sheets of the Lotus family whose formulas use logic as numbers, as 1-2-3,
Quattro Pro and Works keep them: comparisons, #AND#, #OR#, #NOT#, @TRUE,
@FALSE and the @IS functions give 1 and 0, and those numbers go into
arithmetic, @SUM, @IF, @CHOOSE, other comparisons and the cells that refer
to them. Each cached value is what those programs calculate.

One list of cases in WK1 codes, written as WK1, as Works for DOS, as WK3,
as WQ1 and as Works for Windows 3.0 by the builders of their peer
scripts."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
LOTUS = os.path.join(HERE, "..", "..", "..", "lotus")
for d in ("lotwk", "lotw3", "qpro", "wksws3", "common"):
    sys.path.insert(0, os.path.join(LOTUS, d, "tests"))
import peer_wk1 as wk1  # noqa: E402
import peer_wk3 as wk3  # noqa: E402
import peer_wq1 as wq1  # noqa: E402
import peer_wws3 as wws3  # noqa: E402

# Operators and functions by their WK1 codes.
NEG, ADD, MUL, PAREN, PLUS = 8, 9, 11, 4, 23
EQ, NE, LE, GE, LT, GT, AND, OR, NOT = 14, 15, 16, 17, 18, 19, 20, 21, 22
ABS, CHOOSE, ISERR, FALSE, TRUE, IF, ISNUMBER, SUM, AVG, MAX, EXACT = 33, 48, 50, 51, 52, 59, 68, 80, 81, 84, 113
COUNTED = {CHOOSE: True, SUM: True, AVG: True, MAX: True}

# The values of the first row: A1 = B1 = 1, C1 = D1 = 2.
VALUES = (1.0, 1.0, 2.0, 2.0)
A1, B1, C1, D1 = (("cell", c, 0) for c in range(4))


def a(row):
    """The cell of column A in that row (from 0)."""
    return ("cell", 0, row)


def op(code):
    return ("op", code)


def fn(code, n=None):
    return ("fn", code, n)


def n(v):
    return ("num", float(v))


def s(t):
    return ("text", t)


# (what it is, its code, 1-2-3's value). The formulas stand in column A
# from row 2; a case that refers to another one names its row.
CASES = [
    ("+A1=B1", [A1, B1, op(EQ)], 1),
    ("+A1=C1", [A1, C1, op(EQ)], 0),
    ("+A1=B1#AND#C1=D1", [A1, B1, op(EQ), C1, D1, op(EQ), op(AND)], 1),
    ("@IF(A4=1,0.5*(C1+D1),0)", [a(3), n(1), op(EQ), n(0.5), C1, D1, op(ADD), op(PAREN), op(MUL), n(0), fn(IF)], 2),
    ("(A1=B1)*5", [A1, B1, op(EQ), op(PAREN), n(5), op(MUL)], 5),
    ("@SUM(A1=B1,C1=D1,A1=C1)", [A1, B1, op(EQ), C1, D1, op(EQ), A1, C1, op(EQ), fn(SUM, 3)], 2),
    ("@IF(A1=B1,10,20)", [A1, B1, op(EQ), n(10), n(20), fn(IF)], 10),
    ("#NOT#A1=C1", [A1, C1, op(EQ), op(NOT)], 1),
    ("(A1<C1)+(C1>D1)", [A1, C1, op(LT), op(PAREN), C1, D1, op(GT), op(PAREN), op(ADD)], 1),
    ("(A1=B1)=(C1=D1)", [A1, B1, op(EQ), op(PAREN), C1, D1, op(EQ), op(PAREN), op(EQ)], 1),
    ("(A1=B1)=1", [A1, B1, op(EQ), op(PAREN), n(1), op(EQ)], 1),
    ("@TRUE", [fn(TRUE)], 1),
    ("@FALSE+2", [fn(FALSE), n(2), op(ADD)], 2),
    ("+A1<>B1#OR#C1>=D1", [A1, B1, op(NE), C1, D1, op(GE), op(OR)], 1),
    ("@IF(A1,A1=B1,5)", [A1, A1, B1, op(EQ), n(5), fn(IF)], 1),
    ("@CHOOSE(A1=B1,7,8)", [A1, B1, op(EQ), n(7), n(8), fn(CHOOSE, 3)], 8),
    ("-(A1=B1)", [A1, B1, op(EQ), op(PAREN), op(NEG)], -1),
    ("@SUM(A2..A3)", [("range", 0, 1, 0, 2), fn(SUM, 1)], 1),
    ("@ISNUMBER(A1)", [A1, fn(ISNUMBER)], 1),
    ("+A1=B1#AND#@TRUE", [A1, B1, op(EQ), fn(TRUE), op(AND)], 1),
    ("@MAX(A1=B1,0.5)", [A1, B1, op(EQ), n(0.5), fn(MAX, 2)], 1),
    ("@AVG(A1=B1,A1=C1)", [A1, B1, op(EQ), A1, C1, op(EQ), fn(AVG, 2)], 0.5),
    ("@ABS(A1=C1)", [A1, C1, op(EQ), fn(ABS)], 0),
    ("+(A1=B1)", [A1, B1, op(EQ), op(PAREN), op(PLUS)], 1),
    ("#NOT##NOT#A1=B1", [A1, B1, op(EQ), op(NOT), op(NOT)], 1),
    ("@ISERR(A1)+3", [A1, fn(ISERR), n(3), op(ADD)], 3),
    ("(A1=B1)=A2", [A1, B1, op(EQ), op(PAREN), a(1), op(EQ)], 1),
    ("+A2+A3", [a(1), a(2), op(ADD)], 1),
    ("+A2=1", [a(1), n(1), op(EQ)], 1),
    ('@EXACT("a","a")', [s("a"), s("a"), fn(EXACT)], 1),
    ("+A1=B1#AND#(C1=D1#OR#A1=C1)",
     [A1, B1, op(EQ), C1, D1, op(EQ), A1, C1, op(EQ), op(OR), op(PAREN), op(AND)], 1),
]
FIRST_ROW = 1
LAST_ROW = FIRST_ROW + len(CASES) - 1


def cells_of(code):
    """The cells and ranges the code refers to, in order (Quattro Pro keeps
    them in lists after the code)."""
    return ([(t[1], t[2]) for t in code if t[0] == "cell"],
            [(t[1], t[2], t[3], t[4]) for t in code if t[0] == "range"])


def function(t):
    return bytes([t[1]]) + (bytes([t[2]]) if t[1] in COUNTED else b"")


def small_or_double(integer, double):
    return lambda t: integer(int(t[1])) if t[1] == int(t[1]) else double(t[1])


# How each format writes each kind of token of a case's code.
WK1_TOKENS = {
    "cell": lambda t: wk1.cell_ref(t[1], t[2]),
    "range": lambda t: wk1.range_ref(*t[1:]),
    "num": small_or_double(wk1.integer, wk1.number),
    "text": lambda t: wk1.text(t[1]),
    "op": lambda t: bytes([t[1]]),
    "fn": function,
}
WK3_TOKENS = dict(
    WK1_TOKENS,
    cell=lambda t: wk3.cell(t[2], t[1]),
    range=lambda t: b"\x02\x00" + wk3.address(t[2], t[1]) + wk3.address(t[4], t[3]),
    num=lambda t: wk3.real(t[1]),
    text=lambda t: b"\x06" + t[1].encode("latin-1") + b"\x00",
    op=lambda t: bytes([t[1] + 6 if t[1] >= NEG else t[1]]),  # the operators stand 6 higher
)
# Quattro Pro keeps the references in lists after the code.
WQ1_TOKENS = dict(WK1_TOKENS, cell=lambda t: b"\x01", range=lambda t: b"\x02",
                  num=small_or_double(wq1.integer, wq1.number), text=lambda t: wq1.text(t[1]))


def encoded(code, tokens):
    return b"".join(tokens[t[0]](t) for t in code)


def wk1_sheet(version=0x0406):
    """1-2-3 release 2; with version 0x0404 a Works for DOS sheet."""
    out = wk1.record(0, struct.pack("<H", version)) + wk1.record(6, struct.pack("<HHHH", 0, 0, 3, LAST_ROW))
    out += b"".join(wk1.record(14, wk1.head(c, 0) + struct.pack("<d", v)) for c, v in enumerate(VALUES))
    for i, (_, code, value) in enumerate(CASES):
        out += wk1.formula_record(0, FIRST_ROW + i, encoded(code, WK1_TOKENS), float(value))
    return out + wk1.record(1)


def wk3_sheet():
    out = wk3.start() + b"".join(wk3.number(0, c, v) for c, v in enumerate(VALUES))
    for i, (_, code, value) in enumerate(CASES):
        out += wk3.formula(FIRST_ROW + i, 0, float(value), encoded(code, WK3_TOKENS))
    return out + wk3.record(1)


def wq1_sheet():
    out = wq1.start(3, LAST_ROW)
    out += b"".join(wq1.record(14, wq1.head(c, 0) + struct.pack("<d", v)) for c, v in enumerate(VALUES))
    for i, (_, code, value) in enumerate(CASES):
        cells, ranges = cells_of(code)
        out += wq1.formula_record(0, FIRST_ROW + i, encoded(code, WQ1_TOKENS), cells, ranges, float(value))
    return out + wq1.record(1)


# Works for Windows 3.0 has no ISNUMBER: that case stays out (a blank row).
WORKS_LACKS = {ISNUMBER}


def works3_sheet():
    out = wws3.start(3, LAST_ROW)
    out += b"".join(wws3.record(14, wws3.head(c, 0) + struct.pack("<d", v)) for c, v in enumerate(VALUES))
    for i, (_, code, value) in enumerate(CASES):
        if any(t[0] == "fn" and t[1] in WORKS_LACKS for t in code):
            continue
        out += wws3.formula_record(0, FIRST_ROW + i, encoded(code, WK1_TOKENS), float(value))
    return out + wws3.record(1)


# name -> (the module that reads it, the function that makes its bytes).
SHEETS = {
    "logic.wk1": ("lotwk.so", wk1_sheet),
    "logic-works.wks": ("lotwk.so", lambda: wk1_sheet(0x0404)),
    "logic.wk3": ("lotw3.so", wk3_sheet),
    "logic.wq1": ("qpro.so", wq1_sheet),
    "logic-works3.wks": ("wksws3.so", works3_sheet),
}


def write_sheets(work):
    """The sheets in the directory (made when missing): (module, path) of
    each."""
    os.makedirs(work, exist_ok=True)
    out = []
    for name, (module, build) in SHEETS.items():
        path = os.path.join(work, name)
        with open(path, "wb") as f:
            f.write(build())
        out.append((module, path))
    return out
