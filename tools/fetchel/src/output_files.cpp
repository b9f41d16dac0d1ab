// Pattern files of the groups of a run and the buffer list of their names.
#include "fetchel/output_files.hpp"

#include <algorithm>
#include <cctype>
#include <memory>

#include "math/fortran_format.hpp"
#include "text_words.hpp"
#include "math/messages.hpp"
#include "math/output_file.hpp"
#include "numors/calibration_files.hpp"
#include "numors/numors_to_pattern.hpp"
#include "pattern/buffer_files.hpp"
#include "pattern/pattern_writers.hpp"

namespace Fetchel {

using Tessera::fmt_F;
using Tessera::fmt_I;
using detail::trimmed;
using detail::upper;
namespace TDP = TSML_Diffraction_Patterns;

// Turns each group of powder numors into a pattern file: it marks the members, reads the
// calibration, builds the pattern, shifts and limits it, and writes it in the chosen format. The
// first member of a group supplies the numor and temperature for the file name. The group list
// must match the powder records in length and order. Failed writes are collected in the result
// while the loop goes on, whereas an instrument that is not handled ends it. The names gathered on
// the way become the buffer list, written last.
std::string Output_File_Name(const Retrieval_Settings& s, int group, int numor, float sample_temperature) {
    const std::string code = trimmed(s.file_code);
    std::string name;
    if (s.label) {
        name = code + "_" + fmt_I(numor, 6, 6) + "_" + fmt_F(sample_temperature, 6, 1) + "K";
        // The last dot is the decimal point of the temperature, so a dot within the file code
        // stays. Code abc, numor 1234 and 20.0 K give abc_001234_20p0K, once the padding blanks
        // are erased.
        const auto dot = name.rfind('.');
        if (dot != std::string::npos) name[dot] = 'p';
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    } else if (s.add) {
        name = code + "_" + fmt_I(group, 4, 4);
    } else {
        name = code + "_" + fmt_I(numor, 6, 6);
    }
    if (s.detector > 0) name += "_Det_" + fmt_I(s.detector, 3, 3);
    // Has to agree with the choice of writer in Write_Run_Outputs, where a format that was not
    // given also counts as 1.
    if (!s.format_given) return name + ".xys";
    if (s.format == 0 || s.format == 2) return name + ".dat";
    if (s.format == 1) return name + ".xys";
    return name;
}

Run_Output Write_Run_Outputs(const Retrieval_Settings& s, const Run_Numors& numors, const Numor_Groups& groups,
                             std::ostream& screen, std::ostream& log, RK3_Detector_State* rk3) {
    using namespace TSML_Numors;
    Run_Output out;
    RK3_Detector_State own_rk3;
    // A caller that passes its own state keeps it from one call to the next; the local one lasts
    // for this call only.
    if (!rk3) rk3 = &own_rk3;
    const std::string ins = upper(trimmed(s.instrument));
    const int k = int(numors.powder.size());
    // Five files give no buffer list, six do.
    out.buffer_file = groups.files > 5;
    const std::string buffer_name = trimmed(s.file_code) + ".buf";
    // A plain bool array, because std::vector<bool> packs its bits and cannot be viewed as a span
    // of bool. At least one element is allocated, also for k = 0.
    std::unique_ptr<bool[]> active(new bool[std::size_t(std::max(k, 1))]);
    for (int g = 1; g <= groups.files; ++g) {
        int first = -1;
        for (int i = 0; i < k; ++i) {
            active[std::size_t(i)] = groups.group[std::size_t(i)] == g;
            if (active[std::size_t(i)] && first < 0) first = i;
        }
        // A group without members has no numor to take a name from, so it makes no file.
        if (first < 0) continue;
        const auto& n0 = numors.powder[std::size_t(first)];
        const std::string name = Output_File_Name(s, g, n0.Numor, n0.Temp_Sample);

        // Made anew for each group, so the calibration file is read again each time and a failed
        // read cannot leave the values of an earlier group in use.
        Calibration_Type cal;
        bool calibrated = false;
        const bool psd = ins == "RK2" || ins == "RL3";
        if (ins != "RK1" && ins != "RK3" && ins != "RK5" && !psd) {
            TSML_Messages::Write_Arrow_Line("Not yet implemented", &screen);
            out.not_implemented = true;
            break;
        }
        if (!trimmed(s.calibration_file).empty()) {
            Read_Calibration_File(trimmed(s.calibration_file), ins, cal);
            // A calibration that does not read is reported but does not stop the group, which is
            // then converted without it.
            if (Err_Numors.Err_Flag) {
                screen << Err_Numors.message() << '\n';
            } else {
                calibrated = true;
                // the table of a failed read would be stale or empty: written only after a good one
                if (std::string why; ins == "RK3" && !Write_RK3_Calibration_Table("calib_rk3.bin", cal, why)) {
                    screen << " => " << Tessera::output_error_message("calib_rk3.bin", why) << '\n';
                    out.failed.push_back("calib_rk3.bin");
                }
                if (psd) {
                    screen << " => Calibration file: " << trimmed(s.calibration_file) << '\n';
                    log << "\n => Calibration file: " << trimmed(s.calibration_file) << '\n';
                }
            }
        }
        Pattern_Options opt;
        // A norm of 0.01 or less leaves the default of the options in place.
        if (s.norm_value > 0.01f) opt.Norm_Value = psd ? s.signed_norm : s.norm_value;
        // The options hold only a pointer, so cal has to live until the conversion below is done.
        if (calibrated) opt.Calib = &cal;
        if (psd && calibrated) {
            // Both settings need a calibration, and angular positions win when both are set.
            if (s.angular_positions) opt.Calibrated_Positions = true;
            else if (s.permutation) opt.Reorder_Cells = true;
        }
        if (ins == "RK5" && s.detector > 0) opt.Detector_No = s.detector;
        TDP::Diffraction_Pattern pat;
        const std::span<const bool> group_flags(active.get(), std::size_t(k));
        // This instrument goes through its own integration, which takes the detector state along
        // from group to group; the others share the general conversion.
        if (ins == "RK3") {
            Vertical_Integration_Options v;
            if (s.norm_value > 0.01f) v.monitor = s.norm_value;
            v.percentage = s.percentage;
            if (calibrated) v.calibration = &cal;
            Integrate_Vertical_Cells(numors.powder, k, group_flags, s.excluded_detector, pat, *rk3, v, screen, log);
        } else {
            Numors_To_Pattern(numors.powder, k, group_flags, pat, opt);
        }
        if (Err_Numors.Err_Flag) screen << Err_Numors.message() << '\n';

        screen << " => Writing file: " << name << '\n';
        log << " => Writing file: " << name << '\n';
        out.written.push_back(name);
        // The limits are taken before the loop moves the points. With a range of 10 to 20 and a
        // shift of 0.5 the points run from 10.5 to 20.5, and so does the default window; limits
        // given by the user are applied to the shifted points as they stand.
        const float x_lo = pat.xmin, x_hi = pat.xmax;
        for (float& x : pat.x) x += s.zero_shift;
        // an excluded-point vector as long as the pattern, set at the -cex cells that exist
        std::unique_ptr<bool[]> excluded(new bool[std::size_t(std::max(pat.npts, 1))]());
        // Cells are numbered from 1 and entry 0 of the setting is not used, so cell 3 sets
        // excluded[2]. The loop stops at the shorter of pattern and setting.
        for (int i = 1; i <= pat.npts && i < int(s.excluded_cell.size()); ++i)
            excluded[std::size_t(i - 1)] = s.excluded_cell[std::size_t(i)];
        TDP::Write_Pattern_Options w;
        w.excluded = std::span<const bool>(excluded.get(), std::size_t(std::max(pat.npts, 0)));
        // The pattern's own range moves with its points: a positive shift keeps the last ones.
        w.x_from = s.xmin_given ? s.xmin : x_lo + s.zero_shift;
        w.x_to = s.xmax_given ? s.xmax : x_hi + s.zero_shift;
        const int fmt = s.format_given ? s.format : 1;
        // The standard deviations go with the values: those of numors interpolated and averaged on one
        // grid (RK1, RK5) are not the square roots of the counts that a reader would take without them.
        w.with_sigma = true;
        if (fmt == 1) TDP::Write_Pattern_File(name, pat, w);
        else if (fmt == 2) TDP::Write_Pattern_Instrm(name, pat, w);
        else if (fmt == 0) TDP::Write_Pattern_Free_Format(name, pat, w);
        // A failed write is noted on both streams and in failed, and the next group is still
        // tried.
        if (TDP::Err_Pattern.Err_Flag) {
            screen << TDP::Err_Pattern.message() << '\n';
            log << TDP::Err_Pattern.message() << '\n';
            out.failed.push_back(name);
        }
    }
    if (out.buffer_file) {
        // Written after the loop, when the list of names is complete.
        if (TDP::Write_Buffer_File(buffer_name, out.written)) {
            log << "\n => The buffer file: " << buffer_name << "  has been created\n\n";
        } else {
            screen << TDP::Err_Pattern.message() << '\n';
            log << TDP::Err_Pattern.message() << '\n';
            out.failed.push_back(buffer_name);
        }
    }
    return out;
}

} // namespace Fetchel
