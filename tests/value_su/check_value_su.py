#!/usr/bin/python3
"""Every writer's text of a value with its su reads back, by this reader alone, as the value within the
last digit it shows, and never shows a real su as 0 nor a field of asterisks.

- the table: value_su_texts prints each (value, su) of its table through every writer's path (the v(s)
  text of CIF and TSL files, the .sum fields and columns, texts of fixed length, the listing's triple
  and a .sum pair (fields widened only for a number they cannot hold, never asterisks), the
  control file's field, a profile file's point, scalora's intensity column); each is parsed here.
- PbSO4: examples/pbso4 refined by crvk; Pb x, y, z, B and the cell length a in the .sum, the CIF and the
  listing (.out): the listing's full value and su round to the digits of the other two, the .sum and
  the CIF show the same digits for one quantity (B in the .sum, U in the CIF, each 2..19 units of its
  last digit).

Usage: check_value_su.py VALUE_SU_TEXTS CRVK JOB_FOLDER DATA_FOLDER
(JOB_FOLDER's pbso4.pcr is examples/pbso4's job writing a CIF; DATA_FOLDER holds its data files)
"""
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

failures = []


def fail(*what):
    failures.append(' '.join(str(w) for w in what))


def decimals(word):
    return len(word.split('.')[1]) if '.' in word else 0


def vs(text):
    """value, su and the unit of the value's last digit of a v(s) text; su None for a value alone."""
    m = re.fullmatch(r'\s*(-?\d*\.?\d*)\(\s*(\d+)\)\s*', text)
    if m:
        unit = 10.0 ** -decimals(m.group(1))
        return float(m.group(1)), int(m.group(2)) * unit, unit
    m = re.fullmatch(r'\s*(-?\d*\.?\d*)\s*', text)
    if m:
        return float(m.group(1)), None, 10.0 ** -decimals(m.group(1))
    raise ValueError(text)


def near(a, b, unit):
    # half a unit of the last digit, and the float's own rounding of the value
    return abs(a - b) <= 0.5 * unit * (1 + 1e-6) + 1e-7 * abs(b)


def check_table(program):
    out = subprocess.run([program], capture_output=True, text=True, check=True).stdout
    rows = 0
    whole = {}
    for line in out.splitlines():
        path, v, s, text = line.split('\t', 3)
        v, s = float(v), float(s)
        if path == 'text':
            whole[(v, s)] = text
        rows += 1
        where = f'{path} {v:g}({s:g}) -> {text!r}:'
        if '*' in text:
            fail(where, 'asterisks')
            continue
        if path in ('text', 'carried', 'field-8-5-4', 'field-6-3-3', 'text-10', 'text-20'):
            try:
                value, su, unit = vs(text)
            except ValueError:
                fail(where, 'not a value(su) text')
                continue
            if not near(value, v, unit):
                fail(where, 'value not within half its last digit')
            if s == 0:
                if su not in (None, 0):
                    fail(where, 'a fixed value shown with a su')
            elif su is None and path.startswith('text-') and len(whole[(v, s)]) + 1 > int(path[5:]) and \
                    re.fullmatch(r'\s*-?\d+\.?\s*', text):
                pass  # no room for value and su: the value alone, rounded to the units
            elif su is None or su == 0:
                fail(where, 'a real su shown as', su)
            elif abs(su - s) > 0.5 * unit * (1 + 1e-6) and not (su == unit and s < unit):
                fail(where, 'su not within half its last digit')
            if path.startswith('text-') and len(text) != int(path[5:]):
                fail(where, 'text not kept at its length')
        elif path in ('columns-10-5-10', 'columns-7-2-6'):
            words = text.split()
            if len(words) != 2:
                fail(where, 'not two columns')
                continue
            unit = 10.0 ** -decimals(words[0])
            if not near(float(words[0]), v, unit) or not near(float(words[1]), s, unit):
                fail(where, 'value or su not within half the last digit')
            if s > 0 and float(words[1]) == 0:
                fail(where, 'a real su shown as 0')
        elif path in ('listing-3f8.5', 'sum-2f10.5'):
            # value (shift) su in fields of one width: as wide as given unless a number needs more
            words = text.split()
            given = 8 if path == 'listing-3f8.5' else 10
            if len(words) != (3 if path == 'listing-3f8.5' else 2):
                fail(where, 'not the columns of value, shift and su')
                continue
            unit = 10.0 ** -decimals(words[-1])
            if not near(float(words[0]), v, unit) or not near(float(words[-1]), s, unit) or (s > 0 and float(words[-1]) == 0):
                fail(where, 'value or su not within half the last digit, or su shown as 0')
            width = len(text) // len(words)
            if len(text) % len(words) or any(len(text[i:i + width].strip()) != len(words[k]) for k, i in enumerate(range(0, len(text), width))):
                fail(where, 'fields not of one width')
            extra = decimals(words[-1]) - 5
            longest = max(len(w) for w in words)
            if width != (given + extra if longest <= given + extra else longest + 1):
                fail(where, 'field width', width, 'for the longest number', longest)
        elif path in ('pcr', 'scalora'):
            unit = 10.0 ** -decimals(text.strip())
            if not near(float(text), v, unit):
                fail(where, 'value not within half its last digit')
            # the control file keeps at most three decimals beyond its column's five
            if s > 0 and unit > s and not (path == 'pcr' and unit <= 1e-8):
                fail(where, 'last digit coarser than the su')
        elif path == 'prf':
            words = text.split('\t')
            unit = 10.0 ** -decimals(words[1].strip())
            if not near(float(words[1]), v, unit) or not near(float(words[2]), v, unit):
                fail(where, 'point not within half its last digit')
            if s > 0 and unit > s and unit > 1e-9:
                fail(where, 'last digit coarser than the smallest sigma')
        else:
            fail('unknown path', path)
    if rows < 20:
        fail('table: only', rows, 'rows')


def pbso4(crvk, job_folder, data_folder):
    work = tempfile.mkdtemp()
    shutil.copy(os.path.join(job_folder, 'pbso4.pcr'), work)
    for f in ('PBSO4.XRA', 'INST_XRY.PRM'):
        shutil.copy(os.path.join(data_folder, f), work)
    subprocess.run([crvk, 'pbso4'], cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    text = {e: open(os.path.join(work, 'pbso4.' + e), errors='replace').read() for e in ('sum', 'cif', 'out')}
    shutil.rmtree(work, ignore_errors=True)
    pairs = r'(-?[\d.]+)\(\s*(\d+)\)'

    # Pb: the .sum atom line's v(s) fields x, y, z, B; the CIF's x, y, z, U_iso; the listing's last
    # value, shift, su triples x, y, z, B.
    m = re.findall(r'^ Pb\s.*$', text['sum'], re.M)
    sums = [vs(f'{v}({d})') for v, d in re.findall(pairs, m[-1])] if m else []
    m = re.search(r'^ ?Pb\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+\S+\s+Uiso', text['cif'], re.M)
    cifs = [vs(w) for w in m.groups()] if m else []
    m = re.findall(r'^ Pb\s.*$', text['out'], re.M)
    outs = [float(w) for w in re.findall(r'-?\d*\.\d+', m[-1])] if m else []
    if len(sums) < 4 or len(cifs) < 4 or len(outs) < 12:
        fail('PbSO4: Pb not found in .sum', len(sums), 'CIF', len(cifs), 'listing', len(outs))
        return
    eight_pi2 = 8 * math.pi ** 2
    for i, name in enumerate(('x', 'y', 'z', 'B')):
        listed = (outs[3 * i], outs[3 * i + 2])
        summ = sums[i]
        cif = cifs[i] if i < 3 else tuple(eight_pi2 * t if t is not None else None for t in cifs[3])
        print(f'PbSO4 Pb {name}: .sum {summ[:2]} CIF {cif[:2]} listing {listed}')
        # the listing's full value and su round to the .sum's and the CIF's digits
        for what, t in (('.sum', summ), ('CIF', cif)):
            if not near(t[0], listed[0], t[2]) or (listed[1] > 0 and not near(t[1], listed[1], t[2])):
                fail(f'PbSO4 Pb {name}: {what}', t, 'listing', listed)
            if listed[1] > 0 and not t[1]:
                fail(f'PbSO4 Pb {name}: {what} shows a real su as 0', t)
        # where both show the same quantity, the same digits
        if i < 3 and listed[1] > 0 and (summ[0], summ[1], summ[2]) != (cif[0], cif[1], cif[2]):
            fail(f'PbSO4 Pb {name}: .sum', summ, 'CIF', cif)
        # B in the .sum and U in the CIF: each 2..19 units of its own last digit
        if listed[1] > 0 and not (2 <= round(summ[1] / summ[2]) <= 19 and 2 <= round(cifs[min(i, 3)][1] / cifs[min(i, 3)][2]) <= 19):
            fail(f'PbSO4 Pb {name}: su not in 2..19 units of the last digit', summ, cif)

    # cell length a: the .sum's cell columns, the CIF's v(s), the listing's cell triple
    m = re.search(r'=> Cell parameters\s*:\s*\n\s*(\S+)\s+(\S+)', text['sum'])
    sum_a = (float(m.group(1)), float(m.group(2)), 10.0 ** -decimals(m.group(1))) if m else None
    m = re.search(r'^_cell_length_a\s+(\S+)', text['cif'], re.M)
    cif_a = vs(m.group(1)) if m else None
    m = re.findall(r'=> Cell parameters:\s*\n\s*(\S+)\s+\S+\s+(\S+)', text['out'])
    out_a = (float(m[-1][0]), float(m[-1][1])) if m else None
    print('PbSO4 a: .sum', sum_a, 'CIF', cif_a, 'listing', out_a)
    if sum_a is None or cif_a is None or out_a is None:
        fail('PbSO4: cell a not found')
        return
    for what, t in (('.sum', sum_a), ('CIF', cif_a)):
        if not near(t[0], out_a[0], t[2]) or not near(t[1], out_a[1], t[2]) or t[1] == 0:
            fail(f'PbSO4 a: {what}', t, 'listing', out_a)
    if sum_a != cif_a:
        fail('PbSO4 a: .sum', sum_a, 'CIF', cif_a)


check_table(os.path.abspath(sys.argv[1]))
pbso4(os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3]), os.path.abspath(sys.argv[4]))
for f in failures:
    print('FAIL', f)
sys.exit(1 if failures else 0)
