// The structure report CIF: a filled-in submission template with one global block and one block per
// phase (atom types, symmetry, cell, experiment, agreement factors, atom sites, displacement
// parameters; geometry left as "?"). Block names are unique, loops without rows are left out and a
// block without a phase reads no table, so every file parses.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "atoms/restraints_cif.hpp"
#include "cell/displacement_parameters.hpp"
#include "math/output_file.hpp"
#include "math/text_basics.hpp"
#include "math/units.hpp"
#include "refine/output/result_writers.hpp"
#include "refine/output/other_program_files.hpp"
#include "math/value_sigma.hpp"
#include "refine/codes/item_covariance.hpp"
#include "refine/cycle/peak_position.hpp"
#include "refine/output/result_file_text.hpp"
#include "refine/output/result_file_support.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"
#include "structfiles/cif_report_texts.hpp"

namespace refine {
namespace {

// Builds the text of a structure report CIF in memory and writes it to a unit in one go.
// Structure_Cif_Text makes one Block per phase and calls its section methods in the template's
// order; they append to a shared Text_Buffer and read the engine state. The blocks share the list
// of species already written, so a later phase does not repeat them. Refined values are printed
// with their su through Append_Value_Sigma, and items left to the user get a question mark.
// Write_Structure_CIF opens, writes and closes the unit, and reports a failed open, write or
// close.
constexpr double Eight_Pi2 = 78.95683520871486;
const std::string Rule = "#" + std::string(77, '=');

// In CIF a lone ? marks an unknown value, so the item stays valid until the user fills it in.
void empty_item(Text_Buffer& o, std::string_view name) { o.pad(name, 37).line("?"); }
void short_empty(Text_Buffer& o, std::string_view name) { o.pad(name, 34).line("?"); }
// A CIF text field opens and closes with a semicolon in the first column, so neither of these
// lines may be indented.
void text_item(Text_Buffer& o, std::string_view name) { o.line(name).line("; ?").line(";"); }
void empties(Text_Buffer& o, std::initializer_list<std::string_view> names) {
    for (auto n : names) empty_item(o, n);
}
void short_empties(Text_Buffer& o, std::initializer_list<std::string_view> names) {
    for (auto n : names) short_empty(o, n);
}
void lines(Text_Buffer& o, std::initializer_list<std::string_view> ls) {
    for (auto l : ls) o.line(l);
}
void heading(Text_Buffer& o, std::string_view title) { o.line(" ").line(Rule).line(" ").line(title).line(" "); }

// Holds what the section methods need for one phase. It keeps references to the engine state and
// to the species list, both of which must outlive it. Structure_Cif_Text fills it by position, so
// a change in the order of the members must be made there too.
struct Block {
    Engine_State& st;
    // The methods test k >= 1 before they read phase tables. With k = 0 nat is 0 as well, so the
    // atom loops do not run.
    int k = 0;    // phase (0: a block without a phase)
    int n = 1;    // pattern
    int first = 0; // atoms first+1 .. first+nat
    int nat = 0;
    // At most one of the two is true. Both are false for a run with ICRYG other than 0 whose
    // pattern is not flagged as integrated; the parts special to either kind are then left out.
    bool powder = false, integrated = false;
    std::vector<char>& listed; // species already in an atom-type loop of this file

    void vs(Text_Buffer& o, float v, float s) { TSML_Text_Tools::Append_Value_Sigma(o.text, v, s); }

    void chemical(Text_Buffer& o);
    void crystal(Text_Buffer& o);
    void experimental(Text_Buffer& o);
    void refinement(Text_Buffer& o);
    void atom_sites(Text_Buffer& o);
    void geometry(Text_Buffer& o);
};

// Element case of a type symbol: "PB" and "pb" are both "Pb" (the charge and what follows are kept).
void Element_Case(std::string& s) {
    if (s.empty()) return;
    s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    if (s.size() > 1) s[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[1])));
}

// Writes the empty name and formula items, then the scattering data of the phase's species. The
// rows are collected in a buffer of their own and the header is written afterwards if there is a
// row, as a CIF loop without values is not valid.
void Block::chemical(Text_Buffer& o) {
    heading(o, "# 5. CHEMICAL DATA");
    text_item(o, "_chemical_name_systematic");
    short_empties(o, {"_chemical_name_common", "_chemical_formula_moiety", "_chemical_formula_structural",
                      "_chemical_formula_analytical", "_chemical_formula_iupac", "_chemical_formula_sum",
                      "_chemical_formula_weight", "_chemical_melting_point"});
    lines(o, {"_chemical_compound_source         ?       # for minerals and ",
              "                                          # natural products",
              " "});

    // Rows first: the loop is written only when a species of this phase is new to the file.
    const int jtyp = k >= 1 ? st.PP.Jtyp(k, n) : 0;
    // Types 0, 2 and 4 get form-factor columns; experimental() describes 0 and 2 as X-rays and 4
    // as electrons. Other types get a scattering length.
    const bool xray = jtyp == 0 || jtyp == 2 || jtyp == 4;
    Text_Buffer rows;
    const auto& P = st.Pat;
    for (int j = first + 1; j <= first + nat; ++j) {
        const int m = st.PP.Atom_Scat(j, 1, n);
        // A species number of 0 or less, or beyond either table, is passed over, as is a species
        // that an earlier atom or phase has listed. The bounds are tested before listed[m - 1] is
        // read.
        if (m <= 0 || m > P.Scat_Name.extent(1) || m > static_cast<int>(listed.size()) || listed[m - 1]) continue;
        listed[m - 1] = 1;
        // The scattering set-up stores species in lower case; the loop names them as the sites do.
        std::string name(P.Scat_Name(m, n).view());
        // A blank name would leave the row one value short and shift the columns that follow.
        if (Trim_Right(name).empty()) name = "?   ";
        else Element_Case(name);
        // Appends a number in ten columns and makes sure that a blank separates it from what
        // stands before. A value such as -100.00000 fills the ten columns; without the inserted
        // blank it would run into its neighbour and be read as one word with it.
        auto field = [&](double v) {
            const std::size_t at = rows.text.size();
            rows.F(v, 10, 5);
            if (rows.text[at] != ' ' && at > 0 && rows.text[at - 1] != ' ') rows.text.insert(at, 1, ' ');
        };
        rows.put(name);
        if (xray) {
            const int nc = P.Scat_Coef.extent(1);
            // Coefficients beyond the table's first dimension are written as 0, so that the row
            // keeps its full number of values.
            auto coef = [&](int i) { return i <= nc ? P.Scat_Coef(i, m, n) : 0.0f; };
            // A form-factor row spans two text lines: the symbol and coefficients 1 to 6, then 7
            // to 9, the two dispersion values and the source. That makes 1 + 6 + 3 + 2 + 1 = 13
            // values for the 13 names of the header, and the two must change together.
            for (int i = 1; i <= 6; ++i) field(coef(i));
            rows.end().blanks(4);
            for (int i = 7; i <= 9; ++i) field(coef(i));
            field(P.Scat_Val1(m, n));
            field(P.Scat_Val2(m, n));
            // The underscores keep the source one CIF value; blanks would split it into several.
            rows.end().line(" International_Tables_for_Crystallography_Vol.C(1991)_Tables_6.1.1.4_and_6.1.1.5");
        } else {
            // Symbol, length and source are three values and match the three names of the shorter
            // header.
            field(P.Scat_Val1(m, n));
            rows.line(" V.F.Sears_Neutron_News_Vol.3_No.3_p.26_(1992)");
        }
    }
    if (!rows.text.empty()) {
        o.line("loop_").line("    _atom_type_symbol               ");
        if (xray)
            lines(o, {"    _atom_type_scat_Cromer_Mann_a1 ", "    _atom_type_scat_Cromer_Mann_b1 ",
                      "    _atom_type_scat_Cromer_Mann_a2 ", "    _atom_type_scat_Cromer_Mann_b2 ",
                      "    _atom_type_scat_Cromer_Mann_a3 ", "    _atom_type_scat_Cromer_Mann_b3 ",
                      "    _atom_type_scat_Cromer_Mann_a4 ", "    _atom_type_scat_Cromer_Mann_b4 ",
                      "    _atom_type_scat_Cromer_Mann_c ", "    _atom_type_scat_dispersion_real ",
                      "    _atom_type_scat_dispersion_imag ", "    _atom_type_scat_source          "});
        else
            lines(o, {"    _atom_type_scat_length_neutron      ", "    _atom_type_scat_source          "});
        o.put(rows.text);
    }
}

// Writes the space group, the symmetry operators and the cell. Without a phase the same items
// appear with question marks, so the block keeps its shape and no phase table is read.
void Block::crystal(Text_Buffer& o) {
    o.line(" ").line(Rule).line(" ");
    if (integrated)
        o.line("# 6. CRYSTAL DATA");
    else if (powder)
        o.line("# 6. POWDER SPECIMEN AND CRYSTAL DATA");
    o.line(" ");

    const TSML_Symmetry::SpaceGroup_Type* g = k >= 1 ? &st.Ph.Phase_SpaceGroup(k) : nullptr;
    o.put("_symmetry_cell_setting                ").line(g ? Trim_Right(g->Crystal_System.view()) : "?");
    // Symbols such as P 21/c contain blanks, so they are quoted to stay one value.
    o.put("_symmetry_space_group_name_H-M       '").put(g ? Trim_Right(g->HM_Symbol.view()) : "?").line("'");
    o.put("_symmetry_space_group_name_Hall      '").put(g ? Trim_Right(g->Hall_Symbol.view()) : "?").line("'");
    o.line(" ").line("loop_").line("    _symmetry_equiv_pos_as_xyz   #<--must include 'x,y,z'");
    if (g) {
        // The smaller of the multiplicity and the number of stored texts bounds the loop, so no
        // text past the end is read. With no operator to write, a ? row keeps the loop from being
        // empty.
        const int nops = std::min<int>(g->Multiplicity, static_cast<int>(g->Op_Texts.size()));
        for (int i = 0; i < nops; ++i) o.put('\'').put(Trim_Right(g->Op_Texts[static_cast<std::size_t>(i)].view())).line("'");
        if (nops == 0) o.line(" ?");
    } else {
        o.line(" ?");
    }

    o.line(" ");
    static constexpr std::string_view names[6] = {"_cell_length_a", "_cell_length_b", "_cell_length_c",
                                                  "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
    if (k >= 1) {
        // Where Job(n) lies outside -1 to 1 the cell is passed as not refined, and its items come
        // back as stored with an su of 0.
        const auto cell = Listed_Cell_Items(st, k, n, std::abs(st.Pat.Job(n)) <= 1);
        std::string texts[6];
        for (int i = 0; i < 6; ++i) {
            Text_Buffer t;
            TSML_Text_Tools::Append_Value_Sigma(t.text, cell[std::size_t(i)].first, cell[std::size_t(i)].second);
            texts[i] = std::move(t.text);
        }
        for (int i = 0; i < 6; ++i) o.pad(names[i], 37).line(texts[i]);
        o.pad("_cell_volume", 37);
        // The second entry of Cell_Volume is a variance, so its root is the su: 0.04 gives 0.2.
        // fabs keeps a slightly negative variance from turning into NaN.
        vs(o, st.PP.Cell_Volume(1, k, n), std::sqrt(std::fabs(st.PP.Cell_Volume(2, k, n))));
        o.end();
    } else {
        for (auto nm : names) empty_item(o, nm);
        empty_item(o, "_cell_volume");
    }
    empties(o, {"_cell_formula_units_Z", "_cell_measurement_temperature"});
    text_item(o, "_cell_special_details");
    if (integrated) {
        empties(o, {"_cell_measurement_reflns_used", "_cell_measurement_theta_min", "_cell_measurement_theta_max"});
        o.line(" ");
        empties(o, {"_exptl_crystal_description", "_exptl_crystal_colour", "_exptl_crystal_size_max",
                    "_exptl_crystal_size_mid", "_exptl_crystal_size_min", "_exptl_crystal_size_rad",
                    "_exptl_crystal_density_diffrn", "_exptl_crystal_density_meas",
                    "_exptl_crystal_density_method", "_exptl_crystal_F_000"});
    } else if (powder) {
        for (const char* l : TSML_Structure_Files::Cif_Specimen_Items) o.line(l);
    }
    lines(o, {" ", "# The next four fields are normally only needed for transmission experiments.", " "});
    empties(o, {"_exptl_absorpt_coefficient_mu", "_exptl_absorpt_correction_type", "_exptl_absorpt_process_details",
                "_exptl_absorpt_correction_T_min", "_exptl_absorpt_correction_T_max"});
}

// Writes the radiation source and the measurement items. The source text is picked from the
// phase's radiation type and the pattern's Ilo and Uni; the items for integrated intensities or
// for a powder scan follow.
void Block::experimental(Text_Buffer& o) {
    const auto& P = st.Pat;
    heading(o, "# 7. EXPERIMENTAL DATA");
    text_item(o, "_exptl_special_details");
    if (powder)
        for (const char* l : TSML_Structure_Files::Cif_Instrument_Items) o.line(l);
    o.line(" ");
    empty_item(o, "_diffrn_ambient_temperature");
    // Called for synchrotron radiation, electrons and constant-wavelength neutrons. The general
    // X-ray branch and the time-of-flight branch write no wavelength.
    auto wavelength = [&] { o.put("_diffrn_radiation_wavelength      ").F(P.Lambda1_2(1, n), 12, 5).end(); };
    // Without a phase the type is -1, which fits neither the X-ray nor the electron tests, so Uni
    // decides between the two neutron texts.
    const int jtyp = k >= 1 ? st.PP.Jtyp(k, n) : -1;
    // Synchrotron data also have type 0 or 2, so this narrower test must come before the general
    // X-ray one.
    if ((jtyp == 0 || jtyp == 2) && P.Ilo(n) == 3) {
        lines(o, {"_diffrn_source          'Synchrotron' ",
                  "_diffrn_radiation_type   ?  # Put here the name of the beam-line and site "});
        wavelength();
    } else if (jtyp == 0 || jtyp == 2) {
        lines(o, {"_diffrn_source              ? # Put here: 'rotating-anode X-ray tube' or similar ",
                  "_diffrn_radiation_type     'X-ray' ",
                  "_diffrn_source_target       ? # Put here the chemical symbol of the anode"});
    } else if (jtyp == 4) {
        lines(o, {"_diffrn_source                   'Electron Microscope' ",
                  "_diffrn_radiation_type           'Electrons' "});
        wavelength();
        o.line("_diffrn_source_type  ?  # Put here the type of electron microscope and site");
    } else if (P.Uni(n) == 1) {
        lines(o, {"_diffrn_source           'spallation source'",
                  "_diffrn_source_target     ?  # Put here the type of target ",
                  "_diffrn_radiation_type   'TOF Neutron Diffraction' ",
                  "_diffrn_source_type       ?  # Put here the diffractometer and site "});
    } else {
        lines(o, {"_diffrn_source           'nuclear reactor' ",
                  "_diffrn_radiation_type   'Constant Wavelength Neutron Diffraction' "});
        wavelength();
        o.line("_diffrn_source_type      ?  # Put here the diffractometer and site");
    }
    o.line(" ");
    empties(o, {"_diffrn_radiation_monochromator", "_diffrn_measurement_device_type", "_diffrn_measurement_method"});
    o.line("_diffrn_detector_area_resol_mean     ? ");
    empty_item(o, "_diffrn_detector");
    o.line("_diffrn_detector_type                ? # make or model of detector");
    if (powder)
        lines(o, {"_pd_meas_scan_method      ?   # options are 'step', 'cont',",
                  "                              # 'tof', 'fixed' or",
                  "                              # 'disp' (= dispersive)",
                  "_pd_meas_special_details", ";  ?", ";"});
    if (integrated) {
        o.line(" ");
        empties(o, {"_diffrn_reflns_number", "_diffrn_reflns_av_R_equivalents", "_diffrn_reflns_av_sigmaI/netI",
                    "_diffrn_reflns_theta_min", "_diffrn_reflns_theta_max", "_diffrn_reflns_theta_full",
                    "_diffrn_measured_fraction_theta_max", "_diffrn_measured_fraction_theta_full",
                    "_diffrn_reflns_limit_h_min", "_diffrn_reflns_limit_h_max", "_diffrn_reflns_limit_k_min",
                    "_diffrn_reflns_limit_k_max", "_diffrn_reflns_limit_l_min", "_diffrn_reflns_limit_l_max",
                    "_diffrn_reflns_reduction_process"});
        o.line(" ");
        empties(o, {"_diffrn_standards_number", "_diffrn_standards_interval_count", "_diffrn_standards_interval_time",
                    "_diffrn_standards_decay_%"});
        // Three names and three question marks: the loop has one complete row for the user to
        // replace.
        lines(o, {"loop_", "    _diffrn_standard_refln_index_h", "    _diffrn_standard_refln_index_k",
                  "    _diffrn_standard_refln_index_l", "?   ?   ?"});
    } else if (powder) {
        lines(o, {" ", "#  The following four items give details of the measured (not processed)",
                  "#  powder pattern.  Angles are in degrees.", " "});
        // The left forms drop the padding, so the values start in the column where short_empty
        // puts its question marks. The range here is that of the pattern as stored; refinement()
        // writes the one with the zero point taken off.
        o.pad("_pd_meas_number_of_points", 34).I_left(P.NPTS(n), 6).end();
        o.pad("_pd_meas_2theta_range_min", 34).F_left(P.THMIN(n), 12, 5).end();
        o.pad("_pd_meas_2theta_range_max", 34).F_left(P.THMAX(n), 12, 5).end();
        o.pad("_pd_meas_2theta_range_inc", 34).F_left(P.STEP(n), 12, 6).end();
        if (P.Uni(n) == 1) {
            lines(o, {" ", "# The following three items are used for time-of-flight measurements only.", " "});
            // Flight paths to and from the sample; CIF data names are case-blind.
            short_empties(o, {"_pd_instr_dist_src/SPEC", "_pd_instr_dist_SPEC/detc"});
            o.pad("_pd_meas_2theta_fixed", 34).F_left(P.Bank_2Theta(n), 10, 4).end();
        }
    }
}

// Writes agreement factors and refinement counts. For integrated intensities the items are left
// for the user; for a powder pattern many of them are filled from the tables of the pattern and
// the phase.
void Block::refinement(Text_Buffer& o) {
    const auto& P = st.Pat;
    heading(o, "# 8. REFINEMENT DATA");
    text_item(o, "_refine_special_details");
    if (powder) {
        lines(o, {" ", "# Use the next field to give any special details about the fitting of the",
                  "# powder pattern.", " "});
        text_item(o, "_pd_proc_ls_special_details");
        lines(o, {" ", "# The next three items are given as text.", " "});
        short_empties(o, {"_pd_proc_ls_profile_function", "_pd_proc_ls_background_function"});
        text_item(o, "_pd_proc_ls_pref_orient_corr");
    }
    if (integrated) {
        o.line(" ");
        empties(o, {"_reflns_number_total", "_reflns_number_gt", "_reflns_threshold_expression"});
        o.line(" ");
        empties(o, {"_refine_ls_structure_factor_coef", "_refine_ls_matrix_type", "_refine_ls_R_I_factor",
                    "_refine_ls_R_Fsqd_factor", "_refine_ls_R_factor_all", "_refine_ls_R_factor_gt",
                    "_refine_ls_wR_factor_all", "_refine_ls_wR_factor_ref", "_refine_ls_goodness_of_fit_all",
                    "_refine_ls_goodness_of_fit_ref", "_refine_ls_restrained_S_all", "_refine_ls_restrained_S_obs",
                    "_refine_ls_number_reflns", "_refine_ls_number_parameters", "_refine_ls_number_restraints",
                    "_refine_ls_number_constraints", "_refine_ls_hydrogen_treatment", "_refine_ls_weighting_scheme",
                    "_refine_ls_weighting_details", "_refine_ls_shift/su_max", "_refine_ls_shift/su_mean",
                    "_refine_diff_density_max", "_refine_diff_density_min", "_refine_ls_extinction_method",
                    "_refine_ls_extinction_coef", "_refine_ls_abs_structure_details",
                    "_refine_ls_abs_structure_Flack", "_refine_ls_abs_structure_Rogers"});
    } else if (powder) {
        // The table of the expected factor corrected for background may be unallocated or shorter
        // than n; 0 is written then.
        const float cRexp = st.Rec.Rexp_Conv.allocated() && n <= st.Rec.Rexp_Conv.extent(1) ? st.Rec.Rexp_Conv(n, 1) : 0.0f;
        lines(o, {" ", "#  The following profile R-factors are NOT CORRECTED for background",
                  "#  The sum is extended to all non-excluded points.", "#  These are the current CIF standard", " "});
        o.put("_pd_proc_ls_prof_R_factor          ").F(P.Rp(n), 12, 4).end();
        o.put("_pd_proc_ls_prof_wR_factor         ").F(P.Rwp(n), 12, 4).end();
        o.put("_pd_proc_ls_prof_wR_expected       ").F(P.Rexp(n), 12, 4).end();
        lines(o, {" ", "#  The following profile R-factors are CORRECTED for background",
                  "#  The sum is extended to all non-excluded points.",
                  "#  These items are not in the current CIF standard, but are defined above", " "});
        // The names of the corrected factors and of the two chi-square items are defined again in
        // the extra-item loop of global_items(), so a name changed here must be changed there too.
        o.put("_pd_proc_ls_prof_cR_factor          ").F(P.cRp(n), 12, 4).end();
        o.put("_pd_proc_ls_prof_cwR_factor         ").F(P.cRwp(n), 12, 4).end();
        o.put("_pd_proc_ls_prof_cwR_expected       ").F(cRexp, 12, 4).end();
        lines(o, {" ", "#  The following items are not in the CIF standard, but are defined above", " "});
        o.put("_pd_proc_ls_prof_chi2           ").F(P.Chi2(n), 12, 4).end();
        o.put("_pd_proc_ls_prof_echi2          ").F(P.Chi2_B(n), 12, 4).end();
        lines(o, {" ", "#  Items related to LS refinement", " "});
        // The R factor and the reflection count belong to a phase, so a block without one gets
        // question marks.
        if (k >= 1) {
            o.put("_refine_ls_R_I_factor           ").F(st.PP.R_Bragg(k, n), 12, 4).end();
            o.put("_refine_ls_number_reflns          ").I(st.PP.Phase_Nref(k, n), 12).end();
        } else {
            o.line("_refine_ls_R_I_factor           ?");
            o.line("_refine_ls_number_reflns          ?");
        }
        // MAXS belongs to the run and is not split by phase, so blocks of several phases show the
        // same number.
        o.put("_refine_ls_number_parameters      ").I(st.Ctl.MAXS, 12).end();
        // Adds the phase's two counts of applied restraints. The cast widens the first one, so the
        // sum is formed in long long and cannot overflow an int.
        if (k >= 1)
            o.put("_refine_ls_number_restraints      ").I(static_cast<long long>(st.Ph.Dis_Applied(k)) + st.Ph.Ang_Applied(k), 12).end();
        else
            o.line("_refine_ls_number_restraints      ?");
        if (P.Uni(n) == 0) {
            lines(o, {" ", "# The following four items apply to angular dispersive measurements.",
                      "# 2theta minimum, maximum and increment (in degrees) are for the ",
                      "# intensities used in the refinement.", " "});
            // The zero point is taken off both limits: with THMIN 10 and a zero of 0.05 the
            // minimum is 9.95. The increment is a difference and needs no shift.
            const float zero = Pattern_Zero(P, n);
            o.put("_pd_proc_2theta_range_min          ").F(P.THMIN(n) - zero, 12, 4).end();
            o.put("_pd_proc_2theta_range_max          ").F(P.THMAX(n) - zero, 12, 4).end();
            o.put("_pd_proc_2theta_range_inc          ").F(P.STEP(n), 12, 6).end();
            o.put("_pd_proc_wavelength                ").F(P.Lambda1_2(1, n), 12, 6).end();
        }
        lines(o, {" ", "_pd_block_diffractogram_id        ?  # The id used for the block containing",
                  "                                     # the powder pattern profile (section 11)", " ",
                  "# Give appropriate details in the next two text fields.", " "});
        short_empties(o, {"_pd_proc_info_excluded_regions", "_pd_proc_info_data_reduction"});
    }
    lines(o, {" ", "# The following items are used to identify the programs used.", " "});
    empty_item(o, "_computing_data_collection");
    if (integrated) {
        empty_item(o, "_computing_cell_refinement");
        o.line("_computing_data_reduction            'SCALORA (TSML-v.1)'");
    }
    empty_item(o, "_computing_structure_solution");
    o.line("_computing_structure_refinement      CORVALIN");
    empties(o, {"_computing_molecular_graphics", "_computing_publication_material"});
}

// Type symbol of an atom: the species, or the element of a form-factor model or magnetic form factor.
std::string type_symbol(const Engine_State& st, int k, int j) {
    // Finds the symbol in steps: take it from the atom's type or label, blank a digit in the
    // second place where the text was cut to two characters, then bring it to six characters in
    // element case. A blank result becomes ?, so that the row keeps its number of values.
    const std::string_view typ = st.At.Atom_Typ(j).view();
    const std::string_view head = typ.substr(0, 4);
    // With these types the text names a model and not an element, so the first two characters of
    // the atom's label are used instead: DIPO on an atom labelled C1 gives "C1" and then "C".
    static constexpr std::string_view models[] = {"DIPO", "QUAD", "HXAP", "OCTU", "DISP", "MULT", "MPOL"};
    std::string sym;
    // A digit in the second place is not part of the element: O1 must give O. A label such as Fe1
    // already loses its digit by the cut to two characters.
    auto digit_blank = [](std::string& s) {
        if (s.size() > 1 && s[1] >= '0' && s[1] <= '9') s[1] = ' ';
    };
    if (std::find(std::begin(models), std::end(models), head) != std::end(models)) {
        sym = std::string(st.At.Atom_Label(j).view().substr(0, 2));
        digit_blank(sym);
    } else {
        sym = std::string(typ);
    }
    const int nt = st.At.N_t(j);
    // For an atom with N_t 1 or 3 in such a phase the element is read from the second and third
    // characters of the type: MFE3 gives "FE" and then "Fe". This overrides the choice made above.
    if ((std::abs(st.Ph.Jbt(k)) == 10 || st.Ph.SHUB_INPUT(k) != L_False) && (nt == 1 || nt == 3)) {
        sym = std::string(typ.substr(1, 2));
        digit_blank(sym);
    }
    sym.resize(6, ' ');
    Element_Case(sym);
    if (Trim_Right(sym).empty()) return "?";
    return sym;
}

// Writes two loops: one row per atom with position, displacement and occupancy, then the U_ij of
// the anisotropic atoms. Both ask TLS_Atom_U first, so an atom for which it answers true takes its
// displacement from the group and not from its own N_t and parameters.
void Block::atom_sites(Text_Buffer& o) {
    heading(o, "# 9. ATOMIC COORDINATES AND DISPLACEMENT PARAMETERS");
    const auto& A = st.At;
    // nat is above 0 only in the block of a real phase, so k is a valid phase number in here.
    if (nat > 0) {
        lines(o, {"loop_", "    _atom_site_label", "    _atom_site_fract_x", "    _atom_site_fract_y",
                  "    _atom_site_fract_z", "    _atom_site_U_iso_or_equiv", "    _atom_site_occupancy",
                  "    _atom_site_adp_type", "    _atom_site_type_symbol"});
        const auto& g = st.Ph.Phase_SpaceGroup(k);
        const float M = static_cast<float>(g.Multiplicity);
        // Limits the message about a missing multiplicity to one per phase, although the
        // replacement is made for each atom concerned.
        bool raw_warned = false;
        // With Jbt 6 or -6 the su of a coordinate is not read from the atom's codeword. It is
        // propagated from the terms that Mode_Coordinate_Terms lists, together with the
        // covariances of the parameters.
        const bool modes = std::abs(st.Ph.Jbt(k)) == 6;
        for (int j = first + 1; j <= first + nat; ++j) {
            // The site's true occupancy, Occ / (m / M); a site without multiplicity leaves the occupancy
            // as the run holds it.
            const float r = static_cast<float>(A.Site_Mult(j)) / M;
            // Every value is the atom's own and every su the parameter's through the codeword's multiplier.
            const auto sig = [&](int c) { return Atom_Parameter_Sigma(st, j, c); };
            // Occ 0.25 on a site with m = 4 and M = 8 has r = 0.5 and gives 0.5; the su is scaled
            // alike. With r = 0 the quotient is infinite or NaN, and the test below replaces it
            // before it is written.
            float occ = A.Atom_Par(j, Atom::Occ) / r;
            float socc = sig(Atom::Occ) / r;
            // Written as a negation so that an infinite or NaN r, as when M is 0, is caught along
            // with 0.
            if (!(r != 0.0f && std::isfinite(r))) {
                occ = A.Atom_Par(j, Atom::Occ);
                socc = sig(Atom::Occ);
                if (!raw_warned)
                    Write_Message_Line(st.Msg, " => Structure CIF: a site without multiplicity in phase " + std::to_string(k) +
                                                   "; its occupancy written as the run holds it");
                raw_warned = true;
            }
            o.put(' ').put(Trim_Right(A.Atom_Label(j).view()));
            // Parameters 1 to 3 are x, y and z, in the order of the header. Mode_Coordinate_Terms
            // counts the axes from 0, hence c - 1.
            for (int c = 1; c <= 3; ++c) {
                float s = 0.0f;
                if (!modes) {
                    s = sig(c);
                } else {
                    s = float(Tessera::First_Order_Sigma(Mode_Coordinate_Terms(st, k, j, c - 1), Parameter_Covariances(st)));
                }
                o.put(' ');
                vs(o, A.Atom_Par(j, c), s);
            }
            const int nt = A.N_t(j);
            // A dot in CIF means not applicable. It stays, with a ? for U, when N_t fits none of
            // the branches below.
            const char* type = ".";
            Tls_Atom_U tls;
            if (TLS_Atom_U(st, k, j, tls)) {
                // The U_ij its group's T, L and S give the atom at its place.
                type = "Uani";
                o.put(' ');
                vs(o, tls.Ueq, float(Tessera::First_Order_Sigma(tls.ueq_terms, Parameter_Covariances(st))));
            } else if (nt == 0 || nt == 1 || nt == 4) {
                type = "Uiso";
                // B = 8 pi^2 U, so a B of 0.79 gives a U of about 0.0100. The su is divided by the
                // same factor.
                const float u = static_cast<float>(A.Atom_Par(j, Atom::Biso) / Eight_Pi2);
                const float su = static_cast<float>(sig(Atom::Biso) / Eight_Pi2);
                o.put(' ');
                vs(o, u, su);
            } else if (nt == 2 || nt == 3 || nt == 5) {
                type = "Uani";
                TSML_Crystal_Metrics::Tensor6 b{}, sb{};
                for (int i = 0; i < 6; ++i) {
                    b[static_cast<std::size_t>(i)] = A.Atom_Par(j, Atom::Beta_First + i);
                    sb[static_cast<std::size_t>(i)] = sig(Atom::Beta_First + i);
                }
                const auto& cell = st.Ph.Phase_Metrics(k);
                o.put(' ');
                // U_eq mixes the six betas, so its su is formed from their covariances where the
                // run has them; U_Equivalent_Sigma does this.
                vs(o, TSML_Crystal_Metrics::U_Equivalent(cell, TSML_Crystal_Metrics::Beta_to_Uij(b, cell)),
                   U_Equivalent_Sigma(st, j, cell));
            } else {
                o.put(" ?");
            }
            // An unusable r is passed as 1, in keeping with the occupancy that was left undivided
            // above.
            o.put(' ').put(Occupancy_Text(occ, socc, r != 0.0f && std::isfinite(r) ? r : 1.0f));
            // Type and symbol complete the eight values that the header names for a row.
            o.put(' ').put(type).put(' ').line(type_symbol(st, k, j));
        }
    }

    if (k >= 1) {
        // The rows are gathered first because a phase may have no anisotropic atom, and a header
        // without rows would break the file.
        Text_Buffer rows;
        for (int j = first + 1; j <= first + nat; ++j) {
            const int nt = A.N_t(j);
            // These atoms get a row whatever Atom_Mode and N_t say, so this test has to stand
            // ahead of the one that skips atoms.
            if (Tls_Atom_U tls; TLS_Atom_U(st, k, j, tls)) {
                rows.put(' ').put(Trim_Right(A.Atom_Label(j).view()));
                for (int i = 0; i < 6; ++i) {
                    rows.put(' ');
                    TSML_Text_Tools::Append_Value_Sigma(
                        rows.text, tls.U[std::size_t(i)],
                        float(Tessera::First_Order_Sigma(tls.terms[std::size_t(i)], Parameter_Covariances(st))));
                }
                rows.put("  ").line(type_symbol(st, k, j));
                continue;
            }
            // Other atoms need N_t 2 or 3, in a phase whose Atom_Mode is not 0, to get a row.
            if (st.Ph.Atom_Mode(k) == 0 || (nt != 2 && nt != 3)) continue;
            TSML_Crystal_Metrics::Tensor6 b{}, sb{};
            for (int i = 0; i < 6; ++i) {
                b[static_cast<std::size_t>(i)] = A.Atom_Par(j, Atom::Beta_First + i);
                sb[static_cast<std::size_t>(i)] = Atom_Parameter_Sigma(st, j, Atom::Beta_First + i);
            }
            const auto& cell = st.Ph.Phase_Metrics(k);
            // The components are used in the order 11, 22, 33, 12, 13, 23. The header below names
            // them in that order, and the loop over i relies on the two agreeing.
            const auto U = TSML_Crystal_Metrics::Beta_to_Uij(b, cell);
            const auto sU = TSML_Crystal_Metrics::Beta_to_Uij(sb, cell);
            rows.put(' ').put(Trim_Right(A.Atom_Label(j).view()));
            for (int i = 0; i < 6; ++i) {
                rows.put(' ');
                TSML_Text_Tools::Append_Value_Sigma(rows.text, U[static_cast<std::size_t>(i)], sU[static_cast<std::size_t>(i)]);
            }
            rows.put("  ").line(type_symbol(st, k, j));
        }
        if (!rows.text.empty()) {
            lines(o, {" ", "loop_", "    _atom_site_aniso_label ", "    _atom_site_aniso_U_11  ",
                      "    _atom_site_aniso_U_22  ", "    _atom_site_aniso_U_33  ", "    _atom_site_aniso_U_12  ",
                      "    _atom_site_aniso_U_13  ", "    _atom_site_aniso_U_23  ", "    _atom_site_aniso_type_symbol"});
            o.put(rows.text);
        }
    }
    lines(o, {" ", "# Note: if the displacement parameters were refined anisotropically",
              "# the U matrices should be given as for single-crystal studies.", " "});
}

// Writes the geometry section: the bonds kept from the run's distance calculation if there are
// any, and placeholder loops for contacts, angles, torsions and hydrogen bonds.
void Block::geometry(Text_Buffer& o) {
    lines(o, {Rule, " ", "# 10. DISTANCES AND ANGLES / MOLECULAR GEOMETRY ", " "});
    empty_item(o, "_geom_special_details");
    // The bonds of the phase's distance calculation (Jdi 3 or 4), as its _dis.cif lists them.
    const auto& rows = st.Run.Cif_Bond_Rows;
    // Null when the block has no phase or the list holds no entry for it; entries count from 0 and
    // phases from 1. An entry without rows is treated in the same way below.
    const std::vector<std::string>* bonds =
        k >= 1 && static_cast<std::size_t>(k) <= rows.size() ? &rows[static_cast<std::size_t>(k - 1)] : nullptr;
    if (bonds && !bonds->empty()) {
        lines(o, {" ", "loop_"});
        // The stored rows are written unchanged, so their columns have to follow the order of the
        // names that Cif_Bond_Loop_Items returns.
        for (const std::string& item : TSML_Geometry::Cif_Bond_Loop_Items()) o.put("    ").line(item);
        for (const std::string& row : *bonds) o.put("    ").line(row);
        o.line(" ");
    } else {
        // A placeholder loop has one row with as many question marks as names: six for bonds and
        // contacts, eight for angles, ten for torsions and eleven for hydrogen bonds. Adding a
        // name means adding a mark.
        lines(o, {" ", "loop_", "    _geom_bond_atom_site_label_1  ", "    _geom_bond_atom_site_label_2  ",
                  "    _geom_bond_site_symmetry_1    ", "    _geom_bond_site_symmetry_2    ",
                  "    _geom_bond_distance           ", "    _geom_bond_publ_flag          ",
                  "    ?   ?   ?   ?   ?   ?", " "});
    }
    lines(o, {"loop_", "    _geom_contact_atom_site_label_1 ", "    _geom_contact_atom_site_label_2 ",
              "    _geom_contact_distance          ", "    _geom_contact_site_symmetry_1   ",
              "    _geom_contact_site_symmetry_2   ", "    _geom_contact_publ_flag         ",
              "    ?   ?   ?   ?   ?   ?", " "});
    lines(o, {"loop_", "_geom_angle_atom_site_label_1 ", "_geom_angle_atom_site_label_2 ",
              "_geom_angle_atom_site_label_3 ", "_geom_angle_site_symmetry_1   ", "_geom_angle_site_symmetry_2   ",
              "_geom_angle_site_symmetry_3   ", "_geom_angle                   ", "_geom_angle_publ_flag         ",
              "?   ?   ?   ?   ?   ?   ?   ?", " "});
    lines(o, {"loop_", "_geom_torsion_atom_site_label_1 ", "_geom_torsion_atom_site_label_2 ",
              "_geom_torsion_atom_site_label_3 ", "_geom_torsion_atom_site_label_4 ",
              "_geom_torsion_site_symmetry_1   ", "_geom_torsion_site_symmetry_2   ",
              "_geom_torsion_site_symmetry_3   ", "_geom_torsion_site_symmetry_4   ",
              "_geom_torsion                   ", "_geom_torsion_publ_flag         ",
              "?   ?   ?   ?   ?   ?   ?   ?   ?   ?", " "});
    lines(o, {"loop_", "_geom_hbond_atom_site_label_D ", "_geom_hbond_atom_site_label_H ",
              "_geom_hbond_atom_site_label_A ", "_geom_hbond_site_symmetry_D   ", "_geom_hbond_site_symmetry_H   ",
              "_geom_hbond_site_symmetry_A   ", "_geom_hbond_distance_DH       ", "_geom_hbond_distance_HA       ",
              "_geom_hbond_distance_DA       ", "_geom_hbond_angle_DHA         ", "_geom_hbond_publ_flag         ",
              "?   ?   ?   ?   ?   ?   ?   ?   ?   ?   ?"});
}

// Writes the head of the file as CIF comments, ahead of the first data_ line, so a reader skips
// it. Text added here has to start with # for that reason.
void global_banner(Text_Buffer& o) {
    const std::string hashes(78, '#');
    o.line(hashes);
    lines(o, {"###      Corvalin-generated CIF output file  (version: December 2016)      ###",
              "###      Template of CIF submission form for structure report              ###"});
    o.line(hashes).line(" ");
    lines(o, {"# This file has been generated using Corvalin.2k taking one example of ",
              "# structure report provided by Acta Cryst. It is given as a 'template' with ",
              "# filled structural items. Many other items are left unfilled and it is the  ",
              "# responsibility of the user to properly fill or suppress them. In principle ",
              "# all question marks '?' should be replaced by the appropriate text or ",
              "# numerical value depending on the kind of CIF item. "});
    o.put("# See the document: cif_core.dic (URL: ").put(REFINE_CIF_DICTIONARY_URL).line(") for details. ").line(" ");
    o.line("# Please notify any error or suggestion to: ");
    o.put('#').blanks(11).put(REFINE_CIF_CONTACT_NAME).put(" (").put(REFINE_CIF_CONTACT_ADDRESS).line(")");
    o.line("# Improvements will be progressively added as needed.").line(" ");
}

// The report's items for the whole file. They open the first phase's block, so that a one-phase file is
// one block that a small-structure reader takes as it stands; a file without a phase block gives them a
// block of their own.
void global_items(Text_Buffer& o, const Engine_State& st) {
    // The sections ahead of number 5 depend on the run and not on a phase. From the engine state
    // they use just the title and the number of patterns.
    o.line(" ").line(Rule).line(" ");
    o.line("# PROCESSING SUMMARY (IUCr Office Use Only)").line(" ");
    empty_item(o, "_journal_data_validation_number");
    o.line(" ");
    empties(o, {"_journal_date_recd_electronic", "_journal_date_to_coeditor", "_journal_date_from_coeditor",
                "_journal_date_accepted", "_journal_date_printers_first", "_journal_date_printers_final",
                "_journal_date_proofs_out", "_journal_date_proofs_in", "_journal_coeditor_name",
                "_journal_coeditor_code"});
    text_item(o, "_journal_coeditor_notes");
    empty_item(o, "_journal_techeditor_code");
    text_item(o, "_journal_techeditor_notes");
    empties(o, {"_journal_coden_ASTM", "_journal_name_full", "_journal_year", "_journal_volume", "_journal_issue",
                "_journal_page_first", "_journal_page_last", "_journal_paper_category", "_journal_suppl_publ_number",
                "_journal_suppl_publ_pages"});
    heading(o, "# 1. SUBMISSION DETAILS");
    lines(o, {"_publ_contact_author_name            ?  # Name of author for correspondence",
              "_publ_contact_author_address            # Address of author for correspondence", "; ?", ";"});
    empties(o, {"_publ_contact_author_email", "_publ_contact_author_fax", "_publ_contact_author_phone"});
    o.line(" ");
    text_item(o, "_publ_contact_letter");
    o.line(" ");
    empties(o, {"_publ_requested_journal", "_publ_requested_coeditor_name"});
    lines(o, {"_publ_requested_category             ?   # Acta C: one of CI/CM/CO/FI/FM/FO", " ", " "});
    // A row has three values for the three names. The item names are quoted because a bare word
    // that starts with an underscore would be read as a new data name, and the explanations
    // because they contain blanks.
    lines(o, {"# Definition of non standard CIF items (Reliability indices used in CORVALIN) ", " ", "loop_ ",
              "_publ_manuscript_incl_extra_item", "_publ_manuscript_incl_extra_info",
              "_publ_manuscript_incl_extra_defn",
              "#      Name                               Explanation                 Standard?",
              "#     ------                              -----------                 ---------",
              " '_pd_proc_ls_prof_cR_factor'    'Prof. R-factor CORRECTED for background'   no",
              " '_pd_proc_ls_prof_cwR_factor'   'wProf.R-factor CORRECTED for background'   no",
              " '_pd_proc_ls_prof_cwR_expected' 'wProf.Expected CORRECTED for background'   no",
              " '_pd_proc_ls_prof_chi2'         'Chi-square for all considered points'      no",
              " '_pd_proc_ls_prof_echi2'        'Chi-2 for points with Bragg contribution'  no"});
    o.line(Rule).line(" ").line("# 3. TITLE AND AUTHOR LIST").line(" ");
    std::string_view title = st.Ctl.TITLE.view();
    // The length is tested before the cut because substr(4) throws on a text shorter than four
    // characters; such a title becomes empty.
    if (st.Ctl.Num_Patterns != 1 || title.substr(0, 4) == "COMM") title = title.size() > 4 ? title.substr(4) : std::string_view();
    o.line("_publ_section_title").put("; '").put(Trim_Right(title)).line("'").line(";");
    lines(o, {"_publ_section_title_footnote", ";", ";", " "});
    lines(o, {"# The loop structure below should contain the names and addresses of all ",
              "# authors, in the required order of publication. Repeat as necessary.", " "});
    lines(o, {"loop_", "    _publ_author_name", "    _publ_author_footnote", "    _publ_author_address",
              "?                                   #<--'Last name, first name' ", "; ?", ";", "; ?", ";", " "});
    o.line(Rule).line(" ").line("# 4. TEXT").line(" ");
    lines(o, {"_publ_section_synopsis", ";  ?", ";", "_publ_section_abstract", "; ?", ";          "});
    text_item(o, "_publ_section_comment");
    lines(o, {"_publ_section_exptl_prep      # Details of the preparation of the sample(s)",
              "                              # should be given here. ", "; ?", ";"});
    for (auto n : {"_publ_section_exptl_refinement", "_publ_section_references", "_publ_section_figure_captions",
                   "_publ_section_acknowledgements"})
        text_item(o, n);
    o.line(" ").line(Rule).line(" ").line(Rule);
    lines(o, {"# If more than one structure is reported, the remaining sections should be ",
              "# completed per structure. For each data set, replace the '?' in the",
              "# data_? line below by a unique identifier."});
}

std::string upper(std::string_view s) { return TSML_Text_Tools::Upper_Case(s); }

} // namespace

// Returns the whole file as text. A phase_count above 0 gives one block per phase, 0 gives a
// single block without a phase, and a negative count gives a data_global block with the global
// items alone. n is the pattern whose data fill the blocks.
std::string Structure_Cif_Text(Engine_State& st, int phase_count, int n) {
    Text_Buffer o;
    // max guards the cast, as a negative count would become a huge size. For two phases 32768 + 2
    // * 16384 = 65536 characters are set aside; this saves repeated growth and sets no limit.
    o.text.reserve(32768 + static_cast<std::size_t>(std::max(0, phase_count)) * 16384);
    // The range test on n comes first, so that INT_FLAG is not read outside the dimensioned
    // patterns.
    const bool integrated = n >= 1 && n <= st.Dims.NPATT && st.Pat.INT_FLAG(n) != L_False;
    const bool powder = st.Ctl.ICRYG == 0 && !integrated;
    // One mark per species for the whole file, handed to the blocks by reference. It is made
    // afresh in each call, so one file has no effect on the species loops of the next.
    std::vector<char> listed(static_cast<std::size_t>(std::max(30, st.Dims.N_SPE)), 0);
    global_banner(o);
    if (phase_count < 0) {
        o.line(Rule).line(" data_global").line(Rule);
        global_items(o, st);
    }

    // GLOBAL is taken from the start, so a phase called Global gets its number added.
    std::vector<std::string> used{"GLOBAL"};
    const int last = phase_count == 0 ? 0 : phase_count;
    // For phase_count 0 the loop makes one pass with k = 0, for 2 it runs over phases 1 and 2, and
    // for a negative count it makes no pass because last is below 1.
    for (int k = phase_count == 0 ? 0 : 1; k <= last; ++k) {
        // A phase number beyond NPHT is written like a block without a phase, with k = 0 and no
        // atoms.
        const bool real = k >= 1 && k <= st.Dims.NPHT;
        Block b{st, real ? k : 0, n, 0, 0, powder, integrated, listed};
        if (real) {
            // The atoms of the phases lie one after another in one list, so the start is the sum
            // of the earlier counts: with 5 and 3 atoms in phases 1 and 2, phase 3 has first = 8
            // and begins at atom 9. A negative count adds nothing.
            for (int q = 1; q < k; ++q) b.first += std::max(0, static_cast<int>(st.Ph.Nat(q)));
            // Cut to the room left in the atom tables: with NATS 20 and first 18 a count of 5
            // becomes 2. The outer max turns negative room into 0.
            b.nat = std::max(0, std::min<int>(st.Ph.Nat(k), st.Dims.NATS - b.first));
        }
        // Block name: the first word of the phase name; "_" and the phase number when it is empty or
        // already names a block of the file.
        std::string name;
        if (real) {
            const std::string_view pn = Trim_Both(st.Ph.Phase_Name(k).view());
            // When the name has no blank, find returns npos and substr takes all of it.
            name = std::string(pn.substr(0, pn.find(' ')));
        }
        // Names are compared in upper case because CIF block names ignore case. A second phase
        // named quartz after a first named Quartz becomes quartz_2, and a block without a phase
        // becomes _0.
        if (name.empty() || std::find(used.begin(), used.end(), upper(name)) != used.end())
            name += "_" + std::to_string(k);
        used.push_back(upper(name));
        o.line(" ").put("data_").put(name).line(" ");
        // True on the first pass alone, whether the loop starts at 0 or at 1.
        if (k == (phase_count == 0 ? 0 : 1)) global_items(o, st);
        // The calls follow the section numbers 5 to 10 in the headings. chemical() also marks the
        // species it lists, which the blocks of later phases depend on.
        b.chemical(o);
        b.crystal(o);
        b.experimental(o);
        b.refinement(o);
        b.atom_sites(o);
        b.geometry(o);
        o.line(" ").line(Rule).line(" ").line(Rule);
        lines(o, {"# Additional structures (last six sections and associated data_? identifiers) ",
                  "# may be added at this point.                                                 "});
        o.line(Rule);
    }
    o.line(" ");
    Append_Cif_Charset_Lines(o);
    return o.text;
}

void Write_Structure_CIF(Engine_State& st, const std::string& file, int phase_count, int p) {
    // The text is finished before the file is opened, so a stop while it is being built leaves an
    // existing file as it was.
    const std::string text = Structure_Cif_Text(st, phase_count, p);
    // The unit may still hold the profile CIF of the pattern: this open closes it.
    Tessera::close_unit(Cif_Unit);
    // The recorded name goes with the unit just closed, so it is cleared before the unit is used
    // for another file.
    st.Run.Profile_Cif_File.clear();
    if (Tessera::open_unit(Cif_Unit, file, Tessera::Unit_Action::Write) != 0)
        Stop_Warning_Message(st.Msg,
                             " => Error opening file: " + file + " Unit:" + std::to_string(Cif_Unit) + " (" +
                                 Tessera::open_output_problem(file) + ")",
                             1);
    // Output may be buffered, so a full disk can show up as late as the close. Both results are
    // checked before the file counts as written.
    bool ok = Write_Buffer_To_Unit(Cif_Unit, text);
    if (Tessera::close_unit(Cif_Unit) != 0) ok = false;
    if (!ok)
        Stop_Warning_Message(st.Msg, " => " + Tessera::write_error_message(file, Tessera::write_failure_reason(file)), 1);
}

// Writes the phases of the run with the data of pattern 1.
void Write_Structure_CIF(Engine_State& st, const std::string& file) { Write_Structure_CIF(st, file, st.Ctl.NPHASE, 1); }

} // namespace refine
