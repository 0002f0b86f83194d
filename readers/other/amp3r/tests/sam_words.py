#!/usr/bin/env python3
"""Checks a real Ami Pro document's words: the body after "[edoc]" is text
with markup in angle brackets, so its words are taken here with the markup
taken out (the escapes that stand for characters put back), and compared
word for word with the text that kvread gives through AMP3R.

    sam_words.py KVREAD FILE.sam
"""
import re
import subprocess
import sys

# "<" and the character after it: escapes that stand for characters.
SIMPLE = {b"<": "<", b";": ">", b"[": "["}
SHIFT = {b"*": -32, b"/": 64, b"\\": 128}


def skip_markup(data, i):
    """The index after the ">" that closes the markup whose "<" is before i."""
    depth = 1
    while depth:
        c = data[i:i + 1]
        i += 1
        if c == b">":
            depth -= 1
        elif c == b"<":
            if data[i:i + 1] == b"<":
                i += 1
            else:
                depth += 1
                if data[i:i + 1] == b"*":
                    i += 2
        elif not c:
            raise SystemExit("the body ends inside markup")
    return i


def body_text(data):
    body = data.split(b"[edoc]", 1)[1]
    body = body.split(b"\n", 1)[1]
    # A paragraph begins the body and follows an empty line.
    out, i, at_line_start, paragraph_start = [], 0, True, True
    while i < len(body):
        c = body[i:i + 1]
        if c == b">":
            break  # the body's end
        if paragraph_start and c == b"@":
            # a paragraph's style, "@name@"; "@@" is the character
            end = body.index(b"@", i + 1)
            if end == i + 1:
                out.append("@")
            i = end + 1
            at_line_start = paragraph_start = False
            continue
        if c == b"\r" or c == b"\n":
            if at_line_start:
                out.append("\n")
                paragraph_start = True
            i = body.index(b"\n", i) + 1
            at_line_start = True
            continue
        at_line_start = paragraph_start = False
        if c != b"<":
            out.append(c.decode("cp1252", "replace"))
            i += 1
            continue
        nxt = body[i + 1:i + 2]
        if nxt in SIMPLE:
            out.append(SIMPLE[nxt])
            i = i + 2 if nxt == b"<" else skip_markup(body, i + 2)
        elif nxt in SHIFT and body[i + 2:i + 3] != b"*":
            out.append(bytes([(body[i + 2] + SHIFT[nxt]) & 0xFF]).decode("cp1252", "replace"))
            i = skip_markup(body, i + 3)
        else:
            i = skip_markup(body, i + 1)
    return "".join(out)


def main():
    kvread, path = sys.argv[1], sys.argv[2]
    with open(path, "rb") as f:
        want = re.findall(r"\w+", body_text(f.read()))
    p = subprocess.run([kvread, "amp3r.so", path, "--text"], capture_output=True)
    if p.returncode != 0:
        print("kvread failed:", p.stderr.decode(errors="replace"))
        return 1
    text = p.stdout.decode("utf-8")
    # The text view puts headers, footers and notes after the body.
    body = re.split(r"^\[(?:header|footer|footnote)\]$", text, flags=re.M)[0]
    got = re.findall(r"\w+", body)
    if got == want:
        print("%d words, as the document's text runs have them" % len(want))
        return 0
    for n, (a, b) in enumerate(zip(want, got)):
        if a != b:
            print("word %d: the document has %r, the reader gave %r" % (n, a, b))
            break
    print("the document has %d words, the reader gave %d" % (len(want), len(got)))
    return 1


if __name__ == "__main__":
    sys.exit(main())
