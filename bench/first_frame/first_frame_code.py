#!/usr/bin/env python3
"""Writes src/app/first_frame_code.ld, the app library's functions that run up to its first frame,
for the linker to place together ahead of the rest of its code. The kernel maps a library's pages
in blocks around each page first touched, so code spread over the whole library makes much of it
resident; gathered, the first frame touches a few blocks.

Usage: bench/first_frame/first_frame_code.py BUILD_DIR
Runs BUILD_DIR/bench/app_first_frame once under valgrind's call counter. Run it again when start-up
code has changed much: a function the list no longer names is placed with the rest, and only the
first frame's resident size shows it.
"""

import os
import re
import subprocess
import sys
import tempfile

HEAD = """\
/* The app library's code that runs up to its first frame, ahead of the rest of its code: written by
   bench/first_frame/first_frame_code.py. */
SECTIONS
{
  .text.first_frame :
  {
"""
TAIL = """\
  }
}
INSERT BEFORE .text;
"""
ENTRY = re.compile(r'^(c?)(ob|fn)=\((\d+)\)(?: (.*))?$')


def first_frame_functions(profile, library):
    """The mangled names of the functions of `library` that ran, in the order the profile names them."""
    names = {'ob': {}, 'fn': {}}
    current_object = ''
    found = []
    for line in profile:
        match = ENTRY.match(line.rstrip('\n'))
        if not match:
            continue
        called, kind, number, name = match.groups()
        if name is not None:
            names[kind][number] = name
        if called:
            continue
        if kind == 'ob':
            current_object = names['ob'][number]
        # Valgrind knows code in a section of its own (the list's, once linked) by no object.
        elif current_object.endswith('/' + library) or current_object == '???':
            # A recursive call is named with a count after a quote.
            function = names['fn'][number].split("'")[0]
            # Code the profile knows only by its address has no section of its own.
            if not function.startswith('0x') and function not in found:
                found.append(function)
    return found


def sections_of(function):
    """Where the compiler puts `function` with a section per function. A complete constructor or
    destructor (C1, D1) is most often an alias of the base one (C2, D2) and shares its section;
    static initialisers and functions named main go to start-up sections."""
    base = re.sub(r'([CD])1E', r'\g<1>2E', function, count=1)
    names = [function] if base == function else [function, base]
    return ['.text.' + name for name in names] + ['.text.startup.' + function]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
    with tempfile.TemporaryDirectory() as folder:
        profile = os.path.join(folder, 'callgrind.out')
        subprocess.run(['valgrind', '--tool=callgrind', '--demangle=no', '--callgrind-out-file=' + profile,
                        os.path.join(build, 'bench', 'app_first_frame')],
                       env=dict(os.environ, QT_QPA_PLATFORM='offscreen'), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(profile) as text:
            functions = first_frame_functions(text, 'libapp.so')
    with open(os.path.join(source, 'src', 'app', 'first_frame_code.ld'), 'w') as script:
        script.write(HEAD)
        for function in functions:
            script.write('    *(%s)\n' % ' '.join(sections_of(function)))
        script.write(TAIL)
    print('%d functions' % len(functions))


if __name__ == '__main__':
    main()
