"""Large inputs for the benchmarks, written once into a cache directory and
reused while their parameters stay the same."""
import os
import random
import shutil
import struct
import subprocess
import tempfile

MB = 1_000_000


def _cached(path, make):
    if not os.path.exists(path):
        tmp = path + ".part"
        make(tmp)
        os.replace(tmp, path)
    return path


WORDS = [w.encode() for w in (
    "the quick brown fox jumps over a lazy dog while old disks spin and "
    "letters of nineteen ninety two wait for their new home").split()]


def _line(rng, decorate):
    """Words up to about 70 characters, each passed through decorate."""
    line = []
    while sum(len(w) + 1 for w in line) < 70:
        line.append(decorate(rng.choice(WORDS)))
    return b" ".join(line)


def _paragraphs(rng, decorate, line_end, between=lambda: b""):
    """A block of about 1 MB: paragraphs of 3 to 8 lines, an empty line
    after each, and between() after that. Inputs repeat it: generating
    100 MB word by word is slow."""
    block = bytearray()
    while len(block) < 1 << 20:
        for _ in range(rng.randint(3, 8)):
            block += _line(rng, decorate) + line_end()
        block += b"\r\n" + between()
    return block


def _write_repeated(path, head, block, size, tail=b""):
    with open(path, "wb") as f:
        f.write(head)
        written = len(head)
        while written < size:
            part = block[: size - written]
            f.write(part)
            written += len(part)
        f.write(tail)


def plain_text(cache, size):
    """PC text (code page 437, CR LF line ends) of about size bytes: words,
    paragraphs of several lines, now and then a character above 127."""
    def make(path):
        rng = random.Random(437)
        accents = [bytes([c]) for c in (0x82, 0x84, 0x8A, 0x94, 0x81, 0xE1, 0x9C)]

        def accent(w):
            return w + rng.choice(accents) if rng.random() < 0.02 else w
        _write_repeated(path, b"", _paragraphs(rng, accent, lambda: b"\r\n"), size)
    return _cached(os.path.join(cache, f"text-{size}.txt"), make)


def wordstar(cache, size):
    """A WordStar 6.0 document of about size bytes: the 128-byte header, then
    paragraphs of words with bold and italic toggles, extended characters,
    soft returns, font sequences and dot-command lines, and the end mark."""
    def make(path):
        rng = random.Random(60)
        font = bytes([0x1D, 6, 0, 2, 0, 0, 0xF0, 0, 31])  # Times, 12 points

        def mark(w):
            r = rng.random()
            if r < 0.03:
                return b"\x02" + w + b"\x02"
            if r < 0.05:
                return b"\x19" + w + b"\x19"
            return w + b"\x1b\x82\x1c" if r < 0.06 else w

        def between():
            out = b""
            if rng.random() < 0.1:
                out += b".LM 0.5\r\n" if rng.random() < 0.5 else b".OJ ON\r\n"
            return out + (font if rng.random() < 0.1 else b"")
        block = _paragraphs(rng, mark, lambda: b" \x8d\n" if rng.random() < 0.8 else b"\r\n", between)
        header = bytearray(128)
        header[0:5] = b"\x1d\x7d\x00\x00\x60"
        _write_repeated(path, bytes(header), block, size, b"\r\n\x1a")
    return _cached(os.path.join(cache, f"wordstar-{size}.ws"), make)


def csv(cache, rows, columns):
    """Comma-separated cells: integers, decimals, words, quoted texts holding
    commas and quotes."""
    def make(path):
        rng = random.Random(1234)
        with open(path, "w", newline="") as f:
            for r in range(rows):
                cells = []
                for c in range(columns):
                    k = (r + c) % 4
                    if k == 0:
                        cells.append(str(rng.randint(-30000, 30000)))
                    elif k == 1:
                        cells.append(f"{rng.uniform(-1e6, 1e6):.2f}")
                    elif k == 2:
                        cells.append(rng.choice(["apple", "pear", "plum", "fig"]) + str(r))
                    else:
                        cells.append('"Smith, ""J."" ' + str(c) + '"')
                f.write(",".join(cells) + "\r\n")
    return _cached(os.path.join(cache, f"cells-{rows}x{columns}.csv"), make)


DBF_FIELDS = [  # name, type, length, decimals
    (b"NAME", b"C", 20, 0),
    (b"QTY", b"N", 6, 0),
    (b"PRICE", b"N", 10, 2),
    (b"DUE", b"D", 8, 0),
    (b"PAID", b"L", 1, 0),
]


DBF_RECORD_LENGTH = 1 + sum(f[2] for f in DBF_FIELDS)  # the flag byte and the fields


def dbase(cache, records):
    """A dBase III file (version 3, no memo) of records of five fields."""
    def make(path):
        rng = random.Random(3)
        header_length = 32 + 32 * len(DBF_FIELDS) + 1
        with open(path, "wb") as f:
            f.write(struct.pack("<BBBBIHH20x", 3, 94, 7, 1, records, header_length, DBF_RECORD_LENGTH))
            for name, kind, length, decimals in DBF_FIELDS:
                f.write(struct.pack("<11sc4xBB14x", name, kind, length, decimals))
            f.write(b"\r")
            chunk = bytearray()
            for i in range(records):
                chunk += b" "
                chunk += (b"Customer %d" % i).ljust(20)
                chunk += b"%6d" % rng.randint(0, 99999)
                chunk += b"%10.2f" % rng.uniform(0, 9999999)
                chunk += b"19%02d%02d%02d" % (rng.randint(50, 99), rng.randint(1, 12), rng.randint(1, 28))
                chunk += rng.choice([b"T", b"F"])
                if len(chunk) > 1 << 20:
                    f.write(chunk)
                    chunk.clear()
            f.write(chunk)
            f.write(b"\x1a")
    return _cached(os.path.join(cache, f"records-{records}.dbf"), make)


FLOPPY_BYTES = 1_474_560


def data_file(cache, size):
    """size bytes of varied binary data."""
    def make(path):
        with open(path, "wb") as f:
            f.write(random.Random(size).randbytes(size))
    return _cached(os.path.join(cache, f"data-{size}.bin"), make)


def blank_floppy(cache):
    """An empty 1.44 MB HFS volume made by hfsutils."""
    def make(path):
        with open(path, "wb") as f:
            f.truncate(FLOPPY_BYTES)
        subprocess.run(["hformat", "-l", "Bench", path], check=True, stdout=subprocess.DEVNULL,
                       env=hfs_env(cache))
    return _cached(os.path.join(cache, "blank.img"), make)


def files_on_floppy(file_size):
    """How many files of file_size bytes a floppy takes, in whole blocks of
    512 bytes, each with the 4 KB to spare a new file asks for, beside the
    catalog's room."""
    blocks = (file_size + 511) // 512 * 512
    return max(1, (FLOPPY_BYTES - 128 * 1024) // (blocks + 4096))


def full_floppy(cache, file_size):
    """A 1.44 MB HFS volume (hfsutils) holding as many files of file_size
    bytes as fit, named "File 1", "File 2" ...; returns (image, names)."""
    data = data_file(cache, file_size)
    count = files_on_floppy(file_size)
    names = [f"File {i + 1}" for i in range(count)]

    def make(path):
        shutil.copyfile(blank_floppy(cache), path)
        env = hfs_env(cache)
        subprocess.run(["hmount", path], check=True, stdout=subprocess.DEVNULL, env=env)
        try:
            for name in names:
                subprocess.run(["hcopy", "-r", data, ":" + name], check=True, env=env)
        finally:
            subprocess.run(["humount"], check=False, env=env)
    return _cached(os.path.join(cache, f"full-{file_size}.img"), make), names


def hfs_env(cache):
    """hfsutils keep the mounted volume in $HOME/.hcwd: a home of their own."""
    home = os.path.join(cache, "hfs-home")
    os.makedirs(home, exist_ok=True)
    env = dict(os.environ)
    env["HOME"] = home
    return env
