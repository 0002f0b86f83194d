"""Large inputs for the benchmarks, written once into a cache directory and
reused while their parameters stay the same."""
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import wp6_document  # noqa: E402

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


def rtf(cache, size):
    """An RTF document of about size bytes as a word processor writes one: a
    font and colour table and a style sheet, then paragraphs of words in
    runs of bold, italic and colour, escaped accents, now and then a
    footnote, a hyperlink field or a table of three cells."""
    def make(path):
        rng = random.Random(1993)
        words = ("the quick brown fox jumps over a lazy dog while old disks spin and "
                 "letters of nineteen ninety two wait for their new home").split()
        head = (b"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}\r\n"
                b"{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}\r\n"
                b"{\\stylesheet{\\s0\\f0\\fs24 Normal;}{\\s1\\sbasedon0\\b\\f1\\fs32 heading 1;}}\r\n"
                b"\\paperw12240\\paperh15840\\margl1440\\margr1440\r\n")

        def sentence():
            out = []
            for _ in range(rng.randint(8, 16)):
                w = rng.choice(words)
                if rng.random() < 0.03:
                    w += "\\'e9"
                out.append(w)
            text = " ".join(out)
            kind = rng.random()
            if kind < 0.1:
                return "{\\b " + text + "}"
            if kind < 0.15:
                return "{\\i\\cf1 " + text + "}"
            if kind < 0.17:
                return text + "{\\footnote \\pard\\plain\\fs20 A note on " + rng.choice(words) + ".\\par}"
            if kind < 0.19:
                return ("{\\field{\\*\\fldinst HYPERLINK \"http://example.org/\"}{\\fldrslt {\\ul "
                        + text + "}}}")
            return text
        # A block of paragraphs, repeated: generating 100 MB word by word is slow.
        block = bytearray()
        while len(block) < 1 << 20:
            if rng.random() < 0.05:
                block += b"\\pard\\plain\\s1\\b\\f1\\fs32 A heading\\par\r\n"
            if rng.random() < 0.05:
                block += (b"\\trowd\\trgaph108\\cellx3000\\cellx6000\\cellx9000\\pard\\intbl one\\cell two "
                          b"words\\cell three\\cell\\row\\pard\r\n")
            para = " ".join(sentence() + "." for _ in range(rng.randint(2, 6)))
            block += b"\\pard\\plain\\f0\\fs24\\sa120 " + para.encode() + b"\\par\r\n"
        with open(path, "wb") as f:
            f.write(head)
            written = len(head)
            while written < size:
                f.write(block)
                written += len(block)
            f.write(b"}")
    return _cached(os.path.join(cache, f"document-{size}.rtf"), make)


def wp6(cache, size):
    """A WordPerfect 6 report of about size bytes: paragraphs with bold,
    italic and underlined words, footnotes, a header and tables."""
    block = 1000  # paragraphs, about 215 KB
    repeats = max(1, round(size / 215_000))

    def make(path):
        with open(path, "wb") as f:
            f.write(wp6_document.document(block, repeats=repeats))
    return _cached(os.path.join(cache, f"report-{repeats}.wpd"), make)


def wp5(cache, bin_dir, size):
    """A WordPerfect 5.1 report of about size bytes: paragraphs with bold,
    italic and underlined words, footnotes, a header, a footer and tables,
    made by the WPF5R tests' fixture builder."""
    def make(path):
        subprocess.run([os.path.join(bin_dir, "wpf5r_fixtures"), "--large", str(size), path], check=True)
    return _cached(os.path.join(cache, f"report5-{size}.wp5"), make)


def _ami_tag(name, font, size, attributes, breaks=4, tabs=()):
    """One "[tag]" section, its values one to a line."""
    lines = ["[tag]", "\t" + name, "\t2", "\t[fnt]", "\t\t" + font]
    values = [("fnt", [size, 0, attributes]), ("algn", [1, 1, 0, 0, 0]), ("spc", [1, 273, 1, 0, 0, 1, 100]),
              ("brk", [breaks]), ("line", [8, 0, 1, 0, 1, 1, 1, 10, 10, 1])]
    for i, (section, numbers) in enumerate(values):
        if i:
            lines.append("\t[%s]" % section)
        lines += ["\t\t%d" % n for n in numbers]
    lines += ["\t[spec]", "\t\t0", "\t\t0", ""] + ["\t\t%d" % n for n in (0, 1, 0, 0, 2, 0, 0)]
    lines += ["\t[nfmt]", "\t\t272", "\t\t1", "\t\t2", "\t\t.", "\t\t,", "\t\t$"]
    if tabs:
        lines += ["\t\tBody Text", "\t\t%d" % len(tabs)]
        for flags, position in tabs:
            lines += ["\t\t%d" % flags, "\t\t%d" % position]
        lines.append("\t\t0")
    return lines


def amipro(cache, size):
    """An Ami Pro 3.0 document of about size bytes: a header with three tags
    and a page layout whose header frame has text, then paragraphs of words
    in those tags with bold and italic markup, escaped and accented
    characters, font changes, footnotes and page breaks, and the body's end."""
    def make(path):
        rng = random.Random(30)
        head = ["[ver]", "\t4", "[sty]", ""]
        head += _ami_tag("Body Text", "Times New Roman", 240, 0)
        head += _ami_tag("Title", "Arial", 360, 1)
        head += _ami_tag("Bullet", "Arial", 240, 0, breaks=0x20, tabs=((1, 720), (3, 8640)))
        page = ["15840", "12240", "1", "1440", "1440", "1", "1440", "1440", "0", "0", "0", "0", "0", "2", "1",
                "1440", "10800", "0"]
        frame = ["1", "11200", "0", "0", "12240", "1440", "1", "1", "3", "1,0,0,0,0,0,0", "0", "0", "0"]
        head += ["[lay]", "\tStandard", "\t514", "\t[rght]"] + ["\t\t" + v for v in page]
        head += ["\t[hrght]", "\t[lyfrm]"] + ["\t\t" + v for v in frame]
        head += ["\t[frmlay]"] + ["\t\t" + v for v in page] + ["\t[txt]", "Quarterly report, page <:P11,1,>", ">"]
        head += ["[elay]", "[edoc]", ""]

        def mark(w):
            r = rng.random()
            if r < 0.03:
                return b"<+!>" + w + b"<-!>"
            if r < 0.05:
                return b'<+">' + w + b'<-">'
            if r < 0.06:
                return w + b"\xe9"
            if r < 0.065:
                return w + b"<<" + w
            if r < 0.07:
                return b"<:f300,1Arial,0,0,255>" + w + b"<:f>"
            if r < 0.072:
                return w + b"<:F  a note on " + w + b">"
            return w

        def between():
            r = rng.random()
            if r < 0.1:
                return b"@Title@"
            if r < 0.2:
                return b"@Bullet@\t"
            if r < 0.22:
                return b"<:p0>\r\n\r\n"
            return b""
        block = _paragraphs(rng, mark, lambda: b" \r\n", between)
        with open(path, "wb") as f:
            data = "\r\n".join(head).encode()
            f.write(data)
            written = len(data)
            # Whole blocks only: a cut would leave markup open.
            while written < size:
                f.write(block)
                written += len(block)
            f.write(b"\r\n>\r\n")
    return _cached(os.path.join(cache, f"amipro-{size}.sam"), make)


def _write_cells(path, rows, columns, seed, cell):
    """rows lines of columns comma-separated cells, cell(rng, r, c) each."""
    rng = random.Random(seed)
    with open(path, "w", newline="") as f:
        for r in range(rows):
            f.write(",".join(cell(rng, r, c) for c in range(columns)) + "\r\n")


def csv(cache, rows, columns):
    """Comma-separated cells: integers, decimals, words, quoted texts holding
    commas and quotes."""
    def cell(rng, r, c):
        k = (r + c) % 4
        if k == 0:
            return str(rng.randint(-30000, 30000))
        if k == 1:
            return f"{rng.uniform(-1e6, 1e6):.2f}"
        if k == 2:
            return rng.choice(["apple", "pear", "plum", "fig"]) + str(r)
        return '"Smith, ""J."" ' + str(c) + '"'
    return _cached(os.path.join(cache, f"cells-{rows}x{columns}.csv"),
                   lambda path: _write_cells(path, rows, columns, 1234, cell))


def excel5(cache, rows, columns):
    """An Excel 5 workbook (BIFF7, as gnumeric writes it) of integers,
    decimals and words: gnumeric stores the numbers as RK, MULRK and NUMBER
    records, the words as LABEL records."""
    def cell(rng, r, c):
        k = (r + c) % 3
        if k == 0:
            return str(rng.randint(-30000, 30000))
        if k == 1:
            return f"{rng.uniform(-1e6, 1e6):.2f}"
        return rng.choice(["apple", "pear", "plum", "fig"]) + str(r)

    def make_csv(path):
        _write_cells(path, rows, columns, 5, cell)
    source = _cached(os.path.join(cache, f"excel5-{rows}x{columns}.csv"), make_csv)

    def make(path):
        if not shutil.which("ssconvert"):
            raise RuntimeError("the Excel 5 workbook is written by ssconvert (gnumeric): not installed")
        subprocess.run(["ssconvert", "-T", "Gnumeric_Excel:excel_biff7", source, path + ".xls"],
                       check=True, capture_output=True)
        os.replace(path + ".xls", path)
    return _cached(os.path.join(cache, f"excel5-{rows}x{columns}.xls"), make)


def _dca_field(kind, payload=b""):
    return struct.pack(">HHB", len(payload) + 5, kind, 0) + payload


def _dca_control(code, params=b""):
    return bytes([0x2B, code >> 8, len(params) + 2, code & 0xFF]) + params


def _dca_paragraph_params(left):
    """A paragraph-parameter sub-record (0xE601) of 30 bytes."""
    b = bytearray(30)
    struct.pack_into(">HH", b, 0, 30, 0xE601)
    struct.pack_into(">HH", b, 7, 11, 144)        # font, character width
    struct.pack_into(">HHH", b, 16, left, 10800, 240)  # left, right edge, line height
    b[22], b[23], b[28] = 2, 1, 1                 # single spacing, left aligned
    return bytes(b)


def dca(cache, size):
    """A DCA/RFT document of about size bytes: the head and a format unit,
    then text units of EBCDIC paragraphs with bold words, new lines, tabs and
    now and then a change of paragraph parameters."""
    def make(path):
        rng = random.Random(500)
        words = [w.encode("cp500") for w in (
            "the quick brown fox jumps over a lazy dog while old disks spin and "
            "letters of nineteen ninety two wait for their new home").split()]
        page = struct.pack(">HH5xHH2xHH", 19, 0xE507, 12240, 15840, 1680, 14400)
        tabs = struct.pack(">HH2xB", 13, 0xE602, 1) + b"".join(struct.pack(">BH", 0, 720 * i) for i in range(1, 3))
        head = (_dca_field(0xE103) + _dca_field(0xE205, bytes(27)) + _dca_field(0xE103)
                + _dca_field(0xE201, page + _dca_paragraph_params(1440) + tabs))
        # A block of text units, repeated: generating them word by word is slow.
        block = bytearray()
        while len(block) < 1 << 20:
            unit = bytearray()
            while len(unit) < 30000:
                if rng.random() < 0.1:
                    unit += _dca_control(0xD405, _dca_paragraph_params(rng.choice([1440, 2160]))[5:])
                for _ in range(rng.randint(20, 80)):
                    w = rng.choice(words)
                    if rng.random() < 0.05:
                        w = _dca_control(0xD18A, b"\x01") + w + _dca_control(0xD18E)
                    unit += w + rng.choice([b"\x40", b"\x40", b"\x40", b"\x15", b"\x05"])
                unit += b"\x06"
            block += _dca_field(0xE807, bytes(unit))
        with open(path, "wb") as f:
            f.write(head)
            written = len(head)
            while written < size:
                f.write(block)
                written += len(block)
    return _cached(os.path.join(cache, f"document-{size}.rft"), make)


def multimate(cache, size):
    """A MultiMate 4.0 document of about size bytes (at most the 65,535
    blocks its links can name): 200 pages of paragraphs in chains of text
    blocks, with a format line, bold words and tabs now and then."""
    def make(path):
        rng = random.Random(850)
        words = ("the quick brown fox jumps over a lazy dog while old disks spin and "
                 "letters of nineteen ninety two wait for their new home").encode().split()
        pages = 200
        blocks_per_page = max(1, min(size // 512, 65000) // pages)
        per_page = blocks_per_page * 510
        ruler = bytes([179, ord("1")]) + b"-" * 9 + bytes([175]) + b"-" * 50 + bytes([174])
        text = bytearray()
        while len(text) < per_page * 2:
            para = bytearray()
            for _ in range(rng.randint(20, 80)):
                w = rng.choice(words)
                if rng.random() < 0.05:
                    w = bytes([178]) + w + bytes([178])
                para += w + (bytes([175]) if rng.random() < 0.02 else b" ")
            text += para + bytes([174])
        first_text = 2
        total_text = pages * blocks_per_page
        first_allocation = first_text + total_text
        allocations = (first_allocation - 1) // 255 + 1
        out = bytearray((first_allocation + allocations) * 512)
        out[404:412] = b"01/02/93"
        out[412:420] = b"01/02/93"
        struct.pack_into("<H", out, 422, 10)
        struct.pack_into("<H", out, 428, 1)
        struct.pack_into("<H", out, 434, 66)
        out[440], out[450], out[480], out[483], out[492] = 4, 6, ord("."), 54, ord("E")
        struct.pack_into("<H", out, 451, 6)
        struct.pack_into("<H", out, 508, pages)
        out[510], out[511] = 1, 4
        struct.pack_into("<H", out, 512 + 510, first_allocation)
        for a in range(allocations):
            nxt = first_allocation + a + 1 if a + 1 < allocations else 0xFFFF
            struct.pack_into("<H", out, (first_allocation + a) * 512 + 510, nxt)
        for p in range(pages):
            start = first_text + p * blocks_per_page
            struct.pack_into("<H", out, 512 + 2 * p, start)
            body = (ruler if p == 0 else b"") + text[(p * 997) % per_page:][:per_page]
            for i in range(blocks_per_page):
                b = start + i
                out[b * 512 + 2:b * 512 + 512] = body[i * 510:(i + 1) * 510].ljust(510, b"\0")
                link = b + 1 if i + 1 < blocks_per_page else 1
                struct.pack_into("<H", out, (first_allocation + b // 255) * 512 + 2 * (b % 255), link)
        with open(path, "wb") as f:
            f.write(out)
    return _cached(os.path.join(cache, f"document-{size}.dox"), make)


def macwrite_pro(cache, bin_dir, characters):
    """A MacWrite Pro 1.0 document of about that many characters of text in
    paragraphs of several formats and rulers, with a footnote and a table now
    and then, made by the MWP1R tests' fixture builder."""
    def make(path):
        subprocess.run([os.path.join(bin_dir, "mwp1r_fixtures"), "--large", str(characters), path], check=True)
    return _cached(os.path.join(cache, f"macwrite-pro-{characters}.mwp"), make)


def _lotus_record(opcode, body):
    return struct.pack("<HH", opcode, len(body)) + body


def _lotus_cell(rng, fmt, c, r, label, formula):
    """One cell of a generated Lotus-family sheet, its kind by its place:
    an integer, a number, a label (label(text): the body after the head) or
    the two cells to its left added (formula(): the body after the value)."""
    head = struct.pack("<BHH", fmt, c, r)
    k = (r + c) % 4
    if k == 0:
        return _lotus_record(13, head + struct.pack("<h", rng.randint(-30000, 30000)))
    if k == 1:
        return _lotus_record(14, head + struct.pack("<d", rng.uniform(-1e6, 1e6)))
    if k == 2:
        return _lotus_record(15, head + label(rng.choice([b"apple", b"pear", b"plum"]) + b"%d" % r))
    return _lotus_record(16, head + struct.pack("<d", 0.0) + formula())


def clarisworks(cache, bin_dir, characters):
    """A ClarisWorks 2.0 document of about that many characters of text in
    paragraphs with a bold run each, in chunks of 4 KB, made by the CLW1R
    tests' fixture builder."""
    def make(path):
        subprocess.run([os.path.join(bin_dir, "clw1r_fixtures"), "--large", str(characters), path], check=True)
    return _cached(os.path.join(cache, f"clarisworks-{characters}.cwk"), make)


def macwrite_ii(cache, bin_dir, characters):
    """A MacWrite II document of about that many characters of text in
    paragraphs of two styles, made by the MWR2R tests' fixture builder, and
    the same document as BinHex (libmwaw knows MacWrite II by the type and
    creator that BinHex carries)."""
    def make(path):
        subprocess.run([os.path.join(bin_dir, "mwr2r_fixtures"), "--large", str(characters), path], check=True)
    src = _cached(os.path.join(cache, f"macwrite-ii-{characters}.mw2"), make)
    return src, _binhex_copy(src, b"MW2D", b"MWII")


def _binhex_copy(src, file_type, creator):
    """The file beside itself as BinHex (.hqx) with a type and creator."""
    def wrap(path):
        with open(src, "rb") as f:
            data = f.read()
        with open(path, "wb") as f:
            f.write(binhex(b"Doc", file_type, creator, data))
    return _cached(os.path.splitext(src)[0] + ".hqx", wrap)


def works_mac_text(cache, bin_dir, characters):
    """A Works for Macintosh 3.0 document of about that many characters of
    text in paragraphs with a bold run in some and a format record every ten,
    made by the WKSM3R tests' fixture builder, and the same document as
    BinHex (libmwaw knows it by the type and creator that BinHex carries)."""
    def make(path):
        subprocess.run([os.path.join(bin_dir, "wksm_fixtures"), "9", "--large", str(characters), path], check=True)
    src = _cached(os.path.join(cache, f"works-mac-3-{characters}.wkm"), make)
    return src, _binhex_copy(src, b"AWWP", b"MSWK")


def binhex(name, file_type, creator, data):
    """BinHex 4.0 of a data fork with its type and creator."""
    def crc(b):
        c = 0
        for x in b:
            c ^= x << 8
            for _ in range(8):
                c = ((c << 1) ^ 0x1021) & 0xFFFF if c & 0x8000 else (c << 1) & 0xFFFF
        return c

    def with_crc(part):
        return part + struct.pack(">H", crc(part + b"\0\0"))
    head = bytes([len(name)]) + name + b"\0" + file_type + creator + b"\0\0" + struct.pack(">II", len(data), 0)
    body = with_crc(head) + with_crc(data) + with_crc(b"")
    body = body.replace(b"\x90", b"\x90\x00")
    digits = b"!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr"
    out = bytearray()
    for i in range(0, len(body), 3):
        chunk = body[i:i + 3]
        v = int.from_bytes(chunk.ljust(3, b"\0"), "big")
        n = (len(chunk) * 8 + 5) // 6
        out += bytes(digits[(v >> (18 - 6 * k)) & 63] for k in range(n))
    lines = b"\n".join(bytes(out[i:i + 64]) for i in range(0, len(out), 64))
    return b"(This file must be converted with BinHex 4.0)\n:" + lines + b":\n"


def works_mac_sheet(cache, bin_dir, rows, columns):
    """A Works for Macintosh 3.0 sheet: a label, numbers and a sum per row,
    made by the WKSMS tests' sheet builder."""
    def make(path):
        subprocess.run([os.path.join(bin_dir, "wksms_fixtures"), "--large", str(rows), str(columns), path],
                       check=True)
    return _cached(os.path.join(cache, f"works-mac-{rows}x{columns}.wks"), make)


def wk1(cache, rows, columns):
    """A Lotus 1-2-3 WK1 sheet: integers, numbers, labels and formulas over
    the cells to their left, row after row."""
    code = struct.pack("<BHHBHHBB", 1, 0x80FE, 0x8000, 1, 0x80FF, 0x8000, 9, 3)

    def make(path):
        rng = random.Random(123)
        with open(path, "wb") as f:
            f.write(_lotus_record(0, struct.pack("<H", 0x0406)))
            f.write(_lotus_record(6, struct.pack("<4H", 0, 0, columns - 1, rows - 1)))
            chunk = bytearray()
            for r in range(rows):
                for c in range(columns):
                    chunk += _lotus_cell(rng, 0x71, c, r, lambda t: b"'" + t + b"\0",
                                         lambda: struct.pack("<H", len(code)) + code)
                if len(chunk) > 1 << 20:
                    f.write(chunk)
                    chunk.clear()
            f.write(chunk)
            f.write(_lotus_record(1, b""))
    return _cached(os.path.join(cache, f"cells-{rows}x{columns}.wk1"), make)


def works3(cache, rows, columns):
    """A Works for Windows 3.0 sheet: a font and a cell style, then RK
    integers, numbers, labels and formulas over the cells to their left,
    row after row; every cell names the style."""
    code = struct.pack("<BHHBHHBB", 1, 0xBFFE, 0x8000, 1, 0xBFFF, 0x8000, 9, 3)

    def make(path):
        rng = random.Random(123)
        with open(path, "wb") as f:
            f.write(_lotus_record(0xFF, struct.pack("<H", 0x0404)) + _lotus_record(0x5405, struct.pack("<H", 0x4C9D)))
            f.write(_lotus_record(6, struct.pack("<4H", 0, 0, columns - 1, rows - 1)))
            f.write(_lotus_record(0x5456, struct.pack("<H", 0) + b"Arial".ljust(32, b"\0") + struct.pack("<HH", 0x20, 10)))
            f.write(_lotus_record(0x545A, struct.pack("<4H", 8, 0, 0, 0)))
            chunk = bytearray()
            for r in range(rows):
                for c in range(columns):
                    head = struct.pack("<3H", c, r, 0)
                    k = (r + c) % 4
                    if k == 0:
                        chunk += _lotus_record(0x545B, head + struct.pack("<i", rng.randint(-30000, 30000) * 4 + 2))
                    elif k == 1:
                        chunk += _lotus_record(14, head + struct.pack("<d", rng.uniform(-1e6, 1e6)))
                    elif k == 2:
                        chunk += _lotus_record(15, head + rng.choice([b"apple", b"pear", b"plum"]) + b"%d\0" % r)
                    else:
                        chunk += _lotus_record(16, head + struct.pack("<dH", 0.0, len(code)) + code)
                if len(chunk) > 1 << 20:
                    f.write(chunk)
                    chunk.clear()
            f.write(chunk)
            f.write(_lotus_record(1, b""))
    return _cached(os.path.join(cache, f"cells-{rows}x{columns}.wks3"), make)


def mac_word(cache, bin_dir, characters):
    """A Word 5 document for the Macintosh of about that many characters of
    text in paragraphs of two styles and built-in headings, with runs of
    bold and italic words, made by the MWD4R tests' fixture builder."""
    def make(path):
        subprocess.run([os.path.join(bin_dir, "mwd4r_fixtures"), "--large", str(characters), path], check=True)
    return _cached(os.path.join(cache, f"mac-word-{characters}.wd5"), make)


def dos_word(cache, bin_dir, characters):
    """A Word for DOS 5.5 document of about that many characters of text in
    paragraphs with runs of bold and italic words, made by the DWD5R tests'
    fixture builder."""
    def make(path):
        subprocess.run([os.path.join(bin_dir, "dwd5r_fixtures"), "--large", str(characters), path], check=True)
    return _cached(os.path.join(cache, f"dos-word-{characters}.doc"), make)


def wordperfect_mac(cache, bin_dir, major, characters):
    """A WordPerfect for Macintosh document (version 3, or 2 with its resource
    fork in RESOURCE.FRK beside it) of about that many characters of text in
    paragraphs with bold runs, font changes and extended characters, made by
    the readers' tests' fixture builder, which writes the document last."""
    folder = os.path.join(cache, f"wordperfect-mac-{major}-{characters}")
    path = os.path.join(folder, f"document.wp{major}")
    if not os.path.exists(path):
        os.makedirs(folder, exist_ok=True)
        subprocess.run([os.path.join(bin_dir, "wpm_fixtures"), "--large", str(major), str(characters), path],
                       check=True)
    return path


def wq1(cache, rows, columns):
    """A Quattro Pro WQ1 sheet as Quattro Pro lays one out: the extents of
    the cells and of their attribute words per column, a style, then the
    cells column by column (integers, numbers, labels and formulas over the
    cells to their left, their references in the formula's list), then an
    attribute word for every eighth cell."""
    code = bytes([1, 1, 9, 3])
    refs = struct.pack("<4H", 0x80FE, 0x8000, 0x80FF, 0x8000)
    sizes = struct.pack("<3H", len(code) + 4 + len(refs), len(code) + 4, len(code) + 4 + len(refs))

    def make(path):
        rng = random.Random(123)
        extents = b"".join(struct.pack("<3H", c, 0, rows - 1) for c in range(columns))
        style = struct.pack("<HH", 0, 1) + b"\x17\xc1" + struct.pack("<HH", 12, 1) + b"\xff\xff"
        with open(path, "wb") as f:
            f.write(_lotus_record(0, struct.pack("<H", 0x5120)))
            f.write(_lotus_record(6, struct.pack("<4H", 0, 0, columns - 1, rows - 1)))
            f.write(_lotus_record(150, extents) + _lotus_record(156, extents) + _lotus_record(216, style))
            chunk = bytearray()
            for c in range(columns):
                for r in range(rows):
                    chunk += _lotus_cell(rng, 0xF1, c, r, lambda t: b"'" + bytes([len(t)]) + t + b"\0",
                                         lambda: sizes + code + refs)
                if len(chunk) > 1 << 20:
                    f.write(chunk)
                    chunk.clear()
            for c in range(columns):
                for r in range(c % 8, rows, 8):
                    chunk += _lotus_record(157, struct.pack("<BHHH", 0xF1, c, r, 0x8000 | 0x80))
            f.write(chunk)
            f.write(_lotus_record(1, b""))
    return _cached(os.path.join(cache, f"cells-{rows}x{columns}.wq1"), make)


def _extended(v):
    """An 80-bit real: the double's 53 bits at the top of 64."""
    if v == 0:
        return bytes(10)
    m, e = math.frexp(abs(v))
    return struct.pack("<QH", int(m * (1 << 64)), (e - 1 + 16383) | (0x8000 if v < 0 else 0))


def wk3(cache, rows, columns):
    """A Lotus 1-2-3 release 3 sheet and the .FM3 beside it: the rows of
    the sheet, a format-run record per row, then the cells row by row
    (numbers, small numbers, labels and formulas adding the two cells to
    their left); the .FM3 a row-format record per row, every third cell
    bold. Answers the sheet's path."""
    add = bytes([1, 7]) + struct.pack("<HBB", 0, 0, 0xFE) + bytes([1, 7]) + struct.pack("<HBB", 0, 0, 0xFF) + b"\x0f\x03"

    def cell(rng, r, c):
        address = struct.pack("<HBB", r, 0, c)
        kind = (r + c) % 4
        if kind == 0:
            return _lotus_record(24, address + struct.pack("<H", (rng.randrange(16000) << 1) & 0xFFFF))
        if kind == 1:
            return _lotus_record(23, address + _extended(rng.uniform(-1e6, 1e6)))
        if kind == 2:
            return _lotus_record(22, address + b"'" + rng.choice(WORDS) + b" " + rng.choice(WORDS) + b"\0")
        return _lotus_record(25, address + _extended(0) + (add if c >= 2 else b"\x26\x03"))

    def make(path):
        rng = random.Random(321)
        runs = struct.pack("<BBBBB", 0x71, 0, 0x50, 0x80, columns - 1)
        with open(path, "wb") as f:
            f.write(_lotus_record(0, struct.pack("<HH", 0x1000, 4) + bytes(22)))
            f.write(_lotus_record(31, bytes(4) + struct.pack("<HH", 0, rows - 1)))
            f.write(b"".join(_lotus_record(19, struct.pack("<BBH", 0, 0, r) + runs) for r in range(rows)))
            chunk = bytearray()
            for r in range(rows):
                for c in range(columns):
                    chunk += cell(rng, r, c)
                if len(chunk) > 1 << 20:
                    f.write(chunk)
                    chunk.clear()
            f.write(chunk)
            f.write(_lotus_record(1, b""))
        bold, plain = struct.pack("<4BB", 0x08, 0, 0, 0, 0), struct.pack("<4BB", 0, 0, 0, 0, 1)
        row_runs = (bold + plain) * (columns // 3) + struct.pack("<4BB", 0, 0, 0, 0, 255 - 3 * (columns // 3))
        with open(path[:-len(".wk3.part")] + ".fm3", "wb") as f:
            f.write(_lotus_record(0, struct.pack("<H", 0x8007) + bytes(24)) + _lotus_record(195, bytes(34)))
            f.write(b"".join(_lotus_record(197, struct.pack("<HBB", r, 14, 0) + row_runs) for r in range(rows)))
            f.write(_lotus_record(1, b""))
    return _cached(os.path.join(cache, f"cells-{rows}x{columns}.wk3"), make)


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


def works_mac_db(cache, records):
    """A Works for Macintosh 3.0 database of records of five fields (text,
    number, date, number, text), as the format lays it out; the format's
    record count is a 16-bit word."""
    def block(content):
        return struct.pack(">I", len(content)) + content

    def extended(value):
        # An 80-bit extended real, big-endian: sign and exponent, then the
        # mantissa with its integer bit.
        if value == 0:
            return b"\0" * 10
        sign = 0x8000 if value < 0 else 0
        mantissa, exponent = math.frexp(abs(value))
        return struct.pack(">HQ", sign | (exponent - 1 + 16383), int(mantissa * (1 << 64)))

    def make(path):
        rng = random.Random(5)
        kinds = [(b"Name", 0x00, 0x00), (b"Qty", 0x20, 0x03), (b"Day", 0x41, 0x00), (b"Price", 0x21, 0x0B),
                 (b"Note", 0x00, 0x00)]
        with open(path, "wb") as f:
            f.write(struct.pack(">I4hIHHHH", 9, 40, 2, 340, 510, 0, 2, records, 1, 0) + b"\0" * 8)
            f.write(struct.pack(">HHHHHH", len(kinds), records, 1, 0, 0, 6) + b"\0" * 68)
            f.write(block(b"".join(bytes([len(n)]) + n for n, _, _ in kinds) + b"\xff\0"))
            chunk = bytearray()
            for i in range(records):
                name = b"Customer %d" % i
                note = b"note %d" % rng.randint(0, 99999)
                item = (bytes([len(name)]) + name + b"\x0a" + extended(rng.randint(0, 99999)) +
                        b"\x0a" + extended(rng.randint(0, 40000)) + b"\x0a" + extended(rng.randint(0, 999999) / 100) +
                        bytes([len(note)]) + note + b"\xff\0")
                chunk += block(item)
                if len(chunk) > 1 << 20:
                    f.write(chunk)
                    chunk.clear()
            f.write(chunk)
            tail = b"\x00\x03\x00\x0a\x02\x00\x00\xff\x00\x12\x00\x00"
            entries = [bytes([k, fl]) for _, k, fl in kinds]
            f.write(block(b"\x00\x08" + tail + b"".join(e + tail for e in entries) +
                          (b"\x00\x08" + tail) * (254 - len(kinds))))
            f.write(block(b"\0" * 514) + block(b"\xff\0") + block(b"\xff\0") + block(b"\0" * 8))
            layout = bytearray(1078)
            for j in range(1, len(kinds) + 2):
                struct.pack_into(">HH", layout, 4 * j, 8 + 80 * (j - 1), j if j <= len(kinds) else 1)
            struct.pack_into(">H", layout, 4 * (len(kinds) + 2), 0xFFFF)
            f.write(bytes(layout) + b"\0" * 16)
    return _cached(os.path.join(cache, f"works-mac-{records}.wdb"), make)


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


def word6_document(cache, size, bin_dir):
    """A Word 6 document of about size bytes of text (paragraphs of several
    sentences, bold words, a heading now and then), written by the reader
    tests' fixture builder (bench/w6doc)."""
    def make(path):
        subprocess.run([os.path.join(bin_dir, "w6doc"), str(size), path], check=True)
    return _cached(os.path.join(cache, f"word6-{size}.doc"), make)


def word2_document(cache, size, bin_dir):
    """A Word for Windows 2.0 document of about size bytes of text, the Word 6
    document's paragraphs with CR LF marks, written by the reader tests'
    fixture builder (bench/w2doc)."""
    def make(path):
        subprocess.run([os.path.join(bin_dir, "w2doc"), str(size), path], check=True)
    return _cached(os.path.join(cache, f"word2-{size}.doc"), make)


def works_document(cache, size, bin_dir):
    """A Works for DOS document of about size bytes of text (at most the
    7.5 MB its page numbers reach): paragraphs of words, each a run with its
    first word bold, every third centred, written by the Works reader tests'
    fixture builder (bench/worksdoc)."""
    def make(path):
        subprocess.run([os.path.join(bin_dir, "worksdoc"), str(size), path], check=True)
    return _cached(os.path.join(cache, f"works-{size}.wps"), make)
