#!/usr/bin/env python3
"""The layer check: fails when a source file includes a header of a layer
above its own, or of a neighbour it must not know.

    platform/bytes -> platform -> framework -> converter families and the
    shell's engine -> shell/ui -> tools, fuzz, bench

platform/bytes depends on nothing; a converter family (readers, sheets,
databases) knows no other family and not the shell; the shell's engine is
layered in itself (core; formats and panes; transfer; convert). A file in a
tests/ folder may include what its component may, the test folders of
those components, and tests/support.

Usage: check_layers.py ROOT      check the tree at ROOT
       check_layers.py --self-test
"""
import os
import re
import sys
import tempfile

# Known breaches, each to be mended elsewhere: (including path prefix,
# included header). An allowance that no longer matches any include fails
# the check, so the list only shrinks.
ALLOWANCES = []

# Code one library takes from another family by design, not a breach:
# (including path prefix, included path prefix).
LINKS = [
    # The ClarisWorks reader reads its words with the Lotus-family layer's.
    ('readers/works/clw1r/', 'sheets/lotus/common/records.h'),
]

SOURCE_SUFFIXES = ('.h', '.hpp', '.c', '.cc', '.cpp', '.inc')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

# Components by path prefix (the longest prefix wins), each with the
# components it may include besides itself.
BELOW_FRAMEWORK = ['platform/bytes', 'platform']
FOR_MODULES = BELOW_FRAMEWORK + ['framework']
COMPONENTS = {
    'platform/bytes': [],
    'platform': ['platform/bytes'],
    'framework': BELOW_FRAMEWORK,
    'readers': FOR_MODULES,
    'sheets': FOR_MODULES,
    'databases': FOR_MODULES,
    'shell/core': FOR_MODULES,
    'shell/formats': FOR_MODULES + ['shell/core'],
    'shell/panes': FOR_MODULES + ['shell/core'],
    'shell/transfer': FOR_MODULES + ['shell/core', 'shell/formats', 'shell/panes'],
    'shell/convert': FOR_MODULES + ['shell/core', 'shell/formats', 'shell/panes',
                                    'shell/transfer', 'shell'],
    # the engine's files still outside a folder (the sheet driver) and its tests
    'shell': FOR_MODULES + ['shell/core', 'shell/formats', 'shell/panes',
                            'shell/transfer', 'shell/convert'],
    'shell/ui': FOR_MODULES + ['shell', 'shell/core', 'shell/formats', 'shell/panes',
                               'shell/transfer', 'shell/convert'],
    'tests/support': FOR_MODULES,
    'tools': None,  # anything
    'fuzz': None,
    'bench': None,
}


def component_of(path):
    """The component a file or header belongs to, or None outside them."""
    best = None
    for prefix in COMPONENTS:
        if path == prefix or path.startswith(prefix + '/'):
            if best is None or len(prefix) > len(best):
                best = prefix
    return best


def test_folder_of(path):
    """The component whose tests/ folder holds the path, or None."""
    parts = path.split('/')
    if 'tests' not in parts[1:-1]:
        return None
    i = parts.index('tests', 1)
    return component_of('/'.join(parts[:i]))


def resolve(root, including, name):
    """The repository path an include names: beside the including file
    first, then from the root; None for a header outside the tree."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including), name))
    if os.path.isfile(os.path.join(root, beside)):
        return beside
    if os.path.isfile(os.path.join(root, name)):
        return os.path.normpath(name)
    return None


def allowed(src, dst):
    """Whether src (a repository path) may include dst."""
    if any(src.startswith(a) and dst.startswith(b) for a, b in LINKS):
        return True
    home = component_of(src)
    there = component_of(dst)
    if home is None or there is None:
        return True
    tested = test_folder_of(src)
    if tested is not None:
        home = tested
    if COMPONENTS[home] is None:
        return True
    may = set(COMPONENTS[home]) | {home}
    if tested is not None:
        if dst.startswith('tests/support/'):
            return True
        if test_folder_of(dst) is not None and test_folder_of(dst) in may:
            return True
    if test_folder_of(dst) is not None and tested is None:
        return False  # test code is for tests
    return there in may


def sources(root):
    for top, dirs, files in os.walk(root):
        rel = os.path.relpath(top, root)
        dirs[:] = [d for d in dirs if not d.startswith('.') and
                   not (rel == '.' and d in ('build', 'corpus'))]
        for f in files:
            if f.endswith(SOURCE_SUFFIXES):
                yield os.path.normpath(os.path.join(rel, f))


def check(root, allowances):
    """The breaches (src, dst) not allowed, and the allowances unused."""
    breaches, used = [], set()
    for src in sorted(sources(root)):
        with open(os.path.join(root, src), encoding='utf-8', errors='replace') as f:
            for line in f:
                m = INCLUDE.match(line)
                if not m:
                    continue
                dst = resolve(root, src, m.group(1))
                if dst is None or allowed(src, dst):
                    continue
                hit = [a for a in allowances if src.startswith(a[0]) and dst == a[1]]
                if hit:
                    used.update(hit)
                else:
                    breaches.append((src, dst))
    return breaches, [a for a in allowances if a not in used]


def report(root, allowances):
    breaches, stale = check(root, allowances)
    for src, dst in breaches:
        print(f'{src}: includes {dst}, of a layer it must not know '
              f'({component_of(src)} -> {component_of(dst)})')
    for prefix, header in stale:
        print(f'allowance no longer needed, remove it: {prefix} -> {header}')
    if not breaches and not stale:
        print('layers kept')
    return 1 if breaches or stale else 0


def self_test():
    """A small tree with one breach of each kind."""
    files = {
        'platform/bytes/bytes.h': '#include "platform/kernel/dos.h"\n',
        'platform/kernel/dos.h': '#include "framework/common/result.h"\n',
        'framework/common/result.h': '#include "platform/bytes/bytes.h"\n',
        'sheets/lotus/common/ss.h': '#include "framework/common/result.h"\n',
        'databases/xdbf/reader.cpp': '#include "sheets/lotus/common/ss.h"\n'
                                     '#include "shell/core/log.h"\n',
        'databases/xdbf/tests/t.cpp': '#include "tests/support/host.h"\n'
                                      '#include "fixture.h"\n'
                                      '#include "shell/core/log.h"\n',
        'databases/xdbf/tests/fixture.h': '#include <vector>\n',
        'tests/support/host.h': '#include "framework/common/result.h"\n'
                                '#include "shell/core/log.h"\n',
        'platform/kernel/tests/t.cpp': '#include "tests/support/host.h"\n',
        'shell/core/log.h': '#include "shell/formats/table.h"\n',
        'shell/formats/table.h': '#include "shell/core/log.h"\n',
        'shell/panes/panes.h': '#include "shell/formats/table.h"\n'
                               '#include "shell/ui/view.h"\n',
        'shell/transfer/copy.h': '#include "shell/panes/panes.h"\n'
                                 '#include "shell/tests/kit.h"\n',
        'shell/tests/kit.h': '#include "shell/transfer/copy.h"\n'
                             '#include "platform/kernel/tests/k.h"\n',
        'platform/kernel/tests/k.h': '',
        'shell/ui/view.h': '#include "shell/transfer/copy.h"\n'
                           '#include "shell/tests/kit.h"\n',
        'shell/ui/tests/v.cpp': '#include "shell/tests/kit.h"\n',
        'tools/t.cpp': '#include "shell/ui/view.h"\n#include "readers/r.h"\n',
        'readers/r.h': '#include "databases/xdbf/reader.cpp"\n',
    }
    want = {
        ('platform/bytes/bytes.h', 'platform/kernel/dos.h'),
        ('platform/kernel/dos.h', 'framework/common/result.h'),
        ('databases/xdbf/reader.cpp', 'sheets/lotus/common/ss.h'),
        ('databases/xdbf/reader.cpp', 'shell/core/log.h'),
        ('databases/xdbf/tests/t.cpp', 'shell/core/log.h'),
        ('tests/support/host.h', 'shell/core/log.h'),
        ('shell/core/log.h', 'shell/formats/table.h'),
        ('shell/panes/panes.h', 'shell/formats/table.h'),
        ('shell/panes/panes.h', 'shell/ui/view.h'),
        ('shell/transfer/copy.h', 'shell/tests/kit.h'),
        ('shell/ui/view.h', 'shell/tests/kit.h'),
        ('readers/r.h', 'databases/xdbf/reader.cpp'),
    }
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), 'w') as f:
                f.write(text)
        allowances = [('databases/xdbf/tests/', 'shell/core/log.h'),
                      ('readers/', 'shell/core/log.h')]
        breaches, stale = check(root, allowances)
        got = set(breaches)
        ok = True
        if got != want - {('databases/xdbf/tests/t.cpp', 'shell/core/log.h')}:
            print('breaches found:', sorted(got))
            print('breaches meant:', sorted(want))
            ok = False
        if stale != [('readers/', 'shell/core/log.h')]:
            print('stale allowances found:', stale)
            ok = False
    print('self-test', 'passed' if ok else 'failed')
    return 0 if ok else 1


if __name__ == '__main__':
    if sys.argv[1:] == ['--self-test']:
        sys.exit(self_test())
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(report(sys.argv[1], ALLOWANCES))
