#!/usr/bin/env python3
"""Checks that the code in a guide is code that CI builds.

Every fenced block with a language other than sh must follow a line
  <!-- quoted from PATH [REGION] -->
and hold exactly the lines between the markers `[REGION]` and `[/REGION]`
(in a // or # comment) of PATH, less their common indentation, a file of the tree that the build compiles or
runs. Blocks without a language (diagrams) and sh blocks (commands) are free.

  scripts/check_doc_snippets.py [--root DIR] [--update] GUIDE...

Prints one line per block that is not quoted or no longer matches its region
and exits 1 if there is any. --update first rewrites every quoted block from
its region.
"""
import argparse
import os
import re
import sys
import textwrap

QUOTE = re.compile(r'^<!-- quoted from (\S+) \[([\w-]+)\] -->$')
FENCE = re.compile(r'^```(\S*)\s*$')
FREE = {'', 'sh'}


def region(path, name):
    """The lines of region `name` of `path`, or None when it has no such region."""
    start = re.compile(r'^\s*(//|#)\s*\[' + re.escape(name) + r'\]\s*$')
    end = re.compile(r'^\s*(//|#)\s*\[/' + re.escape(name) + r'\]\s*$')
    lines, inside = [], False
    with open(path, encoding='utf-8') as f:
        for line in f.read().split('\n'):
            if inside and end.match(line):
                return textwrap.dedent('\n'.join(lines)).split('\n')
            if inside:
                lines.append(line)
            elif start.match(line):
                inside = True
    return None


def update(root, name):
    guide = os.path.join(root, name)
    with open(guide, encoding='utf-8') as f:
        lines = f.read().split('\n')
    out, i = [], 0
    while i < len(lines):
        out.append(lines[i])
        quote = QUOTE.match(lines[i])
        if quote and i + 1 < len(lines) and FENCE.match(lines[i + 1]):
            expected = region(os.path.join(root, quote.group(1)), quote.group(2))
            end = i + 2
            while end < len(lines) and lines[end].rstrip() != '```':
                end += 1
            if expected is not None and end < len(lines):
                out += [lines[i + 1], *expected, '```']
                i = end
        i += 1
    with open(guide, 'w', encoding='utf-8') as f:
        f.write('\n'.join(out))


def check(root, name):
    guide = os.path.join(root, name)
    faults = []
    with open(guide, encoding='utf-8') as f:
        lines = f.read().split('\n')
    i, previous = 0, ''
    while i < len(lines):
        fence = FENCE.match(lines[i])
        if not fence:
            if lines[i].strip():
                previous = lines[i]
            i += 1
            continue
        language, opened = fence.group(1), i + 1
        i += 1
        body = []
        while i < len(lines) and lines[i].rstrip() != '```':
            body.append(lines[i])
            i += 1
        i += 1
        if language in FREE:
            previous = ''
            continue
        quote = QUOTE.match(previous)
        previous = ''
        where = f'{name}:{opened}'
        if not quote:
            faults.append(f'{where}: a {language} block not quoted from a file the build uses')
            continue
        path = os.path.join(root, quote.group(1))
        if not os.path.isfile(path):
            faults.append(f'{where}: {quote.group(1)} does not exist')
            continue
        expected = region(path, quote.group(2))
        if expected is None:
            faults.append(f'{where}: {quote.group(1)} has no region [{quote.group(2)}]')
        elif body != expected:
            faults.append(f'{where}: differs from {quote.group(1)} [{quote.group(2)}]')
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    parser.add_argument('--update', action='store_true')
    parser.add_argument('guides', nargs='+')
    args = parser.parse_args()
    if args.update:
        for guide in args.guides:
            update(args.root, guide)
    faults = [fault for guide in args.guides for fault in check(args.root, guide)]
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print('guide code: all quoted')
    return 0


if __name__ == '__main__':
    sys.exit(main())
