#!/usr/bin/python3
# Writes lib/symmetry/tests/data/hall_symbols_peers.txt: every distinct Hall symbol of cctbx's 530-setting
# list and of gemmi's space-group table, with the number, the peers' symbols and the whole group cctbx
# builds from it (Debian python3-cctbx, python3-gemmi). Run by hand: /usr/bin/python3 tools/hall_symbols_peers.py
import sys
from fractions import Fraction
import gemmi
from cctbx import sgtbx

def token(op):
    r = op.r().num()
    s = ''.join({-1: '-', 0: '0', 1: '+'}[v] for v in r)
    for x in op.t().as_rational():
        f = Fraction(x.numerator(), x.denominator()) % 1
        s += '0123456789ab'[int(f * 12)]
    return s

entries = {}  # hall -> [cctbx symbol, gemmi symbol]
for sym in sgtbx.space_group_symbol_iterator():
    e = entries.setdefault(sym.hall().strip(), ['-', '-'])
    if e[0] == '-': e[0] = sym.universal_hermann_mauguin()
for g in gemmi.spacegroup_table():
    e = entries.setdefault(g.hall.strip(), ['-', '-'])
    if e[1] == '-': e[1] = g.xhm()

out = sys.stdout if len(sys.argv) < 2 else open(sys.argv[1], 'w')
print('# Every distinct Hall symbol of cctbx.sgtbx space_group_symbol_iterator (530 settings) and of gemmi', file=out)
print('# spacegroup_table(), by tools/hall_symbols_peers.py (python3-cctbx 2022.9, python3-gemmi).', file=out)
print('# hall | number | cctbx symbol (- when not in its list) | gemmi xhm (-) | all ops as cctbx builds them', file=out)
print('# op token: rotation rows as 9 of - 0 +, then 3 translation twelfths (0-9 a b), reduced to [0,1)', file=out)
for hall, (cs, gs) in entries.items():
    info = sgtbx.space_group_info('Hall: ' + hall)
    g = info.group()
    gn = gemmi.find_spacegroup_by_ops(gemmi.symops_from_hall(hall))
    assert gn is not None and gn.number == info.type().number(), hall
    ops = sorted(token(op) for op in g.all_ops())
    print('%s|%d|%s|%s|%s' % (hall, info.type().number(), cs, gs, ' '.join(ops)), file=out)
