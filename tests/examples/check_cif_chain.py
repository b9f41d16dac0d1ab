#!/usr/bin/python3
"""CIF -> halvex -> crvk -> CIF, read by gemmi and pymatgen.

    check_cif_chain.py HALVEX CRVK

Each source CIF (fully occupied sites on special and general positions of cubic, hexagonal and
rhombohedral groups; one with the dotted names of current writers, `_cell.length_a`) goes through halvex,
whose control file must give each site the share m/M of its multiplicity m in the group's M as a
float reads back (m from gemmi's expansion of the source); then through crvk calculating its pattern
(Job 2) with the structure CIF (Rpa -1), once as halvex wrote the control file and once with the
shares cut to five decimals as the pages write them (0.04167 for 1/24). The CIF crvk writes must read
in gemmi and pymatgen with every occupancy at most 1 and the source's composition.
"""
import os, re, subprocess, sys, tempfile, warnings
import gemmi
import numpy as np

warnings.filterwarnings("ignore")
from pymatgen.io.cif import CifParser

SOURCES = {
    "spinel_mgo": """data_periclase
_cell_length_a 4.2112
_cell_length_b 4.2112
_cell_length_c 4.2112
_cell_angle_alpha 90
_cell_angle_beta 90
_cell_angle_gamma 90
_symmetry_space_group_name_H-M 'F m -3 m'
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
_atom_site_B_iso_or_equiv
_atom_site_occupancy
Mg1 Mg 0 0 0 0.3 1.0
O1 O 0.5 0.5 0.5 0.4 1.0
""",
    "garnet": """data_grossular
_cell_length_a 11.851
_cell_length_b 11.851
_cell_length_c 11.851
_cell_angle_alpha 90
_cell_angle_beta 90
_cell_angle_gamma 90
_symmetry_space_group_name_H-M 'I a -3 d'
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
_atom_site_B_iso_or_equiv
_atom_site_occupancy
Ca1 Ca 0.125 0 0.25 0.5 1.0
Al1 Al 0 0 0 0.4 1.0
Si1 Si 0.375 0 0.25 0.4 1.0
O1 O 0.0381 0.0456 0.6512 0.6 1.0
""",
    "corundum_dotted": """data_corundum
_cell.length_a 4.7602
_cell.length_b 4.7602
_cell.length_c 12.993
_cell.angle_alpha 90
_cell.angle_beta 90
_cell.angle_gamma 120
_space_group.name_H-M_alt 'R -3 c :H'
loop_
_atom_site.label
_atom_site.type_symbol
_atom_site.fract_x
_atom_site.fract_y
_atom_site.fract_z
_atom_site.B_iso_or_equiv
_atom_site.occupancy
Al1 Al 0 0 0.35216 0.3 1.0
O1 O 0.30624 0 0.25 0.4 1.0
""",
    "si3n4": """data_si3n4
_cell_length_a 7.6044
_cell_length_b 7.6044
_cell_length_c 2.9075
_cell_angle_alpha 90
_cell_angle_beta 90
_cell_angle_gamma 120
_symmetry_space_group_name_H-M 'P 63/m'
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
_atom_site_B_iso_or_equiv
_atom_site_occupancy
Si1 Si 0.1733 0.7694 0.25 0.3 1.0
N1 N 0.3323 0.0314 0.25 0.4 1.0
N2 N 0.333333 0.666667 0.25 0.4 1.0
""",
}


def pcr_edit(text, five_decimals):
    """Job 2 without data and excluded regions, Rpa -1; with five_decimals each occupancy cut to F.5."""
    lines, out, i, atoms = text.split("\n"), [], 0, False
    while i < len(lines):
        line = lines[i]
        out.append(line)
        if line.startswith("!Job Npr"):
            w = lines[i + 1].split()
            w[0], w[4] = "2", "0"
            out.append("  " + "   ".join(w))
            i += 2
            continue
        if line.startswith("!Ipr Ppl"):
            w = lines[i + 1].split()
            w[11] = "-1"
            out.append("  " + "   ".join(w))
            i += 2
            continue
        if line.startswith("! Excluded regions"):
            out.pop()
            i += 3
            continue
        if line.startswith("!Atom"):
            atoms = True
        elif line.startswith("!"):
            atoms = False
        elif atoms and five_decimals and len(line.split()) >= 7 and not line.startswith(" "):
            w = line.split()
            out[-1] = line.replace(w[6], "%.5f" % float(w[6]), 1)
        i += 1
    return "\n".join(out)


def halvex_shares(pcr):
    shares, atoms = {}, False
    for line in pcr.split("\n"):
        if line.startswith("!Atom"):
            atoms = True
            continue
        if line.startswith("!"):
            atoms = False
            continue
        w = line.split()
        if atoms and len(w) >= 7 and not line.startswith(" "):
            shares[w[0]] = w[6]
    return shares


def main(halvex, crvk):
    failures = 0
    for name, text in SOURCES.items():
        # the references read the names as underscores (this gemmi takes no dotted names)
        plain = re.sub(r"^(_[A-Za-z_]+)\.", r"\1_", text, flags=re.M)
        doc = gemmi.cif.read_string(plain)
        small = gemmi.make_small_structure_from_block(doc.sole_block())
        ops = small.find_spacegroup().operations()
        M = len(list(ops))
        all_sites = small.get_all_unit_cell_sites()
        mult = {s.label: sum(1 for a in all_sites if a.label == s.label) for s in small.sites}
        want = CifParser.from_string(plain).get_structures(primitive=False)[0].composition.reduced_formula
        for five in (False, True):
            work = tempfile.mkdtemp(prefix="cif_chain")
            code = "job"
            open(os.path.join(work, code + ".cif"), "w").write(text)
            r = subprocess.run([halvex, code + ".cif"], cwd=work, capture_output=True, text=True)
            bad = []
            if r.returncode != 0:
                print(name, "halvex failed:", r.stdout[-300:])
                failures += 1
                break
            pcr = open(os.path.join(work, code + ".pcr")).read()
            if not five:
                for label, share in halvex_shares(pcr).items():
                    ratio = mult[label] / M
                    # the share as written reads back as the float nearest m/M
                    if np.float32(float(share)) != np.float32(ratio):
                        bad.append("%s: share %s, m/M = %d/%d = %.9f" % (label, share, mult[label], M, ratio))
            open(os.path.join(work, code + ".pcr"), "w").write(pcr_edit(pcr, five))
            r = subprocess.run([crvk, code], cwd=work, capture_output=True, text=True)
            if r.returncode != 0:
                print(name, "crvk failed:", r.stdout[-400:])
                failures += 1
                continue
            out = os.path.join(work, code + ".cif")
            # the structure's block (the first, data_global, holds the report's items)
            blocks = [b for b in gemmi.cif.read(out) if b.find_value("_cell_length_a")]
            occ_gemmi = [s.occ for s in gemmi.make_small_structure_from_block(blocks[0]).sites] if blocks else []
            if not occ_gemmi or max(occ_gemmi) > 1.0:
                bad.append("gemmi reads occupancies %s" % occ_gemmi)
            try:
                got = CifParser(out).get_structures(primitive=False)[0].composition.reduced_formula
                if got != want:
                    bad.append("pymatgen: %s, the source %s" % (got, want))
            except Exception as e:
                bad.append("pymatgen: %s" % e)
            written = re.findall(r"^ (\S+) \S+ \S+ \S+ \S+ (\S+) U", open(out).read(), re.M)
            print("%-16s %-18s halvex %s; crvk's CIF %s; pymatgen %s%s" % (
                name, "(shares to F.5)" if five else "(as halvex wrote)",
                " ".join("%s %s" % kv for kv in halvex_shares(pcr_edit(pcr, five)).items()),
                " ".join("%s %s" % kv for kv in written), want if not bad else "-", "" if not bad else ": WRONG"))
            for b in bad:
                print("   ", b)
            failures += bool(bad)
    return failures


if __name__ == "__main__":
    sys.exit(1 if main(*(os.path.abspath(a) for a in sys.argv[1:3])) else 0)
