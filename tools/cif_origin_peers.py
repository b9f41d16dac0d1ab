#!/usr/bin/python3
# Writes the origin-choice fixtures of the CIF reader's tests: CIFs naming their group by an H-M symbol
# without origin suffix beside the Hall symbol or the operators of origin choice 1 (the suffix-less symbol
# is origin 2), and origin_sites_gemmi.txt, every file's atoms expanded to the unit cell by gemmi
# (python3-gemmi, SmallStructure.get_all_unit_cell_sites). Run by hand from the repository root:
#   /usr/bin/python3 tools/cif_origin_peers.py
import gemmi

D = 'lib/structfiles/tests/data/'
cases = [  # name, H-M without suffix, origin-1 setting, cell, atoms (label, type, x, y, z)
    ('ccca', 'C c c a', 'C c c a:1', (8.1, 9.7, 12.6),
     [('Ca1', 'Ca', 0.1234, 0.2345, 0.3456), ('O1', 'O', 0.0, 0.0, 0.0), ('Ti1', 'Ti', 0.25, 0.25, 0.25),
      ('F1', 'F', 0.31, 0.0, 0.0)]),
    ('fd3m', 'F d -3 m', 'F d -3 m:1', (8.08,) * 3,
     [('Mg1', 'Mg', 0.0, 0.0, 0.0), ('Al1', 'Al', 0.625, 0.625, 0.625), ('O1', 'O', 0.387, 0.387, 0.387)]),
    ('pn3m', 'P n -3 m', 'P n -3 m:1', (4.27,) * 3,
     [('Cu1', 'Cu', 0.0, 0.0, 0.0), ('O1', 'O', 0.25, 0.25, 0.25), ('C1', 'C', 0.1, 0.2, 0.3)]),
    ('i41amd', 'I 41/a m d', 'I 41/a m d:1', (3.785, 3.785, 9.514),
     [('Ti1', 'Ti', 0.0, 0.0, 0.0), ('O1', 'O', 0.0, 0.0, 0.2083), ('N1', 'N', 0.1, 0.2, 0.3)]),
]

def cif_text(name, hm, sg, cell, atoms, with_ops):
    t = ['data_%s' % name]
    for k, v in zip(('a', 'b', 'c'), cell):
        t.append('_cell_length_%s %s' % (k, v))
    t += ['_cell_angle_alpha 90', '_cell_angle_beta 90', '_cell_angle_gamma 90',
          "_space_group_name_H-M_alt '%s'" % hm]
    if with_ops:
        t += ['loop_', '_space_group_symop_id', '_space_group_symop_operation_xyz']
        for i, op in enumerate(sg.operations()):
            t.append("%d '%s'" % (i + 1, op.triplet()))
    else:
        t.append("_space_group_name_Hall '%s'" % sg.hall)
    t += ['loop_', '_atom_site_label', '_atom_site_type_symbol', '_atom_site_fract_x', '_atom_site_fract_y',
          '_atom_site_fract_z', '_atom_site_U_iso_or_equiv']
    for a in atoms:
        t.append('%s %s %s %s %s 0.01' % a)
    return '\n'.join(t) + '\n'

with open(D + 'origin_sites_gemmi.txt', 'w') as out:
    print('# Atoms of each origin_*.cif expanded to the unit cell by gemmi (tools/cif_origin_peers.py):', file=out)
    print('# file | setting gemmi finds | label | x y z of every image in [0,1), sorted', file=out)
    for name, hm, xhm, cell, atoms in cases:
        sg = gemmi.find_spacegroup_by_name(xhm)
        for kind in ('hall', 'ops'):
            f = 'origin_%s_%s.cif' % (name, kind)
            with open(D + f, 'w') as c:
                c.write(cif_text(name, hm, sg, cell, atoms, kind == 'ops'))
            st = gemmi.read_small_structure(D + f)
            found = st.find_spacegroup()
            assert found.xhm() == xhm, (f, found.xhm())
            sites = {}
            for s in st.get_all_unit_cell_sites():
                p = [x % 1.0 for x in s.fract.tolist()]
                p = [0.0 if abs(x - 1.0) < 1e-6 else x for x in p]
                sites.setdefault(s.label, []).append(' '.join('%.6f' % x for x in p))
            for label, images in sites.items():
                print('%s|%s|%s|%s' % (f, found.xhm(), label, ' '.join(sorted(images))), file=out)
