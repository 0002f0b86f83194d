#!/usr/bin/env python3
"""Excel 4 worksheets read through EXL4 (kvcells) against independent
readers: the real files of corpus/xls-biff4, and the worksheets EXL4 writes
of the fixture builder's workbooks (exl5_samples) and of gnumeric's
workbooks (no open-source program writes BIFF4 of its own):

  xlrd      every cell: its place, its type, its value, its number format;
  gnumeric  every formula: gnumeric's text of it, read as the reader reads
            Excel's formulas, is the formula the reader delivers.

usage: peer_exl4.py xlrd|gnumeric KVCELLS EXL5_SAMPLES CORPUS_DIR
Exit 77 (skipped) when the peer is not installed."""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "exl5", "tests"))
import peer_excel as px  # noqa: E402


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
    return real + written


def main():
    return px.peer_main("exl4", worksheets, "exl4.so")


if __name__ == "__main__":
    sys.exit(main())
