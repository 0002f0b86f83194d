#!/usr/bin/env python3
"""The check of what ./kalvex builds (the target kalvex): the program, every
library the program directory holds (the converter modules, the formatter,
the platform libraries), the developer tools and the help file. A module
left out of the target would be missing from a build that ./kalvex made,
and its formats with it.

Usage: program_target.py BUILD_DIR BIN_DIR
Exits 77 (skipped) where the build is not Ninja's.
"""
import os
import subprocess
import sys

PROGRAMS = ["kvw", "kvdump", "kvread", "kvcells", "kvident", "kvconvert", "kvhfs", "kvcfb"]
FILES = ["KVHELP.HLP"]


def ninja(build, tool, target):
    return subprocess.run(["ninja", "-C", build, "-t", tool, target], check=True, capture_output=True,
                          text=True).stdout


def main():
    build, bin_dir = sys.argv[1], sys.argv[2]
    if not os.path.exists(os.path.join(build, "build.ninja")):
        print("not a Ninja build: skipped")
        return 77
    # What the target names itself (query), and what those are made of (inputs).
    listed = ninja(build, "query", "kalvex").split() + ninja(build, "inputs", "kalvex").split()
    inputs = {os.path.normpath(os.path.join(build, path)) for path in listed}
    wanted = [name for name in sorted(os.listdir(bin_dir)) if name.endswith(".so")] + PROGRAMS
    missing = [name for name in wanted if os.path.join(bin_dir, name) not in inputs]
    missing += [name for name in FILES if not os.path.isfile(os.path.join(bin_dir, name))]
    for name in missing:
        print(f"{name}: not made by the target kalvex")
    if not any(name.endswith(".so") for name in wanted):
        print(f"{bin_dir} holds no module")
        return 1
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
