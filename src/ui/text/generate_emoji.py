#!/usr/bin/env python3
"""Turns the emoji table (emoji.tsv) into the constant rows the program is built with.

    generate_emoji.py TABLE OUT_FILE

A line is `group<TAB>code points in hex, space-separated<TAB>shortcode<TAB>keywords`; `#` starts a
comment line and empty lines are skipped. Rows of one group must stand together; the groups keep
the order of their first row. Every text is written with escapes, so the output is plain ASCII.
"""
import re
import sys
from pathlib import Path

SHORTCODE = re.compile(r'[a-z0-9_]{1,16}\Z')
KEYWORDS = re.compile(r'\S+( \S+)*\Z')


class TableError(Exception):
    pass


def literal(text):
    out = []
    for ch in text:
        code = ord(ch)
        if ch in '"\\' or code < 0x20 or code > 0x7e:
            out.append(f'\\u{code:04x}' if code <= 0xffff else f'\\U{code:08x}')
        else:
            out.append(ch)
    return 'u"' + ''.join(out) + '"'


def read(path):
    groups = []   # (key, [(character, shortcode, keywords)])
    characters, shortcodes = set(), set()
    for number, line in enumerate(Path(path).read_text(encoding='utf-8').splitlines(), 1):
        if not line.strip() or line.startswith('#'):
            continue
        where = f'{path}:{number}'
        cells = line.split('\t')
        if len(cells) != 4:
            raise TableError(f'{where}: four columns expected')
        key, points, shortcode, keywords = cells
        try:
            character = ''.join(chr(int(p, 16)) for p in points.split())
        except ValueError:
            raise TableError(f'{where}: code points must be hexadecimal') from None
        if not character:
            raise TableError(f'{where}: no code points')
        if not SHORTCODE.match(shortcode):
            raise TableError(f'{where}: shortcode {shortcode!r} breaks the rule')
        if not KEYWORDS.match(keywords) or keywords != keywords.lower():
            raise TableError(f'{where}: keywords must be lower case, separated by single spaces')
        if character in characters or shortcode in shortcodes:
            raise TableError(f'{where}: {shortcode} repeats a character or a shortcode')
        characters.add(character)
        shortcodes.add(shortcode)
        if not groups or groups[-1][0] != key:
            if any(g[0] == key for g in groups):
                raise TableError(f'{where}: the rows of group {key} must stand together')
            groups.append((key, []))
        groups[-1][1].append((character, shortcode, keywords))
    return groups


def main():
    table, out = sys.argv[1], Path(sys.argv[2])
    try:
        groups = read(table)
    except TableError as error:
        sys.exit(f'generate_emoji.py: {error}')
    lines = ['// Generated from emoji.tsv by generate_emoji.py; do not edit.', '']
    for index, (key, rows) in enumerate(groups):
        lines.append(f'inline constexpr EmojiRow kGroup{index}[] = {{')
        for character, shortcode, keywords in rows:
            lines.append(f'    {{{literal(character)}, {literal(shortcode)}, {literal(keywords)}}},')
        lines.append('};')
    lines.append('inline constexpr EmojiGroup kGroups[] = {')
    for index, (key, _) in enumerate(groups):
        lines.append(f'    {{{literal(key)}, kGroup{index}}},')
    lines.append('};')
    out.parent.mkdir(parents=True, exist_ok=True)
    text = '\n'.join(lines) + '\n'
    if not out.exists() or out.read_text(encoding='ascii') != text:
        out.write_text(text, encoding='ascii')


if __name__ == '__main__':
    main()
