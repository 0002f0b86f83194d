"""The outputs of every road on the real files of corpus/, as one manifest:
a line per road and file with the exit status and a digest of what came out.

Work that must not change what the system produces (a faster file layer, a
cleaner module frame) is checked against the manifest committed beside this
script:

    corpus_roads.py BIN_DIR CORPUS_DIR --check corpus_roads.tsv
    corpus_roads.py BIN_DIR CORPUS_DIR --write corpus_roads.tsv   (a change meant to alter output)
"""
import hashlib
import os
import re
import subprocess
import sys
import tempfile

BIN, CORPUS = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
TIMEOUT = 120


def files(*subdirs):
    for d in subdirs:
        top = os.path.join(CORPUS, d)
        for name in sorted(os.listdir(top)):
            yield os.path.join(d, name)


def run(args, outputs=(), scrub=None):
    """Exit status and digest of stdout (after scrub, which takes out what
    differs from clone to clone), then of each output file named."""
    p = subprocess.run([os.path.join(BIN, args[0])] + args[1:], capture_output=True,
                       timeout=TIMEOUT, cwd=CORPUS)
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
    for f in files("word2", "word6"):
        yield "kvread wfw2r", f, run(["kvread", "wfw2r.so", src(f)])
        yield "kvread wfw2r --text", f, run(["kvread", "wfw2r.so", src(f), "--text"])
    for f in files("dca"):
        yield "kvread rftdr", f, run(["kvread", "rftdr.so", src(f)])
        yield "kvread rftdr --text", f, run(["kvread", "rftdr.so", src(f), "--text"])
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


def main():
    global scratch
    mode, manifest = sys.argv[3], sys.argv[4]
    with tempfile.TemporaryDirectory() as scratch:
        lines = ["%s\t%s\t%s" % r for r in roads()]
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
