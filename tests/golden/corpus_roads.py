"""The outputs of every road on the real files of corpus/, as one manifest:
a line per road and file with the exit status and a digest of what came out.
The word-processing readers also run on generated documents (names starting
"generated/"), and for them the digest holds the record file itself, byte
for byte.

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
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import wp6_document  # noqa: E402

BIN, CORPUS = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
TIMEOUT = 120


def files(*subdirs):
    for d in subdirs:
        top = os.path.join(CORPUS, d)
        for name in sorted(os.listdir(top)):
            yield os.path.join(d, name)


def run(args, outputs=(), scrub=None, cwd=None):
    """Exit status and digest of stdout (after scrub, which takes out what
    differs from clone to clone), then of each output file named."""
    p = subprocess.run([os.path.join(BIN, args[0])] + args[1:], capture_output=True,
                       timeout=TIMEOUT, cwd=cwd or CORPUS)
    h = hashlib.sha256(scrub(p.stdout) if scrub else p.stdout)
    for o in outputs:
        h.update(b"\0")
        if os.path.exists(o):
            with open(o, "rb") as f:
                h.update(f.read())
            os.remove(o)
        else:
            h.update(b"(none)")
    return "%d\t%s" % (p.returncode, h.hexdigest()[:16])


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
    # The embedded-file record names the source by its full path.
    no_path = lambda out: re.sub(rb'path="[^"]*"', b'path=', out)
    for f in files("word6", "word2"):
        yield "kvread wfw6r", f, run(["kvread", "wfw6r.so", src(f)], scrub=no_path)
        yield "kvread wfw6r --text", f, run(["kvread", "wfw6r.so", src(f), "--text"])
    for f in files("wordmac-from-hfs"):
        yield "kvread mwd4r", f, run(["kvread", "mwd4r.so", src(f)])
        yield "kvread mwd4r --text", f, run(["kvread", "mwd4r.so", src(f), "--text"])
    # The reader's fixtures for what the real file lacks, named from the
    # corpus as the others are.
    for f in files("../readers/word/mwd4r/tests/data"):
        yield "kvident", f, run(["kvident", src(f)])
        yield "kvread mwd4r", f, run(["kvread", "mwd4r.so", src(f)])
        yield "kvread mwd4r --text", f, run(["kvread", "mwd4r.so", src(f), "--text"])
    for f in files("dca"):
        yield "kvread rftdr", f, run(["kvread", "rftdr.so", src(f)])
        yield "kvread rftdr --text", f, run(["kvread", "rftdr.so", src(f), "--text"])
    # The corpus holds no MacWrite Pro file: the reader's committed fixtures,
    # named from the corpus as the others are.
    for f in files("../readers/other/mwp1r/tests/data"):
        yield "kvident", f, run(["kvident", src(f)])
        yield "kvread mwp1r", f, run(["kvread", "mwp1r.so", src(f)])
        yield "kvread mwp1r --text", f, run(["kvread", "mwp1r.so", src(f), "--text"])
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
        yield "dlmdb -> xdbf (of dbf)", f, run(["kvcells", "dlmdb.so", csv, "--database", "--to", "xdbf.so", dbf], [dbf])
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
    # its: refused), alone and into the comma-separated writer.
    for f in files("xls-biff5", "xls-biff4", "xls-biff3"):
        yield "kvcells exl5", f, run(["kvcells", "exl5.so", src(f)])
        yield "exl5 -> dlmss", f, run(["kvcells", "exl5.so", src(f), "--to", "dlmss.so", csv], [csv])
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


def generated_roads():
    top = os.path.join(scratch, "generated")
    os.makedirs(top)
    rec = os.path.join(scratch, "out.rec")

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
