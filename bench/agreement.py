"""Whether our run of a workload and the peer's did the same work: each
function gets the files both left and returns None when they agree, else
what differs."""
import csv
import os
import subprocess

import generate

# Values compared as numbers agree to this many parts in 10^12.
RELATIVE = 1e-12


def _our_records(path):
    """The records of our delimited text (names line and empty line
    skipped), each a list of texts."""
    with open(path, newline="", encoding="mac_roman") as f:
        rows = list(csv.reader(f))
    return rows[2:]


def _same_number(a, b):
    x, y = float(a or 0), float(b or 0)
    return abs(x - y) <= RELATIVE * max(abs(x), abs(y), 1.0)


def _first_difference(ours, theirs, same):
    if len(ours) != len(theirs):
        return f"{len(ours):,} records against {len(theirs):,}"
    for i, (a, b) in enumerate(zip(ours, theirs)):
        if not same(a, b):
            return f"record {i + 1}: {a} against {b}"
    return None


def dbase_with_dbfdump(ours, theirs):
    """dbfdump prints a header line, then each record's fields in columns of
    their widths, a blank between them; its dates and logicals stay blank,
    so the texts and numbers are compared."""
    widths = [length for _, _, length, _ in generate.DBF_FIELDS]
    kinds = [kind for _, kind, _, _ in generate.DBF_FIELDS]
    rows = []
    with open(theirs, encoding="cp437") as f:
        for line in list(f)[1:]:
            at, row = 0, []
            for w in widths:
                row.append(line[at:at + w].strip())
                at += w + 1
            rows.append(row)

    def same(a, b):
        for kind, x, y in zip(kinds, a, b):
            if kind == b"C" and x != y:
                return False
            if kind == b"N" and not _same_number(x, y):
                return False
        return True
    return _first_difference(_our_records(ours), rows, same)


def dbase_with_dbfread(ours, theirs):
    """dbfread's CSV: texts, numbers, dates as YYYY-MM-DD, logicals as
    True and False."""
    with open(theirs, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    kinds = [kind for _, kind, _, _ in generate.DBF_FIELDS]

    def same(a, b):
        for kind, x, y in zip(kinds, a, b):
            if kind == b"C" and x != y.rstrip():
                return False
            if kind == b"N" and not _same_number(x, y):
                return False
            if kind == b"D" and x != y.replace("-", ""):
                return False
            if kind == b"L" and x != {"True": "T", "False": "F"}.get(y):
                return False
        return True
    return _first_difference(_our_records(ours), rows, same)


def same_words(ours, theirs):
    """Both printed the same words (our text is Windows ANSI shown as UTF-8,
    as the peer's)."""
    a, b = _read(ours).split(), _read(theirs).split()
    if a == b:
        return None
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return f"word {i + 1}: {x!r} against {y!r}"
    return f"{len(a):,} words against {len(b):,}"


def _read(path):
    with open(path, "rb") as f:
        return f.read()


def same_files(ours, theirs, data):
    """Every file copied off the disk holds the bytes that were put on it."""
    want = _read(data)
    for a, b in zip(ours, theirs):
        for path in (a, b):
            if not os.path.exists(path) or _read(path) != want:
                return f"{path} does not hold the file's bytes"
    return None


def same_volumes(ctx, ours_img, peer_img, names, data):
    """Each volume holds every file with the bytes put on it, read back by
    the other side: ours by hcopy, the peer's by kvhfs."""
    want = _read(data)
    env = generate.hfs_env(ctx.cache)
    out = os.path.join(ctx.work, "agree.out")
    kvhfs = os.path.join(ctx.bin, "kvhfs")
    for name in names:
        script = 'hmount "$0" >/dev/null && hcopy -r "$1" "$2"; s=$?; humount; exit $s'
        peer = subprocess.run(["sh", "-c", script, ours_img, ":" + name, out], env=env, capture_output=True)
        if peer.returncode != 0 or _read(out) != want:
            return f"hcopy finds no {name} with the file's bytes on our volume"
        ours = subprocess.run([kvhfs, peer_img, "get", ":" + name, out], env=ctx.env(), capture_output=True)
        if ours.returncode != 0 or _read(out) != want:
            return f"kvhfs finds no {name} with the file's bytes on hcopy's volume"
    return None
