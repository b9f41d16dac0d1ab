#!/usr/bin/python3
"""Writes the CIFs of bench/data that list every operator of a large group, in the order structure
databases print them (each coset representative followed by its centring translations), with the
operators from python3-cctbx (sgtbx). The sites are illustrative positions of the named structure
types, not refined values. Run from the source folder: tools/cif_bench/make_listed_operator_cifs.py"""
from cctbx import sgtbx

FILES = [
    # file, title, cell, H-M item (None: operators only), setting for cctbx, sites
    ('diamond_fd3m_origin1.cif', 'diamond, origin choice 1 listed under the bare symbol',
     (3.56679, 3.56679, 3.56679, 90, 90, 90), 'F d 3 m', 'F d -3 m :1',
     [('C1', 'C', 0.0, 0.0, 0.0, 0.0050)]),
    ('lta_zeolite_fm3c.cif', 'LTA-type zeolite framework',
     (24.61, 24.61, 24.61, 90, 90, 90), 'F m -3 c', 'F m -3 c',
     [('Si1', 'Si', 0.0, 0.0937, 0.1848, 0.010), ('Al1', 'Al', 0.0, 0.1873, 0.0896, 0.010),
      ('O1', 'O', 0.0, 0.1126, 0.2464, 0.020), ('O2', 'O', 0.0, 0.1470, 0.1440, 0.020),
      ('O3', 'O', 0.0532, 0.0590, 0.1712, 0.020), ('Na1', 'Na', 0.1004, 0.1004, 0.1004, 0.030)]),
    ('garnet_ia3d_operators_only.cif', 'grossular-type garnet, operators without a symbol',
     (11.851, 11.851, 11.851, 90, 90, 90), None, 'I a -3 d',
     [('Ca1', 'Ca', 0.125, 0.0, 0.25, 0.007), ('Al1', 'Al', 0.0, 0.0, 0.0, 0.005),
      ('Si1', 'Si', 0.375, 0.0, 0.25, 0.005), ('O1', 'O', 0.0381, 0.0449, 0.6514, 0.008)]),
    ('anatase_i41amd_origin1.cif', 'anatase, origin choice 1 listed under the bare symbol',
     (3.7845, 3.7845, 9.5143, 90, 90, 90), 'I 41/a m d', 'I 41/a m d :1',
     [('Ti1', 'Ti', 0.0, 0.0, 0.0, 0.006), ('O1', 'O', 0.0, 0.0, 0.2081, 0.008)]),
    ('perovskite_pm3m_operators_only.cif', 'SrTiO3-type perovskite, operators without a symbol',
     (3.905, 3.905, 3.905, 90, 90, 90), None, 'P m -3 m',
     [('Sr1', 'Sr', 0.0, 0.0, 0.0, 0.006), ('Ti1', 'Ti', 0.5, 0.5, 0.5, 0.004), ('O1', 'O', 0.5, 0.5, 0.0, 0.008)]),
    ('mgb2_p6mmm_operators_only.cif', 'MgB2-type boride, operators without a symbol',
     (3.086, 3.086, 3.524, 90, 90, 120), None, 'P 6/m m m',
     [('Mg1', 'Mg', 0.0, 0.0, 0.0, 0.006), ('B1', 'B', 0.3333, 0.6667, 0.5, 0.005)]),
    ('calcite_r3c_rhombohedral_operators_only.cif', 'calcite on rhombohedral axes, operators without a symbol',
     (6.375, 6.375, 6.375, 46.08, 46.08, 46.08), None, 'R -3 c :R',
     [('Ca1', 'Ca', 0.0, 0.0, 0.0, 0.008), ('C1', 'C', 0.25, 0.25, 0.25, 0.007),
      ('O1', 'O', 0.5068, -0.0068, 0.25, 0.012)]),
    ('bi2te3_r3m_rhombohedral_operators_only.cif', 'Bi2Te3 on rhombohedral axes, operators without a symbol',
     (10.473, 10.473, 10.473, 24.17, 24.17, 24.17), None, 'R -3 m :R',
     [('Bi1', 'Bi', 0.4001, 0.4001, 0.4001, 0.010), ('Te1', 'Te', 0.0, 0.0, 0.0, 0.010),
      ('Te2', 'Te', 0.2095, 0.2095, 0.2095, 0.010)]),
]

for name, title, cell, hm, setting, sites in FILES:
    g = sgtbx.space_group_info(setting).group()
    ops = [g(l, i, s).as_xyz() for i in range(g.f_inv()) for s in range(g.n_smx()) for l in range(g.n_ltr())]
    with open('bench/data/' + name, 'w') as out:
        out.write('# Made by tools/cif_bench/make_listed_operator_cifs.py: %s, the %d operators of %s\n'
                  '# listed as python3-cctbx gives them; illustrative sites.\n' % (title, len(ops), setting))
        out.write('data_%s\n' % name.split('.')[0])
        for item, v in zip(('length_a', 'length_b', 'length_c', 'angle_alpha', 'angle_beta', 'angle_gamma'), cell):
            out.write('_cell_%s %s\n' % (item, v))
        if hm:
            out.write("_symmetry_space_group_name_H-M '%s'\n" % hm)
        out.write('loop_\n_space_group_symop_operation_xyz\n')
        for op in ops:
            out.write("  '%s'\n" % op)
        out.write('loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n'
                  '_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n')
        for label, el, x, y, z, u in sites:
            out.write('%s %s %.4f %.4f %.4f %.4f\n' % (label, el, x, y, z, u))
