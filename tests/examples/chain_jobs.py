"""What the chain checks share: a source CIF, the control-file edits that make halvex's file the job a
check runs, crvk's f' and f'' from its listing, and a reflection list expanded over the group."""
import numpy as np

CIF_HEAD = """data_%s
_cell_length_a %s
_cell_length_b %s
_cell_length_c %s
_cell_angle_alpha %s
_cell_angle_beta %s
_cell_angle_gamma %s
_symmetry_space_group_name_H-M '%s'
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
_atom_site_B_iso_or_equiv
_atom_site_occupancy
"""


def cif_text(name, symbol, cell, atoms):
    """A CIF of full sites: atoms as (label, type, x, y, z, B)."""
    return CIF_HEAD % ((name,) + tuple(cell) + (symbol,)) + "".join(
        "%s %s %.6f %.6f %.6f %.2f 1.0\n" % tuple(a) for a in atoms)


def edit_control_file(text, job=None, fou=None, rpa=None, wavelength=None, thmax=None, phase_lines=None):
    """halvex's one-pattern control file with the items given changed: Job (the data line's first item,
    its excluded regions dropped), Fou and Rpa of the output line, the two wavelengths, Thmax, and
    phase_lines put after the phase's header line (its More item set to 1)."""
    lines, out, i = text.split("\n"), [], 0

    def items(k):
        return lines[k].split()

    while i < len(lines):
        line = lines[i]
        out.append(line)
        if job is not None and line.startswith("!Job Npr"):
            w = items(i + 1)
            w[0], w[4] = job, "0"
            out.append("  " + "   ".join(w))
        elif (fou is not None or rpa is not None) and line.startswith("!Ipr Ppl Ioc Mat Pcr"):
            w = items(i + 1)
            if fou is not None:
                w[14] = fou
            if rpa is not None:
                w[11] = rpa
            out.append("  " + "   ".join(w))
        elif wavelength is not None and line.startswith("! Lambda1"):
            w = items(i + 1)
            w[0] = w[1] = wavelength
            out.append(" " + " ".join(w))
        elif thmax is not None and line.startswith("!NCY"):
            w = items(i + 1)
            w[8] = thmax
            out.append(" " + " ".join(w))
        elif phase_lines is not None and line.startswith("!Nat Dis Ang"):
            w = items(i + 1)
            w[-1] = "1"
            out.append("   " + "   ".join(w))
            out += phase_lines
        elif job is not None and line.startswith("! Excluded regions"):
            out.pop()
            i += 3
            continue
        else:
            i += 1
            continue
        i += 2
    return "\n".join(out)


def listed_dispersion(path):
    """f' and f'' of each species as crvk's listing gives them (the last two columns of its tables)."""
    out = {}
    for line in open(path, errors="replace"):
        w = line.split()
        if len(w) == 14 and w[0].isalpha():
            try:
                out.setdefault(w[0].capitalize(), (float(w[12]), float(w[13])))
            except ValueError:
                pass
    return out


def expand(rows, ops):
    """F of every equivalent of (h, F) rows: F(hR) = F(h) exp(-2 pi i h.t), F(-h) = F(h)*; as arrays H, F."""
    F = {}
    for h, c in rows:
        h = np.array(h)
        for R, t in ops:
            g = tuple(int(v) for v in h @ R)
            v = c * np.exp(-2j * np.pi * (h @ t))
            F[g] = v
            F[tuple(-x for x in g)] = np.conj(v)
    return np.array(list(F), float), np.array(list(F.values()))
