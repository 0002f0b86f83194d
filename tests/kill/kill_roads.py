"""Conversions (into a PC directory, onto a disk and from it) and copies
(onto a disk and from it) killed at random points leave the old state or
the whole result, on the PC side and on a Macintosh disk image.

    kill_roads.py BIN_DIR [--runs N] [--seed S]

Each run starts kvconvert over a scratch world and kills it (SIGKILL) after
a random part of the time a whole run takes; then the destination must hold
what it held before or exactly the result of a run that was not killed.
Images are judged by hfsutils (hls, hcopy) and by the kit (kvconvert reading
the file back). What a killed run leaves aside (a staging directory, a
working file) must be gone after the next run. Skips when hfsutils is
missing."""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import peers

MODULES = ["dlmdb.so", "xdbf.so"]


class World:
    def __init__(self, root, bin_dir):
        self.root = root
        self.bin = os.path.abspath(bin_dir)
        for d in ["prog", "temp", "win", "pc", "home", "src"]:
            os.makedirs(os.path.join(root, d), exist_ok=True)
        for m in MODULES:
            os.symlink(os.path.join(self.bin, m), os.path.join(root, "prog", m))
        self.env = {"HOME": self.path("home"), "KALVEX_DRIVES": "C=/", "TEMP": self.path("temp"),
                    "KALVEX_PROGDIR": self.path("prog"), "KALVEX_WINDIR": self.path("win"),
                    "PATH": "/usr/bin:/bin", "TZ": "UTC"}

    def path(self, *rel):
        return os.path.join(self.root, *rel)

    def start(self, args):
        return subprocess.Popen([os.path.join(self.bin, "kvconvert"), "--quiet"] + args, env=self.env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)

    def run(self, args):
        p = self.start(args)
        out = p.communicate()[0].decode("latin-1")
        return p.returncode, out

    def hfs(self, *argv):
        p = subprocess.run(list(argv), env=self.env, capture_output=True)
        return p.returncode, p.stdout


def timed(world, args):
    """A whole run: its duration, and it must succeed."""
    began = time.monotonic()
    code, out = world.run(args)
    if code != 0:
        raise SystemExit("a run that was not killed failed: %s" % out)
    return time.monotonic() - began


def killed(world, args, duration, rng):
    """Starts the run and kills it after a random part of its duration."""
    p = world.start(args)
    # Mostly inside the work, past the start-up every run begins with.
    time.sleep(rng.uniform(duration * 0.2, duration * 1.05))
    if p.poll() is None:
        p.send_signal(signal.SIGKILL)
    p.wait()
    return p.returncode


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def visible(directory):
    """The names a killed run may not leave: all but its aside ones."""
    return sorted(n for n in os.listdir(directory) if not n.startswith("~KV"))


OUTCOMES = {"old": 0, "whole": 0}


def outcome(is_whole):
    OUTCOMES["whole" if is_whole else "old"] += 1


def pc_conversions(world, runs, rng, problems):
    # A dBase file from comma values: the writer builds the whole file.
    rows = "".join('%d,"name %d",%d.5\r\n' % (i, i, i * 7) for i in range(250000))
    write(world.path("src", "big.csv"), ("id,name,value\r\n" + rows).encode())
    out = world.path("pc", "conv")
    os.makedirs(out)
    args = ["--from", "277", "--to", "253", "--kind", "db", "-o", world.path("src", "big.csv"), out]
    duration = timed(world, args)
    print("a whole conversion: %.2f s" % duration)
    whole = read(os.path.join(out, "BIG.DBF"))
    old = b"the old result"
    for i in range(runs):
        target = os.path.join(out, "BIG.DBF")
        replacing = i % 2 == 0
        if replacing:
            write(target, old)
        elif os.path.exists(target):
            os.remove(target)
        killed(world, args, duration, rng)
        names = visible(out)
        if replacing:
            state = read(target) if names == ["BIG.DBF"] else None
            if state not in (old, whole):
                problems.append("conversion %d over an old file left %s (%s bytes)"
                                % (i, names, None if state is None else len(state)))
            outcome(state == whole)
        elif names == ["BIG.DBF"]:
            if read(target) != whole:
                problems.append("conversion %d left a partial result of %d bytes" % (i, len(read(target))))
            outcome(True)
        elif names:
            problems.append("conversion %d left %s" % (i, names))
        else:
            outcome(False)
    timed(world, args)
    if sorted(os.listdir(out)) != ["BIG.DBF"]:
        problems.append("after a whole run the directory holds %s" % sorted(os.listdir(out)))


def image_conversions(world, runs, rng, problems):
    """Conversions onto a disk over an old file of the name, and from the
    disk into a PC directory without replacing, where a killed run must
    leave nothing under any name (no partial results under counter names)."""
    image = world.path("convdisk.img")
    write(image, bytes(1474560))
    world.hfs("hformat", "-l", "Kill Disk", image)
    rows = "".join('%d,"name %d",%d.5\r\n' % (i, i, i * 7) for i in range(6000))
    write(world.path("src", "small.csv"), ("id,name,value\r\n" + rows).encode())
    write(world.path("src", "old", "small.dbf"), b"the old result")
    onto = ["--from", "277", "--to", "253", "--kind", "db", "-F", "pc", "-n", "small.dbf", "-o",
            world.path("src", "small.csv"), image + "::"]
    put_old = ["--copy", "binary", "-o", world.path("src", "old", "small.dbf"), image + "::"]
    into_dir = world.path("pc", "fromconv")
    os.makedirs(into_dir)
    into = ["--from", "277", "--to", "253", "--kind", "db", image + "::small.csv", into_dir]
    timed(world, ["--copy", "binary", world.path("src", "small.csv"), image + "::"])
    duration_onto = timed(world, onto)
    whole_onto, _ = image_file(world, image, "small.dbf")
    duration_into = timed(world, into)
    print("a whole conversion onto a disk: %.2f s, from it: %.2f s" % (duration_onto, duration_into))
    whole_into = read(os.path.join(into_dir, "SMALL.DBF"))
    os.remove(os.path.join(into_dir, "SMALL.DBF"))
    for i in range(runs):
        if i % 2 == 0:
            timed(world, put_old)
            killed(world, onto, duration_onto, rng)
            code, names = image_listing(world, image)
            if code != 0 or sorted(names) != ["small.csv", "small.dbf"]:
                problems.append("conversion %d onto the disk: it lists %s" % (i, names if code == 0 else "nothing"))
                continue
            theirs, ours = image_file(world, image, "small.dbf")
            if theirs not in (b"the old result", whole_onto) or ours != theirs:
                problems.append("conversion %d onto the disk left %s bytes (hfsutils), %s (the kit)"
                                % (i, None if theirs is None else len(theirs), None if ours is None else len(ours)))
            outcome(theirs == whole_onto)
        else:
            killed(world, into, duration_into, rng)
            names = visible(into_dir)
            if names and (names != ["SMALL.DBF"] or read(os.path.join(into_dir, "SMALL.DBF")) != whole_into):
                problems.append("conversion %d from the disk left %s" % (i, names))
            outcome(bool(names))
            # A whole result goes, so that the next run takes the name again.
            for n in names:
                os.remove(os.path.join(into_dir, n))


def image_listing(world, image):
    world.hfs("hmount", image)
    code, listing = world.hfs("hls", "-1", ":")
    world.hfs("humount")
    return code, listing.decode("latin-1").splitlines()


def image_file(world, image, name):
    """The file's data fork as hfsutils and as the kit read it."""
    peer = world.path("peer.bin")
    world.hfs("hmount", image)
    code, _ = world.hfs("hcopy", "-r", ":" + name, peer)
    world.hfs("humount")
    theirs = read(peer) if code == 0 else None
    back = world.path("back")
    shutil.rmtree(back, ignore_errors=True)
    os.makedirs(back)
    code, out = world.run(["--copy", "binary", "-n", "back.bin", image + "::" + name, back])
    ours = read(os.path.join(back, "back.bin")) if code == 0 else None
    return theirs, ours


def mac_copies(world, runs, rng, problems):
    image = world.path("disk.img")
    write(image, bytes(1474560))
    world.hfs("hformat", "-l", "Kill Disk", image)
    new = rng.randbytes(650000)
    old = b"the old file on the disk"
    write(world.path("src", "new", "doc.bin"), new)
    write(world.path("src", "old", "doc.bin"), old)
    to_disk = ["--copy", "binary", "-o", world.path("src", "new", "doc.bin"), image + "::"]
    put_old = ["--copy", "binary", "-o", world.path("src", "old", "doc.bin"), image + "::"]
    duration = timed(world, to_disk)
    print("a whole copy: %.2f s" % duration)
    from_disk_dir = world.path("pc", "fromdisk")
    os.makedirs(from_disk_dir)
    from_disk = ["--copy", "binary", "-o", image + "::doc.bin", from_disk_dir]
    for i in range(runs):
        if i % 2 == 0:
            # Onto the disk, over an old file of the name.
            timed(world, put_old)
            killed(world, to_disk, duration, rng)
            code, names = image_listing(world, image)
            if code != 0:
                problems.append("copy %d: hfsutils cannot list the disk" % i)
                continue
            if names != ["doc.bin"]:
                problems.append("copy %d: the disk lists %s" % (i, names))
                continue
            theirs, ours = image_file(world, image, "doc.bin")
            if theirs not in (old, new) or ours != theirs:
                problems.append("copy %d: the disk holds %s bytes (hfsutils), %s (the kit)"
                                % (i, None if theirs is None else len(theirs), None if ours is None else len(ours)))
            outcome(theirs == new)
        else:
            # From the disk to the PC, where nothing of the name is.
            timed(world, to_disk)
            for n in visible(from_disk_dir):
                os.remove(os.path.join(from_disk_dir, n))
            killed(world, from_disk, duration, rng)
            names = visible(from_disk_dir)
            if names and (names != ["DOC.BIN"] or read(os.path.join(from_disk_dir, "DOC.BIN")) != new):
                problems.append("copy %d from the disk left %s" % (i, names))
            outcome(bool(names))
    timed(world, from_disk)
    if any(n.startswith("~KV") for n in os.listdir(from_disk_dir)):
        problems.append("a staging directory stayed after a whole run: %s" % os.listdir(from_disk_dir))
    leftovers = [n for n in os.listdir(world.path("temp", "kvw%d" % os.geteuid())) if n.startswith("$$qx")]
    if leftovers:
        problems.append("working files stayed after a whole run: %s" % leftovers)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bin_dir")
    ap.add_argument("--runs", type=int, default=20)
    ap.add_argument("--seed", type=int, default=None)
    a = ap.parse_args()
    if not all(shutil.which(p) for p in ["hmount", "hls", "hcopy", "humount", "hformat"]):
        peers.skip("hfsutils is not installed")
    seed = a.seed if a.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    problems = []
    root = tempfile.mkdtemp(prefix="kill_roads.")
    try:
        world = World(root, a.bin_dir)
        pc_conversions(world, a.runs - a.runs // 2, rng, problems)
        image_conversions(world, a.runs // 2, rng, problems)
        mac_copies(world, a.runs, rng, problems)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    for p in problems[:20]:
        print(p)
    print("kill_roads (seed %d): %d conversions and %d copies killed; %d left the old state, %d the whole result;"
          " %d problems" % (seed, a.runs, a.runs, OUTCOMES["old"], OUTCOMES["whole"], len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
