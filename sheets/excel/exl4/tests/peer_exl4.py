#!/usr/bin/env python3
"""Excel 4 worksheets read through EXL4 (kvcells) against independent
readers: the real files of corpus/xls-biff4, worksheets of formulas the
reader does not translate built here as Excel 4 writes them, and the
worksheets EXL4 writes of the fixture builder's workbooks (exl5_samples)
and of gnumeric's workbooks (no open-source program writes BIFF4 formulas
of its own):

  xlrd      every cell: its place, its type, its value, its number format;
  gnumeric  every formula: gnumeric's text of it, read as the reader reads
            Excel's formulas, is the formula the reader delivers.

usage: peer_exl4.py xlrd|gnumeric KVCELLS EXL5_SAMPLES CORPUS_DIR
Exit 77 (skipped) when the peer is not installed."""
import os
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "exl5", "tests"))
import peer_excel as px  # noqa: E402


# --- an Excel 4 worksheet of formulas the reader does not translate ---------

def record(number, data):
    return struct.pack("<HH", number, len(data)) + data


def text8(s):
    return bytes([len(s)]) + s.encode("latin-1")


def formula(row, column, tokens, result, xf=0):
    """A FORMULA (0x0406) as Excel 4 writes it: its cached result (a number,
    or a special result's 8 bytes), the option to calculate it, the tokens."""
    cached = struct.pack("<d", result) if isinstance(result, float) else result
    return record(0x0406, struct.pack("<HHH", row, column, xf) + cached + struct.pack("<HH", 0, len(tokens)) + tokens)


def special(kind, value=0):
    return bytes([kind, 0, value, 0, 0, 0, 0xFF, 0xFF])


def ref(row, column):
    return struct.pack("<BHB", 0x44, row, column)  # absolute, of the value class


def func(number):
    return struct.pack("<BH", 0x41, number)


def string_token(s):
    return b"\x17" + text8(s)


def kept_worksheet(path, date1904=False):
    """TEXT, T, an array formula, a named formula and functions with no
    intermediate form, with cached numbers, texts, logical values and
    errors, as Excel 4 writes them (a date too in the 1904 system)."""
    total = ref(0, 0) + ref(1, 0) + b"\x03"  # the name Total: =$A$1+$A$2
    array = struct.pack("<BHHBB", 0x65, 0, 1, 0, 0) + b"\x1e\x02\x00\x05"  # A1:A2*2
    cells = [
        record(0x0203, struct.pack("<HHHd", 0, 0, 0, 1.0)),
        record(0x0203, struct.pack("<HHHd", 1, 0, 0, 41.0)),
        record(0x0204, struct.pack("<HHHH", 2, 0, 0, 4) + b"word"),
        formula(0, 1, ref(0, 0) + string_token("yyyy-mm-dd") + func(48), special(0)),
        record(0x0207, struct.pack("<H", 10) + b"1900-01-01"),
        formula(1, 1, ref(2, 0) + func(130), special(0)),
        record(0x0207, struct.pack("<H", 4) + b"word"),
        formula(2, 1, struct.pack("<BH", 0x43, 1) + bytes(8), 42.0),
        # {=A1:A2*2} over B4:B5: each cell points to the array's corner.
        formula(3, 1, struct.pack("<BHH", 0x01, 3, 1), 2.0),
        record(0x0221, struct.pack("<HHBBHH", 3, 4, 1, 1, 0, len(array)) + array),
        formula(4, 1, struct.pack("<BHH", 0x01, 3, 1), 82.0),
        formula(5, 1, ref(0, 0) + func(198), special(1, 0)),                        # ISLOGICAL: FALSE
        formula(6, 1, ref(2, 0) + func(127) + func(198), special(1, 1)),          # ISLOGICAL(ISTEXT()): TRUE
        formula(7, 1, b"\x1e\x03\x00" + func(184) + b"\x1e\x00\x00\x06", special(2, 0x07)),  # FACT(3)/0
        formula(8, 1, b"\x1e\x03\x00" + func(184) + func(10) + b"\x03", special(2, 0x2A)),     # FACT(3)+NA()
        formula(9, 1, b"\x1e\x03\x00" + func(184) + ref(0, 0) + b"\x05", 6.0, 1),  # in a date format
    ]
    head = [record(0x0409, struct.pack("<HHH", 0, 0x10, 0)), record(0x0042, struct.pack("<H", 1252))]
    if date1904:
        head.append(record(0x0022, struct.pack("<H", 1)))
    head += [record(0x0231, struct.pack("<HHH", 200, 0, 0x7FFF) + text8("Arial"))]
    head += [record(0x041E, struct.pack("<H", 0) + text8(f)) for f in ("General", "yyyy-mm-dd")]
    head += [record(0x0443, bytes([0, n, 1, 0, 0, 0x0C, 0, 0xCE, 0, 0, 0, 0])) for n in (0, 1)]
    head.append(record(0x0218, struct.pack("<HBBH", 0, 0, 5, len(total)) + b"Total" + total))
    with open(path, "wb") as f:
        f.write(b"".join(head + cells + [record(0x000A, b"")]))
    return path


def worksheets(kvcells, samples, corpus, work):
    """The real Excel 4 files, then worksheets EXL4 wrote."""
    real = []
    for n in sorted(os.listdir(os.path.join(corpus, "xls-biff4"))):
        real.append(os.path.join(work, n))
        shutil.copyfile(os.path.join(corpus, "xls-biff4", n), real[-1])
    subprocess.run([samples, work], check=True)
    written = []
    sources = [os.path.join(work, n) for n in ("values.xls", "dates1904.xls", "formulas.xls")]
    for i, source in enumerate(sources + px.write_gnumeric_books(work)):
        out = os.path.join(work, "biff4-%d.xls" % i)
        run = subprocess.run([kvcells, "exl5.so", source, "--to", "exl4.so", out], capture_output=True)
        if run.returncode != 0:
            sys.exit("kvcells failed on %s: %s" % (source, run.stderr.decode("latin-1")))
        written.append(out)
    kept = [kept_worksheet(os.path.join(work, "kept.xls")),
            kept_worksheet(os.path.join(work, "kept1904.xls"), True)]
    return real + kept + written


def main():
    return px.peer_main("exl4", worksheets, "exl4.so")


if __name__ == "__main__":
    sys.exit(main())
