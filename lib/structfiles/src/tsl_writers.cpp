// TSL writers. A v(s) text wider than its field is written whole with one blank after it, so that the
// closing parenthesis is never lost and the file reads back.
#include "structfiles/tsl_writers.hpp"

#include <algorithm>
#include <cmath>

#include "cell/displacement_parameters.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/number_scanning.hpp"
#include "math/value_sigma.hpp"
#include "structfile_text.hpp"

namespace TSML_Structure_Files {

namespace {

// The sigma decides the form of the text. Below 1.0e-7 in size it counts as zero, and a finite
// value is written exactly with no sigma, led by a blank unless negative, so that the blank stands
// where a minus sign would. A NaN or infinite value goes to Value_Sigma_Text even when its sigma
// is zero.
std::string value_text(float v, float s) {
    if (std::fabs(s) < 1.0e-7f && std::isfinite(v)) return (v < 0 ? "" : " ") + detail::exact_value_text(v);
    std::string t(30, ' ');
    // Two digits of su: the programs that read the file propagate them.
    TSML_Text_Tools::Value_Sigma_Text(v, s, t, TSML_Text_Tools::Su_Layout::carried());
    return t;
}

// The value text in a field of w columns; whole, with one blank after it, when it does not fit.
std::string field(float v, float s, std::size_t w) {
    std::string t = value_text(v, s);
    std::string trimmed = Tessera::trim(t);
    // The test is strict so that a full field cannot run into the next one. With w = 14, a trimmed
    // text of 13 characters still goes through fixed, while one of 14 is written whole plus a
    // blank, 15 characters in all, and pushes the rest of the line to the right.
    if (trimmed.size() < w) return Tessera::fixed(t, w);
    return trimmed + " ";
}

} // namespace

// Writes a heading, then one Atom line per atom, followed by two tensor lines for an anisotropic
// atom whose U_Type is known. The cell serves to convert between beta and U_ij, so it must be the
// cell these atoms belong to.
void Write_Tsl_Atoms(const Atom_List_Type& atoms, std::ostream& unit, const Cell_Type& cell) {
    int n = TSML_Atoms::Atom_Count(atoms);
    if (n == 0) {
        unit << "!  No atoms ...\n";
        return;
    }
    std::size_t d = 0;
    for (int i = 0; i < n; ++i)
        d = std::max(d, atoms.Atoms[static_cast<std::size_t>(i)].Label.trimmed().size());
    // L is the label width, never below 4, which keeps the unsigned L - 3 in the heading and L + 1
    // - lab.size() in the rows from wrapping below zero. If the longest label has 6 characters, L
    // is 6: that label gets one blank before it and a label of 3 gets four, so labels end in the
    // same column.
    std::size_t L = d < 5 ? 4 : d;
    unit << "!     " << std::string(L - 3, ' ')
         << "Atom  Type     x/a           y/b           z/c           Biso          Occ           Spin    Charge    Info\n";
    for (int i = 0; i < n; ++i) {
        const Atom_Type& a = atoms.Atoms[static_cast<std::size_t>(i)];
        std::string lab = a.Label.trimmed();
        unit << "Atom   " << std::string(L + 1 - lab.size(), ' ') << lab << "  " << a.Chem_Symbol.str() << "   ";
        for (std::size_t k = 0; k < 3; ++k) unit << field(a.X[k], a.X_Sigma[k], 14);
        unit << field(a.Biso, a.Biso_Sigma, 14) << field(a.Occ, a.Occ_Sigma, 14);
        unit << Tessera::fmt_F(a.Moment, 8, 2) << Tessera::fmt_F(a.Charge, 8, 2) << "   # " << a.Info.str() << '\n';
        // Th_Type must be exactly "aniso" for tensor lines to follow; otherwise the atom has its
        // Biso and no more.
        if (a.Th_Type != "aniso") continue;
        auto six = [&](const char* head, const TSML_Atoms::Tensor6& v, const TSML_Atoms::Tensor6& s) {
            unit << head;
            for (std::size_t k = 0; k < 6; ++k) unit << field(v[k], s[k], 14);
            unit << '\n';
        };
        // The tensor is written first in the convention it is stored in, then converted to the
        // other one on a line that starts with '!', like the headings. The sigmas pass through the
        // same conversion as the values. With another U_Type no tensor line is written, since its
        // convention is not known here.
        if (a.U_Type == "beta") {
            six("Beta   ", a.U, a.U_Sigma);
            six("!U_ij  ", TSML_Crystal_Metrics::Beta_to_Uij(a.U, cell), TSML_Crystal_Metrics::Beta_to_Uij(a.U_Sigma, cell));
        } else if (a.U_Type == "u_ij") {
            six("U_ij  ", a.U, a.U_Sigma);
            six("!Beta  ", TSML_Crystal_Metrics::Uij_to_Beta(a.U, cell), TSML_Crystal_Metrics::Uij_to_Beta(a.U_Sigma, cell));
        }
    }
}

namespace {
void structure_header(std::ostream& unit, const Cell_Type& cell, const SpaceGroup_Type& group,
                      std::optional<std::string_view> title) {
    // An absent title leaves out the TITLE line, whereas an empty one still writes the keyword.
    if (title) unit << "TITLE " << Tessera::trim(*title) << '\n';
    unit << "!  Automatically generated TSL file (Write_TSL)\n";
    unit << "!         a               b               c            alpha           beta            gamma\n";
    unit << "Cell ";
    for (std::size_t k = 0; k < 3; ++k) unit << field(cell.Lengths[k], cell.Lengths_Sigma[k], 16);
    for (std::size_t k = 0; k < 3; ++k) unit << field(cell.Angles[k], cell.Angles_Sigma[k], 16);
    unit << '\n';
    unit << "!     Space Group # " << Tessera::fmt_I(group.Number, 3) << '\n';
    unit << "Spgr  " << group.HM_Symbol.str() << '\n';
}

// Copies the free atoms into an ordinary atom list, so that Write_Tsl_Atoms can serve crystals
// too.
Atom_List_Type free_atom_list(const TSML_Molecules::Molecular_Crystal_Type& crystal) {
    Atom_List_Type list;
    // The count is held between zero and the stored size, which keeps begin() + n inside the
    // container: a count of 5 with 3 atoms stored gives 3, and a negative count gives 0.
    int n = std::max(0, std::min<int>(crystal.N_Free_Atoms, static_cast<int>(crystal.Free_Atoms.size())));
    list.Atoms.assign(crystal.Free_Atoms.begin(), crystal.Free_Atoms.begin() + n);
    list.N_Atoms = n;
    list.allocated = true;
    return list;
}
} // namespace

void Write_TSL(std::ostream& unit, const Cell_Type& cell, const SpaceGroup_Type& group, const Atom_List_Type& atoms,
               std::optional<std::string_view> title) {
    structure_header(unit, cell, group, title);
    Write_Tsl_Atoms(atoms, unit, cell);
}

void Write_Tsl_Free_Atoms(const TSML_Molecules::Molecular_Crystal_Type& crystal, std::ostream& unit) {
    Write_Tsl_Atoms(free_atom_list(crystal), unit, crystal.Cell);
}

// Writes free atoms and molecules without the title, cell and space group; Write_Tsl_Molcrys puts
// those in front.
void Write_Tsl_Molcrys_Contents(const TSML_Molecules::Molecular_Crystal_Type& crystal, std::ostream& unit) {
    using Tessera::fmt_F;
    using Tessera::fmt_I;
    Atom_List_Type free = free_atom_list(crystal);
    // Skipped when there are no free atoms, because Write_Tsl_Atoms would put its "No atoms" line
    // ahead of the molecules.
    if (free.N_Atoms > 0) Write_Tsl_Atoms(free, unit, crystal.Cell);
    int nm = std::max(0, std::min<int>(crystal.N_Molecules, static_cast<int>(crystal.Molecules.size())));
    for (int i = 0; i < nm; ++i) {
        const auto& m = crystal.Molecules[static_cast<std::size_t>(i)];
        // An unset type is a zero character; it becomes a blank so that no NUL byte reaches the
        // text file, and the switch below then takes its default heading.
        char ct = m.Coordinates_Type ? m.Coordinates_Type : ' ';
        unit << " \nMOLEX  " << fmt_I(m.N_Atoms, 3) << "  " << m.Molecule_Name.trimmed() << "  " << ct << '\n';
        unit << "!    Xc         Yc          Zc        Phi        Theta      Chi     TypeAngles TypeThermal\n";
        for (std::size_t k = 0; k < 3; ++k) unit << fmt_F(m.Centre[k], 11, 5);
        for (std::size_t k = 0; k < 3; ++k) unit << fmt_F(m.Orient_Angles[k], 11, 5);
        std::string th = m.Thermal_Type.str();
        // Unset characters become blanks in place, not removed, because the tests below go by
        // position: T first, L second, S third.
        for (char& c : th)
            if (c == '\0') c = ' ';
        unit << "      " << (m.Angles_Type ? m.Angles_Type : ' ') << "          " << th << '\n';
        for (std::size_t k = 0; k < 3; ++k) unit << fmt_I(m.Centre_Code[k], 10);
        for (std::size_t k = 0; k < 3; ++k) unit << fmt_I(m.Orient_Code[k], 10);
        unit << "   ! Refinemencodes\n";
        // The tensor lines the thermal type announces, so that the block reads back.
        auto line_of = [&](auto const& values) {
            for (float v : values) unit << fmt_F(v, 11, 5);
            unit << '\n';
        };
        if (th.size() > 0 && th[0] == 'T') {
            line_of(m.T_Tensor);
            line_of(m.T_Mult);
        }
        if (th.size() > 1 && th[1] == 'L') {
            line_of(m.L_Tensor);
            line_of(m.L_Mult);
        }
        if (th.size() > 2 && th[2] == 'S') {
            // Values come first and multipliers second, as for T and L, but the rows of S are run
            // together on a single line.
            for (const auto* t : {&m.S_Tensor, &m.S_Mult}) {
                for (const auto& row : *t)
                    for (float v : row) unit << fmt_F(v, 11, 5);
                unit << '\n';
            }
        }
        // The coordinate type changes the heading alone; the atom rows below have the same layout
        // for all types.
        switch (ct) {
        case 'C': case 'c':
            unit << "!Atom   Type        XC          YC          ZC    N1  N2  N3      Biso        Occ \n";
            break;
        case 'F': case 'f':
            unit << "!Atom   Type        X           Y           Z     N1  N2  N3      Biso        Occ \n";
            break;
        case 'S': case 's':
            unit << "!Atom   Type    distance      Theta       Phi     N1  N2  N3      Biso        Occ \n";
            break;
        case 'Z': case 'z':
            unit << "!Atom   Type    distance  Bond-Angle Torsion-Ang  N1  N2  N3      Biso        Occ \n";
            break;
        default:
            unit << "!Atom   Type      Coor1       Coor2       Coor3   N1  N2  N3      Biso        Occ \n";
        }
        // The count is limited by the labels, yet the same index is used for species, coordinates,
        // connections, Biso and occupation, so those arrays must be at least as long. A negative
        // count writes no rows.
        int na = std::min<int>(m.N_Atoms, static_cast<int>(m.Atom_Label.size()));
        for (int a = 0; a < na; ++a) {
            std::size_t k = static_cast<std::size_t>(a);
            unit << m.Atom_Label[k].str() << "  " << m.Atom_Species[k].str();
            for (std::size_t c = 0; c < 3; ++c) unit << fmt_F(m.Atom_Coord[k][c], 12, 5);
            for (std::size_t c = 0; c < 3; ++c) unit << fmt_I(m.Atom_Conn[k][c], 4);
            unit << fmt_F(m.Atom_Biso[k], 12, 5) << fmt_F(m.Atom_Occ[k], 12, 5) << '\n';
        }
    }
}

void Write_Tsl_Molcrys(std::ostream& unit, const TSML_Molecules::Molecular_Crystal_Type& crystal,
                       std::optional<std::string_view> title) {
    structure_header(unit, crystal.Cell, crystal.SpaceGroup, title);
    Write_Tsl_Molcrys_Contents(crystal, unit);
}

} // namespace TSML_Structure_Files
