#!/usr/bin/env python3
"""Writes framework/common/chrset_published.inc: the published code-page
mappings behind the character translation tables.

Each table maps every byte of one set onto the other through Unicode: the
byte's character, then that character's byte in the destination set, or 0
when the destination lacks it. Nothing else is applied here; the tables'
conventions (entry 0, control positions) and exceptions are in chrset.cpp.

Windows ANSI is code page 1252 without the euro (0x80) and the two letters
added with it (0x8E, 0x9E). Macintosh is Mac OS Roman before the euro
replaced the currency sign at 0xDB. The Works database set is Latin-1.
"""
import sys

from codepages import ansi_char, byte_of, codec, generated_by, rows

MAC_CURRENCY = 0xDB


def mac(b):
    if b == MAC_CURRENCY:
        return '\u00a4'
    return bytes([b]).decode('mac_roman')


SETS = {
    'ANSI': ansi_char,
    'MAC': mac,
    'PC437': codec('cp437'),
    'PC850': codec('cp850'),
    'EBCDIC500': codec('cp500'),
    'LATIN1': codec('latin-1'),
}

# name of the table, source set, destination set
TABLES = [
    ('PUB_PC850_TO_ANSI', 'PC850', 'ANSI'),
    ('PUB_ANSI_TO_PC437', 'ANSI', 'PC437'),
    ('PUB_LATIN1_TO_ANSI', 'LATIN1', 'ANSI'),
    ('PUB_ANSI_TO_LATIN1', 'ANSI', 'LATIN1'),
    ('PUB_ANSI_TO_MAC', 'ANSI', 'MAC'),
    ('PUB_MAC_TO_ANSI', 'MAC', 'ANSI'),
    ('PUB_ANSI_TO_PC850', 'ANSI', 'PC850'),
    ('PUB_PC437_TO_ANSI', 'PC437', 'ANSI'),
    ('PUB_EBCDIC500_TO_ANSI', 'EBCDIC500', 'ANSI'),
    ('PUB_ANSI_TO_EBCDIC500', 'ANSI', 'EBCDIC500'),
    ('PUB_MAC_TO_PC437', 'MAC', 'PC437'),
]


def table(src, dst):
    to_char, into = SETS[src], byte_of(SETS[dst])
    return [into.get(to_char(b), 0) if to_char(b) is not None else 0 for b in range(256)]


def main(out_path):
    with open(out_path, 'w') as f:
        f.write(generated_by('gen_charsets.py'))
        f.write('// Published mappings through Unicode; 0 where the destination lacks the character.\n')
        for name, src, dst in TABLES:
            f.write('\n// %s -> %s\n' % (src, dst))
            f.write('inline constexpr uint8_t %s[256] = {\n%s\n};\n' % (name, rows(table(src, dst))))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'framework/common/chrset_published.inc')
