#!/usr/bin/env python3
"""Turns the text tables (texts.tsv and texts/*.tsv), every interface text, into typed C++ accessors.

    generate_texts.py TABLE [TABLE ...] OUT_DIR

The tables are read as one: a feature keeps its texts in a table of its own under texts/, and a key
may be in only one of them.

writes OUT_DIR/l10n/texts.h and OUT_DIR/l10n/texts.cpp (the accessors of `TextTable`, the base of
`L10n`) and OUT_DIR/l10n/text_entries.cpp (the table as data, for the tests that check it).

A line of the table is `key<TAB>English<TAB>Russian[<TAB>sense]`; `#` starts a comment line. The
key is the accessor's name, or `name:form` for one form of a text that counts something (forms
zero, one, few, many, other). A `{name}` in a text is a placeholder and becomes a parameter of the
accessor, in the order the English text first names them: `{n}` is the count (`{n:grouped}` when
it is written with the locale's digit grouping), `{m}` a second count, anything else a text.
In the texts `\\n`, `\\t` and `\\\\` stand for a line break, a tab and a backslash.
"""
import re
import sys
from dataclasses import dataclass, field
from pathlib import Path

FORMS = ('zero', 'one', 'few', 'many', 'other')
IDENTIFIER = re.compile(r'[a-z][A-Za-z0-9]*\Z')
PLACEHOLDER = re.compile(r'\{([A-Za-z][A-Za-z0-9]*(?::grouped)?)\}')
COUNTS = {'n', 'n:grouped', 'm'}
# Names an accessor cannot take: C++ keywords and the other members of L10n.
RESERVED = {
    'alignas', 'alignof', 'and', 'asm', 'auto', 'bool', 'break', 'case', 'catch', 'char', 'class',
    'concept', 'const', 'consteval', 'constexpr', 'constinit', 'continue', 'default', 'delete', 'do',
    'double', 'else', 'enum', 'explicit', 'export', 'extern', 'false', 'float', 'for', 'friend',
    'goto', 'if', 'inline', 'int', 'long', 'mutable', 'namespace', 'new', 'noexcept', 'not',
    'nullptr', 'operator', 'or', 'private', 'protected', 'public', 'register', 'requires', 'return',
    'short', 'signed', 'sizeof', 'static', 'struct', 'switch', 'template', 'this', 'throw', 'true',
    'try', 'typedef', 'typeid', 'typename', 'union', 'unsigned', 'using', 'virtual', 'void',
    'volatile', 'while', 'xor', 'of', 'localeName', 'isRussian', 'language', 'text',
    'pickOwnersAll', 'pickOwnersSome', 'auditAction',
}


class TableError(Exception):
    pass


@dataclass
class Entry:
    name: str
    line: str                                  # where it starts: path:number
    sense: str = ''
    plain: tuple = None                        # (English, Russian) of a plain text
    forms: dict = field(default_factory=dict)  # form -> (English, Russian) of a counted text

    @property
    def counted(self):
        return bool(self.forms)

    def texts(self):
        return [self.plain] if self.plain else [self.forms[f] for f in FORMS if f in self.forms]

    def parameters(self):
        """The placeholders in the order the English texts first name them, then any that only
        the Russian ones name."""
        english = [n for text in self.texts() for n in PLACEHOLDER.findall(text[0])]
        russian = [n for text in self.texts() for n in PLACEHOLDER.findall(text[1])]
        return list(dict.fromkeys(english + russian))


def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == '\\' and i + 1 < len(text):
            out.append({'n': '\n', 't': '\t', '\\': '\\'}.get(text[i + 1], '\\' + text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return ''.join(out)


def escape(text):
    return text.replace('\\', '\\\\').replace('\t', '\\t').replace('\n', '\\n')


def read_tables(paths):
    """The entries of the tables in their order, by name."""
    entries = {}
    for path in paths:
        read_table(path, entries)
    for entry in entries.values():
        if entry.counted and 'other' not in entry.forms:
            raise TableError(f'{entry.line}: "{entry.name}" has no other form')
        if not entry.counted and {'n', 'n:grouped'} & set(entry.parameters()):
            raise TableError(f'{entry.line}: "{entry.name}" has a count but no plural forms')
        if entry.counted and not {'n', 'n:grouped'} & set(entry.parameters()):
            raise TableError(f'{entry.line}: "{entry.name}" has plural forms but no count')
    return entries


def read_table(path, entries):
    for number, raw in enumerate(Path(path).read_text(encoding='utf-8').split('\n'), 1):
        if not raw.strip() or raw.startswith('#'):
            continue
        cells = raw.split('\t')
        if len(cells) not in (3, 4):
            raise TableError(f'{path}:{number}: wants key, English, Russian and an optional sense')
        key, english, russian = cells[0], unescape(cells[1]), unescape(cells[2])
        sense = cells[3] if len(cells) == 4 else ''
        name, _, form = key.partition(':')
        if not IDENTIFIER.match(name) or name in RESERVED:
            raise TableError(f'{path}:{number}: "{name}" cannot name an accessor')
        if form and form not in FORMS:
            raise TableError(f'{path}:{number}: "{form}" is no plural form ({", ".join(FORMS)})')
        entry = entries.get(name)
        if entry is None:
            entry = entries[name] = Entry(name, f'{path}:{number}', sense)
        elif not form or entry.plain or form in entry.forms:
            raise TableError(f'{path}:{number}: "{key}" is in the tables twice')
        if form:
            entry.forms[form] = (english, russian)
        else:
            entry.plain = (english, russian)


def literal(text):
    if text is None or text == '':
        return 'nullptr' if text is None else 'u""'
    out = []
    for c in text:
        if c in '"\\':
            out.append('\\' + c)
        elif c == '\n':
            out.append('\\n')
        elif c == '\t':
            out.append('\\t')
        elif ord(c) < 0x20:
            out.append(f'\\u{ord(c):04x}')
        else:
            out.append(c)
    return 'u"' + ''.join(out) + '"'


def utf16_length(text):
    return len(text.encode('utf-16-le')) // 2


# The counts' parameters and how each is written; any other placeholder is a text parameter.
COUNT_PARAMETERS = {
    'n': ('int count', 'QString::number(count)'),
    'n:grouped': ('int count', 'groupedNumber(language(), count)'),
    'm': ('int second', 'QString::number(second)'),
}


def parameter_forms(entry):
    """(declaration, value) of each parameter of the accessor."""
    return [COUNT_PARAMETERS.get(name, (f'const QString &{name}', name)) for name in entry.parameters()]


def parameter_declarations(entry):
    return ', '.join(declaration for declaration, _ in parameter_forms(entry))


def header(entries):
    lines = [
        '// The interface texts by name, in the language of the object (L10n derives from it).',
        '// Generated from the tables in src/l10n by src/l10n/generate_texts.py: edit them, not this.',
        '#pragma once',
        '',
        '#include "l10n/text_forms.h"',
        '',
        '#include <QString>',
        '',
        'class TextTable',
        '{',
        'public:',
    ]
    for entry in entries:
        lines.append(f'    QString {entry.name}({parameter_declarations(entry)}) const;')
    lines += [
        '',
        '    // A plain text as a value, for tables that name their texts.',
        '    using Text = QString (TextTable::*)() const;',
        '    QString text(Text entry) const { return (this->*entry)(); }',
        '',
        '    Language language() const { return m_language; }',
        '',
        'protected:',
        '    explicit TextTable(Language language) : m_language(language) {}',
        '    ~TextTable() = default;',
        '',
        'private:',
        '    Language m_language;',
        '};',
        '',
    ]
    return '\n'.join(lines)


def fill_values(entry):
    return ', '.join(f'{{u"{name}", {value}}}'
                     for name, (_, value) in zip(entry.parameters(), parameter_forms(entry)))


def source(entries):
    lines = [
        '// Generated from the tables in src/l10n by src/l10n/generate_texts.py: edit them, not this.',
        '#include "l10n/texts.h"',
        '',
        'namespace {',
        '',
        '// A text of the table: its characters stay where the compiler put them.',
        'struct Plain {',
        '    const char16_t *text;',
        '    qsizetype size;',
        '};',
        '',
        'QString fromTable(const Plain &plain)',
        '{',
        '    return QString::fromRawData(reinterpret_cast<const QChar *>(plain.text), plain.size);',
        '}',
        '',
    ]
    plain = [e for e in entries if not e.counted]
    lines.append('// English and Russian of each plain text, in the order of the table.')
    lines.append('constexpr Plain kPlain[][2] = {')
    for entry in plain:
        english, russian = entry.plain
        lines.append(f'    {{{{{literal(english)}, {utf16_length(english)}}}, '
                     f'{{{literal(russian)}, {utf16_length(russian)}}}}},')
    lines.append('};')
    lines.append('')
    for entry in entries:
        if not entry.counted:
            continue
        lines.append(f'constexpr PluralForms k_{entry.name}[2] = {{')
        for column in (0, 1):
            forms = ', '.join(
                literal(entry.forms[f][column] or None) if f in entry.forms else 'nullptr'
                for f in FORMS)
            lines.append(f'    {{{forms}}},')
        lines.append('};')
    lines += ['', '}  // namespace', '']
    index = 0
    for entry in entries:
        signature = f'QString TextTable::{entry.name}({parameter_declarations(entry)}) const'
        if not entry.counted:
            row = f'kPlain[{index}][int(language())]'
            index += 1
            if entry.parameters():
                body = f'return fillPlaceholders(fromTable({row}), {{{fill_values(entry)}}});'
            else:
                body = f'return fromTable({row});'
        else:
            body = (f'return fillPlaceholders(pluralForm(k_{entry.name}[int(language())], '
                    f'language(), count), {{{fill_values(entry)}}});')
        lines += [signature, '{', f'    {body}', '}', '']
    return '\n'.join(lines)


def entries_source(entries):
    lines = [
        '// Generated from the tables in src/l10n by src/l10n/generate_texts.py: edit them, not this.',
        '#include "l10n/text_entries.h"',
        '',
        'namespace {',
        '',
        'constexpr TextEntry kEntries[] = {',
    ]
    for entry in entries:
        if entry.counted:
            for form in FORMS:
                if form in entry.forms:
                    english, russian = entry.forms[form]
                    lines.append(f'    {{"{entry.name}", "{form}", {literal(english)}, '
                                 f'{literal(russian)}, "{entry.sense}"}},')
        else:
            english, russian = entry.plain
            lines.append(f'    {{"{entry.name}", "", {literal(english)}, {literal(russian)}, '
                         f'"{entry.sense}"}},')
    lines += [
        '};',
        '',
        '}  // namespace',
        '',
        'std::span<const TextEntry> textEntries()',
        '{',
        '    return kEntries;',
        '}',
        '',
    ]
    return '\n'.join(lines)


def in_namespace(text):
    """Puts everything after the includes into the project's namespace."""
    lines = text.rstrip('\n').split('\n')
    last_include = max(i for i, line in enumerate(lines) if line.startswith('#include'))
    return '\n'.join(lines[:last_include + 1] + ['', 'namespace tarvolin {'] + lines[last_include + 1:]
                     + ['', '} // namespace tarvolin', ''])


def write_if_changed(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    if not path.exists() or path.read_text(encoding='utf-8') != text:
        path.write_text(text, encoding='utf-8')


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    try:
        entries = list(read_tables(argv[1:-1]).values())
    except TableError as error:
        sys.exit(str(error))
    out = Path(argv[-1]) / 'l10n'
    write_if_changed(out / 'texts.h', in_namespace(header(entries)))
    write_if_changed(out / 'texts.cpp', in_namespace(source(entries)))
    write_if_changed(out / 'text_entries.cpp', in_namespace(entries_source(entries)))


if __name__ == '__main__':
    main(sys.argv)
