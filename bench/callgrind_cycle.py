#!/usr/bin/python3
"""Instructions of one crvk cycle by function, from callgrind runs of N1 and N2 cycles of the same start.

usage: bench/callgrind_cycle.py JOB_DIR STEM [N1 N2 TOP]     (from the repository root, after a build)
Writes JOB_DIR/cg<N>.pcr (STEM.pcr with NCY N and Eps 0), runs crvk on one thread under callgrind for
both at once (the two runs are independent), and prints each function's self instructions a cycle,
(Ir(N2) - Ir(N1)) / (N2 - N1), with its share of the cycle, the TOP largest (default 10). CRVK names the
program (build/release/bin/crvk); N1, N2 default to 1 and 3.
"""
import os
import re
import subprocess
import sys

d, stem = os.path.abspath(sys.argv[1]), sys.argv[2]
n1 = int(sys.argv[3]) if len(sys.argv) > 3 else 1
n2 = int(sys.argv[4]) if len(sys.argv) > 4 else 3
top = int(sys.argv[5]) if len(sys.argv) > 5 else 10
crvk = os.path.abspath(os.environ.get('CRVK', 'build/release/bin/crvk'))
env = dict(os.environ, CRVK_THREADS='1')
text = open(os.path.join(d, stem + '.pcr')).read().split('\n')
at = next(i for i, line in enumerate(text) if line.startswith('!NCY'))

runs = []
for n in (n1, n2):
    p = text[at + 1].split()
    p[0], p[1] = str(n), '0.00'
    lines = text[:at + 1] + ['  ' + '  '.join(p)] + text[at + 2:]
    open(os.path.join(d, f'cg{n}.pcr'), 'w').write('\n'.join(lines))
    out = os.path.join(d, f'callgrind.cg{n}')
    runs.append((n, out, subprocess.Popen(['valgrind', '--tool=callgrind', f'--callgrind-out-file={out}', crvk, f'cg{n}'],
                                          cwd=d, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)))
by_run = {}
for n, out, proc in runs:
    if proc.wait() != 0:
        raise SystemExit(f'callgrind run of {n} cycles failed')
    ann = subprocess.run(['callgrind_annotate', '--inclusive=no', '--auto=no', '--threshold=100', out],
                         stdout=subprocess.PIPE, text=True, check=True).stdout
    total, fns, table = 0, {}, False
    for line in ann.split('\n'):
        m = re.match(r'\s*([\d,]+)\s+(?:\([^)]*\)\s+)?PROGRAM TOTALS', line)
        if m:
            total = int(m.group(1).replace(',', ''))
        elif line.strip().endswith('file:function'):
            table = True
        elif table:
            # self cost by file:function; a function's lines inlined from headers are summed under its name
            m = re.match(r'\s*([\d,]+)\s+(?:\([^)]*\)\s+)?(\S.*?)(\s+\[[^\]]*\])?$', line)
            if m:
                where = m.group(2)
                name = where.split(':', 1)[1] if ':' in where and not where.startswith('???') else where
                fns[name] = fns.get(name, 0) + int(m.group(1).replace(',', ''))
    by_run[n] = (total, fns)

(t1, f1), (t2, f2) = by_run[n1], by_run[n2]
cycle = (t2 - t1) / (n2 - n1)
print(f'{stem}: {t1 / 1e6:.1f} M instructions for {n1} cycle(s), {t2 / 1e6:.1f} M for {n2}: {cycle / 1e6:.2f} M a cycle')
rows = sorted(((f2.get(k, 0) - f1.get(k, 0)) / (n2 - n1), k) for k in set(f1) | set(f2))[::-1]
for ir, name in rows[:top]:
    print(f'  {ir / 1e6:9.1f} M  {100 * ir / cycle:5.1f} %  {name}')
