// SHELX template writer. SFAC and UNIT are filled from the atoms (chemical symbols in order of first
// appearance, unit-cell contents from the occupancies) and each atom carries its SFAC number, so that the
// template reads back through the SHELX reader.
#include "structfiles/shelx_template.hpp"

#include <algorithm>
#include <sstream>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/text_basics.hpp"
#include "structfile_common.hpp"

namespace TSML_Structure_Files {

void Write_Shx_Template(std::string_view filename, int job, std::string_view title, float wavelength, int z,
                        const Cell_Type& cell, const SpaceGroup_Type& group, const Atom_List_Type& atoms) {
    using Tessera::fmt_F;
    using Tessera::fmt_I;
    std::ostringstream out;
    out << "TITL " << Tessera::trim(title) << '\n';
    out << "CELL " << fmt_F(wavelength, 8, 5);
    for (std::size_t k = 0; k < 3; ++k) out << fmt_F(cell.Lengths[k], 9, 4);
    for (std::size_t k = 0; k < 3; ++k) out << fmt_F(cell.Angles[k], 7, 3);
    out << '\n';
    out << "ZERR " << fmt_I(z, 3) << "     ";
    for (std::size_t k = 0; k < 3; ++k) out << fmt_F(cell.Lengths_Sigma[k], 8, 4);
    for (std::size_t k = 0; k < 3; ++k) out << fmt_F(cell.Angles_Sigma[k], 7, 3);
    out << '\n';
    int s = 0;
    if (group.Centric_Code == 2) s = 1;
    else if (group.Centric_Code == 1) s = -1;
    else {
        out << " ERROR: Origin not at -1 \n";
        const bool failed_before = Err_Structfile.Err_Flag;
        detail::close_output(filename, out);
        if (Err_Structfile.Err_Flag && !failed_before) return; // the write failed: that is the message
        // The file is no instruction file: the caller learns so from the error state, not from its text.
        Set_Structfile_Error(" => The inversion centre of the space group is not at the origin: no LATT describes it");
        Err_Structfile_Place.File = Tessera::trim(filename);
        return;
    }
    static constexpr std::string_view letters = "PIRFABC";
    std::size_t at = letters.find(group.Lattice_Letter.trimmed().empty() ? 'P' : group.Lattice_Letter[0]);
    int latt = at == std::string_view::npos ? 1 : static_cast<int>(at) + 1;
    out << "LATT " << fmt_I(s * latt, 2) << '\n';
    int nred = std::min<int>(group.Reduced_Op_Count, static_cast<int>(group.Op_Texts.size()));
    for (int i = 1; i < nred; ++i)
        out << Tessera::fixed("SYMM " + TSML_Text_Tools::Upper_Case(group.Op_Texts[static_cast<std::size_t>(i)].str()), 55)
            << '\n';
    // Elements in order of first appearance and their contents in the cell.
    std::vector<std::string> elements;
    std::vector<float> units;
    std::vector<int> sfac;
    int n = TSML_Atoms::Atom_Count(atoms);
    float M = static_cast<float>(std::max(group.Multiplicity, 1));
    for (int i = 0; i < n; ++i) {
        const Atom_Type& a = atoms.Atoms[static_cast<std::size_t>(i)];
        std::string el = a.Chem_Symbol.trimmed();
        if (el.empty()) el = "C";
        auto it = std::find(elements.begin(), elements.end(), el);
        if (it == elements.end()) {
            elements.push_back(el);
            units.push_back(0.0f);
            it = elements.end() - 1;
        }
        std::size_t k = static_cast<std::size_t>(it - elements.begin());
        units[k] += a.Occ * M;
        sfac.push_back(static_cast<int>(k) + 1);
    }
    out << "SFAC ";
    for (auto& e : elements) out << ' ' << e;
    out << '\n' << "UNIT ";
    for (float u : units) out << ' ' << Tessera::trim(fmt_F(u, 10, 2));
    out << '\n';
    if (job == 0) out << "PATT \n";
    else if (job == 1) out << "TREF \n";
    else if (job == 2) {
        out << "L.S. 10\nFVAR 1.0\nWGHT 0.2\nFMAP 2\n";
        for (int i = 0; i < n; ++i) {
            const Atom_Type& a = atoms.Atoms[static_cast<std::size_t>(i)];
            out << Tessera::fixed(a.Label.trimmed(), 4) << fmt_I(sfac[static_cast<std::size_t>(i)], 3);
            for (std::size_t k = 0; k < 3; ++k) out << fmt_F(a.X[k], 11, 5);
            out << fmt_F(a.Occ + 10.0f, 11, 5) << '\n';
        }
    }
    out << "HKLF 4\nEND \n";
    detail::close_output(filename, out);
}

} // namespace TSML_Structure_Files
