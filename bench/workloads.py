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


def plain_text(ctx):
    size = int(100 * generate.MB * ctx.scale)
    src = generate.plain_text(ctx.cache, size)
    out, peer_out = _out(ctx, "text.txt"), _out(ctx, "text.iconv")
    # kvread converts into a temporary record file, reads it back and, with
    # --text, prints the document's text: the IBM PC variant translates the
    # upper characters as iconv does.
    return Setup(
        amount=size / generate.MB, size=f"{size / generate.MB:.0f} MB of PC text",
        ours=Command([os.path.join(ctx.bin, "kvread"), "PLAINR.DLL", src, "--variant", "2", "--text"],
                     env=ctx.env(), stdout=out),
        peer=Command(["iconv", "-f", "CP437", "-t", "UTF-8", src], stdout=peer_out),
        peer_name="iconv", outputs=[(out, size // 2)])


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


WORKLOADS = [
    Workload("plain text -> records (PLAINR)", "MB", ["kvread", "plainr.so"], ["iconv"], plain_text,
             max_runs=3),
    Workload("WordStar -> records (WST6R)", "MB", ["kvread", "wst6r.so"], [], wordstar_text, max_runs=3),
    Workload("RTF -> records (RICHR)", "MB", ["kvread", "richr.so"], ["unrtf"], rtf_document, max_runs=3),
    Workload("DCA/RFT -> records (RFTDR)", "MB", ["kvread", "rftdr.so"], [], dca_document, max_runs=3),
    Workload("MultiMate -> records (MMT4R)", "MB", ["kvread", "mmt4r.so"], [], multimate_document, max_runs=3),
    Workload("CSV -> CSV (DLMSS)", "cells", ["kvcells", "dlmss.so"], ["ssconvert"], csv_cells),
    Workload("dBase -> text (XDBF, DLMDB)", "records", ["kvcells", "xdbf.so", "dlmdb.so"], ["dbfdump"], dbase_records),
    Workload("HFS floppy -> PC (kit)", "MB", ["kvhfs"], ["hcopy"], hfs_get),
    Workload("PC -> HFS floppy (kit)", "MB", ["kvhfs"], ["hcopy"], hfs_put),
    Workload("Word 6 -> text (WFW6R)", "MB", ["kvread", "wfw6r.so", "w6doc"], ["catdoc"], word6_text),
    Workload("Word for Windows 2 -> text (WFW2R)", "MB", ["kvread", "wfw2r.so", "w2doc"], ["catdoc"], word2_text),
    Workload("identification (kvident)", "files", ["kvident"], ["file"], identification),
    Workload("shell start-up (kvw)", "starts", ["kvw_startup"], [], shell_startup),
]
