// The magnetic CIF of a phase described by a magnetic space group: global block, the group (BNS and
// parent), the cell with its uncertainties, the magnetic operators and centrings with their
// time-reversal signs, the atom sites, the anisotropic displacements and the moments along the
// crystal axes as the moment listing stored them. The engine's own layout, not the library's.
#include <cmath>
#include <cstdlib>
#include <string>

#include "cell/displacement_parameters.hpp"
#include "math/number_scanning.hpp"
#include "math/value_sigma.hpp"
#include "math/text_basics.hpp"
#include "math/tolerance.hpp"
#include "refine/output/result_writers.hpp"
#include "refine/output/magnetic_cif_file.hpp"
#include "refine/output/result_file_support.hpp"
#include "refine/output/result_file_text.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

std::string vs(float v, float s) { return TSML_Text_Tools::Value_Sigma(v, s); }

// The type symbol of an atom: two characters, a digit in the second place blanked, upper then lower.
std::string type_symbol(const Engine_State& st, int ph, int u) {
    // For magnetic atoms in these phases the first character is dropped and the next two are kept:
    // MMN3 gives MN and finally Mn, while a symbol such as MO2 gives O2, then O and a blank. Other
    // atoms keep their symbol with only the case of the first two characters changed, so FE3+
    // becomes Fe3+.
    const int jbt = st.Ph.Jbt(ph);
    const int nt = st.At.N_t(u);
    std::string t(st.At.Atom_Typ(u).view());
    // The fixed length of six makes the substr and the two index accesses below valid for short
    // and empty symbols. The result keeps its trailing blanks, so a caller that needs none has to
    // trim it.
    t.resize(6, ' ');
    if ((std::abs(jbt) == 10 || st.Ph.SHUB_INPUT(ph) != 0) && (nt == 1 || nt == 3)) {
        std::string s = t.substr(1, 2);
        if (s[1] >= '0' && s[1] <= '9') s[1] = ' ';
        t = s + "    ";
    }
    t[0] = TSML_Text_Tools::Upper_Case(t.substr(0, 1))[0];
    t[1] = TSML_Text_Tools::Lower_Case(t.substr(1, 1))[0];
    return t;
}

} // namespace

// Returns the whole file as one string and changes nothing in the state. The moments of phases
// with Jbt other than 10 are taken from st.Rec, so the moment listing has to have filled those
// tables beforehand; the other values are read from the phase and atom data directly.
std::string Magnetic_Cif_Text(const Engine_State& st, int ph) {
    // The cell is listed for pattern 1, whichever pattern the caller is working on.
    const int p = 1;
    const auto& G = st.Ph.Msg_Phase(ph);
    std::string o;
    // Cuts a record at 132 characters and adds the newline, so callers pass text without one. An
    // atom row longer than that would lose its last columns.
    const auto line = [&](std::string_view s) {
        o.append(s.substr(0, 132));
        o += '\n';
    };
    const std::string hashes(78, '#'), rule = "#" + std::string(77, '=');
    line(hashes);
    line("###      Corvalin-generated mCIF output file  (version: March 2017)        ###");
    line(hashes);
    line(" ");
    line("# Please notify any error or suggestion to: ");
    line("#           Tessera developers (tessera@localhost)");
    line("# Improvements will be progressively added as needed.");
    line(" ");
    line(rule);
    line(" data_global");
    line(rule);
    line(" ");
    line("data_" + Cif_Block_Name(st));
    for (const char* s : {"_citation_journal_abbrev ?", "_citation_journal_volume ?", "_citation_page_first     ?",
                          "_citation_page_last      ?", "_citation_article_id     ?", "_citation_year           ?",
                          "loop_", "_citation_author_name", "?", "", "_atomic_positions_source_database_code_ICSD  ?",
                          "_atomic_positions_source_other    .  ", "", "_Neel_temperature  ?",
                          "_magn_diffrn_temperature  ?", "_exptl_crystal_magnetic_properties_details", ";", ";",
                          "_active_magnetic_irreps_details", ";", ";", " "})
        line(s);

    line("_magnetic_space_group_standard_setting  'no'");
    line("_parent_space_group_name_H-M  \"" + TSML_Text_Tools::Remove_Blanks(G.parent_symbol.view()) + "\"");
    line("_parent_space_group.IT_number  " + Tessera::format("(i3)", {G.parent_number}));
    line("");
    line("_space_group.magn_number_BNS " + Rtrim_Text(G.bns_number.view()));
    line("_space_group.magn_name_BNS   " + TSML_Text_Tools::Remove_Blanks(G.bns_symbol.view()));
    line("_magnetic_space_group.transform_from_parent_Pp_abc  '" + Rtrim_Text(G.transform_from_parent.view()) + "'");
    line("_magnetic_space_group.transform_to_standard_Pp_abc  '" + Rtrim_Text(G.transform_to_standard.view()) + "'");
    line("_space_group.magn_number_OG  ?");
    line("_space_group.magn_name_OG    ?");
    line("");
    line("");

    // Cell: refined values with their uncertainties; trigonal and hexagonal b = a and plain angles.
    std::string t[6];
    const auto cell = Listed_Cell_Items(st, ph, p, true);
    // Fills the six texts in the order of the labels below, lengths before angles; the two arrays
    // must stay in step.
    for (int i = 0; i < 6; ++i) t[i] = vs(cell[std::size_t(i)].first, cell[std::size_t(i)].second);
    const char* labels[6] = {"_cell_length_a    ", "_cell_length_b    ", "_cell_length_c    ",
                             "_cell_angle_alpha ", "_cell_angle_beta  ", "_cell_angle_gamma "};
    for (int i = 0; i < 6; ++i) line(std::string(labels[i]) + t[i]);
    line("");
    line("");

    // Operators and centrings.
    line("loop_");
    line("    _space_group_symop_magn_operation.id");
    line("    _space_group_symop_magn_operation.xyz");
    // The multiplicity is capped by the number of stored operator texts, so the indexing of
    // op_texts below stays in bounds.
    const int mult = std::min<int>(G.multiplicity, int(G.op_texts.size()));
    // The first N entries are taken as the operators without centring, doubled when centred is 2.
    // With 4 reduced operators and centred = 2, N is 8, and a multiplicity of 16 leaves entries 9
    // to 16 for the centring search.
    const int N = std::min(G.num_reduced_ops * (G.centred == 2 ? 2 : 1), mult);
    // The sign of the stored phase carries time reversal: negative gives -1, zero or positive +1.
    // An operator beyond the end of mag_ops also counts as +1. k is counted from 1, as in the
    // printed ids.
    const auto tr = [&](int k) { return k <= int(G.mag_ops.size()) && G.mag_ops[std::size_t(k - 1)].phase < 0.0f ? "-1" : "+1"; };
    for (int k = 1; k <= N; ++k)
        line(Tessera::format("(i4)", {k}) + "  " + Rtrim_Text(G.op_texts[std::size_t(k - 1)].view()) + "," + tr(k));
    if (G.num_centring > 1 || G.num_anticentring > 0) {
        line("");
        line("loop_");
        line("    _space_group_symop_magn_centering.id");
        line("    _space_group_symop_magn_centering.xyz");
        // The first operator opens the centring loop as the identity, with its sign fixed at +1.
        // The search below starts after N and would not find it.
        if (mult >= 1) line("   1  " + Rtrim_Text(G.op_texts[0].view()) + ",+1");
        int n = 1;
        const TSML_Symmetry::Rot3 I{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        // An entry past N whose rotation is the identity is a pure translation. Its sign then
        // tells an ordinary centring (+1) from one combined with time reversal (-1). The ids come
        // from n, so they run on without gaps although k skips entries.
        for (int k = N + 1; k <= mult; ++k)
            if (G.ops[std::size_t(k - 1)].Rotation == I)
                line(Tessera::format("(i4)", {++n}) + "  " + Rtrim_Text(G.op_texts[std::size_t(k - 1)].view()) + "," + tr(k));
    }

    // Atom sites.
    const int off = Atom_Offset(st.Ph, ph);
    const int nat = st.Ph.Nat(ph);
    for (const char* s : {"", "loop_", "    _atom_site_label", "    _atom_site_type_symbol", "    _atom_site_fract_x",
                          "    _atom_site_fract_y", "    _atom_site_fract_z", "    _atom_site_U_iso_or_equiv",
                          "    _atom_site_occupancy", "    _atom_site_adp_type"})
        line(s);
    const auto& A = st.At;
    // Gives the six U components in the order 11, 22, 33, 12, 13, 23, the order of the aniso
    // labels. The conversion multiplies each beta by its own factor from the reciprocal cell, so
    // the uncertainties can pass through it in the same way as the values.
    const auto U_of = [&](int u, bool sigma) {
        TSML_Crystal_Metrics::Tensor6 b{};
        for (int m = 0; m < 6; ++m)
            b[std::size_t(m)] = sigma ? Atom_Parameter_Sigma(st, u, Atom::Beta_First + m) : A.Atom_Par(u, Atom::Beta_First + m);
        return TSML_Crystal_Metrics::Beta_to_Uij(b, st.Ph.Phase_Metrics(ph));
    };
    // This is 8 pi squared, from B = 8 pi^2 U. A Biso of 0.5 is written as U = 0.00633, and its
    // uncertainty is divided by the same number.
    constexpr double Eight_Pi2 = 78.95683520871486;
    for (int j = 1; j <= nat; ++j) {
        const int u = off + j;
        const std::string sym = type_symbol(st, ph, u);
        std::string row = " " + Rtrim_Text(A.Atom_Label(u).view()) + " " + Rtrim_Text(sym);
        // Every value is the atom's own and every su the parameter's through the codeword's multiplier.
        for (int c = 1; c <= 3; ++c) row += " " + vs(A.Atom_Par(u, c), Atom_Parameter_Sigma(st, u, c));
        const int nt = A.N_t(u);
        std::string type = ".";
        if (nt == 0 || nt == 1 || nt == 4) {
            type = "Uiso";
            row += " " + vs(float(A.Atom_Par(u, Atom::Biso) / Eight_Pi2), float(Atom_Parameter_Sigma(st, u, Atom::Biso) / Eight_Pi2));
        } else if (nt == 2 || nt == 3 || nt == 5) {
            type = "Uani";
            const auto& cell = st.Ph.Phase_Metrics(ph);
            // The column holds the equivalent isotropic value of the tensor. Its uncertainty comes
            // from a separate routine, because it combines several components and is not a plain
            // rescaling of one of them.
            row += " " + vs(TSML_Crystal_Metrics::U_Equivalent(cell, U_of(u, false)), U_Equivalent_Sigma(st, u, cell));
        }
        // r is the site multiplicity over the general one, divided as floats so that 4 / 8 gives
        // 0.5 and not 0. A stored Occ of 0.5 then becomes 1.0, and an uncertainty of 0.002 becomes
        // 0.004.
        const float r = float(A.Site_Mult(u)) / float(G.multiplicity);
        // the site's true occupancy, Occ / (m / M)
        const bool has_r = r != 0.0f && std::isfinite(r);
        const float occ = has_r ? A.Atom_Par(u, Atom::Occ) / r : A.Atom_Par(u, Atom::Occ);
        const float socc = Atom_Parameter_Sigma(st, u, Atom::Occ) / (has_r ? r : 1.0f);
        row += " " + Occupancy_Text(occ, socc, has_r ? r : 1.0f) + " " + type;
        line(row);
    }

    if (st.Ph.Atom_Mode(ph) != 0) {
        for (const char* s : {" ", "loop_", "    _atom_site_aniso_label ", "    _atom_site_aniso_U_11  ",
                              "    _atom_site_aniso_U_22  ", "    _atom_site_aniso_U_33  ", "    _atom_site_aniso_U_12  ",
                              "    _atom_site_aniso_U_13  ", "    _atom_site_aniso_U_23  ", "    _atom_site_aniso_type_symbol"})
            line(s);
        for (int j = 1; j <= nat; ++j) {
            const int u = off + j;
            // Atoms of other kinds have no row here, so the loop can be shorter than the atom-site
            // loop; the label ties the two together.
            if (A.N_t(u) != 2 && A.N_t(u) != 3) continue;
            const auto U = U_of(u, false), sU = U_of(u, true);
            std::string row = " " + Rtrim_Text(A.Atom_Label(u).view());
            for (int m = 0; m < 6; ++m) row += " " + vs(U[std::size_t(m)], sU[std::size_t(m)]);
            line(row + "  " + type_symbol(st, ph, u));
        }
    }

    for (const char* s : {" ", "", "loop_", "    _atom_site_moment.label", "    _atom_site_moment.crystalaxis_x",
                          "    _atom_site_moment.crystalaxis_y", "    _atom_site_moment.crystalaxis_z"})
        line(s);
    const auto& MC = st.Rec.Mag_Moment_Cryst;
    const auto& MS = st.Rec.Mag_Moment_Sigma;
    // m counts the magnetic atoms of this phase and is the second index of the moment tables.
    // Atoms with N_t 0, 1, 0, 3 give m = 1 for the second and m = 2 for the fourth. The filter
    // below must select the same atoms in the same order as the code that filled the tables.
    int m = 0;
    for (int j = 1; j <= nat; ++j) {
        const int u = off + j;
        if (A.N_t(u) != 1 && A.N_t(u) != 3) continue;
        ++m;
        std::string row = " " + Rtrim_Text(A.Atom_Label(u).view());
        for (int c = 1; c <= 3; ++c) {
            // With Jbt 10 the three components are refined parameters themselves, so value and
            // uncertainty come from the atom; otherwise they are the derived ones of the listing.
            if (st.Ph.Jbt(ph) == 10) {
                row += " " + vs(A.Atom_Par(u, Moment::Rx + c - 1), Atom_Parameter_Sigma(st, u, Moment::Rx + c - 1));
            } else if (m <= MC.extent(2) && ph <= MC.extent(3)) {
                const float s = MS(c, m, ph);
                // An uncertainty of 0.0001 or less is passed on as 0, so numerical residue is not
                // shown as a real one.
                row += " " + vs(MC(c, m, ph), s > 0.0001f ? s : 0.0f);
            }
        }
        line(row);
    }
    line("");
    return o;
}

void Write_Magnetic_CIF(Engine_State& st, int ph, const std::string& file) {
    Write_Text_File(st, file, Magnetic_Cif_Text(st, ph));
}

} // namespace refine
