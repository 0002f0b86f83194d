#!/usr/bin/python3
"""olefile_extract.py FILE OUTDIR: every storage of FILE as a folder and every
stream as a file below OUTDIR, names escaped as kvcfb shows them."""
import os
import sys

import olefile


def escape(name):
    return "".join("\\x%02X" % ord(c) if ord(c) < 0x20 or c in "\x7f/\\" else c for c in name)


def main():
    path, out = sys.argv[1], sys.argv[2]
    if not olefile.isOleFile(path):
        print("olefile: not a compound file", file=sys.stderr)
        return 1
    ole = olefile.OleFileIO(path)
    for parts in ole.listdir(streams=True, storages=True):
        target = os.path.join(out, *[escape(p) for p in parts])
        if ole.get_type(parts) == olefile.STGTY_STORAGE:
            os.makedirs(target, exist_ok=True)
        else:
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as f:
                f.write(ole.openstream(parts).read())
    ole.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
