"""The benchmark table: each workload converts a generated input through a
developer tool (what users run) and, where one exists, the same work through
an independent peer. A workload joins with one entry in WORKLOADS."""
import glob
import os
import subprocess
import shutil
from dataclasses import dataclass

import agreement
import generate
from timing import Command


@dataclass
class Context:
    bin: str      # the default build's bin directory
    cache: str    # generated inputs, kept between runs
    work: str     # outputs of the runs
    scale: float  # 1 for the full sizes, less for a quick try
    repo: str

    def env(self):
        """Our tools' environment: a TEMP of their own, which no other
        program's clean-up of leftover temporaries reaches."""
        temp = os.path.join(self.work, "temp")
        os.makedirs(temp, exist_ok=True)
        env = dict(os.environ)
        env["TEMP"] = temp
        return env


@dataclass
class Setup:
    amount: float    # of the unit, per run
    size: str        # the input, for the table
    ours: Command
    peer: Command = None
    peer_name: str = ""
    # Files our run must leave, with their least size: a run that did no
    # work is not a fast run.
    outputs: list = None
    # After one run of ours and one of the peer's: None when both did the
    # same work, else what differs (bench/agree checks it: a figure means
    # nothing when the work differs).
    agree: object = None


@dataclass
class Workload:
    name: str
    unit: str        # "MB" (10^6 bytes), "cells", "records", "files", "starts"
    tools: list      # our programs and modules in the bin directory
    peers: list      # peer programs on PATH
    setup: object    # Context -> Setup, or None while the workload has no command yet
    max_runs: int = 0  # a cap on the counted runs of a slow workload (0: none)


def _out(ctx, name):
    return os.path.join(ctx.work, name)


def _remover(*paths):
    def prepare():
        for p in paths:
            if os.path.exists(p):
                os.remove(p)
    return prepare


def _kvread(ctx, module, src, *options, stdout=None):
    return Command([os.path.join(ctx.bin, "kvread"), module, src] + list(options), env=ctx.env(), stdout=stdout)


def plain_text(megabytes, text=False):
    """PLAINR through QX2RDR into a record file, read back as a writer reads
    it (kvread --count), or with text the text of the record file (kvread
    --text), beside iconv on the same text: the IBM PC variant translates
    the upper characters as iconv does."""
    def setup(ctx):
        size = int(megabytes * generate.MB * ctx.scale)
        src = generate.plain_text(ctx.cache, size)
        out = _out(ctx, "text.txt" if text else "text.count")
        return Setup(
            amount=size / generate.MB, size=f"{size / generate.MB:g} MB of PC text",
            ours=_kvread(ctx, "PLAINR.DLL", src, "--variant", "2", "--text" if text else "--count", stdout=out),
            peer=Command(["iconv", "-f", "CP437", "-t", "UTF-8", src], stdout=_out(ctx, "text.iconv")),
            peer_name="iconv", outputs=[(out, size // 2 if text else 10)])
    return setup


def _wp_records(module, label, name, make):
    """A WordPerfect reader through QX2RDR, read back (or with text, kvread
    --text), beside wpd2text on the same generated report; make(ctx, size)
    gives the report's path."""
    def records(megabytes, text=False):
        def setup(ctx):
            src = make(ctx, int(megabytes * generate.MB * ctx.scale))
            size = os.path.getsize(src)
            out = _out(ctx, name + (".txt" if text else ".count"))
            return Setup(
                amount=size / generate.MB, size=f"{size / generate.MB:.3g} MB of {label}",
                ours=_kvread(ctx, module, src, "--text" if text else "--count", stdout=out),
                peer=Command(["wpd2text", src], stdout=_out(ctx, name + ".wpd2text")),
                peer_name="wpd2text", outputs=[(out, size // 2 if text else 10)])
        return setup
    return records


wp6_records = _wp_records("WPF6R.DLL", "WordPerfect 6", "report",
                          lambda ctx, size: generate.wp6(ctx.cache, size))
wp5_records = _wp_records("WPF5R.DLL", "WordPerfect 5.1", "report5",
                          lambda ctx, size: generate.wp5(ctx.cache, ctx.bin, size))


def wordstar_text(ctx):
    # No independent program reads WordStar 5.5 to 7.0 (libwps and libmwaw
    # refuse it): the figure stands alone, and is checked for growing in
    # step with the input at --scale.
    size = int(50 * generate.MB * ctx.scale)
    src = generate.wordstar(ctx.cache, size)
    out = _out(ctx, "wordstar.txt")
    return Setup(
        amount=size / generate.MB, size=f"{size / generate.MB:.0f} MB of WordStar 6.0",
        ours=Command([os.path.join(ctx.bin, "kvread"), "WST6R.DLL", src, "--text"], env=ctx.env(), stdout=out),
        outputs=[(out, size // 2)])


def rtf_document(ctx):
    size = int(50 * generate.MB * ctx.scale)
    src = generate.rtf(ctx.cache, size)
    out, peer_out = _out(ctx, "document.txt"), _out(ctx, "document.unrtf")
    # Both print the document's text; unrtf leaves pictures alone (none here).
    return Setup(
        amount=os.path.getsize(src) / generate.MB, size=f"{os.path.getsize(src) / generate.MB:.0f} MB of RTF",
        ours=Command([os.path.join(ctx.bin, "kvread"), "RICHR.DLL", src, "--text"], env=ctx.env(), stdout=out),
        peer=Command(["unrtf", "--nopict", "--text", src], stdout=peer_out),
        peer_name="unrtf", outputs=[(out, size // 4)])


def macwrite_pro(ctx):
    # libmwaw reads MacWrite Pro files of up to 32,767 blocks (8 MB); 4 MB
    # of text makes a file of about 5 MB.
    characters = int(4 * generate.MB * ctx.scale) or 1000
    src = generate.macwrite_pro(ctx.cache, ctx.bin, characters)
    size = os.path.getsize(src)
    out, peer_out = _out(ctx, "macwrite.txt"), _out(ctx, "macwrite.mwaw2text")
    return Setup(
        amount=size / generate.MB, size=f"{size / generate.MB:.1f} MB of MacWrite Pro",
        ours=Command([os.path.join(ctx.bin, "kvread"), "MWP1R.DLL", src, "--text"], env=ctx.env(), stdout=out),
        peer=Command(["mwaw2text", src], stdout=peer_out),
        peer_name="mwaw2text", outputs=[(out, characters // 2)])


def clarisworks(ctx):
    # A text zone counts its paragraphs in 16 bits: 8 MB of text is some
    # 24,000 paragraphs, well inside.
    characters = int(8 * generate.MB * ctx.scale) or 1000
    src = generate.clarisworks(ctx.cache, ctx.bin, characters)
    size = os.path.getsize(src)
    out, peer_out = _out(ctx, "clarisworks.txt"), _out(ctx, "clarisworks.mwaw2text")
    return Setup(
        amount=size / generate.MB, size=f"{size / generate.MB:.1f} MB of ClarisWorks 2.0",
        ours=Command([os.path.join(ctx.bin, "kvread"), "CLW1R.DLL", src, "--text"], env=ctx.env(), stdout=out),
        peer=Command(["mwaw2text", src], stdout=peer_out),
        peer_name="mwaw2text", outputs=[(out, characters // 2)])


def macwrite_ii(ctx):
    # A zone's text blocks are named by 16-bit numbers: a MacWrite II file
    # holds at most 8 MB. 3 MB of text makes a file of about 4 MB.
    characters = int(3 * generate.MB * ctx.scale) or 1000
    src, hqx = generate.macwrite_ii(ctx.cache, ctx.bin, characters)
    size = os.path.getsize(src)
    out, peer_out = _out(ctx, "macwrite-ii.txt"), _out(ctx, "macwrite-ii.mwaw2text")
    return Setup(
        amount=size / generate.MB, size=f"{size / generate.MB:.1f} MB of MacWrite II",
        ours=Command([os.path.join(ctx.bin, "kvread"), "MWR2R.DLL", src, "--text"], env=ctx.env(), stdout=out),
        peer=Command(["mwaw2text", hqx], stdout=peer_out),
        peer_name="mwaw2text", outputs=[(out, characters // 2)])


def works_mac_text(ctx):
    # The header counts the records in 16 bits: some 32,000 paragraphs of
    # about 400 characters at most. 4 MB of text is well inside.
    characters = int(4 * generate.MB * ctx.scale) or 1000
    src, hqx = generate.works_mac_text(ctx.cache, ctx.bin, characters)
    size = os.path.getsize(src)
    out, peer_out = _out(ctx, "works-mac.txt"), _out(ctx, "works-mac.mwaw2text")
    return Setup(
        amount=size / generate.MB, size=f"{size / generate.MB:.1f} MB of Works for Macintosh 3.0",
        ours=Command([os.path.join(ctx.bin, "kvread"), "WKSM3R.DLL", src, "--text"], env=ctx.env(), stdout=out),
        peer=Command(["mwaw2text", hqx], stdout=peer_out),
        peer_name="mwaw2text", outputs=[(out, characters // 2)])


def amipro_text(ctx):
    # No independent program reads Ami Pro (libwps, libmwaw and LibreOffice
    # do not): the figure stands alone, and is checked for growing in step
    # with the input at --scale.
    size = int(50 * generate.MB * ctx.scale)
    src = generate.amipro(ctx.cache, size)
    out = _out(ctx, "amipro.txt")
    return Setup(
        amount=size / generate.MB, size=f"{size / generate.MB:.0f} MB of Ami Pro 3.0",
        ours=Command([os.path.join(ctx.bin, "kvread"), "AMP3R.DLL", src, "--text"], env=ctx.env(), stdout=out),
        outputs=[(out, size // 2)])


def mac_word(ctx):
    # The format's tables are named by 16-bit lengths and its pages by 16-bit
    # numbers: 20 MB of text make a file of about 25 MB, near the most one
    # holds.
    characters = int(20 * generate.MB * ctx.scale) or 1000
    src = generate.mac_word(ctx.cache, ctx.bin, characters)
    size = os.path.getsize(src)
    out, peer_out = _out(ctx, "macword.txt"), _out(ctx, "macword.mwaw2text")
    return Setup(
        amount=size / generate.MB, size=f"{size / generate.MB:.1f} MB of Word 5 for the Macintosh",
        ours=Command([os.path.join(ctx.bin, "kvread"), "MWD4R.DLL", src, "--text"], env=ctx.env(), stdout=out),
        peer=Command(["mwaw2text", src], stdout=peer_out),
        peer_name="mwaw2text", outputs=[(out, characters // 2)])


def dos_word(ctx):
    # The format numbers its pages in 16 bits: a file holds at most 8 MB,
    # and its tables take a quarter of what the text does here.
    characters = int(5 * generate.MB * ctx.scale) or 1000
    src = generate.dos_word(ctx.cache, ctx.bin, characters)
    size = os.path.getsize(src)
    out, peer_out = _out(ctx, "dosword.txt"), _out(ctx, "dosword.wps2text")
    return Setup(
        amount=size / generate.MB, size=f"{size / generate.MB:.1f} MB of Word for DOS 5.5",
        ours=Command([os.path.join(ctx.bin, "kvread"), "DWD5R.DLL", src, "--text"], env=ctx.env(), stdout=out),
        peer=Command(["wps2text", src], stdout=peer_out),
        peer_name="wps2text", outputs=[(out, characters // 2)])


def wordperfect_mac(major, megabytes):
    """WPM3R or WPM2R through QX2RDR, read back as a writer reads it, beside
    wpd2text on the same generated document (libwpd reads both versions)."""
    def setup(ctx):
        characters = int(megabytes * generate.MB * ctx.scale) or 1000
        src = generate.wordperfect_mac(ctx.cache, ctx.bin, major, characters)
        size = os.path.getsize(src)
        out = _out(ctx, f"wpmac{major}.count")
        return Setup(
            amount=size / generate.MB, size=f"{size / generate.MB:.3g} MB of WordPerfect Mac {major}",
            ours=_kvread(ctx, f"WPM{major}R.DLL", src, "--count", stdout=out),
            peer=Command(["wpd2text", src], stdout=_out(ctx, f"wpmac{major}.wpd2text")),
            peer_name="wpd2text", outputs=[(out, 10)])
    return setup


def csv_cells(ctx):
    # 8,000 rows of 125 columns: a delimited sheet holds 8,192 rows.
    rows, columns = int(8000 * ctx.scale) or 1, 125
    src = generate.csv(ctx.cache, rows, columns)
    out, peer_out = _out(ctx, "cells.csv"), _out(ctx, "cells.ssconvert.csv")
    return Setup(
        amount=rows * columns, size=f"{rows * columns:,} cells of CSV",
        ours=Command([os.path.join(ctx.bin, "kvcells"), "DLMSS", src, "--to", "DLMSS", out],
                     env=ctx.env(), prepare=_remover(out)),
        peer=Command(["ssconvert", "-T", "Gnumeric_stf:stf_csv", src, peer_out],
                     prepare=_remover(peer_out)),
        peer_name="ssconvert", outputs=[(out, os.path.getsize(src) // 2)])


def wk1_cells(ctx):
    # 8,000 rows of 125 columns: a WK1 sheet holds 8,192 rows.
    rows, columns = int(8000 * ctx.scale) or 1, 125
    src = generate.wk1(ctx.cache, rows, columns)
    out, peer_out = _out(ctx, "cells.wk1"), _out(ctx, "cells.wks2csv.csv")
    return Setup(
        amount=rows * columns, size=f"{rows * columns:,} cells of WK1",
        ours=Command([os.path.join(ctx.bin, "kvcells"), "LOTWK", src, "--to", "LOTWK", out, "--option", "2"],
                     env=ctx.env(), prepare=_remover(out)),
        peer=Command(["wks2csv", src], stdout=peer_out),
        peer_name="wks2csv", outputs=[(out, os.path.getsize(src) // 2)])


def works_mac_cells(ctx):
    # 16,000 rows of 40 columns: a Works sheet holds 16,382 rows.
    rows, columns = int(16000 * ctx.scale) or 1, 40
    src = generate.works_mac_sheet(ctx.cache, ctx.bin, rows, columns)
    out, peer_out = _out(ctx, "cells.wks.csv"), _out(ctx, "cells.mwaw2text.txt")
    return Setup(
        amount=rows * columns, size=f"{rows * columns:,} cells of Works Mac",
        ours=Command([os.path.join(ctx.bin, "kvcells"), "WKSMS", src, "--quiet", "--to", "DLMSS", out],
                     env=ctx.env(), prepare=_remover(out)),
        peer=Command(["mwaw2text", src], stdout=peer_out),
        peer_name="mwaw2text", outputs=[(out, rows * columns * 2)])


# Every cell of the workbook read, each value touched: what our reader does
# for the writer on its other side.
XLRD_READ_ALL = ("import sys, xlrd\n"
                 "b = xlrd.open_workbook(sys.argv[1])\n"
                 "n = 0\n"
                 "for s in b.sheets():\n"
                 "    for r in range(s.nrows):\n"
                 "        for c in s.row(r):\n"
                 "            n += c.value is not None\n"
                 "print(n)\n")


def _excel5(ctx, part=1):
    # 16,000 rows of 60 columns: an Excel 5 sheet holds 16,384 rows.
    rows, columns = int(16000 * part * ctx.scale) or 1, 60
    return generate.excel5(ctx.cache, rows, columns), rows * columns


def excel5_cells(ctx):
    src, cells = _excel5(ctx)
    out = _out(ctx, "excel5-cells.txt")
    return Setup(
        amount=cells, size=f"{cells:,} cells of Excel 5",
        ours=Command([os.path.join(ctx.bin, "kvcells"), "EXL5", src], env=ctx.env(), stdout=out),
        peer=Command(["/usr/bin/python3", "-c", XLRD_READ_ALL, src], stdout=_out(ctx, "excel5-cells.xlrd")),
        peer_name="xlrd", outputs=[(out, cells * 10)])


def excel5_csv(ctx):
    src, cells = _excel5(ctx)
    out, peer_out = _out(ctx, "excel5.csv"), _out(ctx, "excel5.ssconvert.csv")
    return Setup(
        amount=cells, size=f"{cells:,} cells of Excel 5",
        ours=Command([os.path.join(ctx.bin, "kvcells"), "EXL5", src, "--to", "DLMSS", out],
                     env=ctx.env(), prepare=_remover(out)),
        peer=Command(["ssconvert", "-T", "Gnumeric_stf:stf_csv", src, peer_out], prepare=_remover(peer_out)),
        peer_name="ssconvert", outputs=[(out, cells * 3)])


def _kvcells_to_text(ctx, src, out):
    return Command([os.path.join(ctx.bin, "kvcells"), "XDBF", src, "--database", "--quiet", "--to", "DLMDB", out],
                   env=ctx.env(), prepare=_remover(out))


def wq1_cells(ctx):
    # 8,000 rows of 125 columns: a WQ1 sheet holds 8,192 rows. Into comma
    # values, as wks2csv turns it.
    rows, columns = int(8000 * ctx.scale) or 1, 125
    src = generate.wq1(ctx.cache, rows, columns)
    out, peer_out = _out(ctx, "cells.wq1.csv"), _out(ctx, "cells.wq1.wks2csv.csv")
    return Setup(
        amount=rows * columns, size=f"{rows * columns:,} cells of WQ1",
        ours=Command([os.path.join(ctx.bin, "kvcells"), "QPRO", src, "--to", "DLMSS", out, "--option", "0x4D530001"],
                     env=ctx.env(), prepare=_remover(out)),
        peer=Command(["wks2csv", src], stdout=peer_out),
        peer_name="wks2csv", outputs=[(out, os.path.getsize(src) // 4)])


def wk3_cells(ctx):
    # 8,000 rows of 125 columns with the .FM3 beside them, into comma values,
    # as wks2csv turns the sheet.
    rows, columns = int(8000 * ctx.scale) or 1, 125
    src = generate.wk3(ctx.cache, rows, columns)
    out, peer_out = _out(ctx, "cells.wk3.csv"), _out(ctx, "cells.wk3.wks2csv.csv")
    return Setup(
        amount=rows * columns, size=f"{rows * columns:,} cells of WK3 and its .FM3",
        ours=Command([os.path.join(ctx.bin, "kvcells"), "LOTW3", src, "--to", "DLMSS", out, "--option", "0x4D530001"],
                     env=ctx.env(), prepare=_remover(out)),
        peer=Command(["wks2csv", src], stdout=peer_out),
        peer_name="wks2csv", outputs=[(out, os.path.getsize(src) // 4)])


def works3_cells(ctx):
    # 16,000 rows of 60 columns: a Works for Windows 3.0 sheet holds 16,384
    # rows. Into comma values, as wks2csv turns it.
    rows, columns = int(16000 * ctx.scale) or 1, 60
    src = generate.works3(ctx.cache, rows, columns)
    out, peer_out = _out(ctx, "cells.wks3.csv"), _out(ctx, "cells.wks3.wks2csv.csv")
    return Setup(
        amount=rows * columns, size=f"{rows * columns:,} cells of Works for Windows 3.0",
        ours=Command([os.path.join(ctx.bin, "kvcells"), "WKSWS3", src, "--to", "DLMSS", out,
                      "--option", "0x4D530001"], env=ctx.env(), prepare=_remover(out)),
        peer=Command(["wks2csv", src], stdout=peer_out),
        peer_name="wks2csv", outputs=[(out, os.path.getsize(src) // 4)])


# gnumeric writes Excel 5 and 95 workbooks alike, as BIFF7.
SSCONVERT_EXCEL5 = ["ssconvert", "-T", "Gnumeric_Excel:excel_biff7"]


def excel5_workbook(part):
    """The Excel 5 workbook (part of its rows) read and written again as an
    Excel 5 workbook; ssconvert does the same."""
    def setup(ctx):
        src, cells = _excel5(ctx, part)
        out, peer_out = _out(ctx, "excel5-again.xls"), _out(ctx, "excel5-again.ssconvert.xls")
        return Setup(
            amount=cells, size=f"{cells:,} cells of Excel 5",
            ours=Command([os.path.join(ctx.bin, "kvcells"), "EXL5", src, "--to", "EXL5", out],
                         env=ctx.env(), prepare=_remover(out)),
            peer=Command(SSCONVERT_EXCEL5 + [src, peer_out], prepare=_remover(peer_out)),
            peer_name="ssconvert", outputs=[(out, cells * 8)])
    return setup


def _excel4(ctx, part=1):
    """The Excel 5 workbook as EXL4 writes it: no other program writes
    Excel 4 worksheets."""
    src, cells = _excel5(ctx, part)
    path = os.path.join(ctx.cache, "excel4-%g-%g.xls" % (part, ctx.scale))
    if not os.path.exists(path):
        import subprocess
        subprocess.run([os.path.join(ctx.bin, "kvcells"), "EXL5", src, "--quiet", "--to", "EXL4", path],
                       env=ctx.env(), check=True, stdout=subprocess.DEVNULL)
    return path, cells


def excel4_cells(ctx):
    src, cells = _excel4(ctx)
    out = _out(ctx, "excel4-cells.txt")
    return Setup(
        amount=cells, size=f"{cells:,} cells of Excel 4",
        ours=Command([os.path.join(ctx.bin, "kvcells"), "EXL4", src], env=ctx.env(), stdout=out),
        peer=Command(["/usr/bin/python3", "-c", XLRD_READ_ALL, src], stdout=_out(ctx, "excel4-cells.xlrd")),
        peer_name="xlrd", outputs=[(out, cells * 10)])


def excel5_excel4(part):
    """The Excel 5 workbook (part of its rows) into an Excel 4 worksheet;
    ssconvert, which writes no Excel 4, into Excel 5."""
    def setup(ctx):
        src, cells = _excel5(ctx, part)
        out, peer_out = _out(ctx, "excel4.xls"), _out(ctx, "excel4.ssconvert.xls")
        return Setup(
            amount=cells, size=f"{cells:,} cells of Excel 5",
            ours=Command([os.path.join(ctx.bin, "kvcells"), "EXL5", src, "--to", "EXL4", out],
                         env=ctx.env(), prepare=_remover(out)),
            peer=Command(SSCONVERT_EXCEL5 + [src, peer_out], prepare=_remover(peer_out)),
            peer_name="ssconvert", outputs=[(out, cells * 8)])
    return setup


def wk1_excel5(ctx):
    """The WK1 sheet, a quarter of its cells formulas, into an Excel 5
    workbook."""
    rows, columns = int(8000 * ctx.scale) or 1, 125
    src = generate.wk1(ctx.cache, rows, columns)
    out, peer_out = _out(ctx, "wk1.xls"), _out(ctx, "wk1.ssconvert.xls")
    return Setup(
        amount=rows * columns, size=f"{rows * columns:,} cells of WK1",
        ours=Command([os.path.join(ctx.bin, "kvcells"), "LOTWK", src, "--to", "EXL5", out],
                     env=ctx.env(), prepare=_remover(out)),
        peer=Command(SSCONVERT_EXCEL5 + [src, peer_out], prepare=_remover(peer_out)),
        peer_name="ssconvert", outputs=[(out, os.path.getsize(src) // 2)])


def dbase_records(ctx):
    records = int(1_000_000 * ctx.scale) or 1
    src = generate.dbase(ctx.cache, records)
    out, peer_out = _out(ctx, "records.txt"), _out(ctx, "records.dbfdump")
    return Setup(
        amount=records, size=f"{records:,} dBase III records",
        ours=_kvcells_to_text(ctx, src, out),
        peer=Command(["dbfdump", src], stdout=peer_out),
        peer_name="dbfdump", outputs=[(out, records * 20)],
        agree=lambda: agreement.dbase_with_dbfdump(out, peer_out))


def works_mac_records(ctx):
    # A Works for Macintosh database holds at most 32,767 records (its
    # count is a 16-bit word): into delimited text, as mwaw2text prints it.
    records = min(int(32767 * ctx.scale) or 1, 32767)
    src = generate.works_mac_db(ctx.cache, records)
    out, peer_out = _out(ctx, "works-mac.txt"), _out(ctx, "works-mac.mwaw2text")
    return Setup(
        amount=records, size=f"{records:,} Works for Macintosh 3.0 records",
        ours=Command([os.path.join(ctx.bin, "kvcells"), "WKSMD3", src, "--database", "--quiet", "--to", "DLMDB", out],
                     env=ctx.env(), prepare=_remover(out)),
        peer=Command(["mwaw2text", src], stdout=peer_out),
        peer_name="mwaw2text", outputs=[(out, records * 20)])


def _works_database(ctx, module, records):
    """The generated dBase records as a Works database of the module, made
    once by our own writer."""
    src = generate.dbase(ctx.cache, records)
    path = os.path.join(ctx.cache, f"records-{records}.{module}.wdb")
    if not os.path.exists(path):
        subprocess.run([os.path.join(ctx.bin, "kvcells"), "XDBF", src, "--database", "--quiet", "--to", module, path],
                       env=ctx.env(), check=True)
    return path


def works_database_text(module, peer):
    # 30,000 records: a Works database holds 32,767.
    def setup(ctx):
        records = int(30_000 * ctx.scale) or 1
        src = _works_database(ctx, module, records)
        out, peer_out = _out(ctx, f"works-{module}.txt"), _out(ctx, f"works-{module}.peer.csv")
        if peer == "wks2csv":
            peer_command = Command(["wks2csv", src], stdout=peer_out)
        else:
            lo = _out(ctx, "lo")
            peer_command = Command(["soffice", "--headless", "--convert-to", "csv", "--outdir", lo, src],
                                   env=dict(os.environ, HOME=lo), stdout=peer_out)
        return Setup(
            amount=records, size=f"{records:,} records of a Works database",
            ours=Command([os.path.join(ctx.bin, "kvcells"), module, src, "--database", "--quiet", "--to", "DLMDB", out],
                         env=ctx.env(), prepare=_remover(out)),
            peer=peer_command, peer_name=peer, outputs=[(out, records * 20)])
    return setup


def dca_document(ctx):
    # No open-source program reads DCA/RFT: the figure stands alone, and
    # --scale shows whether the cost grows with the size alone.
    size = int(50 * generate.MB * ctx.scale)
    src = generate.dca(ctx.cache, size)
    out = _out(ctx, "dca.txt")
    return Setup(
        amount=os.path.getsize(src) / generate.MB, size=f"{os.path.getsize(src) / generate.MB:.0f} MB of DCA/RFT",
        ours=Command([os.path.join(ctx.bin, "kvread"), "RFTDR.DLL", src, "--text"], env=ctx.env(), stdout=out),
        outputs=[(out, size // 2)])


def multimate_document(ctx):
    # No open-source program reads MultiMate: the figure stands alone.
    size = int(30 * generate.MB * ctx.scale)
    src = generate.multimate(ctx.cache, size)
    out = _out(ctx, "multimate.txt")
    mb = os.path.getsize(src) / generate.MB
    return Setup(
        amount=mb, size=f"{mb:.0f} MB of MultiMate 4.0",
        ours=Command([os.path.join(ctx.bin, "kvread"), "MMT4R.DLL", src, "--text"], env=ctx.env(), stdout=out),
        outputs=[(out, size // 2)])


HFS_FILE = 1_000_000
# The Python that has Debian's packages (python3-dbfread).
PYTHON = "/usr/bin/python3"
# dbfread reads every field into a value and writes them as CSV.
DBFREAD_CSV = ("import csv, sys, dbfread\n"
               "w = csv.writer(open(sys.argv[2], 'w', newline=''))\n"
               "for r in dbfread.DBF(sys.argv[1], encoding='cp437'): w.writerow(r.values())\n")


def dbase_text(peer_name):
    """20 MB of dBase III into delimited text, beside dbfdump printing it or
    dbfread writing it as CSV."""
    def setup(ctx):
        records = int(20 * generate.MB * ctx.scale) // generate.DBF_RECORD_LENGTH or 1
        src = generate.dbase(ctx.cache, records)
        out, peer_out = _out(ctx, f"dbase-{peer_name}.txt"), _out(ctx, f"dbase.{peer_name}")
        if peer_name == "dbfdump":
            peer = Command(["dbfdump", src], stdout=peer_out)
            agree = lambda: agreement.dbase_with_dbfdump(out, peer_out)  # noqa: E731
        else:
            peer = Command([PYTHON, "-c", DBFREAD_CSV, src, peer_out], prepare=_remover(peer_out))
            agree = lambda: agreement.dbase_with_dbfread(out, peer_out)  # noqa: E731
        size = os.path.getsize(src)
        return Setup(
            amount=size / generate.MB, size=f"{size / generate.MB:.0f} MB of dBase III",
            ours=_kvcells_to_text(ctx, src, out), peer=peer, peer_name=peer_name,
            outputs=[(out, records * 20)], agree=agree)
    return setup


HFS_SIZES = [10_000, 100_000, 1_000_000]


def _hcopy(env, image, *steps):
    """hmount, the hcopy steps, humount, as one command."""
    script = 'hmount "$0" >/dev/null || exit 1; ' + " && ".join(steps) + "; s=$?; humount; exit $s"
    return ["sh", "-c", script, image]


def _each(steps):
    """The steps in turn as one command, which fails at the first that fails."""
    return ["sh", "-c", " && ".join(steps)]


def _size_text(size):
    return f"{size // 1000} KB" if size < generate.MB else f"{size // generate.MB} MB"


def hfs_get(size):
    """As many files of size as a floppy holds, each copied off it by a
    command of its own, ours and the peer's."""
    def setup(ctx):
        image, names = generate.full_floppy(ctx.cache, size)
        data = generate.data_file(ctx.cache, size)
        env = generate.hfs_env(ctx.cache)
        outs = [_out(ctx, f"hfs-get-{size}.{i}") for i in range(len(names))]
        peer_outs = [o + ".peer" for o in outs]
        kvhfs = os.path.join(ctx.bin, "kvhfs")
        ours = [f'"{kvhfs}" "{image}" get ":{n}" "{o}"' for n, o in zip(names, outs)]
        peer = [f'hcopy -r ":{n}" "{o}"' for n, o in zip(names, peer_outs)]
        return Setup(
            amount=len(names) * size / generate.MB, size=f"{len(names)} x {_size_text(size)} off a floppy",
            ours=Command(_each(ours), env=ctx.env(), prepare=_remover(*outs)),
            peer=Command(_hcopy(env, image, *peer), env=env, prepare=_remover(*peer_outs)),
            peer_name="hcopy", outputs=[(o, size) for o in outs],
            agree=lambda: agreement.same_files(outs, peer_outs, data))
    return setup


def hfs_put(size):
    """As many files of size as a floppy holds, each copied onto a blank one
    by a command of its own, ours and the peer's."""
    def setup(ctx):
        data = generate.data_file(ctx.cache, size)
        blank = generate.blank_floppy(ctx.cache)
        names = [f"New {i + 1}" for i in range(generate.files_on_floppy(size))]
        ours_img, peer_img = _out(ctx, f"put-ours-{size}.img"), _out(ctx, f"put-peer-{size}.img")
        env = generate.hfs_env(ctx.cache)
        kvhfs = os.path.join(ctx.bin, "kvhfs")
        ours = [f'"{kvhfs}" "{ours_img}" put "{data}" ":{n}"' for n in names]
        peer = [f'hcopy -r "{data}" ":{n}"' for n in names]
        return Setup(
            amount=len(names) * size / generate.MB, size=f"{len(names)} x {_size_text(size)} onto a floppy",
            ours=Command(_each(ours), env=ctx.env(), prepare=lambda: shutil.copyfile(blank, ours_img)),
            peer=Command(_hcopy(env, peer_img, *peer), env=env, prepare=lambda: shutil.copyfile(blank, peer_img)),
            peer_name="hcopy", outputs=[],
            agree=lambda: agreement.same_volumes(ctx, ours_img, peer_img, names, data))
    return setup


def _word_text(ctx, kind, module, document):
    """A generated Word document of 20 MB of text through kvread, which
    converts it into a record file, reads that back and prints the text,
    and through catdoc (the faster of the peers that read both versions;
    antiword is the other), which prints the text straight from the file."""
    size = int(20 * generate.MB * ctx.scale)
    src = document(ctx.cache, size, ctx.bin)
    out, peer_out = _out(ctx, module + ".txt"), _out(ctx, module + ".catdoc")
    return Setup(
        amount=size / generate.MB, size=f"{size / generate.MB:.0f} MB of {kind} text",
        ours=Command([os.path.join(ctx.bin, "kvread"), module + ".so", src, "--text"], env=ctx.env(), stdout=out),
        peer=Command(["catdoc", src], stdout=peer_out),
        peer_name="catdoc", outputs=[(out, size // 2)])


def word6_text(ctx):
    return _word_text(ctx, "Word 6", "wfw6r", generate.word6_document)


def word2_text(ctx):
    return _word_text(ctx, "Word for Windows 2.0", "wfw2r", generate.word2_document)


def works_text(ctx):
    # The format reaches 7.5 MB of text; wps2text (libwps) prints the text
    # straight from the document, kvread through a record file.
    size = int(7 * generate.MB * ctx.scale)
    src = generate.works_document(ctx.cache, size, ctx.bin)
    out, peer_out = _out(ctx, "works.txt"), _out(ctx, "works.wps2text")
    return Setup(
        amount=size / generate.MB, size=f"{size / generate.MB:.0f} MB of Works for DOS text",
        ours=Command([os.path.join(ctx.bin, "kvread"), "wksw2r.so", src, "--text"], env=ctx.env(), stdout=out),
        peer=Command(["wps2text", src], stdout=peer_out),
        peer_name="wps2text", outputs=[(out, size // 2)],
        agree=lambda: agreement.same_words(out, peer_out))


def identification(ctx):
    files = sorted(p for p in glob.glob(os.path.join(ctx.repo, "corpus", "**", "*"), recursive=True)
                   if os.path.isfile(p) and not p.endswith((".md", ".tsv")))
    # Each file many times over, so the per-file cost outweighs the start.
    files = files * 25
    return Setup(
        amount=len(files), size=f"{len(files) // 25} corpus files x 25",
        ours=Command([os.path.join(ctx.bin, "kvident")] + files, env=ctx.env()),
        peer=Command(["file", "-b"] + files),
        peer_name="file")


def identification_each(ctx):
    """The corpus files, each identified by a process of its own: what a
    batch of single files pays for every start."""
    files = sorted(p for p in glob.glob(os.path.join(ctx.repo, "corpus", "**", "*"), recursive=True)
                   if os.path.isfile(p) and not p.endswith((".md", ".tsv")))
    kvident = os.path.join(ctx.bin, "kvident")
    return Setup(
        amount=len(files), size=f"{len(files)} corpus files, a process each",
        ours=Command(_each([f'"{kvident}" "{f}" >/dev/null' for f in files]), env=ctx.env()),
        peer=Command(_each([f'file -b "{f}" >/dev/null' for f in files])),
        peer_name="file")


def shell_startup(ctx):
    """The program up to its waiting main window, on the headless screen,
    over a small world of its own: a drive, the Windows directory, TEMP."""
    world = _out(ctx, "startup")
    for d in ("c/WINDOWS", "c/TEMP", "c/DOCS"):
        os.makedirs(os.path.join(world, d), exist_ok=True)
    env = ctx.env()
    env.update({"KALVEX_DRIVES": "C=" + os.path.join(world, "c"),
                "KALVEX_WINDIR": os.path.join(world, "c", "WINDOWS"),
                "TEMP": "C:\\TEMP", "KALVEX_FLOPPY": ""})
    return Setup(amount=1, size="one start-up to a waiting main window",
                 ours=Command([os.path.join(ctx.bin, "kvw_startup")], env=env))


PLAIN = ["kvread", "plainr.so"]
WP6 = ["kvread", "wpf6r.so"]
WP5 = ["kvread", "wpf5r.so", "wpf5r_fixtures"]

WORKLOADS = [
    # The word-processing road: cost linear in the input (1x, 4x, 16x), and
    # a peak memory that stays the same from 1 MB to 300 MB.
    Workload("PLAINR -> records 1x", "MB", PLAIN, ["iconv"], plain_text(6.25)),
    Workload("PLAINR -> records 4x", "MB", PLAIN, ["iconv"], plain_text(25)),
    Workload("PLAINR -> records 16x", "MB", PLAIN, ["iconv"], plain_text(100), max_runs=3),
    Workload("PLAINR kvread --text", "MB", PLAIN, ["iconv"], plain_text(100, text=True), max_runs=3),
    Workload("PLAINR kvread --text, 1 MB", "MB", PLAIN, ["iconv"], plain_text(1, text=True)),
    # 250 MB: this text in short lines makes a record file of about 7.8
    # times its size, and a record file stops short of 2 GiB.
    Workload("PLAINR kvread --text, 250 MB", "MB", PLAIN, ["iconv"], plain_text(250, text=True), max_runs=1),
    Workload("WPF6R -> records 1x", "MB", WP6, ["wpd2text"], wp6_records(1.5)),
    Workload("WPF6R -> records 4x", "MB", WP6, ["wpd2text"], wp6_records(6)),
    Workload("WPF6R -> records 16x", "MB", WP6, ["wpd2text"], wp6_records(24), max_runs=3),
    Workload("WPF6R kvread --text", "MB", WP6, ["wpd2text"], wp6_records(24, text=True), max_runs=3),
    Workload("WPF5R -> records 1x", "MB", WP5, ["wpd2text"], wp5_records(1.5)),
    Workload("WPF5R -> records 4x", "MB", WP5, ["wpd2text"], wp5_records(6)),
    Workload("WPF5R -> records 16x", "MB", WP5, ["wpd2text"], wp5_records(24), max_runs=3),
    Workload("WPF5R kvread --text", "MB", WP5, ["wpd2text"], wp5_records(24, text=True), max_runs=3),
    Workload("WordStar -> records (WST6R)", "MB", ["kvread", "wst6r.so"], [], wordstar_text, max_runs=3),
    Workload("RTF -> records (RICHR)", "MB", ["kvread", "richr.so"], ["unrtf"], rtf_document, max_runs=3),
    Workload("DCA/RFT -> records (RFTDR)", "MB", ["kvread", "rftdr.so"], [], dca_document, max_runs=3),
    Workload("MultiMate -> records (MMT4R)", "MB", ["kvread", "mmt4r.so"], [], multimate_document, max_runs=3),
    Workload("MacWrite Pro -> records (MWP1R)", "MB", ["kvread", "mwp1r.so", "mwp1r_fixtures"], ["mwaw2text"],
             macwrite_pro),
    Workload("WPM3R -> records 1x", "MB", ["kvread", "wpm3r.so", "wpm_fixtures"], ["wpd2text"],
             wordperfect_mac(3, 5)),
    Workload("WPM3R -> records 4x", "MB", ["kvread", "wpm3r.so", "wpm_fixtures"], ["wpd2text"],
             wordperfect_mac(3, 20), max_runs=3),
    Workload("WPM2R -> records", "MB", ["kvread", "wpm2r.so", "wpm_fixtures"], ["wpd2text"],
             wordperfect_mac(2, 20), max_runs=3),
    Workload("ClarisWorks -> text (CLW1R)", "MB", ["kvread", "clw1r.so", "clw1r_fixtures"], ["mwaw2text"],
             clarisworks, max_runs=3),
    Workload("Works Mac 3.0 -> text (WKSM3R)", "MB", ["kvread", "wksm3r.so", "wksm_fixtures"], ["mwaw2text"],
             works_mac_text),
    Workload("MacWrite II -> text (MWR2R)", "MB", ["kvread", "mwr2r.so", "mwr2r_fixtures"], ["mwaw2text"],
             macwrite_ii),
    Workload("Ami Pro -> records (AMP3R)", "MB", ["kvread", "amp3r.so"], [], amipro_text, max_runs=3),
    Workload("Macintosh Word -> text (MWD4R)", "MB", ["kvread", "mwd4r.so", "mwd4r_fixtures"], ["mwaw2text"],
             mac_word, max_runs=3),
    Workload("Word for DOS -> text (DWD5R)", "MB", ["kvread", "dwd5r.so", "dwd5r_fixtures"], ["wps2text"],
             dos_word, max_runs=3),
    Workload("CSV -> CSV (DLMSS)", "cells", ["kvcells", "dlmss.so"], ["ssconvert"], csv_cells),
    Workload("WK1 -> WK1 (LOTWK)", "cells", ["kvcells", "lotwk.so"], ["wks2csv"], wk1_cells),
    Workload("Works Mac sheet -> CSV (WKSMS, DLMSS)", "cells", ["kvcells", "wksms.so", "dlmss.so", "wksms_fixtures"],
             ["mwaw2text"], works_mac_cells),
    Workload("Excel 5 -> cells (EXL5)", "cells", ["kvcells", "exl5.so"], ["ssconvert", "python3"], excel5_cells),
    Workload("Excel 5 -> CSV (EXL5, DLMSS)", "cells", ["kvcells", "exl5.so", "dlmss.so"], ["ssconvert"],
             excel5_csv),
    Workload("WQ1 -> CSV (QPRO, DLMSS)", "cells", ["kvcells", "qpro.so", "dlmss.so"], ["wks2csv"], wq1_cells),
    Workload("WK3 -> CSV (LOTW3, DLMSS)", "cells", ["kvcells", "lotw3.so", "dlmss.so"], ["wks2csv"], wk3_cells),
    Workload("Works 3 sheet -> CSV (WKSWS3, DLMSS)", "cells", ["kvcells", "wksws3.so", "dlmss.so"], ["wks2csv"],
             works3_cells),
    # The Excel 5 writer: cost linear in the cells (1/4 and the whole).
    Workload("Excel 5 -> Excel 5 (EXL5) 1/4", "cells", ["kvcells", "exl5.so"], ["ssconvert"], excel5_workbook(0.25)),
    Workload("Excel 5 -> Excel 5 (EXL5)", "cells", ["kvcells", "exl5.so"], ["ssconvert"], excel5_workbook(1)),
    Workload("Excel 4 -> cells (EXL4)", "cells", ["kvcells", "exl4.so", "exl5.so"], ["python3"], excel4_cells),
    # The Excel 4 writer: cost linear in the cells (1/4 and the whole).
    Workload("Excel 5 -> Excel 4 (EXL5, EXL4) 1/4", "cells", ["kvcells", "exl5.so", "exl4.so"], ["ssconvert"],
             excel5_excel4(0.25)),
    Workload("Excel 5 -> Excel 4 (EXL5, EXL4)", "cells", ["kvcells", "exl5.so", "exl4.so"], ["ssconvert"],
             excel5_excel4(1)),
    Workload("WK1 -> Excel 5 (LOTWK, EXL5)", "cells", ["kvcells", "lotwk.so", "exl5.so"], ["ssconvert"],
             wk1_excel5),
    Workload("dBase -> text (XDBF, DLMDB)", "records", ["kvcells", "xdbf.so", "dlmdb.so"], ["dbfdump"], dbase_records),
    Workload("Works Mac database -> text (WKSMD3, DLMDB)", "records", ["kvcells", "wksmd3.so", "dlmdb.so"],
             ["mwaw2text"], works_mac_records),
    Workload("dBase 20 MB -> text, dbfdump", "MB", ["kvcells", "xdbf.so", "dlmdb.so"], ["dbfdump"],
             dbase_text("dbfdump")),
    Workload("dBase 20 MB -> text, dbfread", "MB", ["kvcells", "xdbf.so", "dlmdb.so"], [PYTHON],
             dbase_text("dbfread"), max_runs=3),
    Workload("Works for DOS database -> text (WKSPDB, DLMDB)", "records", ["kvcells", "xdbf.so", "wkspdb.so",
             "dlmdb.so"], ["wks2csv"], works_database_text("WKSPDB", "wks2csv")),
    Workload("Works 3.0 database -> text (WKSWD3, DLMDB)", "records", ["kvcells", "xdbf.so", "wkswd3.so", "dlmdb.so"],
             ["soffice"], works_database_text("WKSWD3", "soffice"), max_runs=3),
    *(Workload(f"HFS floppy -> PC, {_size_text(n)} (kit)", "MB", ["kvhfs"], ["hcopy"], hfs_get(n)) for n in HFS_SIZES),
    *(Workload(f"PC -> HFS floppy, {_size_text(n)} (kit)", "MB", ["kvhfs"], ["hcopy"], hfs_put(n)) for n in HFS_SIZES),
    Workload("Word 6 -> text (WFW6R)", "MB", ["kvread", "wfw6r.so", "w6doc"], ["catdoc"], word6_text),
    Workload("Word for Windows 2 -> text (WFW2R)", "MB", ["kvread", "wfw2r.so", "w2doc"], ["catdoc"], word2_text),
    Workload("Works for DOS -> text (WKSW2R)", "MB", ["kvread", "wksw2r.so", "worksdoc"], ["wps2text"], works_text),
    Workload("identification (kvident)", "files", ["kvident"], ["file"], identification),
    Workload("identification, a process per file (kvident)", "files", ["kvident"], ["file"], identification_each),
    Workload("shell start-up (kvw)", "starts", ["kvw_startup"], [], shell_startup),
]
