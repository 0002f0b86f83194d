"""A Word 97 document, as LibreOffice writes one, is not this reader's: its
identification says no and a conversion stops before any record.

    word97_peer.py BIN_DIR

LibreOffice is a heavy peer: the script runs only when KV_HEAVY_PEERS is set
(and LibreOffice is installed), and is skipped otherwise."""
import os
import shutil
import subprocess
import sys
import tempfile

import peers

BIN = os.path.abspath(sys.argv[1])
if not os.environ.get("KV_HEAVY_PEERS"):
    peers.skip("set KV_HEAVY_PEERS=1 to run LibreOffice")
soffice = shutil.which("soffice") or shutil.which("libreoffice")
if not soffice:
    peers.skip("LibreOffice is not installed")


def check(work):
    problems = []
    text = os.path.join(work, "letter.txt")
    with open(text, "w") as f:
        f.write("A letter written by another program\nIts second paragraph\n")
    env = dict(os.environ, HOME=work)
    subprocess.run([soffice, "--headless", "--convert-to", "doc", "--outdir", work, text],
                   capture_output=True, timeout=240, env=env)
    doc = os.path.join(work, "letter.doc")
    if not os.path.exists(doc):
        return ["LibreOffice wrote no .doc"], None
    with open(doc, "rb") as f:
        head = f.read(8)
    if head != b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1":
        problems.append("the .doc is no compound file")
    p = subprocess.run([os.path.join(BIN, "kvread"), "wfw6r.so", doc], capture_output=True, cwd=work)
    out = p.stdout.decode("latin-1") + p.stderr.decode("latin-1")
    if p.returncode == 0:
        problems.append("kvread read the Word 97 file: " + out[:200])
    if "not the library's format" not in out:
        problems.append("QX2VALID claimed the Word 97 file: " + out[:200])
    if "REC_GROUP_BEGIN" in out:
        problems.append("records were written for the Word 97 file")
    return problems, None


sys.exit(peers.run_check("word97", check,
                         lambda problems, _: "%d problems with a Word 97 document" % len(problems)))
