#!/usr/bin/env python3
"""Writes platform/kernel/oem_ansi_tables.inc: code page 437 <-> Windows ANSI.

Windows ANSI is code page 1252 as Windows 3.1 had it: without the euro (0x80)
and the two letters added with it (0x8E, 0x9E). Bytes 0..0x7F map to
themselves. An upper character with no counterpart in the other set gets the
nearest plain character (its base letter, or a line-drawing stand-in), else
'_'.
"""
import sys
import unicodedata

from codepages import ansi_char, byte_of, codec, generated_by, rows

oem_char = codec('cp437')

def nearest(ch, encode):
    """Best fit of a Unicode character in the target set."""
    name = unicodedata.name(ch, '')
    if name.startswith('BOX DRAWINGS'):
        if 'VERTICAL' in name and 'HORIZONTAL' not in name and 'AND' not in name:
            return ord('|')
        if 'HORIZONTAL' in name and 'VERTICAL' not in name and 'AND' not in name:
            return ord('-')
        return ord('+')
    if name in ('LIGHT SHADE', 'MEDIUM SHADE', 'DARK SHADE', 'FULL BLOCK',
                'LOWER HALF BLOCK', 'UPPER HALF BLOCK', 'LEFT HALF BLOCK',
                'RIGHT HALF BLOCK', 'BLACK SQUARE'):
        return ord('#')
    for cand in unicodedata.normalize('NFKD', ch):
        b = encode(cand)
        if b is not None and b >= 0x20:
            return b
    return ord('_')

def translation(char_of, into):
    """Bytes 0..0x7F as they are; an upper byte's character in the other
    set, else its nearest plain character, '_' for a byte with none."""
    out = []
    for b in range(256):
        c = char_of(b)
        if b < 0x80:
            out.append(b)
        elif c is None:
            out.append(ord('_'))
        else:
            out.append(into[c] if c in into else nearest(c, into.get))
    return out

def main(out_path):
    oem_to_ansi = translation(oem_char, byte_of(ansi_char))
    ansi_to_oem = translation(ansi_char, byte_of(oem_char))

    with open(out_path, 'w') as f:
        f.write(generated_by('gen_oem_ansi.py'))
        f.write('static constexpr unsigned char OEM_TO_ANSI[256] = {\n%s\n};\n' % rows(oem_to_ansi))
        f.write('static constexpr unsigned char ANSI_TO_OEM[256] = {\n%s\n};\n' % rows(ansi_to_oem))

if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'platform/kernel/oem_ansi_tables.inc')
