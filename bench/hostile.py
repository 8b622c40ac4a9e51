#!/usr/bin/env python3
"""Hostile files: what one crafted source file costs `quorvane list`.

Usage: hostile.py --bin QUORVANE [--sizes 100000,1000000] [--cap SECONDS]
                  [--grammars a,b,...] [--keep DIR]
       hostile.py --write DIR SIZE     (only write the files of one size)

For every grammar and each size it writes single files of four kinds, each
tagged on its first line and cut to the size, and runs `quorvane list` on a
repository holding that one file:

- nesting: five ways of the grammar to nest one level in another (brackets,
  blocks, expressions, templates, strings), every level left open, and the
  same with every level closed again: as deep as the size allows;
- lookahead: a line that opens what the lexer reads on from to the end of the
  file (an unclosed block comment, string, expansion or bracket argument),
  repeated;
- random bytes: printable ASCII and line feeds;
- random tokens: the grammar's keywords and punctuation, in random order.

Randomness comes from a fixed seed: the same size gives the same bytes. Per
file it records the CPU time (user + system), the wall time, the peak RSS
and whether the file was placement-judged (the report's "not placement-
judged" note is absent). The Markdown table has one row per grammar and
kind: for nesting the dearest of its ten files, named by its opening unit.
"""

import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

GRAMMARS = {
    # name: (file extension, comment, nesting units, lookahead line, tokens)
    'rust': ('rs', '//',
             [('(', ')'), ('{', '}'), ('m!(', ')'), ('|x|', ''), ('Box<', '>')],
             'a/* n\n',
             'fn let mut if else match { } ( ) [ ] < > :: ; , . = + - * & | ! ? " \' /* */ // '
             'r#" # impl struct enum trait mod use pub a b 1'),
    'python': ('py', '#',
               [('(', ')'), ('[', ']'), ('f"{', '}"'), ('not ', ''), ('lambda:', '')],
               'a"""\n',
               'def class if else elif for while return ( ) [ ] { } : , . = + - * ** " \' """ '
               'f" # lambda not and or a b 1 @'),
    'cpp': ('cpp', '//',
            [('(', ')'), ('{', '}'), ('a<', '>'), ('#if x\n', '#endif\n'), ('struct{', '};')],
            'a/* n\n',
            'int void class struct namespace template < > { } ( ) [ ] ; , :: = + - * & # #if '
            '#endif #define /* */ // " \' a b 1'),
    'javascript': ('js', '//',
                   [('{a: ', '}'), ('(', ')'), ('[', ']'), ('`${', '}`'), ('function(){', '}')],
                   'a/* n\n',
                   'function class if else return { } ( ) [ ] ; , . = => + - * / ` ${ " \' /* */ '
                   '// < > a b 1'),
    'typescript': ('ts', '//',
                   [('{a: ', '}'), ('(', ')'), ('Array<', '>'), ('a<', '>'), ('`${', '}`')],
                   'a/* n\n',
                   'function class interface type if else return { } ( ) [ ] ; , . = => + - * / '
                   '` ${ " \' /* */ // < > : a b 1'),
    'tsx': ('tsx', '//',
            [('{a: ', '}'), ('<a>', '</a>'), ('<a>{', '}</a>'), ('(', ')'), ('`${', '}`')],
            'a/* n\n',
            'function class if return { } ( ) [ ] ; , . = => + - / ` ${ " \' <a> </a> < > /> : '
            'a b 1'),
    'bash': ('sh', '#',
             [('(', ')'), ('$(', ')'), ('{ ', ';}'), ('a|', ''), ('"$(', ')"')],
             'a $( n\n',
             'if then fi for do done case esac ( ) { } [ ] [[ ]] $( ` " \' ; | & && || <<E E $ '
             '${ # a b 1'),
    'powershell': ('ps1', '#',
                   [('{', '}'), ('(', ')'), ('$(', ')'), ('@(', ')'), ('if(1){', '}')],
                   '${ n\n',
                   'function if else foreach { } ( ) [ ] @( $( ${ $a " \' ; | -eq <# #> # @" "@ '
                   'a b 1'),
    'yaml': ('yaml', '#',
             [('[', ']'), ('{', '}'), ('- ', ''), ('{a: ', '}'), ('[{', '}]')],
             'a: "n\n',
             'a: - [ ] { } , ? | > & * ! !! " \' # --- ... b 1'),
    'cmake': ('cmake', '#',
              [('(', ')'), ('if(x)\n', 'endif()\n'), ('function(f)\n', 'endfunction()\n'),
               ('${', '}'), ('f(', ')')],
              'a #[[ n\n',
              'if( endif() function( endfunction() ( ) ${ } " [[ ]] #[[ # a b 1'),
}
KINDS = ['nesting', 'lookahead', 'random bytes', 'random tokens']
MANIFEST = '[scan]\ngit = "off"\n[[requirements]]\nid = "REQ-A"\n'
NOT_JUDGED = 'not placement-judged'


def head(grammar):
    return GRAMMARS[grammar][1] + ' [impl->REQ-A]\n'


def nesting(grammar, opening, closing, size):
    start = head(grammar)
    levels = max(1, (size - len(start) - 2) // (len(opening) + len(closing)))
    return start + opening * levels + 'a' + closing * levels + '\n'


def lookahead(grammar, size):
    start, line = head(grammar), GRAMMARS[grammar][3]
    return start + line * ((size - len(start)) // len(line))


def random_bytes(grammar, size, seed=1):
    rng = random.Random(seed)
    start = head(grammar)
    chars = [chr(c) for c in range(32, 127)] + ['\n'] * 3
    return start + ''.join(rng.choice(chars) for _ in range(size - len(start)))


def random_tokens(grammar, size, seed=1):
    rng = random.Random(seed)
    tokens = GRAMMARS[grammar][4].split(' ') + ['\n']
    parts, length = [head(grammar)], len(head(grammar))
    while length < size:
        token = rng.choice(tokens) + ' '
        parts.append(token)
        length += len(token)
    return ''.join(parts)[:size]


def files(grammar, size):
    """(kind, label, text) of every file of a grammar at a size."""
    for opening, closing in GRAMMARS[grammar][2]:
        yield 'nesting', repr(opening) + ' open', nesting(grammar, opening, '', size)
        if closing:
            yield 'nesting', repr(opening) + ' closed', nesting(grammar, opening, closing, size)
    yield 'lookahead', repr(GRAMMARS[grammar][3]), lookahead(grammar, size)
    yield 'random bytes', '', random_bytes(grammar, size)
    yield 'random tokens', '', random_tokens(grammar, size)


def run_list(binary, text, extension, cap, keep):
    """CPU seconds, wall seconds, peak RSS in MiB and the outcome of one run."""
    work = tempfile.mkdtemp(prefix='quorvane-hostile-')
    try:
        with open(os.path.join(work, 'quorvane.toml'), 'w') as out:
            out.write(MANIFEST)
        with open(os.path.join(work, 'a.' + extension), 'w') as out:
            out.write(text)
        times = os.path.join(work, 'time')
        # GNU time reports the peak RSS of quorvane alone: a child forked by
        # this script would start with the script's own resident set.
        start = time.monotonic()
        child = subprocess.Popen(
            ['/usr/bin/time', '-f', '%U %S %M', '-o', times, os.path.abspath(binary), 'list'],
            cwd=work, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, start_new_session=True)
        killed = []

        def kill():
            killed.append(True)
            os.killpg(child.pid, signal.SIGKILL)

        timer = threading.Timer(cap, kill)
        timer.start()
        output = child.stdout.read().decode('utf-8', 'replace')
        status = child.wait()
        timer.cancel()
        wall = time.monotonic() - start
        if killed:
            return cap, wall, 0.0, '> %d s' % cap
        with open(times) as file:
            fields = file.read().split()[-3:]
        cpu = float(fields[0]) + float(fields[1])
        rss = int(fields[2]) / 1024.0
        outcome = ('status %d' % status if status != 0 else
                   'not judged' if NOT_JUDGED in output else 'judged')
        return cpu, wall, rss, outcome
    finally:
        if keep:
            os.makedirs(keep, exist_ok=True)
            shutil.copy(os.path.join(work, 'a.' + extension),
                        os.path.join(keep, '%d-%s' % (len(os.listdir(keep)), 'a.' + extension)))
        shutil.rmtree(work, ignore_errors=True)


def size_label(size):
    return '%d KB' % (size // 1000) if size < 1000000 else '%d MB' % (size // 1000000)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--bin')
    parser.add_argument('--sizes', default='100000,1000000')
    parser.add_argument('--cap', type=float, default=120.0)
    parser.add_argument('--grammars', default=','.join(GRAMMARS))
    parser.add_argument('--keep')
    parser.add_argument('--write', nargs=2, metavar=('DIR', 'SIZE'))
    args = parser.parse_args()
    grammars = args.grammars.split(',')
    if args.write:
        out, size = args.write[0], int(args.write[1])
        os.makedirs(out, exist_ok=True)
        for grammar in grammars:
            for number, (kind, label, text) in enumerate(files(grammar, size)):
                name = '%s-%02d-%s.%s' % (grammar, number, kind.replace(' ', '-'),
                                          GRAMMARS[grammar][0])
                with open(os.path.join(out, name), 'w') as file:
                    file.write(text)
        return 0
    if not args.bin:
        parser.error('--bin is required')
    sizes = [int(s) for s in args.sizes.split(',')]
    worst = {}  # (grammar, kind, size) -> (cpu, wall, rss, outcome, label)
    for grammar in grammars:
        for size in sizes:
            for kind, label, text in files(grammar, size):
                cpu, wall, rss, outcome = run_list(args.bin, text, GRAMMARS[grammar][0],
                                                   args.cap, args.keep)
                print('%-10s %-6s %-13s %-22s cpu %7.3f s  wall %7.3f s  %7.1f MiB  %s' % (
                    grammar, size_label(size), kind, label, cpu, wall, rss, outcome), flush=True)
                key = (grammar, kind, size)
                if key not in worst or cpu > worst[key][0]:
                    worst[key] = (cpu, wall, rss, outcome, label)
    print()
    header = '| grammar | kind |' + ''.join(
        ' %s: CPU (wall), peak RSS, outcome |' % size_label(size) for size in sizes)
    print(header)
    print('|---|---|' + '---|' * len(sizes))
    for grammar in grammars:
        for kind in KINDS:
            label = worst[(grammar, kind, sizes[0])][4] if kind == 'nesting' else ''
            cells = []
            for size in sizes:
                cpu, wall, rss, outcome, dearest = worst[(grammar, kind, size)]
                if kind == 'nesting':
                    outcome += ', ' + dearest.replace('|', '\\|')
                cells.append(' %.2f s (%.2f s), %.0f MiB, %s |' % (cpu, wall, rss, outcome))
            print('| %s | %s |%s' % (grammar, kind, ''.join(cells)))
    dearest = max(worst.items(), key=lambda item: item[1][0] / item[0][2])
    (grammar, kind, size), (cpu, _, _, _, label) = dearest
    print('\nDearest per MB: %s %s %s at %s: %.2f s of CPU, %.2f s per MB' % (
        grammar, kind, label, size_label(size), cpu, cpu / size * 1e6))
    return 0


if __name__ == '__main__':
    sys.exit(main())
