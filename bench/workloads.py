"""The benchmark table: each workload converts a generated input through a
developer tool (what users run) and, where one exists, the same work through
an independent peer. A workload joins with one entry in WORKLOADS."""
import glob
import os
import shutil
from dataclasses import dataclass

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


def wp6_records(megabytes, text=False):
    """WPF6R through QX2RDR, read back (or with text, kvread --text), beside
    wpd2text on the same generated report."""
    def setup(ctx):
        src = generate.wp6(ctx.cache, int(megabytes * generate.MB * ctx.scale))
        size = os.path.getsize(src)
        out = _out(ctx, "report.txt" if text else "report.count")
        return Setup(
            amount=size / generate.MB, size=f"{size / generate.MB:.3g} MB of WordPerfect 6",
            ours=_kvread(ctx, "WPF6R.DLL", src, "--text" if text else "--count", stdout=out),
            peer=Command(["wpd2text", src], stdout=_out(ctx, "report.wpd2text")),
            peer_name="wpd2text", outputs=[(out, size // 2 if text else 10)])
    return setup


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
    out = _out(ctx, "records.txt")
    return Setup(
        amount=records, size=f"{records:,} dBase III records",
        ours=Command([os.path.join(ctx.bin, "kvcells"), "XDBF", src, "--database", "--to", "DLMDB", out],
                     env=ctx.env(), prepare=_remover(out)),
        peer=Command(["dbfdump", src], stdout=_out(ctx, "records.dbfdump")),
        peer_name="dbfdump", outputs=[(out, records * 20)])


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


def _hcopy(env, image, *steps):
    """hmount, the hcopy steps, humount, as one command."""
    script = 'hmount "$0" >/dev/null || exit 1; ' + "; ".join(steps) + "; s=$?; humount; exit $s"
    return ["sh", "-c", script, image]


def hfs_get(ctx):
    image, names = generate.full_floppy(ctx.cache, HFS_FILE)
    out = _out(ctx, "hfs-get.bin")
    env = generate.hfs_env(ctx.cache)
    steps = [f'hcopy -r ":{n}" "{out}.peer{i}"' for i, n in enumerate(names)]
    ours = [os.path.join(ctx.bin, "kvhfs"), image, "get", ":" + names[0], out]
    return Setup(
        amount=len(names) * HFS_FILE / generate.MB, size=f"{len(names)} x 1 MB off a floppy",
        ours=Command(ours, env=ctx.env(), prepare=_remover(out)),
        peer=Command(_hcopy(env, image, *steps), env=env),
        peer_name="hcopy", outputs=[(out, HFS_FILE)])


def hfs_put(ctx):
    data = generate.data_file(ctx.cache, HFS_FILE)
    blank = generate.blank_floppy(ctx.cache)
    ours_img, peer_img = _out(ctx, "put-ours.img"), _out(ctx, "put-peer.img")
    env = generate.hfs_env(ctx.cache)
    return Setup(
        amount=HFS_FILE / generate.MB, size="1 MB onto a floppy",
        ours=Command([os.path.join(ctx.bin, "kvhfs"), ours_img, "put", data, ":New"],
                     env=ctx.env(), prepare=lambda: shutil.copyfile(blank, ours_img)),
        peer=Command(_hcopy(env, peer_img, f'hcopy -r "{data}" ":New"'), env=env,
                     prepare=lambda: shutil.copyfile(blank, peer_img)),
        peer_name="hcopy", outputs=[])


def word6_text(ctx):
    size = int(20 * generate.MB * ctx.scale)
    src = generate.word6_document(ctx.cache, size, ctx.bin)
    out, peer_out = _out(ctx, "word6.txt"), _out(ctx, "word6.catdoc")
    # kvread converts into a record file, reads it back and prints the
    # text; catdoc prints the text straight from the document.
    return Setup(
        amount=size / generate.MB, size=f"{size / generate.MB:.0f} MB of Word 6 text",
        ours=Command([os.path.join(ctx.bin, "kvread"), "wfw6r.so", src, "--text"], env=ctx.env(), stdout=out),
        peer=Command(["catdoc", src], stdout=peer_out),
        peer_name="catdoc", outputs=[(out, size // 2)])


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
    Workload("WordStar -> records (WST6R)", "MB", ["kvread", "wst6r.so"], [], wordstar_text, max_runs=3),
    Workload("RTF -> records (RICHR)", "MB", ["kvread", "richr.so"], ["unrtf"], rtf_document, max_runs=3),
    Workload("DCA/RFT -> records (RFTDR)", "MB", ["kvread", "rftdr.so"], [], dca_document, max_runs=3),
    Workload("MultiMate -> records (MMT4R)", "MB", ["kvread", "mmt4r.so"], [], multimate_document, max_runs=3),
    Workload("MacWrite Pro -> records (MWP1R)", "MB", ["kvread", "mwp1r.so", "mwp1r_fixtures"], ["mwaw2text"],
             macwrite_pro),
    Workload("Ami Pro -> records (AMP3R)", "MB", ["kvread", "amp3r.so"], [], amipro_text, max_runs=3),
    Workload("CSV -> CSV (DLMSS)", "cells", ["kvcells", "dlmss.so"], ["ssconvert"], csv_cells),
    Workload("WK1 -> WK1 (LOTWK)", "cells", ["kvcells", "lotwk.so"], ["wks2csv"], wk1_cells),
    Workload("Excel 5 -> cells (EXL5)", "cells", ["kvcells", "exl5.so"], ["ssconvert", "python3"], excel5_cells),
    Workload("Excel 5 -> CSV (EXL5, DLMSS)", "cells", ["kvcells", "exl5.so", "dlmss.so"], ["ssconvert"],
             excel5_csv),
    # The Excel 5 writer: cost linear in the cells (1/4 and the whole).
    Workload("Excel 5 -> Excel 5 (EXL5) 1/4", "cells", ["kvcells", "exl5.so"], ["ssconvert"], excel5_workbook(0.25)),
    Workload("Excel 5 -> Excel 5 (EXL5)", "cells", ["kvcells", "exl5.so"], ["ssconvert"], excel5_workbook(1)),
    Workload("WK1 -> Excel 5 (LOTWK, EXL5)", "cells", ["kvcells", "lotwk.so", "exl5.so"], ["ssconvert"],
             wk1_excel5),
    Workload("dBase -> text (XDBF, DLMDB)", "records", ["kvcells", "xdbf.so", "dlmdb.so"], ["dbfdump"], dbase_records),
    Workload("HFS floppy -> PC (kit)", "MB", ["kvhfs"], ["hcopy"], hfs_get),
    Workload("PC -> HFS floppy (kit)", "MB", ["kvhfs"], ["hcopy"], hfs_put),
    Workload("Word 6 -> text (WFW6R)", "MB", ["kvread", "wfw6r.so", "w6doc"], ["catdoc"], word6_text),
    Workload("identification (kvident)", "files", ["kvident"], ["file"], identification),
    Workload("shell start-up (kvw)", "starts", ["kvw_startup"], [], shell_startup),
]
