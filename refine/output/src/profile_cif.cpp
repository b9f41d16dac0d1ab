// The powder profile CIF of one pattern: a block named after the pattern, the commented instrument
// template, radiation and agreement factors, one row per point outside the excluded regions and one
// per reflection inside the range. Loops without rows are left out and full fields get a separating
// blank, so the file always parses; the file stays open on its unit for a further block of the run.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "math/output_file.hpp"
#include "math/units.hpp"
#include "refine/output/result_writers.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/output/other_program_files.hpp"
#include "math/value_sigma.hpp"
#include "refine/cycle/peak_position.hpp"
#include "refine/output/result_file_text.hpp"
#include "refine/output/result_file_support.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {
namespace {

// Instrument and specimen items for the user to fill (each line padded to 92 characters).
constexpr std::array<std::string_view, 90> Instrument_Template = {
    "#==============================================================================",
    "# 9. INSTRUMENT CHARACTERIZATION",
    "",
    "_exptl_special_details",
    "; ?",
    ";",
    "",
    "# if regions of the data are excluded, the reason(s) are supplied here:",
    "_pd_proc_info_excluded_regions",
    "; ?",
    ";",
    "",
    "# The following item is used to identify the equipment used to record",
    "# the powder pattern when the diffractogram was measured at a laboratory",
    "# other than the authors' home institution, e.g. when neutron or synchrotron",
    "# radiation is used.",
    "",
    "_pd_instr_location",
    "; ?",
    ";",
    "_pd_calibration_special_details           # description of the method used",
    "                                          # to calibrate the instrument",
    "; ?",
    ";",
    "",
    "_diffrn_ambient_temperature    ?",
    "_diffrn_source                 ?",
    "_diffrn_source_target          ?",
    "_diffrn_source_type            ?",
    "_diffrn_measurement_device_type ?",
    "_diffrn_detector               ?",
    "_diffrn_detector_type          ?  # make or model of detector",
    "",
    "_pd_meas_scan_method           ?  # options are 'step', 'cont',",
    "                                  # 'tof', 'fixed' or",
    "                                  # 'disp' (= dispersive)",
    "_pd_meas_special_details",
    ";  ?",
    ";",
    "",
    "# The following two items identify the program(s) used (if appropriate).",
    "_computing_data_collection        ?",
    "_computing_data_reduction         ?",
    "",
    "# Describe any processing performed on the data, prior to refinement.",
    "# For example: a manual Lp correction or a precomputed absorption correction",
    "_pd_proc_info_data_reduction      ?",
    "",
    "# The following item is used for angular dispersive measurements only.",
    "",
    "_diffrn_radiation_monochromator   ?",
    "",
    "# The following items are used to define the size of the instrument.",
    "# Not all distances are appropriate for all instrument types.",
    "",
    // CIF data names are case-blind: the sample end of each flight path is written in capitals.
    "_pd_instr_dist_src/mono           ?",
    "_pd_instr_dist_mono/SPEC          ?",
    "_pd_instr_dist_src/SPEC           ?",
    "_pd_instr_dist_SPEC/anal          ?",
    "_pd_instr_dist_anal/detc          ?",
    "_pd_instr_dist_SPEC/detc          ?",
    "",
    "# 10. Specimen size and mounting information",
    "",
    "# The next three fields give the specimen dimensions in mm.  The equatorial",
    "# plane contains the incident and diffracted beam.",
    "",
    "_pd_spec_size_axial               ?       # perpendicular to",
    "                                          # equatorial plane",
    "",
    "_pd_spec_size_equat               ?       # parallel to",
    "                                          # scattering vector",
    "                                          # in transmission",
    "",
    "_pd_spec_size_thick               ?       # parallel to",
    "                                          # scattering vector",
    "                                          # in reflection",
    "",
    "_pd_spec_mounting                         # This field should be",
    "                                          # used to give details of the",
    "                                          # container.",
    "; ?",
    ";",
    "",
    "_pd_spec_mount_mode               ?       # options are 'reflection'",
    "                                          # or 'transmission'",
    "",
    "_pd_spec_shape                    ?       # options are 'cylinder'",
    "                                          # 'flat_sheet' or 'irregular'",
    "",
};

// Each line starts with "#", so a CIF reader takes it as a comment and a further data block may
// follow it in the same file.
constexpr std::string_view Charset_Test_Lines[] = {
    "# The following lines are used to test the character set of files sent by     ",
    "# network email or other means. They are not part of the CIF data set.        ",
    "# abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789              ",
    "# !@#$%^&*()_+{}:\"~<>?|\\-=[];'`,./ ",
};

// A field appended after the previous one; when it is full (no leading blank) and touches the
// previous value, one blank goes before it so that the two stay two CIF values.
void sep_F(std::string& out, double v, int w, int d) {
    // The start of the new field is noted first, so its first character can be examined after
    // formatting. With width 7 and two decimals, -100.25 fills the field; straight after a digit
    // it would merge with the previous value, so a blank is inserted and the rest of the row moves
    // one column right. A full field at the start of a row gets the blank too, because the
    // character before it is a newline.
    const std::size_t at = out.size();
    Tessera::append_F(out, v, w, d);
    if (at > 0 && out[at] != ' ' && out[at - 1] != ' ') out.insert(at, 1, ' ');
}
void sep_I(std::string& out, long long v, int w) {
    // The same test for integers: 192 in width 3 after a phase or index ending in 4 becomes "4
    // 192" instead of "4192".
    const std::size_t at = out.size();
    Tessera::append_I(out, v, w);
    if (at > 0 && out[at] != ' ' && out[at - 1] != ' ') out.insert(at, 1, ' ');
}

bool excluded(const Engine_State& st, int n, float x) {
    // The count is limited to the extent of LowT, and a value on either edge of a region counts as
    // excluded.
    const int nex = std::min<int>(st.Pat.Nex(n), st.Pat.LowT.extent(1));
    for (int j = 1; j <= nex; ++j)
        if (st.Pat.LowT(j, n) <= x && x <= st.Pat.HighT(j, n)) return true;
    return false;
}

} // namespace

// The charset test lines that close every CIF of the engine.
void Append_Cif_Charset_Lines(Text_Buffer& o) {
    for (std::string_view l : Charset_Test_Lines) o.line(l);
}

// Builds the whole block as text and changes nothing in the state, so Write_Profile_CIF has a
// complete block before it touches the unit. The order of the sections is the order of the calls
// on the buffer.
std::string Profile_Cif_Text(const Engine_State& st, int n) {
    const auto& P = st.Pat;
    const auto& D = st.Dyn;
    const int uni = P.Uni(n);
    const float zero = Pattern_Zero(P, n);
    Text_Buffer o;
    o.text.reserve(static_cast<std::size_t>(std::max(0, P.NPTS(n))) * 100 + 16384);

    // Head. A code with blanks gives a block name with "_" in their place and a quoted block id.
    const std::string code(Trim_Right(P.Dat_File(n).view()));
    const std::string rule = "#" + std::string(46, '=');
    o.line(" ").line(rule).put("# Powder diffraction pattern number ").I(n, 3).end().line(rule).line(" ");
    // Without a code the block still needs a name, so a fixed one is used, and the id becomes "?",
    // the CIF mark for an unknown value.
    if (code.empty()) {
        o.line("data_profile").line(" ").line("_pd_block_id      ?");
    } else {
        // A block name ends at the first blank, so "my scan" becomes data_my_scan, while the id
        // keeps the code as it is and is quoted: 'my scan'.
        std::string block = code;
        std::replace(block.begin(), block.end(), ' ', '_');
        o.put("data_").line(block).line(" ");
        o.put("_pd_block_id    ");
        if (code.find(' ') != std::string::npos)
            o.put('\'').put(code).put('\'').end();
        else
            o.line(code);
    }
    for (std::string_view l : Instrument_Template) o.pad(l, 92).end();

    // Radiation.
    o.line("     ");
    // A Job value outside these cases writes no probe line at all.
    switch (P.Job(n)) {
    case 0:
    case 2: o.line("_diffrn_radiation_probe                x-rays "); break;
    case 1:
    case 3: o.line("_diffrn_radiation_probe                neutrons "); break;
    case 4:
    case -4: o.line("_diffrn_radiation_probe                electrons "); break;
    default: break;
    }
    // Only patterns with Uni 0 get a wavelength, and it is the first of the two stored ones.
    if (uni == 0) o.put("_diffrn_radiation_wavelength        ").F(P.Lambda1_2(1, n), 10, 4).end();
    o.line("     ");

    // Agreement factors.
    const float cRexp = st.Rec.Rexp_Conv.allocated() && n <= st.Rec.Rexp_Conv.extent(1) ? st.Rec.Rexp_Conv(n, 1) : 0.0f;
    o.line("#  The following profile R-factors are NOT CORRECTED for background");
    o.line("#  The sum is extended to all non-excluded points.").line("#  These are the current CIF standard").line(" ");
    o.put("_pd_proc_ls_prof_R_factor          ").F(P.Rp(n), 12, 4).end();
    o.put("_pd_proc_ls_prof_wR_factor         ").F(P.Rwp(n), 12, 4).end();
    o.put("_pd_proc_ls_prof_wR_expected       ").F(P.Rexp(n), 12, 4).end().line(" ");
    o.line("#  The following profile R-factors are CORRECTED for background");
    o.line("#  The sum is extended to all non-excluded points.");
    o.line("#  These items are not in the current CIF standard, but are defined above").line(" ");
    o.put("_pd_proc_ls_prof_cR_factor          ").F(P.cRp(n), 12, 4).end();
    o.put("_pd_proc_ls_prof_cwR_factor         ").F(P.cRwp(n), 12, 4).end();
    // cRexp is 0 when Rexp_Conv is not allocated or has no row for pattern n, so the item is still
    // written, as 0.0000.
    o.put("_pd_proc_ls_prof_cwR_expected       ").F(cRexp, 12, 4).end().line(" ");
    o.line("#  The following items are not in the CIF standard, but are defined above").line(" ");
    o.put("_pd_proc_ls_prof_chi2           ").F(P.Chi2(n), 12, 4).end();
    o.put("_pd_proc_ls_prof_echi2          ").F(P.Chi2_B(n), 12, 4).end().line("  ");

    // Refinement description.
    o.line("_pd_proc_ls_background_function   ").line(";   Corvalin Background function number  ");
    // A semicolon in the first column closes the text field that the line above opened. The
    // padding therefore has to come after it; a blank in front would make it part of the text and
    // leave the field open.
    o.pad(";", 79).end().blanks(79).end();
    o.pad("_exptl_absorpt_process_details", 79).end().line(";   Corvalin Absorption/surface roughness correction    ");
    o.pad(" No correction is applied ?.", 79).end().pad(";", 79).end().blanks(79).end();
    // The two semicolon lines are the opening and the closing of an empty text field, so neither
    // can be dropped alone.
    o.pad("_pd_proc_ls_profile_function", 79).end().pad(";", 79).end().pad(";", 79).end();
    o.pad("_pd_proc_ls_peak_cutoff 0.00500", 79).end();
    o.line("_pd_calc_method  \"   Rietveld Refinement\" ").blanks(79).end().line("#---- raw/calc data loop -----   ");

    // Range (angular patterns only: the other kinds have no range items of this dictionary).
    if (uni == 0) {
        // The measured limits are the stored ones.
        o.put("_pd_meas_2theta_range_min ").F(P.THMIN(n), 14, 6).end();
        o.put("_pd_meas_2theta_range_max ").F(P.THMAX(n), 14, 6).end();
        o.put("_pd_meas_2theta_range_inc ").F(P.STEP(n), 14, 6).end();
        // The processed limits have the zero shift taken off: a minimum of 10 with a zero of 0.05
        // gives 9.95. A shift leaves the increment as it was.
        o.put("_pd_proc_2theta_range_min ").F(P.THMIN(n) - zero, 14, 6).end();
        o.put("_pd_proc_2theta_range_max ").F(P.THMAX(n) - zero, 14, 6).end();
        o.put("_pd_proc_2theta_range_inc ").F(P.STEP(n), 14, 6).end();
    }

    // Point loop: the rows first, the header only when there is one.
    o.line(" ");
    // An unallocated abscissa array counts as no points, which leads to the empty-loop path below.
    const int npts = std::min<int>(P.NPTS(n), D.TXV.allocated() ? D.TXV.extent(1) : 0);
    std::string rows;
    rows.reserve(static_cast<std::size_t>(std::max(0, npts)) * 96);
    // Counts the rows kept, which is less than npts when regions are excluded; it decides whether
    // the loop header is written and is the number of points reported after it.
    int count = 0;
    for (int i = 1; i <= npts; ++i) {
        const float x = D.TXV(i, n);
        // The test uses the abscissa as stored, before the zero shift is taken off. A skipped
        // point does not renumber the rest, since the id written is i, so the ids have gaps where
        // regions are excluded.
        if (excluded(st, n, x)) continue;
        const std::size_t start = rows.size();
        Tessera::append_I(rows, i, 6);
        // The second column depends on Uni and has to agree with the header item chosen after the
        // loop. The kind with Uni 2 takes a wider field and multiplies the shifted abscissa by
        // 1000.
        if (uni == 2) {
            rows.push_back(' ');
            Tessera::append_F(rows, (x - zero) * 1000.0f, 15, 4);
            rows.push_back(' ');
        } else {
            // Uni 0 gives the shifted abscissa and Uni 1 the spacing computed from the unshifted
            // one. Any other kind gets blanks, and as no header item is written for it either,
            // values and items still match in number.
            rows.append(3, ' ');
            if (uni == 0)
                Tessera::append_F(rows, x - zero, 8, 4);
            else if (uni == 1)
                Tessera::append_F(rows, float(D_Spacing_Of_Tof(st, n, x)), 8, 4);
            else
                rows.append(8, ' ');
            rows.append(3, ' ');
        }
        // VAR holds variances, so the root is taken to pass a standard deviation.
        TSML_Text_Tools::Append_Value_Sigma(rows, D.Y(i, n), std::sqrt(D.VAR(i, n)));
        rows.push_back(' ');
        // The calculated intensity and the background go through sep_F, so a value that fills all
        // 18 columns still stays apart from the one before it.
        sep_F(rows, D.YC(i, n), 18, 4);
        sep_F(rows, D.BK(i, n), 18, 4);
        const std::size_t len = rows.size() - start;
        // Short rows are filled with blanks to 132 characters; a longer one is left whole, as
        // cutting it would damage a value.
        if (len < 132) rows.append(132 - len, ' ');
        rows.push_back('\n');
        ++count;
    }
    if (count > 0) {
        // A CIF loop assigns values to items by position, so these names must keep the order in
        // which the row was built: id, abscissa, observed with its deviation, calculated,
        // background. At most one of the three abscissa items is written.
        o.line("loop_").line("_pd_proc_point_id");
        if (uni == 0) o.line("_pd_proc_2theta_corrected   ");
        if (uni == 1) o.line("_pd_proc_d_spacing ");
        if (uni == 2) o.line("_pd_proc_energy_incident  ");
        o.line("_pd_proc_intensity_total").line("_pd_calc_intensity_total").line("_pd_proc_intensity_bkg_calc").line(" ");
        o.put(rows);
    }
    // Written outside the test above, so a pattern with no remaining points still reports 0.
    o.put("_pd_proc_number_of_points").I(count, 7).end().line(" ");

    // Reflection loop.
    int total = 0;
    // The number of reflections is the sum of the phase counts for this pattern, over at most 16
    // slots.
    const int slots = std::min(16, st.PP.Phase_Nref.extent(1));
    for (int ph = 1; ph <= slots; ++ph) total += std::max(0, static_cast<int>(st.PP.Phase_Nref(ph, n)));
    // The sum may not exceed the length of the reflection arrays, and with IREFS unallocated it
    // becomes 0 and the loop is skipped.
    total = std::min(total, D.IREFS.allocated() ? D.IREFS.extent(1) : 0);
    // The limits are shifted by the zero before reflection positions are compared with them; a
    // position exactly on a limit is kept.
    const float lo = P.THMIN(n) - zero, hi = P.THMAX(n) - zero;
    // The point rows are already copied into the output, so the same string is reused for the
    // reflections.
    rows.clear();
    int nrows = 0;
    for (int r = 1; r <= total; ++r) {
        const float pos = D.REFS(r, Refs::Position, n);
        if (excluded(st, n, pos) || pos < lo || pos > hi) continue;
        const Reflection_Code_Fields f = Unpack_Reflection_Code(D.IREFS(r, n));
        if (f.w == 2) continue; // the second wavelength's row of a reflection listed once
        const int ph = f.phase;
        const int kv = D.IHKL(r, n);
        // The order of the tests matters: the phase number is checked before it indexes Nvk, and
        // the vector number before it indexes Prop_Vec. A reflection that fails any of them is
        // written with plain integer indices.
        const bool satellite = ph >= 1 && ph <= st.Dims.NPHT && st.Ph.Nvk(ph) != 0 && kv >= 1 && kv <= st.Ph.Prop_Vec.extent(2);
        if (satellite) {
            // The indices of a satellite are the integer ones plus the propagation vector: h = 1
            // with a component of 0.5 is written as 1.50, hence the real fields here.
            const int hkl[3] = {f.h, f.k, f.l};
            for (int c = 0; c < 3; ++c) sep_F(rows, hkl[c] + st.Ph.Prop_Vec(ph, kv, c + 1), 7, 2);
        } else {
            sep_I(rows, f.h, 4);
            sep_I(rows, f.k, 4);
            sep_I(rows, f.l, 4);
        }
        // Multiplicity and phase have fields of three characters, which a multiplicity such as 192
        // fills; sep_I then supplies the blank.
        sep_I(rows, D.MLT(r, n), 3);
        sep_I(rows, ph, 3);
        // The status is the same for all rows; no intensity test is made.
        rows.append("  o  ");
        // The observed F^2 of the Rietveld decomposition the final pass left in BSFA (on the scale of
        // FF beside it), but for a phase whose reflections carry a fixed structure-factor part there.
        const int irf = ph >= 1 && ph <= st.PP.Irf.extent(1) ? st.PP.Irf(ph, n) : 0;
        // A phase number outside the extent of Irf was given 0 above and so takes BSFA; the values
        // 3 and -4 take FOBS.
        sep_F(rows, irf != 3 && irf != -4 ? D.BSFA(r, n) : D.FOBS(r, n), 14, 4);
        sep_F(rows, D.FF(r, n), 14, 4);
        // The factor turns radians into degrees: 1.5708 is written as 90.00.
        sep_F(rows, D.PHASEN(r, n) * 57.29578f, 8, 2);
        sep_F(rows, D.REFS(r, Refs::Sin2_Or_D, n), 10, 5);
        rows.push_back('\n');
        // Only rows that were really written are counted, so a pattern whose reflections are all
        // skipped gets no loop header.
        ++nrows;
    }
    if (nrows > 0) {
        // Ten names for the ten values of a row, in the same order. A column added to or removed
        // from the row needs the same change here, or a reader would assign the following values
        // to the wrong items.
        static constexpr std::string_view items[] = {"_refln_index_h", "_refln_index_k", "_refln_index_l",
                                                     "_refln_mult", "_pd_refln_phase_id", "_refln_observed_status",
                                                     "_refln_F_squared_meas", "_refln_F_squared_calc",
                                                     "_refln_phase_calc", "_refln_d_spacing"};
        o.pad("loop_", 31).end();
        for (std::string_view it : items) o.blanks(6).pad(it, 25).end();
        o.put(rows);
    }

    o.line(" ");
    // These lines close the block; if another pattern is appended later, its block simply starts
    // after them.
    Append_Cif_Charset_Lines(o);
    return o.text;
}

// Makes the text first, then either continues on the open unit or opens the file anew, and finally
// writes and flushes. Profile_Cif_File and the state of the unit together carry the decision from
// one call to the next.
void Write_Profile_CIF(Engine_State& st, int p, const std::string& file) {
    const std::string text = Profile_Cif_Text(st, p);
    // A block of the same file while the unit still holds it goes after the earlier block, on the same
    // unit: the file is put in place whole when the unit is closed.
    const bool append = Tessera::unit_connected(Cif_Unit) && st.Run.Profile_Cif_File.trimmed() == file;
    if (!append) {
        // Whatever the unit still holds is closed before it is opened for the new file. The stored
        // name is cleared at the same time, so that it cannot name a file the unit no longer has.
        Tessera::close_unit(Cif_Unit);
        st.Run.Profile_Cif_File.clear();
        if (Tessera::open_unit(Cif_Unit, file, Tessera::Unit_Action::Write) != 0)
            Stop_Warning_Message(st.Msg,
                                 " => Error opening file: " + file + " Unit:" + std::to_string(Cif_Unit) +
                                     " (" + Tessera::open_output_problem(file) + ")",
                                 1);
        // The name is recorded after the open, for the append test of the next call. One longer
        // than 512 characters is not recorded, so the next call takes the opening path again.
        if (file.size() <= 512) st.Run.Profile_Cif_File = file;
    }
    // The block is handed over in one piece; a failed write is reported with the file name and the
    // reason.
    if (!Write_Buffer_To_Unit(Cif_Unit, text))
        Stop_Warning_Message(st.Msg, " => " + Tessera::write_error_message(file, Tessera::write_failure_reason(file)), 1);
    // The unit is flushed but not closed here, because the append test of a later call needs it
    // still connected.
    Tessera::flush_unit(Cif_Unit);
}

} // namespace refine
