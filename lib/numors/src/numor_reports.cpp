// Numor header reports: one table of lines, each written by the forms that hold it.
#include "numors/numor_reports.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "math/fortran_format.hpp"
#include "numors/instrument_definition.hpp"
#include "report_lines.hpp"

namespace TSML_Numors {

using Tessera::fmt_F;
using Tessera::fmt_I;

namespace {

// Builds the header report of a numor record as a list of lines, then hands it to detail::emit for
// a stream or a unit number. PH and PF serve powder records, SH and SF single-crystal ones; PF and
// SF are the full forms, which add angles, sizes and counts. One template produces the four
// layouts: the record type decides at compile time which fields are touched, and the form decides
// at run time which lines are written. The order of the push_back calls is the order of the
// report.
enum Form { PH, PF, SH, SF };

// Joins n values of width w with d decimals; v must point to at least n floats.
std::string f3(const float* v, int n, int w, int d) {
    std::string s;
    for (int i = 0; i < n; ++i) s += fmt_F(v[i], w, d);
    return s;
}

// The lines common to the four forms, driven by the form; R is the record type.
template <class R>
std::vector<std::string> report(const R& n, Form form) {
    // Must be a compile-time constant: the if constexpr branches below name members that belong to
    // one record type, and a plain if would not compile for the other.
    constexpr bool sx = std::is_same_v<R, Numor_SXTAL_Type>;
    const bool full = form == PF || form == SF;
    const std::string dash = " " + std::string(75, '-');
    std::vector<std::string> o;
    o.push_back(dash);
    o.push_back(std::string(form == PH ? " ---  Header Information about the NUMOR: " : " ---  Information about the NUMOR: ") +
                fmt_I(n.Numor, 6) + " of instrument " + n.Instrument.trimmed());
    o.push_back(dash);
    o.push_back(" ");
    // The full forms print the text as str() gives it, the short ones the trimmed text.
    auto text = [&](const auto& t) { return full ? t.str() : t.trimmed(); };
    o.push_back("         HEADER: " + text(n.Header));
    o.push_back("          TITLE: " + text(n.Title));
    o.push_back("      INTRUMENT: " + text(n.Instrument));
    o.push_back("      SCAN_TYPE: " + text(n.Scan_Type));
    // The angle unit comes from the shared Current_Instrm and not from the record, so the matching
    // instrument must be current when the report is built.
    const std::string au = " " + Current_Instrm.Angl_Units.str();
    std::string scan_unit;
    if constexpr (sx) {
        // A "phi" scan is labelled in r.l.u. and other scans in the angle unit. For powder records
        // scan_unit stays empty, so the scan lines below carry no unit.
        scan_unit = n.Scan_Type == std::string_view("phi") ? " r.l.u." : au;
        if (form == SF) o.push_back("  COUPLING_FACT: " + fmt_F(n.Coupling_Factor, 8, 3));
        o.push_back("      HKL(Min.): " + f3(n.Hkl_Min.data(), 3, 8, 3));
        o.push_back("      HKL(Max.): " + f3(n.Hkl_Max.data(), 3, 8, 3));
        if (form == SF) o.push_back("      DELTA-hkl: " + f3(n.Delta_Hkl.data(), 3, 8, 3));
    }
    if (full) {
        const char* labels[5] = {"      ANGLE_PHI: ", "      ANGLE_CHI: ", "    ANGLE_OMEGA: ", "    ANGLE_GAMMA: ",
                                 "      ANGLE_PSI: "};
        // The labels follow the order of n.Angles, so the two must be changed together. The unit
        // is added for single-crystal records only.
        for (int k = 0; k < 5; ++k)
            o.push_back(labels[k] + fmt_F(n.Angles[static_cast<std::size_t>(k)], 14, 3) + (sx ? au : std::string()));
    }
    o.push_back("     SCAN_START: " + fmt_F(n.Scan_Start, 14, 3) + scan_unit);
    o.push_back("     SCAN_STEP : " + fmt_F(n.Scan_Step, 14, 3) + scan_unit);
    // Left out of PH alone; the short single-crystal form does print it.
    if (form != PH) o.push_back("     SCAN_WIDTH: " + fmt_F(n.Scan_Width, 14, 3) + scan_unit);
    if constexpr (!sx) {
        o.push_back("      MONITOR: " + fmt_F(n.Monitor, 14, 3));
        o.push_back(std::string(form == PH ? "    TIME(seg): " : "    TIME(min): ") + fmt_F(n.Time, 14, 3));
    } else {
        if (form == SF) o.push_back("         PRESET: " + fmt_F(n.Preset, 14, 3));
    }
    o.push_back("    Temp-SETPNT: " + fmt_F(n.Temp_Setpoint, 14, 3) + " Kelvin");
    o.push_back("    Temp-REGUL.: " + fmt_F(n.Temp_Regulation, 14, 3) + " Kelvin");
    o.push_back("    Temp-SAMPLE: " + fmt_F(n.Temp_Sample, 14, 3) + " Kelvin");
    if (form != PH) o.push_back("      VOLTMETER: " + fmt_F(n.Voltmeter, 14, 3));
    o.push_back(" Magnetic Field: " + fmt_F(n.Magnetic_Field, 14, 3));
    o.push_back(" ");
    if constexpr (sx) {
        o.push_back("       ORIENTATION MATRIX  UB");
        o.push_back(" " + std::string(38, '-'));
        o.push_back(" ");
        // One matrix row per line, three values of 12 columns with 7 decimals.
        for (int i = 0; i < 3; ++i) o.push_back("  " + f3(n.UB[static_cast<std::size_t>(i)].data(), 3, 12, 7));
        o.push_back(" ");
    }
    // The short forms end here, before the sizes and the counts.
    if (!full) return o;
    o.push_back("  Calc. angl. type: " + fmt_I(n.Calc_Angle_Type, 6));
    o.push_back("  Principal  angle: " + fmt_I(n.Principal_Angle, 6));
    o.push_back("  Number of frames: " + fmt_I(n.N_Frames, 6));
    o.push_back("  Number of angles: " + fmt_I(n.N_Angles, 6));
    o.push_back("  Number of pixels: " + fmt_I(n.N_Cells, 6));
    o.push_back(" ");
    o.push_back("  Profile with all counts in detector: ");
    // Frames, cells and parameters are numbered from 1 in at_or, unlike the C++ arrays above. With
    // no frames the report ends at the profile title.
    for (int f = 1; f <= n.N_Frames; ++f) {
        if constexpr (sx) {
            const auto& p = n.Point_Params;
            // The columns are parameters 1, 2, 4 and 5, then parameter 3 rounded to an integer.
            // The 0.0f handed to at_or is the fallback value for an element the array does not
            // hold.
            std::string l = fmt_F(p.at_or(1, f, 0.0f), 12, 2) + fmt_F(p.at_or(2, f, 0.0f), 12, 2) +
                            fmt_F(p.at_or(4, f, 0.0f), 12, 2) + fmt_F(p.at_or(5, f, 0.0f), 12, 2) +
                            fmt_I(std::lround(p.at_or(3, f, 0.0f)), 8);
            // Single-crystal frames take one line each, closed by the sum over the cells instead
            // of the separate counts.
            float sum = 0.0f;
            for (int c = 1; c <= n.N_Cells; ++c) sum += n.Counts.at_or(c, f, 0.0f);
            o.push_back(l + fmt_I(std::lround(sum), 8));
        } else {
            std::string l;
            for (int c = 1; c <= n.N_Cells; ++c) {
                l += fmt_I(std::lround(n.Counts.at_or(c, f, 0.0f)), 8);
                // Ten counts of 8 columns to a line, with the rest written at the last cell: 25
                // cells give lines of 10, 10 and 5. With 20 cells both conditions hold at once for
                // the last cell, so no empty line follows.
                if (c % 10 == 0 || c == n.N_Cells) {
                    o.push_back(l);
                    l.clear();
                }
            }
        }
    }
    return o;
}

} // namespace

// The wrappers fix the pairing of record type and form. report does not check it, so a new wrapper
// must pass PH or PF with a powder record and SH or SF with a single-crystal one.
void Write_Powder_Numor_Info(const Numor_Powder_Type& n, std::ostream& out) { detail::emit(report(n, PH), out); }
void Write_Powder_Numor_Full_Info(const Numor_Powder_Type& n, std::ostream& out) { detail::emit(report(n, PF), out); }
void Write_SXTAL_Numor_Info(const Numor_SXTAL_Type& n, std::ostream& out) { detail::emit(report(n, SH), out); }
void Write_SXTAL_Numor_Full_Info(const Numor_SXTAL_Type& n, std::ostream& out) { detail::emit(report(n, SF), out); }
// Same reports as above, sent to a unit number instead of a stream.
void Write_Powder_Numor_Info(const Numor_Powder_Type& n, int unit) { detail::emit(report(n, PH), unit); }
void Write_Powder_Numor_Full_Info(const Numor_Powder_Type& n, int unit) { detail::emit(report(n, PF), unit); }
void Write_SXTAL_Numor_Info(const Numor_SXTAL_Type& n, int unit) { detail::emit(report(n, SH), unit); }
void Write_SXTAL_Numor_Full_Info(const Numor_SXTAL_Type& n, int unit) { detail::emit(report(n, SF), unit); }

} // namespace TSML_Numors
