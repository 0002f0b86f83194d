"""The outputs of every road on the real files of corpus/, as one manifest:
a line per road and file with the exit status and a digest of what came out.
The word-processing readers also run on generated documents (names starting
"generated/") and on their test fixtures, and for them the digest holds the
record file itself, byte for byte.

Work that must not change what the system produces (a faster file layer, a
cleaner module frame) is checked against the manifest committed beside this
script:

    corpus_roads.py BIN_DIR CORPUS_DIR --check corpus_roads.tsv
    corpus_roads.py BIN_DIR CORPUS_DIR --write corpus_roads.tsv   (a change meant to alter output)
"""
import hashlib
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile

REPO = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(REPO, "tests", "support"))
sys.path.insert(0, os.path.join(REPO, "bench"))
import wp6_document  # noqa: E402
import generate as bench_inputs  # noqa: E402

BIN, CORPUS = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
TIMEOUT = 120


def files(*subdirs):
    for d in subdirs:
        top = os.path.join(CORPUS, d)
        for name in sorted(os.listdir(top)):
            yield os.path.join(d, name)


def run(args, outputs=(), scrub=None, cwd=None, scrub_output=None):
    """Exit status and digest of stdout (after scrub, which takes out what
    differs from clone to clone), then of each output file named (after
    scrub_output, which takes out what differs from run to run)."""
    p = subprocess.run([os.path.join(BIN, args[0])] + args[1:], capture_output=True,
                       timeout=TIMEOUT, cwd=cwd or CORPUS)
    h = hashlib.sha256(scrub(p.stdout) if scrub else p.stdout)
    for o in outputs:
        h.update(b"\0")
        if os.path.exists(o):
            with open(o, "rb") as f:
                data = f.read()
            h.update(scrub_output(data) if scrub_output else data)
            os.remove(o)
        else:
            h.update(b"(none)")
    return "%d\t%s" % (p.returncode, h.hexdigest()[:16])


# The embedded-file record names the source by its full path.
def no_path(shown):
    return re.sub(rb'path="[^"]*"', b'path=', shown)


def without_stamps(compound):
    """A compound file without the times of its directory entries, which say
    when it was written (a storage inside it has them too)."""
    data = bytearray(compound)
    if len(data) < 0x200:
        return bytes(data)
    shift, = struct.unpack_from("<H", data, 0x1E)
    if shift >= 16:
        return bytes(data)
    size = 1 << shift
    fat_sectors = [v for v in struct.unpack_from("<109I", data, 0x4C) if v < 0xFFFFFFFA]
    fat = []
    for sector in fat_sectors:
        at = (sector + 1) << shift
        fat += struct.unpack_from("<%dI" % (size // 4), data, at) if at + size <= len(data) else []
    sector, seen = struct.unpack_from("<I", data, 0x30)[0], set()
    while sector < len(fat) and sector not in seen:
        seen.add(sector)
        at = (sector + 1) << shift
        for entry in range(at, min(at + size, len(data)) - 127, 128):
            data[entry + 0x64:entry + 0x74] = bytes(16)
        sector = fat[sector]
    return bytes(data)


def roads():
    # Sources are named relative to the corpus, so what the tools print is the
    # same in every clone.
    src = lambda rel: rel
    everything = list(files(*sorted(d for d in os.listdir(CORPUS) if os.path.isdir(os.path.join(CORPUS, d)))))
    everything = [f for f in everything if not f.endswith((".tsv", ".txt", ".md"))]
    for f in everything:
        yield "kvident", f, run(["kvident", src(f)])
        yield "kvident --as-is", f, run(["kvident", "--as-is", src(f)])
    for f in everything:
        yield "kvread plainr", f, run(["kvread", "plainr.so", src(f)])
        yield "kvread plainr --text", f, run(["kvread", "plainr.so", src(f), "--text"])
    for f in files("wp6", "wp5"):
        yield "kvread wpf6r", f, run(["kvread", "wpf6r.so", src(f)])
        yield "kvread wpf6r --text", f, run(["kvread", "wpf6r.so", src(f), "--text"])
    for f in files("wp5"):
        yield "kvread wpf5r", f, run(["kvread", "wpf5r.so", src(f)])
        yield "kvread wpf5r --text", f, run(["kvread", "wpf5r.so", src(f), "--text"])
    for f in files("wordstar"):
        yield "kvread wst6r", f, run(["kvread", "wst6r.so", src(f)])
        yield "kvread wst6r --text", f, run(["kvread", "wst6r.so", src(f), "--text"])
    for f in files("rtf"):
        yield "kvread richr", f, run(["kvread", "richr.so", src(f)])
        yield "kvread richr --text", f, run(["kvread", "richr.so", src(f), "--text"])
    for f in files("word6", "word2"):
        yield "kvread wfw6r", f, run(["kvread", "wfw6r.so", src(f)], scrub=no_path)
        yield "kvread wfw6r --text", f, run(["kvread", "wfw6r.so", src(f), "--text"])
    for f in files("word2", "word6"):
        yield "kvread wfw2r", f, run(["kvread", "wfw2r.so", src(f)])
        yield "kvread wfw2r --text", f, run(["kvread", "wfw2r.so", src(f), "--text"])
    for f in files("wordmac-from-hfs"):
        yield "kvread mwd4r", f, run(["kvread", "mwd4r.so", src(f)])
        yield "kvread mwd4r --text", f, run(["kvread", "mwd4r.so", src(f), "--text"])
    # The reader's fixtures for what the real file lacks, named from the
    # corpus as the others are.
    for f in files("../readers/word/mwd4r/tests/data"):
        yield "kvident", f, run(["kvident", src(f)])
        yield "kvread mwd4r", f, run(["kvread", "mwd4r.so", src(f)])
        yield "kvread mwd4r --text", f, run(["kvread", "mwd4r.so", src(f), "--text"])
    # Nor a Word for DOS file: the reader's fixtures, the styled document with
    # its style sheet beside it.
    for f in files("../readers/word/dwd5r/tests/data"):
        if f.endswith(".STY"):
            continue
        yield "kvident", f, run(["kvident", src(f)])
        yield "kvread dwd5r", f, run(["kvread", "dwd5r.so", src(f)])
        yield "kvread dwd5r --text", f, run(["kvread", "dwd5r.so", src(f), "--text"])
    for f in files("dca"):
        yield "kvread rftdr", f, run(["kvread", "rftdr.so", src(f)])
        yield "kvread rftdr --text", f, run(["kvread", "rftdr.so", src(f), "--text"])
    # The corpus holds no MacWrite Pro file: the reader's committed fixtures,
    # named from the corpus as the others are.
    for f in files("../readers/other/mwp1r/tests/data"):
        yield "kvident", f, run(["kvident", src(f)])
        yield "kvread mwp1r", f, run(["kvread", "mwp1r.so", src(f)])
        yield "kvread mwp1r --text", f, run(["kvread", "mwp1r.so", src(f), "--text"])
    # Nor a WordPerfect for Macintosh file: the readers' committed fixtures,
    # version 2 with its resource fork in RESOURCE.FRK beside each document.
    for f in files("../readers/wordperfect/wpm3r/tests/data"):
        yield "kvident", f, run(["kvident", src(f)])
        yield "kvread wpm3r", f, run(["kvread", "wpm3r.so", src(f)])
        yield "kvread wpm3r --text", f, run(["kvread", "wpm3r.so", src(f), "--text"])
    for f in files("../readers/wordperfect/wpm2r/tests/data"):
        if f.endswith("RESOURCE.FRK"):
            continue
        yield "kvident", f, run(["kvident", src(f)])
        yield "kvread wpm2r", f, run(["kvread", "wpm2r.so", src(f)])
        yield "kvread wpm2r --text", f, run(["kvread", "wpm2r.so", src(f), "--text"])
    for f in files("works-wps"):
        yield "kvread wksw3r", f, run(["kvread", "wksw3r.so", src(f)], scrub=no_path)
        yield "kvread wksw3r --text", f, run(["kvread", "wksw3r.so", src(f), "--text"])
    # The corpus holds no Works for DOS document: the fuzz seeds the reader
    # tests' builder wrote, named from the corpus as the others are.
    for f in files("../fuzz/seeds/wksw2r"):
        yield "kvident", f, run(["kvident", src(f)])
        yield "kvread wksw2r", f, run(["kvread", "wksw2r.so", src(f)])
        yield "kvread wksw2r --text", f, run(["kvread", "wksw2r.so", src(f), "--text"])
    for f in files("clarisworks"):
        yield "kvread clw1r", f, run(["kvread", "clw1r.so", src(f)])
        yield "kvread clw1r --text", f, run(["kvread", "clw1r.so", src(f), "--text"])
    # The corpus holds one ClarisWorks sheet: the reader's committed
    # fixtures for its documents.
    for f in files("../readers/works/clw1r/tests/data"):
        yield "kvident", f, run(["kvident", src(f)])
        yield "kvread clw1r", f, run(["kvread", "clw1r.so", src(f)])
        yield "kvread clw1r --text", f, run(["kvread", "clw1r.so", src(f), "--text"])
    # Nor a Works for Macintosh document: the readers' committed fixtures.
    for module, folder in (("wksm2r", "works2"), ("wksm3r", "works3")):
        for f in files("../readers/works/worksmac/tests/data/" + folder):
            yield "kvident", f, run(["kvident", src(f)])
            yield "kvread " + module, f, run(["kvread", module + ".so", src(f)])
            yield "kvread " + module + " --text", f, run(["kvread", module + ".so", src(f), "--text"])
    # Nor a MacWrite II file: the reader's committed fixtures.
    for f in files("../readers/other/mwr2r/tests/data"):
        yield "kvident", f, run(["kvident", src(f)])
        yield "kvread mwr2r", f, run(["kvread", "mwr2r.so", src(f)])
        yield "kvread mwr2r --text", f, run(["kvread", "mwr2r.so", src(f), "--text"])
    for f in files("amipro"):
        yield "kvread amp3r", f, run(["kvread", "amp3r.so", src(f)])
        yield "kvread amp3r --text", f, run(["kvread", "amp3r.so", src(f), "--text"])
    csv = os.path.join(scratch, "out.csv")
    dbf = os.path.join(scratch, "out.dbf")
    xls = os.path.join(scratch, "out.xls")
    wdb = os.path.join(scratch, "out.wdb")
    wdb3 = os.path.join(scratch, "out3.wdb")
    for f in files("dbf"):
        if not f.endswith(".dbf"):
            continue
        yield "kvcells xdbf", f, run(["kvcells", "xdbf.so", src(f), "--database"])
        for opt in ("0", "2"):
            yield "xdbf -> dlmdb " + opt, f, run(
                ["kvcells", "xdbf.so", src(f), "--database", "--to", "dlmdb.so", csv, "--option", opt], [csv])
        run(["kvcells", "xdbf.so", src(f), "--database", "--to", "dlmdb.so", csv])
        for mod in ("dlmss.so", "dlmdb.so"):
            extra = ["--database"] if mod == "dlmdb.so" else []
            yield "kvcells " + mod + " (of dbf)", f, run(["kvcells", mod, csv] + extra)
        yield "dlmss -> dlmss (of dbf)", f, run(["kvcells", "dlmss.so", csv, "--to", "dlmss.so", dbf], [dbf])
        yield "dlmss -> exl5 (of dbf)", f, run(["kvcells", "dlmss.so", csv, "--to", "exl5.so", xls], [xls],
                                               scrub_output=without_stamps)
        yield "dlmdb -> xdbf (of dbf)", f, run(["kvcells", "dlmdb.so", csv, "--database", "--to", "xdbf.so", dbf], [dbf])
        yield "xdbf -> wksmd3", f, run(["kvcells", "xdbf.so", src(f), "--database", "--to", "wksmd3.so", wdb], [wdb])
        run(["kvcells", "xdbf.so", src(f), "--database", "--to", "wksmd3.so", wdb])
        yield "kvcells wksmd3 (of dbf)", f, run(["kvcells", "wksmd3.so", wdb, "--database"])
        yield "wksmd3 -> xdbf (of dbf)", f, run(["kvcells", "wksmd3.so", wdb, "--database", "--to", "xdbf.so", dbf], [dbf])
        yield "xdbf -> wkspdb", f, run(["kvcells", "xdbf.so", src(f), "--database", "--to", "wkspdb.so", wdb], [wdb])
        run(["kvcells", "xdbf.so", src(f), "--database", "--to", "wkspdb.so", wdb])
        yield "kvcells wkspdb (of dbf)", f, run(["kvcells", "wkspdb.so", wdb, "--database"])
        yield "wkspdb -> xdbf (of dbf)", f, run(["kvcells", "wkspdb.so", wdb, "--database", "--to", "xdbf.so", dbf], [dbf])
        yield "xdbf -> wkswd3", f, run(["kvcells", "xdbf.so", src(f), "--database", "--to", "wkswd3.so", wdb3], [wdb3],
                                       scrub_output=without_stamps)
        run(["kvcells", "xdbf.so", src(f), "--database", "--to", "wkswd3.so", wdb3])
        yield "kvcells wkswd3 (of dbf)", f, run(["kvcells", "wkswd3.so", wdb3, "--database"])
        yield "wkswd3 -> xdbf (of dbf)", f, run(["kvcells", "wkswd3.so", wdb3, "--database", "--to", "xdbf.so", dbf], [dbf])
        for o in (wdb, wdb3):
            if os.path.exists(o):
                os.remove(o)
        if os.path.exists(csv):
            os.remove(csv)
    wk1 = os.path.join(scratch, "out.wk1")
    for f in files("wk1", "wks", "works-wks"):
        yield "kvcells lotwk", f, run(["kvcells", "lotwk.so", src(f)])
        for opt in ("2", "3", "4"):
            yield "lotwk -> lotwk " + opt, f, run(
                ["kvcells", "lotwk.so", src(f), "--to", "lotwk.so", wk1, "--option", opt], [wk1])
        yield "lotwk -> dlmss", f, run(
            ["kvcells", "lotwk.so", src(f), "--to", "dlmss.so", csv, "--option", "0x4D530001"], [csv])
        yield "lotwk -> exl5", f, run(["kvcells", "lotwk.so", src(f), "--to", "exl5.so", xls], [xls],
                                      scrub_output=without_stamps)
    # No Works for Macintosh sheet in the corpus: the converter's committed
    # sheets, alone, into comma values and into both Works versions.
    wss = os.path.join(scratch, "out.wss")
    for f in files("../sheets/lotus/wksms/tests/data"):
        yield "kvident", f, run(["kvident", src(f)])
        yield "kvcells wksms", f, run(["kvcells", "wksms.so", src(f)])
        yield "wksms -> dlmss", f, run(["kvcells", "wksms.so", src(f), "--to", "dlmss.so", csv], [csv])
        for opt in ("8", "9"):
            yield "wksms -> wksms " + opt, f, run(
                ["kvcells", "wksms.so", src(f), "--to", "wksms.so", wss, "--option", opt], [wss])
    # The Excel 5 reader on every Excel file (the Excel 3 and 4 ones are not
    # its: refused), alone, into the comma-separated writer and into its own.
    for f in files("xls-biff5", "xls-biff4", "xls-biff3"):
        yield "kvcells exl5", f, run(["kvcells", "exl5.so", src(f)])
        yield "exl5 -> dlmss", f, run(["kvcells", "exl5.so", src(f), "--to", "dlmss.so", csv], [csv])
        for opt in ("0", "1"):
            yield "exl5 -> exl5 " + opt, f, run(
                ["kvcells", "exl5.so", src(f), "--to", "exl5.so", xls, "--option", opt], [xls],
                scrub_output=without_stamps)
    # The Excel 4 reader on every Excel file (the Excel 3 and 5 ones are not
    # its: refused), alone, into the comma-separated writer and into its own;
    # the Excel 5 workbooks into Excel 4 worksheets.
    for f in files("xls-biff4", "xls-biff5", "xls-biff3"):
        yield "kvcells exl4", f, run(["kvcells", "exl4.so", src(f)])
        yield "exl4 -> dlmss", f, run(["kvcells", "exl4.so", src(f), "--to", "dlmss.so", csv], [csv])
        for opt in ("0", "1"):
            yield "exl4 -> exl4 " + opt, f, run(
                ["kvcells", "exl4.so", src(f), "--to", "exl4.so", xls, "--option", opt], [xls])
    for f in files("xls-biff5"):
        yield "exl5 -> exl4", f, run(["kvcells", "exl5.so", src(f), "--to", "exl4.so", xls], [xls])
    wq1 = os.path.join(scratch, "out.wq1")
    for f in files("wq1"):
        yield "kvcells qpro", f, run(["kvcells", "qpro.so", src(f)])
        yield "qpro -> qpro", f, run(["kvcells", "qpro.so", src(f), "--to", "qpro.so", wq1], [wq1])
        yield "qpro -> lotwk", f, run(["kvcells", "qpro.so", src(f), "--to", "lotwk.so", wk1, "--option", "2"], [wk1])
        yield "qpro -> dlmss", f, run(
            ["kvcells", "qpro.so", src(f), "--to", "dlmss.so", csv, "--option", "0x4D530001"], [csv])
        yield "qpro -> exl5", f, run(["kvcells", "qpro.so", src(f), "--to", "exl5.so", xls], [xls],
                                     scrub_output=without_stamps)
    for f in files("wk1", "wks", "works-wks"):
        yield "lotwk -> qpro", f, run(["kvcells", "lotwk.so", src(f), "--to", "qpro.so", wq1], [wq1])
    # LOTW3 reads a WK3 sheet with the .FM3 beside it; the corpus keeps the two
    # apart, so both are read from copies in the scratch folder.
    wk3, fm3 = os.path.join(scratch, "out.wk3"), os.path.join(scratch, "out.fm3")
    for f in files("wk3"):
        base = os.path.splitext(os.path.basename(f))[0]
        sheet = os.path.join(scratch, base + ".WK3")
        shutil.copyfile(os.path.join(CORPUS, f), sheet)
        formats = os.path.join(CORPUS, "fm3", base + ".FM3")
        if os.path.exists(formats):
            shutil.copyfile(formats, os.path.join(scratch, base + ".FM3"))
        yield "kvcells lotw3", f, run(["kvcells", "lotw3.so", sheet])
        yield "lotw3 -> lotw3", f, run(["kvcells", "lotw3.so", sheet, "--to", "lotw3.so", wk3], [wk3, fm3])
        yield "lotw3 -> lotwk", f, run(["kvcells", "lotw3.so", sheet, "--to", "lotwk.so", wk1, "--option", "2"], [wk1])
        yield "lotw3 -> qpro", f, run(["kvcells", "lotw3.so", sheet, "--to", "qpro.so", wq1], [wq1])
        yield "lotw3 -> dlmss", f, run(
            ["kvcells", "lotw3.so", sheet, "--to", "dlmss.so", csv, "--option", "0x4D530001"], [csv])
        yield "lotw3 -> exl5", f, run(["kvcells", "lotw3.so", sheet, "--to", "exl5.so", xls], [xls],
                                      scrub_output=without_stamps)
        for copy in (sheet, os.path.join(scratch, base + ".FM3")):
            if os.path.exists(copy):
                os.remove(copy)
    for f in files("wk1", "wks", "works-wks"):
        yield "lotwk -> lotw3", f, run(["kvcells", "lotwk.so", src(f), "--to", "lotw3.so", wk3], [wk3, fm3])
    for f in files("wq1"):
        yield "qpro -> lotw3", f, run(["kvcells", "qpro.so", src(f), "--to", "lotw3.so", wk3], [wk3, fm3])
    wks = os.path.join(scratch, "out.wks")
    for f in files("wk1", "wks", "works-wks"):
        yield "lotwk -> wksws3", f, run(["kvcells", "lotwk.so", src(f), "--to", "wksws3.so", wks], [wks])
        yield "kvcells wksws3", f, run(["kvcells", "wksws3.so", src(f)])
    # Works for Windows 3.0 sheets: the corpus has none, so the fuzz seeds
    # its tests' builder and writer made, named from the corpus.
    for f in files("../fuzz/seeds/wksws3"):
        yield "kvident", f, run(["kvident", src(f)])
        yield "kvcells wksws3", f, run(["kvcells", "wksws3.so", src(f)])
        yield "wksws3 -> wksws3", f, run(["kvcells", "wksws3.so", src(f), "--to", "wksws3.so", wks], [wks])
        yield "wksws3 -> lotwk", f, run(["kvcells", "wksws3.so", src(f), "--to", "lotwk.so", wk1, "--option", "2"],
                                        [wk1])
        yield "wksws3 -> qpro", f, run(["kvcells", "wksws3.so", src(f), "--to", "qpro.so", wq1], [wq1])
        yield "wksws3 -> dlmss", f, run(
            ["kvcells", "wksws3.so", src(f), "--to", "dlmss.so", csv, "--option", "0x4D530001"], [csv])
        yield "wksws3 -> exl5", f, run(["kvcells", "wksws3.so", src(f), "--to", "exl5.so", xls], [xls],
                                       scrub_output=without_stamps)
    for f in files("word6", "xls-biff5", "works-wps"):
        listing = subprocess.run([os.path.join(BIN, "kvcfb"), src(f), "ls"], capture_output=True,
                                 cwd=CORPUS).stdout
        yield "kvcfb ls", f, run(["kvcfb", src(f), "ls"])
        for line in listing.decode("latin-1").splitlines():
            path = line.split("\t")[0]
            yield "kvcfb cat " + path.encode("unicode_escape").decode(), f, run(["kvcfb", src(f), "cat", path])
    for f in files("hfs"):
        yield "kvhfs ls -R", f, run(["kvhfs", src(f), "ls", "-R"])
        yield "kvhfs free", f, run(["kvhfs", src(f), "free"])
        listing = subprocess.run([os.path.join(BIN, "kvhfs"), src(f), "ls", "-R"], capture_output=True,
                                 cwd=CORPUS).stdout.decode("mac_roman")
        data, rsrc = os.path.join(scratch, "data"), os.path.join(scratch, "rsrc")
        for line in listing.splitlines():
            m = re.match(r"f\s+\S+\s+\S+\s+\d+\s+\d+\s+\S+\s+\S+\s+(.*)$", line)
            if m:
                path = ":" + m.group(1)
                yield "kvhfs get " + path, f, run(["kvhfs", src(f), "get", path, data, "--rsrc", rsrc], [data, rsrc])


def plain_texts():
    """Plain text with every byte value, every kind of line end, form feeds,
    lines about the reader's longest, and a megabyte and a half of prose."""
    every = bytes(range(256))
    ends = b"a\r\nb\rc\nd\n\re\r\r\nf\n\ng\x0ch\x0c\r\n\x0c"
    long_lines = b"".join(bytes([0x41 + n % 26]) * n + b"\r\n" for n in (2046, 2047, 2048, 2049, 4096, 5000))
    yield "bytes.txt", (every + b"\r\n") * 3 + every
    yield "ends.txt", ends * 50 + b"no end"
    yield "long.txt", long_lines + b"\x82" * 3000
    words = [w.encode() for w in wp6_document.WORDS] + [b"\x82t\xe9", b"\x94\x81", b"\x9c5"]
    rng = random.Random(437)
    prose = bytearray()
    while len(prose) < 1_500_000:
        line = b" ".join(rng.choice(words) for _ in range(rng.randrange(0, 30)))
        prose += line + rng.choice((b"\r\n", b"\r\n", b"\n", b"\t\r\n", b"\x0c\r\n"))
    yield "prose.txt", bytes(prose)


def wp6_documents():
    """WordPerfect 6 documents: a report with attributes, notes and tables,
    the same cut short, and codes of every kind in no sensible order."""
    report = wp6_document.document(400)
    yield "report.wpd", report
    for cut in (1000, 20000, len(report) // 2):
        yield "report-cut%d.wpd" % cut, report[:cut]
    for seed in range(24):
        yield "scrambled%d.wpd" % seed, wp6_document.scrambled(seed)


# The readers' record files, byte for byte, on their test fixtures (the fuzz
# seeds their fixture builders write, the documents committed beside their
# tests) and on a document of the benchmark's kind, a megabyte or so.
READER_FIXTURES = [
    ("wst6r", ["fuzz/seeds/wst6r"], lambda top: bench_inputs.wordstar(top, 1_100_000)),
    ("richr", ["fuzz/seeds/richr"], lambda top: bench_inputs.rtf(top, 1_100_000)),
    ("wfw6r", ["fuzz/seeds/wfw6r", "readers/word/wfw6r/tests/data"],
     lambda top: bench_inputs.word6_document(top, 1_100_000, BIN)),
    ("rftdr", ["fuzz/seeds/rftdr"], lambda top: bench_inputs.dca(top, 1_100_000)),
    ("mmt4r", ["fuzz/seeds/mmt4r"], lambda top: bench_inputs.multimate(top, 1_100_000)),
    ("mwp1r", ["readers/other/mwp1r/tests/data"], lambda top: bench_inputs.macwrite_pro(top, BIN, 1_000_000)),
    # The benchmark's WordPerfect report is among the generated documents below.
    ("wpf6r", ["fuzz/seeds/wpf6r", "readers/wordperfect/wpf6r/tests/data"], None),
]


def reader_fixture_roads(top, rec):
    # A record file may name its source by its full path (the Word readers'
    # embedded-file record): the sources are copied into the scratch
    # directory, whose name is taken out.
    dos_scratch = ("C:" + scratch.replace("/", "\\")).encode()
    no_scratch = lambda records: records.replace(dos_scratch, b"SCRATCH")
    for reader, dirs, generate in READER_FIXTURES:
        own = os.path.join(top, reader)
        os.makedirs(own)
        sources = []
        for d in dirs:
            for name in sorted(os.listdir(os.path.join(REPO, d))):
                shutil.copyfile(os.path.join(REPO, d, name), os.path.join(own, name))
                sources.append((d + "/" + name, os.path.join(own, name)))
        if generate:
            made = generate(own)
            sources.append(("generated/" + os.path.basename(made), made))
        for name, path in sources:
            args = ["kvread", reader + ".so", os.path.relpath(path, scratch), "--records", rec]
            yield "kvread %s --records" % reader, name, run(args, [rec], scrub=no_path, cwd=scratch,
                                                             scrub_output=no_scratch)


def generated_roads():
    top = os.path.join(scratch, "generated")
    os.makedirs(top)
    rec = os.path.join(scratch, "out.rec")
    yield from reader_fixture_roads(top, rec)

    def save(name, data):
        with open(os.path.join(top, name), "wb") as f:
            f.write(data)
        return "generated/" + name

    for name, data in plain_texts():
        f = save(name, data)
        for variant in ("0", "1", "2", "3", "4"):
            args = ["kvread", "plainr.so", f, "--variant", variant]
            yield "kvread plainr --records " + variant, f, run(args + ["--records", rec], [rec], cwd=scratch)
            yield "kvread plainr --text " + variant, f, run(args + ["--text"], (), cwd=scratch)
    for name, data in wp6_documents():
        f = save(name, data)
        yield "kvread wpf6r --records", f, run(["kvread", "wpf6r.so", f, "--records", rec], [rec], cwd=scratch)
        yield "kvread wpf6r --text", f, run(["kvread", "wpf6r.so", f, "--text"], (), cwd=scratch)
        yield "kvread plainr --records", f, run(["kvread", "plainr.so", f, "--records", rec], [rec], cwd=scratch)


def main():
    global scratch
    mode, manifest = sys.argv[3], sys.argv[4]
    with tempfile.TemporaryDirectory() as scratch:
        lines = ["%s\t%s\t%s" % r for r in roads()]
        lines += ["%s\t%s\t%s" % r for r in generated_roads()]
    if mode == "--write":
        with open(manifest, "w") as f:
            f.write("\n".join(lines) + "\n")
        print("wrote %d roads to %s" % (len(lines), manifest))
        return 0
    with open(manifest) as f:
        want = f.read().splitlines()
    if want == lines:
        print("%d roads give what they gave" % len(lines))
        return 0
    wanted = dict((l.rsplit("\t", 2)[0], l) for l in want)
    got = dict((l.rsplit("\t", 2)[0], l) for l in lines)
    for key in sorted(set(wanted) | set(got)):
        if wanted.get(key) != got.get(key):
            print("was: %s\nnow: %s" % (wanted.get(key, "(no such road)"), got.get(key, "(no such road)")))
    return 1


if __name__ == "__main__":
    sys.exit(main())
