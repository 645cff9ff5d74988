#!/usr/bin/env python3
"""Turns the built-in executable table (game_exes.tsv) into the constant rows the program is
built with.

    generate_game_exes.py TABLE OUT_FILE

A line is `executable<TAB>title`; `#` starts a comment line and empty lines are skipped. An
executable is lower case, ends in .exe and appears once. Every text is written with escapes, so
the output is plain ASCII.
"""
import re
import sys
from pathlib import Path

EXECUTABLE = re.compile(r'[^A-Z\\/:*?"<>|\x00-\x1f]{1,120}\.exe\Z')


def literal(text):
    out = []
    for ch in text:
        code = ord(ch)
        if ch in '"\\' or code < 0x20 or code > 0x7e:
            out.append(f'\\u{code:04x}')
        else:
            out.append(ch)
    return 'u"' + ''.join(out) + '"'


def main(table, out_file):
    rows, seen = [], set()
    for number, line in enumerate(Path(table).read_text(encoding='utf-8').splitlines(), 1):
        if not line.strip() or line.startswith('#'):
            continue
        cells = line.split('\t')
        if len(cells) != 2 or not cells[1].strip():
            sys.exit(f'{table}:{number}: expected an executable and a title')
        exe, title = cells
        if not EXECUTABLE.match(exe) or exe in seen:
            sys.exit(f'{table}:{number}: bad or repeated executable {exe!r}')
        seen.add(exe)
        rows.append(f'    {{{literal(exe)}, {literal(title)}}},\n')
    out = Path(out_file)
    out.parent.mkdir(parents=True, exist_ok=True)
    text = '// Generated from game_exes.tsv; do not edit.\n' + ''.join(rows)
    if not out.exists() or out.read_text() != text:
        out.write_text(text)


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
