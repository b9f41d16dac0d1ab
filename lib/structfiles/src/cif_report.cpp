// CIF structure-report writer: the structure-only file and the single-crystal and powder submission
// forms, whose items the library cannot know are written as "?" for the author to fill in. Occupancies
// are written as site occupancies, without the control file's site fraction.
#include "structfiles/cif_report.hpp"
#include "structfiles/cif_report_texts.hpp"

#include <cmath>
#include <ostream>
#include <span>
#include <sstream>

#include "cell/displacement_parameters.hpp"
#include "math/cif_writer.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/number_scanning.hpp"
#include "math/value_sigma.hpp"
#include "structfile_common.hpp"
#include "structfile_text.hpp"

namespace TSML_Structure_Files {

// The definition is in cif_powder_profile.cpp. This declaration has to stay outside the unnamed
// namespace below: inside it, it would name a different array with internal linkage, and the
// closing lines of the report would not be found.
extern const char* const Cif_Charset_Lines[4];

namespace {

// The fixed lines of the report forms, block by block in file order, generated once from the form's
// block list: null items carry "?" in column 38 (column 35 for _chemical_ and _pd_ items), comments
// start in column 42 (43 after a column-35 "?"), text fields are "; ?" and ";".

// Banner box and global block of the single-crystal form
constexpr const char* Banner_Box[] = {
    "##############################################################################",
    "###    CIF submission form for molecular structure report (Acta Cryst. C)  ###",
    "##############################################################################",
    " ",
    "#=============================================================================",
    "data_global",
    "#=============================================================================",
    " ",
};

// Processing summary
constexpr const char* Processing_Summary[] = {
    "# PROCESSING SUMMARY (IUCr Office Use Only)",
    " ",
    "_journal_data_validation_number      ?",
    " ",
    "_journal_date_recd_electronic        ?",
    "_journal_date_to_coeditor            ?",
    "_journal_date_from_coeditor          ?",
    "_journal_date_accepted               ?",
    "_journal_date_printers_first         ?",
    "_journal_date_printers_final         ?",
    "_journal_date_proofs_out             ?",
    "_journal_date_proofs_in              ?",
    "_journal_coeditor_name               ?",
    "_journal_coeditor_code               ?",
    "_journal_coeditor_notes",
    "; ?",
    ";",
    "_journal_techeditor_code             ?",
    "_journal_techeditor_notes",
    "; ?",
    ";",
    "_journal_coden_ASTM                  ?",
    "_journal_name_full                   ?",
    "_journal_year                        ?",
    "_journal_volume                      ?",
    "_journal_issue                       ?",
    "_journal_page_first                  ?",
    "_journal_page_last                   ?",
    "_journal_paper_category              ?",
    "_journal_suppl_publ_number           ?",
    "_journal_suppl_publ_pages            ?",
    " ",
    "#=============================================================================",
    " ",
};

// Section 1
constexpr const char* Submission_Details[] = {
    "# 1. SUBMISSION DETAILS",
    " ",
    "_publ_contact_author_name            ?   # Name of author for correspondence",
    "_publ_contact_author_address             # Address of author for correspondence",
    "; ?",
    ";",
    "_publ_contact_author_email           ?",
    "_publ_contact_author_fax             ?",
    "_publ_contact_author_phone           ?",
    " ",
    "_publ_contact_letter",
    "; ?",
    ";",
    " ",
    "_publ_requested_journal              ?",
    "_publ_requested_coeditor_name        ?",
    "_publ_requested_category             ?   # Acta C: one of CI/CM/CO/FI/FM/FO",
};

// Section 3
constexpr const char* Title_And_Authors[] = {
    "#==============================================================================",
    " ",
    "# 3. TITLE AND AUTHOR LIST",
    " ",
    "_publ_section_title",
    "; ?",
    ";",
    "_publ_section_title_footnote",
    ";",
    ";",
    " ",
    "# The loop structure below should contain the names and addresses of all ",
    "# authors, in the required order of publication. Repeat as necessary.",
    " ",
    "loop_",
    "    _publ_author_name",
    "    _publ_author_footnote",
    "    _publ_author_address",
    "?                                   #<--'Last name, first name' ",
    "; ?",
    ";",
    "; ?",
    ";",
    " ",
    "#=============================================================================",
    " ",
};

// Section 4
constexpr const char* Text_Sections[] = {
    "# 4. TEXT",
    " ",
    "_publ_section_synopsis",
    ";  ?",
    ";",
    "_publ_section_abstract",
    "; ?",
    ";          ",
    "_publ_section_comment",
    "; ?",
    ";",
    "_publ_section_exptl_prep      # Details of the preparation of the sample(s)",
    "                              # should be given here. ",
    "; ?",
    ";",
    "_publ_section_exptl_refinement",
    "; ?",
    ";",
    "_publ_section_references",
    "; ?",
    ";",
    "_publ_section_figure_captions",
    "; ?",
    ";",
    "_publ_section_acknowledgements",
    "; ?",
    ";",
    " ",
    "#=============================================================================",
    " ",
    "#=============================================================================",
    "# If more than one structure is reported, the remaining sections should be ",
    "# completed per structure. For each data set, replace the '?' in the",
    "# data_? line below by a unique identifier.",
};

// Section 5
constexpr const char* Chemical_Data[] = {
    " ",
    "#=============================================================================",
    " ",
    "# 5. CHEMICAL DATA",
    " ",
    "_chemical_name_systematic",
    "; ?",
    ";",
    "_chemical_name_common             ?",
    "_chemical_formula_moiety          ?",
    "_chemical_formula_structural      ?",
    "_chemical_formula_analytical      ?",
    "_chemical_formula_iupac           ?",
    "_chemical_formula_sum             ?",
    "_chemical_formula_weight          ?",
    "_chemical_melting_point           ?",
    "_chemical_compound_source         ?       # for minerals and ",
    "                                          # natural products",
    " ",
    "loop_",
    "    _atom_type_symbol",
    "    _atom_type_description",
    "    _atom_type_scat_dispersion_real",
    "    _atom_type_scat_dispersion_imag",
    "    _atom_type_scat_source",
    "    _atom_type_scat_length_neutron       # include if applicable",
    "    ?    ?    ?    ?    ?      ?    ",
};

// Cell items of both report forms
constexpr const char* Cell_Report_Items[] = {
    "_cell_formula_units_Z                ?",
    "_cell_measurement_temperature        ?",
    "_cell_special_details",
    "; ?",
    ";",
};

// Single-crystal cell and crystal items
constexpr const char* Crystal_Items[] = {
    "_cell_measurement_reflns_used        ?",
    "_cell_measurement_theta_min          ?",
    "_cell_measurement_theta_max          ?",
    " ",
    "_exptl_crystal_description           ?",
    "_exptl_crystal_colour                ?",
    "_exptl_crystal_size_max              ?",
    "_exptl_crystal_size_mid              ?",
    "_exptl_crystal_size_min              ?",
    "_exptl_crystal_size_rad              ?",
    "_exptl_crystal_density_diffrn        ?",
    "_exptl_crystal_density_meas          ?",
    "_exptl_crystal_density_method        ?",
    "_exptl_crystal_F_000                 ?",
};

// Absorption
constexpr const char* Absorption_Items[] = {
    " ",
    "# The next four fields are normally only needed for transmission experiments.",
    " ",
    "_exptl_absorpt_coefficient_mu        ?",
    "_exptl_absorpt_correction_type       ?",
    "_exptl_absorpt_process_details       ?",
    "_exptl_absorpt_correction_T_min      ?",
    "_exptl_absorpt_correction_T_max      ?",
};

// Section 7
constexpr const char* Experimental_Data[] = {
    " ",
    "#=============================================================================",
    " ",
    "# 7. EXPERIMENTAL DATA",
    " ",
    "_exptl_special_details",
    "; ?",
    ";",
};

// Diffraction
constexpr const char* Diffraction_Items[] = {
    " ",
    "_diffrn_ambient_temperature          ?",
    "_diffrn_radiation_type               ?",
    "_diffrn_radiation_wavelength         ?",
    "_diffrn_radiation_source             ?",
    "_diffrn_source                       ?",
    "_diffrn_source_target                ?",
    "_diffrn_source_type                  ?",
    " ",
    "_diffrn_radiation_monochromator      ?",
    "_diffrn_measurement_device_type      ?",
    "_diffrn_measurement_method           ?",
    "_diffrn_detector_area_resol_mean     ?   # Not in version 2.0.1",
    "_diffrn_detector                     ?",
    "_diffrn_detector_type                ?   # make or model of detector",
};

// Powder scan items
constexpr const char* Scan_Items[] = {
    "_pd_meas_scan_method                 ?   # options are 'step', 'cont',",
    "                                         # 'tof', 'fixed' or",
    "                                         # 'disp' (= dispersive)",
    "_pd_meas_special_details",
    ";  ?",
    ";",
};

// Reflections measured
constexpr const char* Reflections_Measured[] = {
    " ",
    "_diffrn_reflns_number                ?",
    "_diffrn_reflns_av_R_equivalents      ?",
    "_diffrn_reflns_av_sigmaI/netI        ?",
    "_diffrn_reflns_theta_min             ?",
    "_diffrn_reflns_theta_max             ?",
    "_diffrn_reflns_theta_full            ?   # Not in version 2.0.1",
    "_diffrn_measured_fraction_theta_max  ?   # Not in version 2.0.1",
    "_diffrn_measured_fraction_theta_full ?   # Not in version 2.0.1",
    "_diffrn_reflns_limit_h_min           ?",
    "_diffrn_reflns_limit_h_max           ?",
    "_diffrn_reflns_limit_k_min           ?",
    "_diffrn_reflns_limit_k_max           ?",
    "_diffrn_reflns_limit_l_min           ?",
    "_diffrn_reflns_limit_l_max           ?",
    "_diffrn_reflns_reduction_process     ?",
    " ",
    "_diffrn_standards_number             ?",
    "_diffrn_standards_interval_count     ?",
    "_diffrn_standards_interval_time      ?",
    "_diffrn_standards_decay_%            ?",
    "loop_",
    "    _diffrn_standard_refln_index_h",
    "    _diffrn_standard_refln_index_k",
    "    _diffrn_standard_refln_index_l",
    "?   ?   ?",
};

// Pattern measured
constexpr const char* Pattern_Measured[] = {
    " ",
    "#  The following four items give details of the measured (not processed)",
    "#  powder pattern.  Angles are in degrees.",
    " ",
    "_pd_meas_number_of_points         ?",
    "_pd_meas_2theta_range_min         ?",
    "_pd_meas_2theta_range_max         ?",
    "_pd_meas_2theta_range_inc         ?",
    " ",
    "# The following three items are used for time-of-flight measurements only.",
    " ",
    // Flight paths, source to sample and sample to detector. CIF data names are case-blind, so every
    // reader takes the capitals for the dictionary's own name.
    "_pd_instr_dist_src/SPEC           ?",
    "_pd_instr_dist_SPEC/detc          ?",
    "_pd_meas_2theta_fixed             ?",
};

// Section 8
constexpr const char* Refinement_Data[] = {
    " ",
    "#=============================================================================",
    " ",
    "# 8. REFINEMENT DATA",
    " ",
    "_refine_special_details",
    "; ?",
    ";",
};

// Profile fitting
constexpr const char* Profile_Fitting[] = {
    " ",
    "# Use the next field to give any special details about the fitting of the",
    "# powder pattern.",
    " ",
    "_pd_proc_ls_special_details",
    "; ?",
    ";",
    " ",
    "# The next three items are given as text.",
    " ",
    "_pd_proc_ls_profile_function      ?",
    "_pd_proc_ls_background_function   ?",
    "_pd_proc_ls_pref_orient_corr",
    "; ?",
    ";",
};

// Reflections used
constexpr const char* Reflections_Used[] = {
    " ",
    "_reflns_number_total                 ?",
    "_reflns_number_gt                    ?  # Not in version 2.0.1",
    "_reflns_threshold_expression         ?  # Not in version 2.0.1",
};

// Profile agreement
constexpr const char* Profile_Agreement[] = {
    " ",
    "_pd_proc_ls_prof_R_factor         ?",
    "_pd_proc_ls_prof_wR_factor        ?",
    "_pd_proc_ls_prof_wR_expected      ?",
    " ",
    "# The following four items apply to angular dispersive measurements.",
    "# 2theta minimum, maximum and increment (in degrees) are for the ",
    "# intensities used in the refinement.",
    " ",
    "_pd_proc_2theta_range_min         ?",
    "_pd_proc_2theta_range_max         ?",
    "_pd_proc_2theta_range_inc         ?",
    "_pd_proc_wavelength               ?",
    " ",
    "_pd_block_diffractogram_id        ?  # The id used for the block containing",
    "                                     # the powder pattern profile (section 11).",
    " ",
    "# Give appropriate details in the next two text fields.",
    " ",
    "_pd_proc_info_excluded_regions    ?",
    "_pd_proc_info_data_reduction      ?",
};

// Refinement
constexpr const char* Refinement_Items[] = {
    " ",
    "_refine_ls_structure_factor_coef     ?",
    "_refine_ls_matrix_type               ?",
    "_refine_ls_R_I_factor                ?",
    "_refine_ls_R_Fsqd_factor             ?",
    "_refine_ls_R_factor_all              ?",
    "_refine_ls_R_factor_gt               ?   # Not in version 2.0.1",
    "_refine_ls_wR_factor_all             ?",
    "_refine_ls_wR_factor_ref             ?   # Not in version 2.0.1",
    "_refine_ls_goodness_of_fit_all       ?",
    "_refine_ls_goodness_of_fit_ref       ?   # Not in version 2.0.1",
    "_refine_ls_restrained_S_all          ?",
    "_refine_ls_restrained_S_obs          ?",
    "_refine_ls_number_reflns             ?",
    "_refine_ls_number_parameters         ?",
    "_refine_ls_number_restraints         ?",
    "_refine_ls_number_constraints        ?",
    "_refine_ls_hydrogen_treatment        ?",
    "_refine_ls_weighting_scheme          ?",
    "_refine_ls_weighting_details         ?",
    "_refine_ls_shift/su_max              ?   # Not in version 2.0.1",
    "_refine_ls_shift/su_mean             ?   # Not in version 2.0.1",
    "_refine_diff_density_max             ?",
    "_refine_diff_density_min             ?",
    "_refine_ls_extinction_method         ?",
    "_refine_ls_extinction_coef           ?",
    "_refine_ls_abs_structure_details     ?",
    "_refine_ls_abs_structure_Flack       ?",
    "_refine_ls_abs_structure_Rogers      ?",
    " ",
    "# The following items are used to identify the programs used.",
    " ",
    "_computing_data_collection           ?",
    "_computing_cell_refinement           ?",
    "_computing_data_reduction            ?",
    "_computing_structure_solution        ?",
    "_computing_structure_refinement      ?",
    "_computing_molecular_graphics        ?",
    "_computing_publication_material      ?",
};

// Section 10 and closing comments
constexpr const char* Molecular_Geometry[] = {
    " ",
    "# Note: if the displacement parameters were refined anisotropically",
    "# the U matrices should be given as for single-crystal studies.",
    " ",
    "#=============================================================================",
    " ",
    "# 10. MOLECULAR GEOMETRY",
    " ",
    "_geom_special_details                ?",
    " ",
    "loop_",
    "    _geom_bond_atom_site_label_1",
    "    _geom_bond_atom_site_label_2",
    "    _geom_bond_site_symmetry_1",
    "    _geom_bond_site_symmetry_2",
    "    _geom_bond_distance",
    "    _geom_bond_publ_flag",
    "    ?   ?   ?   ?   ?   ?",
    " ",
    "loop_",
    "    _geom_contact_atom_site_label_1",
    "    _geom_contact_atom_site_label_2",
    "    _geom_contact_distance",
    "    _geom_contact_site_symmetry_1",
    "    _geom_contact_site_symmetry_2",
    "    _geom_contact_publ_flag",
    "    ?   ?   ?   ?   ?   ?",
    " ",
    "loop_",
    "_geom_angle_atom_site_label_1",
    "_geom_angle_atom_site_label_2",
    "_geom_angle_atom_site_label_3",
    "_geom_angle_site_symmetry_1",
    "_geom_angle_site_symmetry_2",
    "_geom_angle_site_symmetry_3",
    "_geom_angle",
    "_geom_angle_publ_flag",
    "?   ?   ?   ?   ?   ?   ?   ?",
    " ",
    "loop_",
    "_geom_torsion_atom_site_label_1",
    "_geom_torsion_atom_site_label_2",
    "_geom_torsion_atom_site_label_3",
    "_geom_torsion_atom_site_label_4",
    "_geom_torsion_site_symmetry_1",
    "_geom_torsion_site_symmetry_2",
    "_geom_torsion_site_symmetry_3",
    "_geom_torsion_site_symmetry_4",
    "_geom_torsion",
    "_geom_torsion_publ_flag",
    "?   ?   ?   ?   ?   ?   ?   ?   ?   ?",
    " ",
    "loop_",
    "_geom_hbond_atom_site_label_D",
    "_geom_hbond_atom_site_label_H",
    "_geom_hbond_atom_site_label_A",
    "_geom_hbond_site_symmetry_D",
    "_geom_hbond_site_symmetry_H",
    "_geom_hbond_site_symmetry_A",
    "_geom_hbond_distance_DH",
    "_geom_hbond_distance_HA",
    "_geom_hbond_distance_DA",
    "_geom_hbond_angle_DHA",
    "_geom_hbond_publ_flag",
    "?   ?   ?   ?   ?   ?   ?   ?   ?   ?   ?",
    " ",
    "#=============================================================================",
    " ",
    "#=============================================================================",
    "# Additional structures (last six sections and associated data_? identifiers) ",
    "# may be added at this point.",
    "#=============================================================================",
    " ",
};

// The table entries carry no line end, it is added here. An entry of one blank gives a line
// holding one blank. The span takes a whole table or a part of one, which the powder form uses to
// leave out the banner.
void put(std::ostream& out, std::span<const char* const> lines) {
    for (const char* l : lines) out << l << '\n';
}

// 8 pi squared, the factor between the two displacement scales, B = 8 pi^2 U. A B of 1.0 is thus a
// U of about 0.01267. As a double it makes the divisions below run in double precision before the
// result is narrowed to float.
constexpr double Eight_Pi2 = 78.95683520871486;

std::string vs(float v, float s) {
    if (std::fabs(s) < 1.0e-7f && std::isfinite(v)) return detail::exact_value_text(v);
    // Value_Sigma_Text gets a string that already has its length, 30 blanks, and the trim below
    // removes the blanks it leaves over.
    std::string t(30, ' ');
    TSML_Text_Tools::Value_Sigma_Text(v, s, t);
    return Tessera::trim(t);
}

// Joins one more field to a row with a single blank, whatever padding the stored label or the
// number text had at its end. An empty text would silently cost the row a column, so callers pass
// "?" for a value they do not have.
void append(std::string& row, const std::string& text) {
    row = Tessera::trim(row) + " " + Tessera::trim(text);
}

// The stored 4-character symbol; "?" when blank, so that every row keeps its column count.
std::string symbol_of(const Atom_Type& a) { return a.Sfac_Symbol.blank() ? std::string("?   ") : a.Sfac_Symbol.str(); }

// One "#" and 77 "=" make a line of 78 characters, which CIF readers skip as a comment.
std::string separator() { return "#" + std::string(77, '='); }

// Six U values and uncertainties of an anisotropic atom; false for a displacement type it cannot convert.
bool u_values(const Atom_Type& a, const Cell_Type& cell, TSML_Atoms::Tensor6& u, TSML_Atoms::Tensor6& s) {
    // The stored tensor comes in one of three forms, named by exact lower-case text. Both loops of
    // atoms in Write_Cif_Template convert through this one function, so the equivalent U of an
    // atom and its six components come from the same numbers.
    if (a.U_Type == "beta") {
        u = TSML_Crystal_Metrics::Beta_to_Uij(a.U, cell);
        // Each beta component differs from its U component by one factor made of the reciprocal
        // axes, so the uncertainties can take the same conversion as the values.
        s = TSML_Crystal_Metrics::Beta_to_Uij(a.U_Sigma, cell);
    } else if (a.U_Type == "u_ij") {
        u = a.U;
        s = a.U_Sigma;
    } else if (a.U_Type == "b_ij") {
        // Each component is divided by 8 pi^2, as for the isotropic B: a B of 0.8 becomes a U of
        // about 0.01013. The uncertainties scale alike.
        for (std::size_t k = 0; k < 6; ++k) {
            u[k] = static_cast<float>(a.U[k] / Eight_Pi2);
            s[k] = static_cast<float>(a.U_Sigma[k] / Eight_Pi2);
        }
    } else {
        // u and s are left as the caller set them. The caller then writes "?" in the atom row and
        // leaves the atom out of the anisotropic loop.
        return false;
    }
    return true;
}

} // namespace

// Form 0 is the single-crystal report, 1 the powder report and 2 the structure alone. The fixed
// tables and the values of cell, group and atoms are written in turn into one memory stream, so
// the order of the statements is the order of the file. The cell, the symmetry operators and the
// atoms are written for every form; the tests on form only choose the fixed text between them.
void Write_Cif_Template(std::string_view filename, int form, std::string_view block_code, const Cell_Type& cell,
                        const SpaceGroup_Type& group, const Atom_List_Type& atoms) {
    // All output gathers here, and filename is not used before the last statement, where the text
    // is complete.
    std::ostringstream out;
    // Codes below 0 write the report blocks too; codes above 2 write the structure only.
    const bool report = form <= 1;
    if (form == 0) {
        put(out, Banner_Box);
    } else if (report) {
        // The powder form has no banner box but still needs a global block, so that no item stands
        // before a data_ line.
        put(out, std::span(Banner_Box).subspan(3));
    } else {
        // The box consists of comment lines only, so the data_ line written further down opens the
        // first block of a structure-only file.
        out << std::string(66, '#') << '\n'
            << "###    CIF file from Tessera, contains only structural data    ###\n"
            << std::string(66, '#') << '\n';
    }
    // These tables belong to the data_global block, which describes the paper and not a structure,
    // so they must come before the data_ line of the structure. The last of them ends with the
    // comment that tells the author to replace the "?" of that line.
    if (report) {
        put(out, Processing_Summary);
        put(out, Submission_Details);
        put(out, Title_And_Authors);
        put(out, Text_Sections);
    }
    // A block code of blanks counts as none and gives "data_?", while "nacl" gives "data_nacl".
    // The code should hold no blank inside, because a CIF block name ends at the first one.
    std::string code = Tessera::trim(block_code);
    out << " \n" << (code.empty() ? std::string("data_?") : "data_" + code) << "\n \n";
    // From here on the items describe one structure and stand in its own block, after the data_
    // line.
    if (report) put(out, Chemical_Data);
    out << " \n" << separator() << "\n \n";
    // Only forms 0, 1 and 2 have a heading here. Any other code gets just the blank lines around
    // it, and the cell and symmetry items follow all the same.
    if (form == 0 || form == 2) out << "# 6. CRYSTAL DATA\n";
    else if (form == 1) out << "# 6. POWDER SPECIMEN AND CRYSTAL DATA\n";
    out << " \n";

    // The writer works on the same stream as put, so tables and single items can be mixed freely
    // and appear in call order.
    const Tessera::Cif_Writer w(out);
    w.item("_symmetry_cell_setting", "?", 37);
    // Space group symbols hold blanks, as in "P 21/c", and without quotes a CIF reader would take
    // them for several values. They are trimmed first, so that the padding of the stored text does
    // not end up inside the quotes.
    w.item_quoted("_symmetry_space_group_name_H-M", group.HM_Symbol.trimmed(), 37);
    w.item_quoted("_symmetry_space_group_name_Hall", group.Hall_Symbol.trimmed(), 37);
    w.line(" ");
    // The remark about 'x,y,z' is part of the name's string. A reader drops it as a comment, which
    // leaves a loop of one column, so each operator below is a full row.
    w.loop({"_symmetry_equiv_pos_as_xyz   #<--must include 'x,y,z'"}, "    ");
    // The smaller count rules: a group of multiplicity 8 with 4 stored texts writes 4 operators,
    // and one with more texts than its multiplicity writes no more than the multiplicity. The
    // index below therefore stays inside Op_Texts.
    int nops = std::min<int>(group.Multiplicity, static_cast<int>(group.Op_Texts.size()));
    for (int i = 0; i < nops; ++i)
        w.line(Tessera::Cif_Quoted(group.Op_Texts[static_cast<std::size_t>(i)].trimmed()));
    w.line(" ");
    // The order is bound to the index arithmetic below: entries 0 to 2 take the lengths and 3 to 5
    // the angles, so k = 4 pairs _cell_angle_beta with Angles[1].
    static constexpr const char* cell_items[6] = {"_cell_length_a",    "_cell_length_b",   "_cell_length_c",
                                                  "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
    for (std::size_t k = 0; k < 6; ++k) {
        float v = k < 3 ? cell.Lengths[k] : cell.Angles[k - 3];
        // The uncertainty must be picked by the same split as the value. One of zero makes vs
        // write the value alone, as for an angle fixed by symmetry.
        float s = k < 3 ? cell.Lengths_Sigma[k] : cell.Angles_Sigma[k - 3];
        w.item(cell_items[k], vs(v, s), 37);
    }
    // The volume goes out with four decimals and, unlike the six items above, without an
    // uncertainty.
    w.item("_cell_volume", Tessera::fmt_F(cell.Volume, 14, 4), 31);
    // The tables from here to the atoms alternate between those shared by the reports and those of
    // one form. A code below 0 passes only the tests on report and so gets the shared ones alone;
    // a structure-only file gets none and goes straight on to the atoms.
    if (report) put(out, Cell_Report_Items);
    if (form == 0) put(out, Crystal_Items);
    if (form == 1) put(out, Cif_Specimen_Items);
    if (report) {
        // The absorption items close section 6 in both reports, and the next table opens section 7
        // with its heading, so these two must keep their order.
        put(out, Absorption_Items);
        put(out, Experimental_Data);
    }
    // The powder instrument items stand between the heading of section 7 and the diffraction items
    // that both reports share.
    if (form == 1) put(out, Cif_Instrument_Items);
    if (report) put(out, Diffraction_Items);
    if (form == 1) put(out, Scan_Items);
    // What was measured differs by form: reflections with their index limits for a single crystal,
    // the points and the 2theta range of the pattern for a powder.
    if (form == 0) put(out, Reflections_Measured);
    if (form == 1) put(out, Pattern_Measured);
    // This table carries the heading of section 8, so the tables of fitting and agreement after it
    // fall under refinement.
    if (report) put(out, Refinement_Data);
    if (form == 1) put(out, Profile_Fitting);
    // The two forms fill the same place before the shared refinement items: counts of reflections
    // for form 0, profile agreement factors for form 1.
    if (form == 0) put(out, Reflections_Used);
    if (form == 1) put(out, Profile_Agreement);
    if (report) put(out, Refinement_Items);

    // Written for every form. The number 9 stays the same in a structure-only file, where sections
    // 7 and 8 are absent.
    out << " \n" << separator() << "\n \n# 9. ATOMIC COORDINATES AND DISPLACEMENT PARAMETERS\n \n";
    // Eight names, and each atom row below must give eight values in this order: label, three
    // coordinates, U, occupancy, displacement type and symbol. A reader assigns values by
    // counting, so one missing value would shift all rows after it.
    w.loop({"_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
            "_atom_site_U_iso_or_equiv", "_atom_site_occupancy",
            "_atom_site_adp_type              # Not in version 2.0.1", "_atom_site_type_symbol"},
           "    ");
    int n = TSML_Atoms::Atom_Count(atoms);
    // Occupancies without the site fraction (the control-file occupancy divided by m/M), as they are: a
    // zero multiplicity leaves the values undivided.
    float M = static_cast<float>(group.Multiplicity);
    // Occupancies and their uncertainties, worked out for all atoms before any row is written and
    // indexed like the atom list.
    std::vector<float> o(static_cast<std::size_t>(n)), u(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Atom_Type& a = atoms.Atoms[static_cast<std::size_t>(i)];
        // The fraction of the general multiplicity that the site has: 4 of 8 gives f = 0.5, and a
        // stored occupancy of 0.5 is written as 1.0, a full site. Both tests are needed, since a
        // zero in either number would make f zero or the division undefined.
        float f = (a.Mult > 0 && M > 0) ? static_cast<float>(a.Mult) / M : 1.0f;
        o[static_cast<std::size_t>(i)] = a.Occ / f;
        // Scaled by the same factor as the value, so the relative uncertainty stays as it was:
        // with f = 0.5, 0.01 becomes 0.02.
        u[static_cast<std::size_t>(i)] = a.Occ_Sigma / f;
    }
    // Set while the atom rows are written and tested after them, so that the anisotropic loop is
    // opened only when it will have at least one row.
    bool any_aniso = false;
    for (int i = 0; i < n; ++i) {
        const Atom_Type& a = atoms.Atoms[static_cast<std::size_t>(i)];
        // The label is the first column and the key by which a reader joins this loop to the
        // anisotropic one, which must therefore write it in the same way.
        std::string row = " " + a.Label.str();
        for (std::size_t k = 0; k < 3; ++k) append(row, vs(a.X[k], a.X_Sigma[k]));
        std::string type;
        // Declared inside the loop and zeroed, so nothing of the previous atom's tensor can reach
        // this row.
        TSML_Atoms::Tensor6 uv{}, us{};
        // u_values is called only for anisotropic atoms. When it refuses the tensor form, the test
        // for "isotr" fails as well and the atom ends in the last branch with "?".
        if (a.Th_Type == "aniso" && u_values(a, cell, uv, us)) {
            // The equivalent value is taken from the converted tensor, not from the stored one, so
            // it is a U whichever of the three forms the atom uses. It needs the cell because the
            // axes may be oblique.
            float ueq = TSML_Crystal_Metrics::U_Equivalent(cell, uv);
            // The uncertainty given is the plain mean of those of U11, U22 and U33: 0.001, 0.002
            // and 0.003 give 0.002.
            append(row, vs(ueq, (us[0] + us[1] + us[2]) / 3.0f));
            type = "Uani";
            any_aniso = true;
        } else if (a.Th_Type == "isotr") {
            // Isotropic atoms store B, while the column holds U: a Biso of 0.5 is written as about
            // 0.00633, and its uncertainty is divided in the same way.
            append(row, vs(static_cast<float>(a.Biso / Eight_Pi2), static_cast<float>(a.Biso_Sigma / Eight_Pi2)));
            type = "Uiso";
        } else {
            // A "?" is CIF's mark for an unknown value. It holds the place of U, and the type gets
            // one too, so the row still has eight values.
            append(row, "?");
            type = "?";
        }
        // Taken from the arrays filled above, not from a.Occ, which still contains the site
        // fraction.
        append(row, vs(o[static_cast<std::size_t>(i)], u[static_cast<std::size_t>(i)]));
        // The type and the symbol are joined directly, as neither can be empty: type is set in
        // every branch and symbol_of puts "?" for a blank symbol.
        w.line(Tessera::trim(row) + ' ' + type + ' ' + symbol_of(a));
    }
    if (any_aniso) {
        w.line(" ");
        // The six tensor names follow the storage order of Tensor6, 11, 22, 33, 12, 13, 23,
        // because the rows below write the components simply by index.
        w.loop({"_atom_site_aniso_label", "_atom_site_aniso_U_11", "_atom_site_aniso_U_22",
                "_atom_site_aniso_U_33", "_atom_site_aniso_U_12", "_atom_site_aniso_U_13",
                "_atom_site_aniso_U_23", "_atom_site_aniso_type_symbol"},
               "    ");
        // The atoms are gone through a second time because CIF needs the first loop finished
        // before another starts. The tensors are converted again instead of being kept.
        for (int i = 0; i < n; ++i) {
            const Atom_Type& a = atoms.Atoms[static_cast<std::size_t>(i)];
            TSML_Atoms::Tensor6 uv{}, us{};
            // The same condition that set the type to Uani above, so exactly those atoms get a row
            // here. A change to one test has to be made in both, or the two loops would disagree.
            if (a.Th_Type != "aniso" || !u_values(a, cell, uv, us)) continue;
            std::string row = " " + a.Label.str();
            // Six components between the label and the symbol make the eight columns of this loop.
            for (std::size_t k = 0; k < 6; ++k) append(row, vs(uv[k], us[k]));
            w.line(Tessera::trim(row) + "  " + symbol_of(a));
        }
    }
    // Only the reports have a section 10. The character-set lines come last because they are to
    // close the file, and they are comments, so they add nothing to the data block.
    if (report) {
        put(out, Molecular_Geometry);
        put(out, Cif_Charset_Lines);
    }
    // The one place where the file name is used: close_output receives it together with the
    // finished text, as it does from the powder profile writer.
    detail::close_output(filename, out);
}

} // namespace TSML_Structure_Files
