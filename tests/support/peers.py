"""What the peer scripts share: skipping when a peer is missing, running
kvcells, reading its quoted texts, finding SheetJS through node, and the
scratch directory and report every check ends with.

A peer script is run by CTest (kv_peer_test) with this folder on
PYTHONPATH; by hand: PYTHONPATH=tests/support python3 SCRIPT ..."""
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77  # CTest's SKIP_RETURN_CODE for the peer tests


def skip(why):
    """Ends the script as skipped: the peer is not installed."""
    print("skipped: " + why)
    sys.exit(SKIP)


def unquote(text):
    """The bytes of a text kvcells printed in quotes with its escapes."""
    body = text[1:-1]
    out, i = bytearray(), 0
    while i < len(body):
        ch = body[i]
        if ch == "\\":
            nxt = body[i + 1]
            if nxt == "x":
                out.append(int(body[i + 2:i + 4], 16))
                i += 4
                continue
            out += {"n": b"\n", "r": b"\r", "t": b"\t"}.get(nxt, nxt.encode())
            i += 2
            continue
        out += ch.encode()
        i += 1
    return bytes(out)


def column_index(letters):
    """The column of a cell address's letters: A is 0, IV 255."""
    n = 0
    for ch in letters:
        n = n * 26 + ord(ch) - 64
    return n - 1


def kvcells(program, args, what):
    """kvcells' standard output (Latin-1 text) for the arguments; a failure
    ends the script with kvcells' message."""
    run = subprocess.run([program] + list(args), capture_output=True)
    if run.returncode != 0:
        sys.exit("kvcells failed on %s: %s" % (what, run.stderr.decode("latin-1")))
    return run.stdout.decode("latin-1")


def sheetjs():
    """node and the environment in which it finds npm's xlsx (SheetJS): the
    NODE_PATH given (./test installs the npm peers there), then npm's global
    root. Skips when either is missing."""
    node, npm = shutil.which("node"), shutil.which("npm")
    if not node or not npm:
        skip("node is not installed")
    root = subprocess.run([npm, "root", "-g"], capture_output=True, text=True).stdout.strip()
    given = os.environ.get("NODE_PATH")
    env = dict(os.environ, NODE_PATH=(given + ":" + root) if given else root)
    if subprocess.run([node, "-e", "require('xlsx')"], env=env, capture_output=True).returncode != 0:
        skip("npm's xlsx (SheetJS) is not installed (npm install -g xlsx)")
    return node, env


def run_check(prefix, check, summary, shown=20):
    """Runs check(work) in a scratch directory of its own, removed after;
    check answers its problems and what the summary line needs. Prints the
    first problems and the summary; the exit status is 1 when there are
    problems."""
    work = tempfile.mkdtemp(prefix=prefix)
    try:
        problems, facts = check(work)
        for p in problems[:shown]:
            print(p)
        print(summary(problems, facts))
        return 1 if problems else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)
