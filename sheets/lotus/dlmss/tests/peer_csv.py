#!/usr/bin/env python3
"""CSV written by an independent program reads, through DLMSS, to the same
cells as that program reads back from it.

usage: peer_csv.py gnumeric|sheetjs KVCELLS
Exit 77 (skipped) when the peer is not installed."""
import gzip
import json
import os
import random
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

from peers import column_index, kvcells as run_kvcells, run_check, sheetjs as find_sheetjs, skip, unquote

GNM = "{http://www.gnumeric.org/v10.dtd}"


def sample(negatives):
    """Rows of cells: numbers, texts with separators, quotes and line ends,
    empty cells (None)."""
    rnd = random.Random(1995)
    texts = ["plain", "a, b", 'say "hi"', "two\nlines", "tab\there", "x,\"y\"\nz", "end,"]
    rows = [["Name", "Qty", "Price", "Note", "Big", "Small"]]
    for r in range(40):
        row = []
        for c in range(6):
            pick = rnd.randrange(6)
            if pick == 0:
                row.append(None)
            elif pick == 1:
                row.append(rnd.randrange(0, 30000) * (-1 if negatives and rnd.random() < 0.5 else 1))
            elif pick == 2:
                v = round(rnd.uniform(0, 1000), rnd.randrange(1, 6))
                row.append(-v if negatives and rnd.random() < 0.5 else v)
            elif pick == 3:
                row.append(rnd.choice([40000, 123456789, 1e21, 0.1, 2.5e-7, 0.001]))
            else:
                row.append(rnd.choice(texts) + str(r))
        rows.append(row)
    return rows


def cells_of(rows):
    out = {}
    for r, row in enumerate(rows):
        for c, v in enumerate(row):
            if v is not None and v != "":
                out[(r, c)] = v
    return out


def our_cells(kvcells, csv_path, option):
    cells = {}
    for line in run_kvcells(kvcells, ["dlmss", csv_path, "--option", option], csv_path).splitlines():
        m = re.match(r'([A-Z]+)(\d+) (\S+) ?(.*) format \S+$', line)
        if not m:
            continue
        letters, row, kind, rest = m.groups()
        key = (int(row) - 1, column_index(letters))
        if kind in ("number", "integer"):
            cells[key] = float(rest)
        elif kind == "label":
            cells[key] = unquote(rest).decode("latin-1")
    return cells


def same(ours, theirs):
    problems = []
    for key in sorted(set(ours) | set(theirs)):
        a, b = ours.get(key), theirs.get(key)
        if isinstance(b, (int, float)) and not isinstance(b, bool):
            ok = isinstance(a, float) and a == float(b)
        else:
            ok = a == b
        if not ok:
            problems.append(f"cell {key}: ours {a!r}, peer {b!r}")
    return problems


def gnumeric(work, kvcells):
    if not shutil.which("ssconvert"):
        skip("gnumeric's ssconvert is not installed")
    env = dict(os.environ, HOME=work)
    # Gnumeric 1.12's CSV import takes '-' for a separator in a file with
    # negative numbers, so its own CSV would not read back: no negatives.
    rows = sample(negatives=False)
    xml = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<gnm:Workbook xmlns:gnm="http://www.gnumeric.org/v10.dtd">',
           '<gnm:SheetNameIndex><gnm:SheetName>S</gnm:SheetName></gnm:SheetNameIndex>',
           '<gnm:Sheets><gnm:Sheet><gnm:Name>S</gnm:Name><gnm:Cells>']
    for (r, c), v in sorted(cells_of(rows).items()):
        kind = "60" if isinstance(v, str) else "40"
        xml.append(f'<gnm:Cell Row="{r}" Col="{c}" ValueType="{kind}">{escape(str(v))}</gnm:Cell>')
    xml.append("</gnm:Cells></gnm:Sheet></gnm:Sheets></gnm:Workbook>")
    source = os.path.join(work, "source.gnumeric")
    with open(source, "w") as f:
        f.write("\n".join(xml))
    csv_path = os.path.join(work, "peer.csv")
    subprocess.run(["ssconvert", "-T", "Gnumeric_stf:stf_csv", source, csv_path], env=env, check=True,
                   capture_output=True)
    back = os.path.join(work, "back.gnumeric")
    subprocess.run(["ssconvert", "-I", "Gnumeric_stf:stf_csvtab", csv_path, back], env=env, check=True,
                   capture_output=True)
    with gzip.open(back) as f:
        tree = ET.parse(f)
    theirs = {}
    for cell in tree.iter(GNM + "Cell"):
        key = (int(cell.get("Row")), int(cell.get("Col")))
        text = cell.text or ""
        theirs[key] = float(text) if cell.get("ValueType") in ("30", "40") else text
    return csv_path, theirs


NODE_SCRIPT = r"""
const X = require('xlsx');
const fs = require('fs');
const [mode, path] = process.argv.slice(1);
if (mode === 'write') {
  const rows = JSON.parse(fs.readFileSync(0, 'utf8'));
  fs.writeFileSync(path, X.utils.sheet_to_csv(X.utils.aoa_to_sheet(rows)));
} else {
  const wb = X.read(fs.readFileSync(path, 'utf8'), {type: 'string', raw: false});
  const aoa = X.utils.sheet_to_json(wb.Sheets[wb.SheetNames[0]], {header: 1, raw: true, defval: null});
  process.stdout.write(JSON.stringify(aoa));
}
"""


def sheetjs(work, kvcells):
    node, env = find_sheetjs()
    rows = sample(negatives=True)
    csv_path = os.path.join(work, "peer.csv")
    subprocess.run([node, "-e", NODE_SCRIPT, "write", csv_path], input=json.dumps(rows), text=True, env=env,
                   check=True)
    back = subprocess.run([node, "-e", NODE_SCRIPT, "read", csv_path], capture_output=True, text=True, env=env,
                          check=True)
    theirs = cells_of(json.loads(back.stdout))
    return csv_path, theirs


def main():
    peer, kvcells = sys.argv[1], sys.argv[2]

    def check(work):
        csv_path, theirs = {"gnumeric": gnumeric, "sheetjs": sheetjs}[peer](work, kvcells)
        # The peers write LF or CR LF lines in Windows ANSI (here: ASCII).
        problems = same(our_cells(kvcells, csv_path, "0x4D530001"), theirs)
        if not theirs:
            problems.append("the peer read no cells")
        return problems, theirs

    return run_check("kvpeer-", check,
                     lambda problems, theirs: f"{peer}: {len(theirs)} cells compared, {len(problems)} differ")


if __name__ == "__main__":
    sys.exit(main())
