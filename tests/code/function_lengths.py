#!/usr/bin/env python3
"""No function of the given folders (their tests/ left out) is longer than
the limit: a reader takes in a function of that length at once. Lists every
longer one with its file and line. Needs universal-ctags; exits 77 (skipped)
without it.

  function_lengths.py LIMIT DIR...   (folders relative to the repository)"""
import json
import os
import shutil
import subprocess
import sys

repo = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
limit = int(sys.argv[1])
folders = sys.argv[2:]
ctags = shutil.which("ctags-universal") or shutil.which("ctags")
if not ctags:
    print("universal-ctags is not installed")
    sys.exit(77)
run = subprocess.run([ctags, "-R", "--languages=C++", "--kinds-C++=f", "--fields=+ne", "--output-format=json",
                      "--exclude=tests", "-f", "-", *folders], cwd=repo, capture_output=True, text=True)
if run.returncode != 0:
    print("ctags is not universal-ctags with JSON output:", run.stderr.strip())
    sys.exit(77)
long = []
for line in run.stdout.splitlines():
    tag = json.loads(line)
    if tag.get("_type") != "tag" or "end" not in tag:
        continue
    length = tag["end"] - tag["line"] + 1
    if length > limit:
        name = tag["name"] if not tag.get("scope") else tag["scope"] + "::" + tag["name"]
        long.append((tag["path"], tag["line"], length, name))
for path, line, length, name in sorted(long):
    print(f"{path}:{line}: {name} is {length} lines (at most {limit}): give its steps functions of their own")
sys.exit(1 if long else 0)
