// TSL writers. A v(s) text wider than its field is written whole with one blank after it, so that the
// closing parenthesis is never lost and the file reads back.
#include "structfiles/tsl_writers.hpp"

#include <algorithm>
#include <cmath>

#include "cell/displacement_parameters.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/number_scanning.hpp"
#include "structfile_text.hpp"

namespace TSML_Structure_Files {

namespace {

std::string value_text(float v, float s) {
    if (std::fabs(s) < 1.0e-7f && std::isfinite(v)) return (v < 0 ? "" : " ") + detail::exact_value_text(v);
    std::string t(30, ' ');
    TSML_Text_Tools::Value_Sigma_Text(v, s, t);
    return t;
}

// The value text in a field of w columns; whole, with one blank after it, when it does not fit.
std::string field(float v, float s, std::size_t w) {
    std::string t = value_text(v, s);
    std::string trimmed = Tessera::trim(t);
    if (trimmed.size() < w) return Tessera::fixed(t, w);
    return trimmed + " ";
}

} // namespace

void Write_Tsl_Atoms(const Atom_List_Type& atoms, std::ostream& unit, const Cell_Type& cell) {
    int n = TSML_Atoms::Atom_Count(atoms);
    if (n == 0) {
        unit << "!  No atoms ...\n";
        return;
    }
    std::size_t d = 0;
    for (int i = 0; i < n; ++i)
        d = std::max(d, atoms.Atoms[static_cast<std::size_t>(i)].Label.trimmed().size());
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
        if (a.Th_Type != "aniso") continue;
        auto six = [&](const char* head, const TSML_Atoms::Tensor6& v, const TSML_Atoms::Tensor6& s) {
            unit << head;
            for (std::size_t k = 0; k < 6; ++k) unit << field(v[k], s[k], 14);
            unit << '\n';
        };
        if (a.U_Type == "beta") {
            six("Beta   ", a.U, a.U_Sigma);
            six("!U_ij  ", TSML_Crystal_Metrics::Beta_to_Uij(a.U, cell), TSML_Crystal_Metrics::Beta_to_Uij(a.U_Sigma, cell));
        } else if (a.U_Type == "u_ij") {
            six("U_ij  ", a.U, a.U_Sigma);
            six("!Beta  ", TSML_Crystal_Metrics::Uij_to_Beta(a.U, cell), TSML_Crystal_Metrics::Uij_to_Beta(a.U_Sigma, cell));
        }
    }
}

void Write_TSL(std::ostream& unit, const Cell_Type& cell, const SpaceGroup_Type& group, const Atom_List_Type& atoms,
               std::optional<std::string_view> title) {
    if (title) unit << "TITLE " << Tessera::trim(*title) << '\n';
    unit << "!  Automatically generated TSL file (Write_TSL)\n";
    unit << "!         a               b               c            alpha           beta            gamma\n";
    unit << "Cell ";
    for (std::size_t k = 0; k < 3; ++k) unit << field(cell.Lengths[k], cell.Lengths_Sigma[k], 16);
    for (std::size_t k = 0; k < 3; ++k) unit << field(cell.Angles[k], cell.Angles_Sigma[k], 16);
    unit << '\n';
    unit << "!     Space Group # " << Tessera::fmt_I(group.Number, 3) << '\n';
    unit << "Spgr  " << group.HM_Symbol.str() << '\n';
    Write_Tsl_Atoms(atoms, unit, cell);
}

} // namespace TSML_Structure_Files
