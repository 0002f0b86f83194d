#!/usr/bin/env python3
"""LOTW3 against independent readers of Lotus 1-2-3 WK3 sheets.

  peer_wk3.py read PEER KVCELLS CORPUS     the corpus sheets (CRLFR9.WK3 with
                                           its .FM3 beside it) and fixtures of
                                           this script read, through LOTW3, to
                                           the cells PEER reads
  peer_wk3.py write PEER KVCELLS CORPUS    the WK3 sheets (and .FM3 files)
                                           LOTW3 writes from them read in PEER
                                           as their sources do, and a CSV
                                           sheet through WK3 keeps its values

PEER is wks2csv (libwps' values), gnumeric (ssconvert's own reckoning of
the sheet, as comma values) or sheetjs (npm xlsx). Each reads the first
sheet of a file only, so the fixtures hold one. Exit 77 (skipped) when the
peer is not installed."""
import csv
import io
import math
import os
import re
import shutil
import struct
import subprocess
import sys

from peers import kvcells as run_kvcells, run_check, skip

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "common", "tests"))
from lotus_peers import (ARGUMENTS, DATE_FORMATS, csv_problems, csv_sheet, csv_values, one_sided,  # noqa: E402
                         kept_values_problems, our_cells as module_cells, sources as lotus_sources, main as lotus_main, read_check as lotus_read_check,
                         same_value, serial_date, sheetjs_cells, shown_problems, wks2csv_cells, write_summary)

# ---- sheets this script writes: WK3 records, 80-bit reals, 4-byte addresses ----


def record(opcode, body=b""):
    return struct.pack("<HH", opcode, len(body)) + body


def ext(v):
    """An 80-bit real: the double's 53 bits at the top of 64."""
    if v == 0:
        return bytes(10)
    m, e = math.frexp(abs(v))
    return struct.pack("<QH", int(m * (1 << 64)), (e - 1 + 16383) | (0x8000 if v < 0 else 0))


def address(row, column, sheet=0):
    return struct.pack("<HBB", row, sheet, column)


def start():
    return record(0, struct.pack("<HH", 0x1000, 4) + bytes(22))


def number(row, column, v):
    return record(23, address(row, column) + ext(v))


def label(row, column, text, prefix=b"'"):
    return record(22, address(row, column) + prefix + text + b"\x00")


def formula(row, column, value, code):
    return record(25, address(row, column) + ext(value) + code + b"\x03")


def cell(row, column, flags=0x04):
    return b"\x01" + bytes([flags]) + address(row, column)


def real(v):
    return b"\x00" + ext(v)


# WK3 functions the formula sheet leaves out: ERR and CALL (read as others),
# SYD (which LOTW3 refuses), RAND and NOW (which gnumeric works out anew
# each time it reads a sheet).
SKIPPED_FUNCTIONS = {32, 53, 55, 114, 120}
VALUES = (1.5, 2.0, 3.0, 4.0)


def formula_sheet():
    """Values in A1:D1, then a formula of every operator and function over
    them; each cached value is the row number, which every peer shows."""
    out = start()
    out += b"".join(number(0, c, v) for c, v in enumerate(VALUES))
    refs = [cell(0, c) for c in range(4)]
    row = 2
    for op in range(15, 26):  # + - * / ^ = <> <= >= < >
        out += formula(row, 0, row, refs[0] + refs[1] + bytes([op]))
        row += 1
    out += formula(row, 0, row, refs[0] + b"\x0e")
    row += 1
    for op in range(33, 122):
        if op in SKIPPED_FUNCTIONS:
            continue
        kind = ARGUMENTS[op - 31]
        n = 3 if kind == "v" else int(kind)
        code = b"".join(refs[:n]) + bytes([op]) + (bytes([n]) if kind == "v" else b"")
        if 91 <= op <= 98:
            code += b"\x03"
        out += formula(row, 1, row, code)
        row += 1
    return out + record(1)


def reckoned_sheet():
    """Formulas whose cached values are their results, as gnumeric works
    them out again: arithmetic, SUM over a range, references relative to
    the cell, small numbers and texts."""
    out = start()
    out += b"".join(number(0, c, v) for c, v in enumerate(VALUES))
    out += record(24, address(1, 0) + struct.pack("<H", 0x0145))  # 1
    out += record(24, address(1, 1) + struct.pack("<H", 0x0025))  # 0.1
    out += formula(2, 0, 3.5, cell(0, 0) + cell(0, 1) + b"\x0f")
    out += formula(2, 1, 10.5, b"\x02\x00" + address(0, 0) + address(0, 3) + b"\x50\x01")
    out += formula(2, 2, 7.5, cell(0, 2, 0x07) + cell(0, 3) + b"\x11" + cell(0, 0) + b"\x0f")
    out += formula(3, 0, -1.5, cell(0, 0) + b"\x0e")
    out += formula(3, 1, 6.25, real(2.5) + real(2) + b"\x13")
    out += label(4, 0, b"left") + label(4, 1, b"right", b'"') + label(4, 2, b"centre", b"^")
    out += label(5, 0, b"line\x0f\x2d\x0f\x2abreak")  # CR LF, as 0x0F and the character moved up
    return out + record(1)


def value_sheet():
    """Numbers of every size and sign, and texts, in rows."""
    out = start()
    for r in range(40):
        out += number(r, 0, (r - 20) * 1234.5678)
        out += number(r, 1, 10.0 ** (r - 20))
        out += label(r, 2, ("text %d %s" % (r, "x" * r)).encode())
        out += record(24, address(r, 3) + struct.pack("<H", ((r * 7) & 0x7FFF) << 1))
    return out + record(1)


def untranslated_sheet():
    """Formulas of release 3's functions that have no intermediate form
    (SUMPRODUCT, TODAY, SYD), row by row beside numbers: their values as
    1-2-3 left them."""
    out = start()
    column = b"\x02\x00" + address(0, 0) + address(2, 0)
    codes = ((15.75, column + column + b"\x7d\x02"), (36000, b"\x83"),
             (0.5, cell(0, 0) + cell(1, 0) + cell(2, 0) + cell(0, 0) + b"\x78"))
    for r, (value, code) in enumerate(codes):
        out += number(r, 0, r + 1.5) + formula(r, 1, value, code)
    return out + record(1)


FIXTURES = {"formulas.wk3": formula_sheet, "reckoned.wk3": reckoned_sheet, "values.wk3": value_sheet}
# Sheets whose formulas LOTW3 cannot translate, judged by their values.
KEPT_FIXTURES = {"untranslated.wk3": untranslated_sheet}


def sources(corpus, work):
    """The corpus sheets with the .FM3 beside them, and the fixtures."""
    files = []
    folder = os.path.join(work, "corpus")
    os.makedirs(folder, exist_ok=True)
    for d in ("wk3", "fm3"):
        for name in sorted(os.listdir(os.path.join(corpus, d))):
            shutil.copyfile(os.path.join(corpus, d, name), os.path.join(folder, name))
            if d == "wk3":
                files.append(os.path.join(folder, name))
    for name, build in FIXTURES.items():
        path = os.path.join(work, name)
        with open(path, "wb") as f:
            f.write(build())
        files.append(path)
    return files


def our_cells(kvcells, path):
    return module_cells(kvcells, "lotw3.so", path)


def gnumeric_cells(work, path):
    """What gnumeric shows of the first sheet, as comma values: formulas
    worked out by gnumeric itself."""
    if not shutil.which("ssconvert"):
        skip("gnumeric's ssconvert is not installed")
    run = subprocess.run(["ssconvert", "-I", "Gnumeric_lotus:lotus", "-T", "Gnumeric_stf:stf_csv", path, "fd://1"],
                         env=dict(os.environ, HOME=work), capture_output=True, check=True)
    rows = list(csv.reader(io.StringIO(run.stdout.decode("utf-8", "replace"), newline="")))
    return {(r, c): {"shown": v} for r, row in enumerate(rows) for c, v in enumerate(row) if v != ""}


PEERS = {"wks2csv": wks2csv_cells, "sheetjs": sheetjs_cells, "gnumeric": gnumeric_cells}


def lmbcs(text):
    """A text with its control characters as the file keeps them: 0x0F and
    the character moved up by 0x20."""
    return "".join("\x0f" + chr(ord(ch) + 0x20) if ord(ch) < 0x20 else ch for ch in text)


def numbers_alike(shown, value, tolerance=1e-12):
    try:
        return math.isclose(float(shown), value, rel_tol=tolerance, abs_tol=1e-300)
    except ValueError:
        return False


def gnumeric_alike(a, shown):
    if "text" in a:
        # Gnumeric decodes the controls of a label but not of a string
        # result.
        return a["text"] == shown or (a.get("kind") == "formula-text" and lmbcs(a["text"]) == shown)
    if a.get("format") in DATE_FORMATS and re.match(r"\d{4}/\d\d/\d\d$", shown):
        return serial_date(a["value"]).strftime("%Y/%m/%d") == shown
    return numbers_alike(shown, a["value"])


def wks2csv_alike(key, a, shown):
    """wks2csv leaves out the 0x0F of a control character and shows the
    byte after it."""
    if "text" in a and lmbcs(a["text"]).replace("\x0f", "") == shown:
        return []
    if a["kind"] == "formula-text" and shown == "nan" + lmbcs(a["text"]).replace("\x0f", ""):
        return []
    return shown_problems(key, a, shown)


def sheetjs_misread(a, b):
    """SheetJS reads a negative 80-bit real wrongly (-2 as -131,070), and
    a string result as 0: such cells are not judged by it."""
    if a.get("kind") == "formula-text" and b.get("value") == 0:
        return True
    return "value" in a and a["value"] < 0 and "value" in b and b["value"] < a["value"]


def compare(peer, ours, masks, theirs, reckoned=True):
    """The differences between our cells and the peer's; the count of cells
    and of formulas compared. Gnumeric works formulas out again, so only
    the sheets whose cached values are the results are judged there."""
    problems, formulas = [], 0
    for key in sorted(set(ours) | set(theirs)):
        a, b = ours.get(key), theirs.get(key)
        missing = one_sided(peer, key, a, b)
        if missing is not None:
            problems += missing
            continue
        if a["kind"] in ("formula", "formula-text"):
            formulas += 1
        if peer == "wks2csv":
            problems += wks2csv_alike(key, a, b["shown"])
        elif peer == "sheetjs" and sheetjs_misread(a, b):
            continue
        elif peer == "gnumeric":
            if (reckoned or a["kind"] not in ("formula", "formula-text")) and not gnumeric_alike(a, b["shown"]):
                problems.append("cell %s: ours %r, gnumeric %r" % (key, a, b))
        elif "text" in b:
            # SheetJS keeps the controls as the file does.
            if a.get("text") != b["text"] and lmbcs(a.get("text", "")) != b["text"]:
                problems.append("cell %s: ours %r, %s %r" % (key, a, peer, b))
        elif a.get("value") is None or not same_value(a["value"], b["value"]):
            problems.append("cell %s: ours %r, %s %r" % (key, a, peer, b))
    return problems, len(set(ours) | set(theirs)), formulas


def read_check(peer, kvcells, corpus):
    def compare_file(peer, ours, masks, theirs):
        return compare(peer, ours, masks, theirs)
    checked = {}

    def files(work):
        paths = sources(corpus, work)
        checked.update((p, os.path.basename(p) != "formulas.wk3") for p in paths)
        return paths

    def ours(path):
        cells, masks = our_cells(kvcells, path)
        return cells, (masks, checked[path])

    return lotus_read_check(peer, files, ours,
                            lambda peer, a, m, b: compare(peer, a, m[0], b, reckoned=m[1]), PEERS[peer])


def write_check(peer, kvcells, corpus):
    def check(work):
        problems, compared = [], 0
        for path in sources(corpus, work):
            name = os.path.basename(path)
            theirs = PEERS[peer](work, path)
            out = os.path.join(work, "ours.wk3")
            run_kvcells(kvcells, ["lotw3.so", path, "--to", "lotw3.so", out], path)
            if not os.path.exists(os.path.join(work, "ours.fm3")):
                problems.append("%s: no .FM3 beside the sheet written" % name)
            back = PEERS[peer](work, out)
            for key in sorted(set(theirs) | set(back)):
                compared += 1
                a, b = theirs.get(key), back.get(key)
                # Gnumeric shows the 80-bit real of a double to its last digit.
                if peer == "gnumeric" and a and b and numbers_alike(b["shown"], float("nan") if not
                                                                    numbers_alike(a["shown"], 0, 1e300) else
                                                                    float(a["shown"]), 1e-15):
                    continue
                if a != b:
                    problems.append("%s: cell %s: source %r, ours %r" % (name, key, theirs.get(key), back.get(key)))
        # Comma values into a WK3 sheet: the peer reads the values of the
        # text, and the sheet back into comma values keeps them.
        source = csv_sheet(work)
        sheet = os.path.join(work, "from-csv.wk3")
        run_kvcells(kvcells, ["dlmss.so", source, "--option", "0x4D530001", "--to", "lotw3.so", sheet], source)
        want = csv_values(kvcells, source)
        got = PEERS[peer](work, sheet)
        if peer == "gnumeric":
            for key in sorted(set(want) | set(got)):
                compared += 1
                if key not in want or key not in got or not gnumeric_alike(want[key], got[key]["shown"]):
                    problems.append("from CSV: cell %s: the text %r, gnumeric %r" % (key, want.get(key), got.get(key)))
        else:
            judged = want
            if peer == "sheetjs":
                got = {k: v for k, v in got.items() if not (k in want and sheetjs_misread(want[k], v))}
                judged = {k: v for k, v in want.items() if k in got}
            p, n = csv_problems(peer, judged, got)
            problems, compared = problems + p, compared + n
        again = os.path.join(work, "again.csv")
        run_kvcells(kvcells, ["lotw3.so", sheet, "--to", "dlmss.so", again, "--option", "0x4D530001"], sheet)
        back = csv_values(kvcells, again)
        for key in sorted(set(want) | set(back)):
            compared += 1
            if want.get(key) != back.get(key):
                problems.append("CSV through WK3: cell %s: %r, back %r" % (key, want.get(key), back.get(key)))
        if peer == "wks2csv":
            for path in lotus_sources(corpus, (), KEPT_FIXTURES, work):
                p, n = kept_values_problems(kvcells, "lotw3.so", path, wks2csv_cells(work, path), work)
                problems, compared = problems + p, compared + n
        return problems, compared
    return run_check("kvpeer-", check, write_summary(peer))


if __name__ == "__main__":
    sys.exit(lotus_main(read_check, write_check))
