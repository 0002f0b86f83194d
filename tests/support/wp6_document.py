"""WordPerfect 6 documents made from code, for the roads manifest and the
benchmarks: the 16-byte prefix header, the prefix index with its packets,
and a document area of text and function codes. The same layout as the C++
fixture builder of the WPF6R tests (readers/wordperfect/wpf6r/tests)."""
import random
import struct


def word(v):
    return struct.pack("<H", v & 0xFFFF)


def words(*values):
    return b"".join(word(v) for v in values)


class Codes:
    """Text and function codes: a document area, a sub-document or a style."""

    def __init__(self):
        self.bytes = bytearray()

    def text(self, s):
        # A blank is the space code 0x80; 0x20 is a character of the set.
        self.bytes += s.encode("latin-1").replace(b" ", b"\x80")
        return self

    def raw(self, data):
        self.bytes += bytes(data)
        return self

    def hard_return(self):
        return self.raw(b"\xCC")

    def group(self, lead, sub, data=b"", ids=(), flags=0, extra=b""):
        size = 4 + 1 + (1 + 2 * len(ids) if ids else 0) + 2 + len(data) + len(extra) + 3
        self.bytes += bytes([lead, sub]) + word(size) + bytes([flags | (0x80 if ids else 0)])
        if ids:
            self.bytes += bytes([len(ids)]) + words(*ids)
        self.bytes += word(len(data)) + bytes(data) + bytes(extra) + word(size) + bytes([lead])
        return self

    # End-of-line groups carry a word saying where their records start.
    def soft_return(self):
        return self.group(0xD0, 1, words(0))

    def attribute_on(self, number):
        return self.raw([0xF2, number, 0xF2])

    def attribute_off(self, number):
        return self.raw([0xF3, number, 0xF3])

    def extended(self, number, charset):
        return self.raw([0xF0, number, charset, 0xF0])

    def ignore(self, kind):
        return self.raw([0xF1, kind, 0, 0, 0xF1])

    def tab(self):
        return self.group(0xE0, 0x10)


CELL = words(0)  # cell data whose records start right after its first word


def table(codes, columns, rows, cell_text):
    """A table of columns of 1,200 units with cell_text(row, column) in each;
    a column's definition ends with a zero byte, the table's end holds a
    word, as libwpd wants them."""
    codes.group(0xD4, 42, bytes([0, 0, 0, 0]))
    for _ in range(columns):
        codes.group(0xD4, 44, b"\x00" + words(1200, 60, 120) + b"\x00")
    codes.group(0xD4, 43)
    for r in range(rows):
        for c in range(columns):
            codes.group(0xD0, 11 if c == 0 else 10, CELL).text(cell_text(r, c))
    codes.group(0xD0, 17, CELL)


class Wp6File:
    def __init__(self):
        self.doc = Codes()
        self.packets = []  # (type, flags, data)

    def packet(self, kind, data, flags=0):
        self.packets.append((kind, flags, bytes(data)))
        return len(self.packets)

    def sub_document(self, codes):
        return self.packet(0x08, words(0, 6, 0) + bytes(codes.bytes))

    def font_descriptor(self, name):
        data = bytes(22) + word(2 * (len(name) + 2)) + words(*name.encode("latin-1")) + words(0, 0)
        return self.packet(0x55, data)

    def initial_font(self, descriptor):
        return self.packet(0x25, words(0, descriptor, 0))

    def style(self, name, kind, codes, flags=0):
        name_end = 32 + 2 * len(name)
        length = len(codes.bytes)
        head = bytearray(32)
        head[6:8] = word(name_end)
        head[10:14] = struct.pack("<I", length)
        head[14:18] = struct.pack("<I", length)
        head[26] = kind
        head[27] = flags
        head[30:32] = word(name_end)
        return self.packet(0x30, bytes(head) + words(*name.encode("latin-1")) + bytes(codes.bytes))

    def build(self):
        index_at = 16
        entries = len(self.packets) + 1
        data_at = index_at + 14 * entries
        doc_start = data_at + sum(len(p[2]) for p in self.packets)
        out = bytearray(b"\xFFWPC") + struct.pack("<I", doc_start) + bytes([1, 10, 2, 0]) + word(0) + word(index_at)
        head = bytearray(14)
        head[0] = 2
        head[2:4] = word(entries)
        out += head
        at = data_at
        for kind, flags, data in self.packets:
            out += bytes([flags, kind]) + words(0, 0) + struct.pack("<II", len(data), at)
            at += len(data)
        for _, _, data in self.packets:
            out += data
        return bytes(out) + bytes(self.doc.bytes)


WORDS = ("the quick brown fox jumps over a lazy dog while old disks spin and letters of "
         "nineteen ninety two wait for their new home").split()
BOLD, ITALIC, UNDERLINE = 12, 8, 14


def paragraph(codes, rng, words_in=40):
    """Words, now and then in bold, italic or underlined, a tab or an
    accented letter; a hard return."""
    for i in range(words_in):
        w = rng.choice(WORDS)
        roll = rng.random()
        if roll < 0.04:
            attribute = rng.choice((BOLD, ITALIC, UNDERLINE))
            codes.attribute_on(attribute).text(w).attribute_off(attribute)
        elif roll < 0.05:
            codes.text(w).extended(rng.randrange(24, 60), 1)
        elif roll < 0.06:
            codes.tab().text(w)
        else:
            codes.text(w)
        if i + 1 < words_in:
            codes.text(" ")
    codes.hard_return()


def document(paragraphs, seed=6, repeats=1):
    """A report: a header, paragraphs with attributes and footnotes, and a
    table every fifty paragraphs; the paragraphs repeats times over (a
    thousand paragraphs make about 215 KB)."""
    rng = random.Random(seed)
    f = Wp6File()
    f.initial_font(f.font_descriptor("Times"))
    head = Codes().text("Annual report").hard_return()
    header = f.sub_document(head)
    note = f.sub_document(Codes().text("A note on the figures.").hard_return())
    f.doc.group(0xD6, 0, bytes([3]), (header,))
    body = Codes()
    for p in range(paragraphs):
        if p % 50 == 49:
            table(body, 3, 4, lambda r, c: "cell %d.%d" % (r, c))
        elif p % 10 == 9:
            body.text("See the note").group(0xD7, 0, b"", (note,)).text("1").group(0xD7, 1)
            paragraph(body, rng, 20)
        else:
            paragraph(body, rng)
    f.doc.raw(bytes(body.bytes) * repeats)
    return f.build()


def scrambled(seed, pieces=400):
    """A document area of valid codes in no sensible order, with bytes of
    every value: the reader's paths that real documents seldom take."""
    rng = random.Random(seed)
    f = Wp6File()
    f.initial_font(f.font_descriptor("Courier"))
    sub = f.sub_document(Codes().text("inside").hard_return())
    style = f.style("Heading", 2, Codes().attribute_on(BOLD).group(0xD3, 5, bytes([2])))
    d = f.doc
    for _ in range(pieces):
        k = rng.randrange(12)
        if k == 0:
            d.raw(bytes([rng.randrange(0x01, 0x7F) for _ in range(rng.randrange(1, 300))]))
        elif k == 1:
            d.raw([rng.randrange(0x80, 0xD0)])
        elif k == 2:
            d.attribute_on(rng.randrange(0, 20)) if rng.random() < 0.5 else d.attribute_off(rng.randrange(0, 20))
        elif k == 3:
            d.extended(rng.randrange(0, 256), rng.randrange(0, 6))
        elif k == 4:
            d.group(0xD0, rng.randrange(0, 20), CELL)
        elif k == 5:
            d.group(rng.choice((0xD1, 0xD2, 0xD3, 0xD4)), rng.randrange(0, 50),
                    bytes(rng.randrange(256) for _ in range(rng.randrange(0, 12))))
        elif k == 6:
            d.group(rng.choice((0xD6, 0xD7)), rng.randrange(0, 4), bytes([rng.randrange(4)]), (sub,))
        elif k == 7:
            d.group(0xDD, rng.randrange(0, 10), b"", (style,))
        elif k == 8:
            d.ignore(rng.randrange(2))
        elif k == 9:
            table(d, rng.randrange(1, 5), rng.randrange(1, 3), lambda r, c: "t%d" % c)
        elif k == 10:
            d.group(0xE0, rng.choice((0x00, 0x10, 0x30, 0x40, 0x48, 0x80)))
        else:
            d.text(" ".join(rng.choice(WORDS) for _ in range(rng.randrange(1, 30)))).hard_return()
    return f.build()
