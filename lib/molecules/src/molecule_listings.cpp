// Listings of free atoms, molecules and molecular crystals. Lines are composed column by column as
// the tab items of their layouts place them: a later item overwrites what stands in its columns.
#include "molecules/molecule_listings.hpp"

#include <cmath>
#include <string>

#include "cell/cell_listing.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "symmetry/spacegroup_listing.hpp"

namespace TSML_Molecules {

namespace {

using Tessera::fmt_F;
using Tessera::fmt_I;
using Tessera::trim;

// A line under construction with a write cursor. Every method returns the line itself, so a whole
// layout can be chained in one expression and handed to Write.
struct Line {
    std::string text;
    std::size_t col = 0; // 0-based position of the next item
    // Columns are 1-based, so column must be at least 1. This only moves the cursor: going back
    // lets the next item overwrite, and going past the end adds blanks only when something is put
    // there.
    Line& tab(int column) {
        col = static_cast<std::size_t>(column - 1);
        return *this;
    }
    // The text is first padded to the end of the item, then overwritten in place. On an empty
    // line, tab(5).put("AB") gives four blanks and "AB", with the cursor at 6. Text beyond the
    // item is kept.
    Line& put(std::string_view s) {
        if (text.size() < col + s.size()) text.resize(col + s.size(), ' ');
        text.replace(col, s.size(), s);
        col += s.size();
        return *this;
    }
    // Blanks are written, not skipped over, so text already standing in these n columns is erased.
    Line& x(int n) { return put(std::string(static_cast<std::size_t>(n), ' ')); }
    // Fields follow each other with no separator, so three values of width 12 fill 36 columns.
    template <class C> Line& f(const C& values, int w, int d) {
        for (float v : values) put(fmt_F(v, w, d));
        return *this;
    }
};

void Write(std::ostream& out, const Line& line) { out << line.text << '\n'; }
void Write(std::ostream& out, std::string_view text) { out << text << '\n'; }

const char* Description(char t) {
    switch (t) {
    case 'C': case 'c': return "            Type of Molecular description: CARTESIAN COORDINATES";
    case 'F': case 'f': return "            Type of Molecular description: FRACTIONAL COORDINATES";
    case 'S': case 's': return "            Type of Molecular description: SPHERICAL COORDINATES";
    case 'Z': case 'z': return "            Type of Molecular description: Z-MATRIX";
    default: return "            Type of Molecular description: UNKNOWN ";
    }
}

// The long form adds the Biso and Occ headings; Write_Molecule_Info asks for it when the molecule
// is in a crystal, the case in which those two columns are printed.
const char* Atom_Header(char t, bool long_form) {
    switch (t) {
    case 'C': case 'c':
        return long_form ? "Atom    Type        XC          YC          ZC    N1  N2  N3      Biso        Occ "
                         : "Atom    Type        XC          YC          ZC    N1  N2  N3 ";
    case 'F': case 'f':
        return long_form ? "Atom    Type        X           Y           Z     N1  N2  N3      Biso        Occ "
                         : "Atom    Type        X           Y           Z     N1  N2  N3 ";
    case 'S': case 's':
        return long_form ? "Atom    Type    distance      Theta       Phi     N1  N2  N3      Biso        Occ "
                         : "Atom    Type    distance      Theta       Phi     N1  N2  N3 ";
    case 'Z': case 'z':
        return long_form ? "Atom    Type    distance  Bond-Angle Torsion-Ang  N1  N2  N3      Biso        Occ "
                         : "Atom    Type    distance  Bond-Angle Torsion-Ang  N1  N2  N3 ";
    default:
        return long_form ? "Atom    Type      Coor1       Coor2       Coor3   N1  N2  N3      Biso        Occ "
                         : "Atom    Type      Coor1       Coor2       Coor3   N1  N2  N3 ";
    }
}

} // namespace

void Write_Free_Atoms_Info(std::span<const TSML_Atoms::Atom_Type> atoms, int n, std::ostream& out) {
    Write(out, " ");
    // The heading shows n as passed, while the loop below stops at the end of the span if that
    // comes first.
    Write(out, " => Number of Free Atoms: " + fmt_I(n, 4));
    Write(out, " ");
    Write(out, Line().tab(5).put(" Atom      Chem        x/a        y/b        z/c       Occ     Biso"));
    Write(out, Line().tab(5).put(std::string(68, '=')));
    const int count = std::min(n, static_cast<int>(atoms.size()));
    for (int i = 0; i < count; ++i) {
        const auto& a = atoms[static_cast<std::size_t>(i)];
        Line l;
        l.tab(5).put(a.Label.view()).tab(16).put(a.Chem_Symbol.view()).tab(21);
        // Coordinates start at column 21 and take 11 columns each, so Occ begins at 54 and Biso at
        // 65. Occ is printed before Biso, as in the heading.
        l.f(a.X, 11, 4).put(fmt_F(a.Occ, 11, 4)).put(fmt_F(a.Biso, 11, 4));
        Write(out, l);
    }
}

void Write_Molecule_Info(const Molecule_Type& m, std::ostream& out) {
    const std::string name = trim(m.Molecule_Name.view());
    const char t = m.Coordinates_Type;
    Write(out, "");
    Write(out, "");
    Write(out, " =>  MOLECULE of name :  " + name);
    Write(out, Description(t));
    Write(out, "                          Number of atoms: " + fmt_I(m.N_Atoms, 3));
    const std::string codes = "                         Refinement codes: ";
    // Centre, angles and thermal tensors are printed only for a molecule placed in a crystal, each
    // followed by its refinement codes.
    if (m.In_Crystal) {
        Write(out, Line().put("         Fractional coordinates of centre: ").f(m.Centre, 11, 5));
        Write(out, Line().put(codes).f(m.Centre_Mult, 11, 5));
        Line a;
        // Any angle type other than 'E' is labelled polar, in line with Read_Block, which stores
        // 'P' for everything that is not 'E'.
        a.put(m.Angles_Type == 'E' ? "   Orientation EULER angles (alp,bet,gam): "
                                   : "   Orientation POLAR angles (PHI,THE,CHI): ");
        a.f(m.Orient_Angles, 11, 5).put(" (radians:");
        // The factor is pi/180, so an angle of 90 degrees is repeated as 1.57080.
        for (float v : m.Orient_Angles) a.put(fmt_F(double(v) * 0.017453292519943295, 9, 5));
        a.put(")");
        Write(out, a);
        Write(out, Line().put(codes).f(m.Orient_Mult, 11, 5));
        // Each tensor has its own position in Thermal_Type, and the three tests are independent:
        // "TLS" prints all three, "TL" leaves out the S block.
        if (m.Thermal_Type[0] == 'T') {
            Write(out, Line().put("       T-tensor (T11,T22,T33,T12,T13,T23): ").f(m.T_Tensor, 11, 5));
            Write(out, Line().put(codes).f(m.T_Mult, 11, 5));
        }
        if (m.Thermal_Type[1] == 'L') {
            Write(out, Line().put("       L-tensor (L11,L22,L33,L12,L13,L23): ").f(m.L_Tensor, 11, 5));
            Write(out, Line().put(codes).f(m.L_Mult, 11, 5));
        }
        if (m.Thermal_Type[2] == 'S') {
            static const char* heads[3] = {"       S-tensor             (S11,S12,S13): ",
                                           "     + Refinement codes     (S21,S22,S23): ",
                                           "                            (S31,S32,S33): "};
            // Each row holds three tensor elements, five blanks and the three codes of the same
            // elements, so S needs no separate code line.
            for (int i = 0; i < 3; ++i)
                Write(out, Line().put(heads[i]).f(m.S_Tensor[i], 11, 5).x(5).f(m.S_Mult[i], 11, 5));
        }
    }
    Write(out, Line().tab(29).put(Atom_Header(t, m.In_Crystal)));
    Vec3 sum{0.0f, 0.0f, 0.0f};
    int summed = 0;
    // The species that marks a dummy atom depends on the setting: "ZE" in a crystal, "DU"
    // otherwise. Such atoms are still listed but stay out of the centre, hence the separate
    // counter summed.
    const char* dummy = m.In_Crystal ? "ZE" : "DU";
    for (int i = 0; i < m.N_Atoms; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!Tessera::fixed_equal(m.Atom_Species[k].view(), dummy)) {
            for (int j = 0; j < 3; ++j) sum[j] += m.Atom_Coord[k][j];
            ++summed;
        }
        Line l;
        l.tab(29).put(m.Atom_Label[k].view()).x(2).put(m.Atom_Species[k].view()).f(m.Atom_Coord[k], 12, 5);
        for (int c : m.Atom_Conn[k]) l.put(fmt_I(c, 4));
        // Outside a crystal the line ends with the connection indices; Biso, Occ and the code line
        // are passed over.
        if (!m.In_Crystal) {
            Write(out, l);
            continue;
        }
        l.put(fmt_F(m.Atom_Biso[k], 12, 5)).put(fmt_F(m.Atom_Occ[k], 12, 5));
        Write(out, l);
        // Codes no larger than 1.0e-5 in size count as zero, and the second line appears only if
        // at least one of the five exceeds that.
        bool vary = std::fabs(m.Atom_Biso_Mult[k]) > 1.0e-5f || std::fabs(m.Atom_Occ_Mult[k]) > 1.0e-5f;
        for (float v : m.Atom_Coord_Mult[k]) vary = vary || std::fabs(v) > 1.0e-5f;
        if (vary) {
            Line r;
            // The 12 blanks stand for the three connection indices of width 4, so the Biso and Occ
            // codes keep the same distance from the coordinate codes as the values have above.
            r.tab(41).f(m.Atom_Coord_Mult[k], 12, 5).x(12);
            r.put(fmt_F(m.Atom_Biso_Mult[k], 12, 5)).put(fmt_F(m.Atom_Occ_Mult[k], 12, 5));
            Write(out, r);
        }
    }
    // A mean position has a meaning only for Cartesian or fractional coordinates; averaged
    // distances, angles and torsions would give no point.
    if (t == 'C' || t == 'c' || t == 'F' || t == 'f') {
        // The centre of the atoms summed; no atoms summed gives zeros.
        Vec3 centre{0.0f, 0.0f, 0.0f};
        if (summed > 0)
            for (int j = 0; j < 3; ++j) centre[j] = sum[j] / static_cast<float>(summed);
        Write(out, "");
        Write(out, "");
        Write(out, Line().put("  => Geometrical centre of molecule ( " + name + " ):").f(centre, 10, 5));
    }
    Write(out, "");
    Write(out, "  => Euler Matrix of molecule ( " + name + " ):");
    // The matrix is printed row by row for every molecule, whether or not it is in a crystal.
    for (int i = 0; i < 3; ++i) Write(out, Line().tab(29).f(m.Orient_Matrix[i], 10, 5));
}

void Write_Molecular_Crystal_Info(const Molecular_Crystal_Type& crystal, std::ostream& out) {
    Write(out, "");
    Write(out, "");
    Write(out, "      Molecular Crystal Information  ");
    Write(out, "      ----------------------------- ");
    Write(out, " ");
    TSML_Crystal_Metrics::Write_Metric_Info(crystal.Cell, out);
    Write(out, " ");
    Write(out, " ");
    TSML_Symmetry::Write_SpaceGroup_Info(crystal.SpaceGroup, out);
    Write(out, " ");
    // The free-atom section is left out entirely at a count of 0, so its heading never appears
    // above an empty table.
    if (crystal.N_Free_Atoms > 0) {
        Write(out, " ");
        Write_Free_Atoms_Info(crystal.Free_Atoms, crystal.N_Free_Atoms, out);
        Write(out, " ");
    }
    // Capped by the vector size, so an N_Molecules above the stored molecules lists just those
    // present.
    const int n_mol = std::min(crystal.N_Molecules, static_cast<int>(crystal.Molecules.size()));
    for (int i = 0; i < n_mol; ++i) {
        Write(out, " ");
        Write_Molecule_Info(crystal.Molecules[static_cast<std::size_t>(i)], out);
        Write(out, " ");
    }
}

} // namespace TSML_Molecules
