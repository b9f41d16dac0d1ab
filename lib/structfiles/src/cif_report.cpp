// CIF structure-report writer. Occupancies are written without the site fraction and scaled to a full
// first site (the control-file convention); the equivalent U of anisotropic atoms is the metric one.
#include "structfiles/cif_report.hpp"

#include <cmath>
#include <fstream>

#include "cell/displacement_parameters.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/number_scanning.hpp"
#include "structfile_text.hpp"

namespace TSML_Structure_Files {

extern const char* const Cif_Charset_Lines[4];

namespace {

constexpr double Eight_Pi2 = 78.95683520871486;

std::string vs(float v, float s) {
    if (std::fabs(s) < 1.0e-7f && std::isfinite(v)) return detail::exact_value_text(v);
    std::string t(30, ' ');
    TSML_Text_Tools::Value_Sigma_Text(v, s, t);
    return Tessera::trim(t);
}

void append(std::string& row, const std::string& text) {
    row = Tessera::trim(row) + " " + Tessera::trim(text);
}

// The stored 4-character symbol; "?" when blank, so that every row keeps its column count.
std::string symbol_of(const Atom_Type& a) { return a.Sfac_Symbol.blank() ? std::string("?   ") : a.Sfac_Symbol.str(); }

std::string separator() { return "#" + std::string(77, '='); }

// Six U values and uncertainties of an anisotropic atom; false for a displacement type it cannot convert.
bool u_values(const Atom_Type& a, const Cell_Type& cell, TSML_Atoms::Tensor6& u, TSML_Atoms::Tensor6& s) {
    if (a.U_Type == "beta") {
        u = TSML_Crystal_Metrics::Beta_to_Uij(a.U, cell);
        s = TSML_Crystal_Metrics::Beta_to_Uij(a.U_Sigma, cell);
    } else if (a.U_Type == "u_ij") {
        u = a.U;
        s = a.U_Sigma;
    } else if (a.U_Type == "b_ij") {
        for (std::size_t k = 0; k < 6; ++k) {
            u[k] = static_cast<float>(a.U[k] / Eight_Pi2);
            s[k] = static_cast<float>(a.U_Sigma[k] / Eight_Pi2);
        }
    } else {
        return false;
    }
    return true;
}

} // namespace

void Write_Cif_Template(std::string_view filename, int form, std::string_view block_code, const Cell_Type& cell,
                        const SpaceGroup_Type& group, const Atom_List_Type& atoms) {
    std::string name = Tessera::trim(filename);
    std::ofstream out{name};
    if (!out) {
        Set_Structfile_Error(" => The file " + name + " cannot be opened for writing");
        Err_Structfile_Place.File = name;
        return;
    }
    if (form >= 2) {
        out << std::string(66, '#') << '\n'
            << "###    CIF file from Tessera, contains only structural data    ###\n"
            << std::string(66, '#') << '\n';
    } else {
        // Report forms open with a global block so that no item stands before a data_ line.
        out << " \n" << separator() << "\ndata_global\n" << separator() << "\n \n";
    }
    std::string code = Tessera::trim(block_code);
    out << " \n" << (code.empty() ? std::string("data_?") : "data_" + code) << "\n \n";
    out << " \n" << separator() << "\n \n";
    if (form == 0 || form == 2) out << "# 6. CRYSTAL DATA\n \n";
    else if (form == 1) out << "# 6. POWDER SPECIMEN AND CRYSTAL DATA\n \n";
    if (form == 1) out << " \n";

    out << Tessera::fixed("_symmetry_cell_setting", 37) << "?\n";
    out << "_symmetry_space_group_name_H-M       '" << group.HM_Symbol.trimmed() << "'\n";
    out << "_symmetry_space_group_name_Hall      '" << group.Hall_Symbol.trimmed() << "'\n";
    out << " \nloop_\n    _symmetry_equiv_pos_as_xyz   #<--must include 'x,y,z'\n";
    int nops = std::min<int>(group.Multiplicity, static_cast<int>(group.Op_Texts.size()));
    for (int i = 0; i < nops; ++i) out << "'" << group.Op_Texts[static_cast<std::size_t>(i)].trimmed() << "'\n";
    out << " \n";
    static constexpr const char* cell_items[6] = {"_cell_length_a",    "_cell_length_b",   "_cell_length_c",
                                                  "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
    for (std::size_t k = 0; k < 6; ++k) {
        float v = k < 3 ? cell.Lengths[k] : cell.Angles[k - 3];
        float s = k < 3 ? cell.Lengths_Sigma[k] : cell.Angles_Sigma[k - 3];
        out << Tessera::fixed(cell_items[k], 37) << vs(v, s) << '\n';
    }
    out << Tessera::fixed("_cell_volume", 31) << Tessera::fmt_F(cell.Volume, 14, 4) << '\n';

    out << " \n" << separator() << "\n \n# 9. ATOMIC COORDINATES AND DISPLACEMENT PARAMETERS\n \n";
    out << "loop_\n    _atom_site_label\n    _atom_site_fract_x\n    _atom_site_fract_y\n    _atom_site_fract_z\n"
           "    _atom_site_U_iso_or_equiv\n    _atom_site_occupancy\n"
           "    _atom_site_adp_type              # Not in version 2.0.1\n    _atom_site_type_symbol\n";
    int n = TSML_Atoms::Atom_Count(atoms);
    // Occupancies without the site fraction, scaled to a full first site; a zero or non-finite reference
    // or a zero multiplicity leaves the values undivided.
    float M = static_cast<float>(group.Multiplicity);
    std::vector<float> o(static_cast<std::size_t>(n)), u(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Atom_Type& a = atoms.Atoms[static_cast<std::size_t>(i)];
        float f = (a.Mult > 0 && M > 0) ? static_cast<float>(a.Mult) / M : 1.0f;
        o[static_cast<std::size_t>(i)] = a.Occ / f;
        u[static_cast<std::size_t>(i)] = a.Occ_Sigma / f;
    }
    if (n > 0) {
        float r = o[0];
        if (n > 1) {
            const auto& x1 = atoms.Atoms[0].X;
            const auto& x2 = atoms.Atoms[1].X;
            if (std::fabs(x1[0] - x2[0]) + std::fabs(x1[1] - x2[1]) + std::fabs(x1[2] - x2[2]) < 0.001f) r = o[0] + o[1];
        }
        if (r != 0.0f && std::isfinite(r))
            for (int i = 0; i < n; ++i) {
                o[static_cast<std::size_t>(i)] /= r;
                u[static_cast<std::size_t>(i)] /= r;
            }
    }
    bool any_aniso = false;
    for (int i = 0; i < n; ++i) {
        const Atom_Type& a = atoms.Atoms[static_cast<std::size_t>(i)];
        std::string row = " " + a.Label.str();
        for (std::size_t k = 0; k < 3; ++k) append(row, vs(a.X[k], a.X_Sigma[k]));
        std::string type;
        TSML_Atoms::Tensor6 uv{}, us{};
        if (a.Th_Type == "aniso" && u_values(a, cell, uv, us)) {
            float ueq = TSML_Crystal_Metrics::U_Equivalent(cell, uv);
            append(row, vs(ueq, (us[0] + us[1] + us[2]) / 3.0f));
            type = "Uani";
            any_aniso = true;
        } else if (a.Th_Type == "isotr") {
            append(row, vs(static_cast<float>(a.Biso / Eight_Pi2), static_cast<float>(a.Biso_Sigma / Eight_Pi2)));
            type = "Uiso";
        } else {
            append(row, "?");
            type = "?";
        }
        append(row, vs(o[static_cast<std::size_t>(i)], u[static_cast<std::size_t>(i)]));
        out << Tessera::trim(row) << ' ' << type << ' ' << symbol_of(a) << '\n';
    }
    if (any_aniso) {
        out << " \nloop_\n    _atom_site_aniso_label\n    _atom_site_aniso_U_11\n    _atom_site_aniso_U_22\n"
               "    _atom_site_aniso_U_33\n    _atom_site_aniso_U_12\n    _atom_site_aniso_U_13\n"
               "    _atom_site_aniso_U_23\n    _atom_site_aniso_type_symbol\n";
        for (int i = 0; i < n; ++i) {
            const Atom_Type& a = atoms.Atoms[static_cast<std::size_t>(i)];
            TSML_Atoms::Tensor6 uv{}, us{};
            if (a.Th_Type != "aniso" || !u_values(a, cell, uv, us)) continue;
            std::string row = " " + a.Label.str();
            for (std::size_t k = 0; k < 6; ++k) append(row, vs(uv[k], us[k]));
            out << Tessera::trim(row) << "  " << symbol_of(a) << '\n';
        }
    }
    if (form <= 1) {
        out << " \n" << separator() << "\n \n";
        for (const char* l : Cif_Charset_Lines) out << l << '\n';
    }
}

} // namespace TSML_Structure_Files
