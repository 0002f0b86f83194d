"""Times whole processes: a warm-up, then several counted runs; against a
peer the two take turns (A B A B ...) and each pair gives a ratio, so a
comparison holds while the machine's speed drifts."""
import os
import resource
import statistics
import subprocess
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
    failure: str = ""

    def median_wall(self):
        return statistics.median(self.wall)


def _once(cmd: Command):
    if cmd.prepare:
        cmd.prepare()
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    out = open(cmd.stdout, "wb") if cmd.stdout else subprocess.DEVNULL
    try:
        start = time.perf_counter()
        p = subprocess.run(cmd.argv, env=cmd.env, stdout=out, stderr=subprocess.PIPE)
        wall = time.perf_counter() - start
    finally:
        if cmd.stdout:
            out.close()
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    if p.returncode != 0:
        tail = p.stderr.decode(errors="replace").strip().splitlines()[-1:] or [""]
        return None, None, f"exit {p.returncode}: {tail[0][:120]}"
    return wall, cpu, ""


def measure(a: Command, b: Command = None, runs=5, warmup=1):
    """Runs of a (and of b, taking turns); a failing run ends that side."""
    ra, rb = Runs(), Runs()
    for i in range(warmup + runs):
        for cmd, r in ((a, ra), (b, rb)):
            if cmd is None or r.failure:
                continue
            wall, cpu, failure = _once(cmd)
            if failure:
                r.failure = failure
            elif i >= warmup:
                r.wall.append(wall)
                r.cpu.append(cpu)
    return ra, (rb if b else None)


def pair_ratio(ours: Runs, peer: Runs):
    """Median over the pairs of peer time / our time: above 1, ours is faster."""
    pairs = [p / o for o, p in zip(ours.wall, peer.wall) if o > 0]
    return statistics.median(pairs) if pairs else None
