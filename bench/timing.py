"""Times whole processes: a warm-up, then several counted runs; against a
peer the two take turns (A B A B ...) and each pair gives a ratio, so a
comparison holds while the machine's speed drifts. Each run's peak memory
is the operating system's account of that one process, taken through GNU
time: a child of this script would inherit the script's own peak."""
import os
import statistics
import subprocess
import tempfile
import time
from dataclasses import dataclass, field


@dataclass
class Command:
    argv: list
    env: dict = None
    prepare: object = None  # called before each run, outside the timing
    stdout: str = None      # file that takes standard output (default: discarded)


@dataclass
class Runs:
    wall: list = field(default_factory=list)
    cpu: list = field(default_factory=list)
    peak: list = field(default_factory=list)  # bytes
    failure: str = ""

    def median_wall(self):
        return statistics.median(self.wall)

    def median_peak(self):
        return statistics.median(self.peak)


TIME = "/usr/bin/time" if os.path.exists("/usr/bin/time") else None


def _once(cmd: Command):
    if cmd.prepare:
        cmd.prepare()
    out = open(cmd.stdout, "wb") if cmd.stdout else subprocess.DEVNULL
    with tempfile.NamedTemporaryFile("r", suffix=".peak") as peak_file:
        argv = ([TIME, "-q", "-f", "%U %S %M", "-o", peak_file.name] if TIME else []) + cmd.argv
        try:
            start = time.perf_counter()
            p = subprocess.run(argv, env=cmd.env, stdout=out, stderr=subprocess.PIPE)
            wall = time.perf_counter() - start
        finally:
            if cmd.stdout:
                out.close()
        text = peak_file.read().strip().splitlines()
    fields = text[-1].split() if text else []
    cpu, peak = (float(fields[0]) + float(fields[1]), int(fields[2]) * 1024) if len(fields) == 3 else (0.0, 0)
    if p.returncode != 0:
        tail = p.stderr.decode(errors="replace").strip().splitlines()[-1:] or [""]
        return None, None, None, f"exit {p.returncode}: {tail[0][:120]}"
    return wall, cpu, peak, ""


def measure(a: Command, b: Command = None, runs=5, warmup=1):
    """Runs of a (and of b, taking turns); a failing run ends that side."""
    ra, rb = Runs(), Runs()
    for i in range(warmup + runs):
        for cmd, r in ((a, ra), (b, rb)):
            if cmd is None or r.failure:
                continue
            wall, cpu, peak, failure = _once(cmd)
            if failure:
                r.failure = failure
            elif i >= warmup:
                r.wall.append(wall)
                r.cpu.append(cpu)
                r.peak.append(peak)
    return ra, (rb if b else None)


def pair_ratio(ours: Runs, peer: Runs):
    """Median over the pairs of peer time / our time: above 1, ours is faster."""
    pairs = [p / o for o, p in zip(ours.wall, peer.wall) if o > 0]
    return statistics.median(pairs) if pairs else None
