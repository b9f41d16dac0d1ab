// The pieces every format routine of the observed-pattern reader is built from.
#include "refine/data/format_support.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <variant>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "math/xysigma_points.hpp"
#include "pattern/free_format_files.hpp"
#include "refine/data/data_file.hpp"

namespace refine {

void Write_Summary(std::string_view text) { Tessera::write_record(Summary_Unit, text); }

// The result is exactly width characters long: longer text is cut, shorter text filled with
// blanks, so "abc" at width 5 gets two of them.
std::string Padded(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, width));
    s.resize(width, ' ');
    return s;
}

// The place in the file is taken from Data_Line_Count, so a caller that has read ahead must set it
// back to the faulty line first. The text in stop goes to the final stop message, apart from the
// line that names the fault.
void Data_File_Stop(Engine_State& st, std::string_view what, std::string_view stop) {
    const std::string line = " => " + std::string(what) + " in data file " + Data_File_Name() + ", line " +
                             std::to_string(st.Pat.Data_Line_Count);
    Write_Listing(line);
    Write_Message_Line(st.Msg, line);
    Stop_Warning_Message(st.Msg, stop, 1);
    throw Fatal_Stop("unreachable"); // Stop_Warning_Message with a flag always throws
}

void Need_Data_Record(Engine_State& st, std::string& rec, std::string_view what) {
    if (!Read_Data_Record(st, rec)) Data_File_Error(st, "End of file reading " + std::string(what));
}

void Write_Datt_Line(Engine_State& st, int k) {
    // Below 1 no DATT record is written. Otherwise the caller must already have stored run number,
    // bank and TSAMP.
    if (st.Ctl.JCIL < 1) return;
    Write_Rpa("DATT " + Tessera::fmt_I(st.Pat.Run_Number(k), 8) + Tessera::fmt_I(st.Pat.Bank_No, 4) +
              Tessera::fmt_F(st.Pat.TSAMP(k), 12, 2));
}

void Check_Finite_Point(Engine_State& st, float y, float sigma) {
    if (!std::isfinite(y) || !std::isfinite(sigma)) Data_File_Error(st, "Count or sigma that is not a finite number");
}

void Check_Abscissa_Order(Engine_State& st, float before, float x) {
    // The library answers with the text of the fault, and an empty text means that the order is
    // right.
    if (const std::string why = TSML_Maths::Abscissa_Order_Fault(&before, x); !why.empty()) Data_File_Error(st, why);
}


bool Two_Theta_Pattern(const Engine_State& st, int k) {
    const auto& p = st.Pat;
    return p.Uni(k) == 0 && p.Job(k) >= 0 && std::abs(p.Ins(k)) != 14; // code 14 holds times of flight
}

void Check_Two_Theta(Engine_State& st, float x) {
    if (const std::string why = TSML_Maths::Two_Theta_Fault(x); !why.empty()) Data_File_Error(st, why);
}

void Check_Pattern_Points(Engine_State& st, int k) {
    const auto& d = st.Dyn;
    // The kind of abscissa is the same for the whole pattern, so it is settled once ahead of the
    // loop.
    const bool two_theta = Two_Theta_Pattern(st, k);
    for (int i = 1; i <= st.Pat.NPTS(k); ++i) {
        std::string what;
        // The first fault found at a point is the one reported. The order test is written as !(x >
        // previous), so equal abscissae and NaN fail it as well; the first point has no
        // predecessor and skips it.
        if (!std::isfinite(d.Y(i, k)) || !std::isfinite(d.VAR(i, k))) what = "Count or sigma that is not a finite number";
        else if (i > 1 && !(d.TXV(i, k) > d.TXV(i - 1, k))) what = "Abscissa not increasing";
        else if (two_theta) what = TSML_Maths::Two_Theta_Fault(d.TXV(i, k));
        if (!what.empty()) Data_Point_Error(st, what, i);
    }
}

void No_Signal_Stop(Engine_State& st) {
    const std::string line = " => No count above zero in data file " + Data_File_Name() +
                             ": a pattern without signal cannot be refined";
    Write_Listing(line);
    Write_Message_Line(st.Msg, line);
    Stop_Warning_Message(st.Msg, " Error on Intensity file, check your Ins parameter! ", 1);
    throw Fatal_Stop("unreachable");
}

void Check_Some_Signal(Engine_State& st, int k) {
    const int n = st.Pat.NPTS(k);
    const float* y = &st.Dyn.Y(1, k);
    // An empty pattern passes: the test on n also keeps max_element from returning an end pointer
    // that must not be read. A pattern with nothing but zero or negative counts stops.
    if (n > 0 && !(*std::max_element(y, y + n) > 0.0f)) No_Signal_Stop(st);
}

// Counts the points from thmin to thmax; add sets the rounding, 1.5 giving both ends and the
// nearest whole number. A negative step works when thmax lies below thmin: 20 to 10 by -0.1 gives
// 101.
int Range_Point_Count(Engine_State& st, float thmin, float step, float thmax, float add) {
    if (!(step != 0.0f) || !std::isfinite(step) || !std::isfinite(thmin) || !std::isfinite(thmax))
        Data_File_Error(st, "Zero or unreadable step of the range");
    const float n = (thmax - thmin) / step + add;
    // Far beyond any column: kept finite so that the point check reports it.
    if (!(n < 2.0e9f)) return n > 0.0f ? 2000000000 : 0;
    // Converting a float outside the range of int is undefined, so far negative values are turned
    // into 0 first.
    if (!(n > -2.0e9f)) return 0;
    // The cast cuts towards zero, and a range that runs against its step can give a negative
    // count, which the caller has to test for.
    return static_cast<int>(n);
}

void Set_Step_Abscissae(Engine_State& st, int k) {
    const float thmin = st.Pat.THMIN(k), step = st.Pat.STEP(k);
    float* tx = &st.Dyn.TXV(1, k);
    // Each abscissa is computed from the start, not from the one before, so rounding errors do not
    // add up along the pattern.
    for (int i = 0; i < st.Pat.NPTS(k); ++i) tx[i] = thmin + static_cast<float>(i) * step;
}

void Read_Free_Values(Engine_State& st, int n, float* out, std::string_view what) {
    namespace dp = TSML_Diffraction_Patterns;
    // Has to come before the first record is read, so that values separated by tabs are split like
    // those separated by blanks.
    Data_File_Tabs_Are_Blanks();
    const auto fault =
        dp::Read_Free_Value_Lines([&](std::string& rec) { return Read_Data_Record(st, rec); }, out, n);
    if (fault != dp::Free_Values_Fault::None) Data_File_Error(st, dp::Free_Values_Message(fault, what));
}

namespace {

// The carriage return counts as blank, so an empty line of a file with CR LF line ends is
// recognised too.
bool blank_record(std::string_view rec) { return rec.find_first_not_of(" \t\r") == std::string_view::npos; }

// Whether every record left is blank (they are read).
bool only_blank_records_follow(Engine_State& st) {
    std::string rec;
    while (Read_Data_Record(st, rec))
        if (!blank_record(rec)) return false;
    return true;
}

} // namespace

void Check_No_Data_After(Engine_State& st, std::string_view what) {
    std::string rec;
    while (Read_Data_Record(st, rec)) {
        // The first character that is not blank decides: lines starting with ! or # are comments
        // and may follow the data, anything else stops the run.
        const auto i = rec.find_first_not_of(" \t\r");
        if (i == std::string::npos || rec[i] == '!' || rec[i] == '#') continue;
        Data_File_Error(st, "Data after the " + std::string(what) + " that the heading announces");
    }
}

// Reads items values, per_line to a record, and returns how many were read. For 23 items at 10 per
// line, first runs 0, 10, 20 and the last record fills 3. An early return gives the items of the
// complete records before it, a multiple of per_line.
int Read_Fixed_Items(Engine_State& st, int items, int per_line, const Tessera::Read_Format_Plan& plan,
                     const std::function<void(int, int, std::vector<Tessera::Read_Target>&)>& targets,
                     std::string_view what, const std::function<bool(std::string_view)>& refuse, Short_Read mode) {
    std::string rec;
    std::vector<Tessera::Read_Target> list;
    int first = 0;
    for (; first < items; first += per_line) {
        if (!Read_Data_Record(st, rec)) {
            if (mode != Short_Read::Stops) return first;
            Data_File_Error(st, "End of file after " + std::to_string(first) + " of " + std::to_string(items) + " " +
                                    std::string(what));
        }
        // A blank record would read as a line of zeros and move every later value on; blank lines
        // that end the file end it where the layout allows an end.
        if (blank_record(rec)) {
            // Looking for further records moves the line count on, so it is kept here and put back
            // for the message to name the blank line.
            const int line = st.Pat.Data_Line_Count;
            if (mode != Short_Read::Stops && only_blank_records_follow(st)) return first;
            st.Pat.Data_Line_Count = line;
            Data_File_Error(st, "Blank line among the " + std::string(what));
        }
        // The caller may recognise a record that belongs to something else; it is asked before any
        // target is filled from that record.
        if (refuse && refuse(rec))
            Data_File_Error(st, "Records end after " + std::to_string(first) + " of " + std::to_string(items) + " " +
                                    std::string(what));
        const int m = std::min(per_line, items - first);
        list.clear();
        targets(first, m, list);
        if (const Tessera::Read_Status rs = Tessera::read_format(rec, plan, list); !rs.ok()) {
            // A value that is not finite stops in every mode; under Quiet any other unreadable
            // record just ends the data.
            if (rs.not_finite) Data_File_Error(st, "Value that is not a finite number among the " + std::string(what));
            if (mode == Short_Read::Quiet) return first;
            Data_File_Error(st, "Unreadable " + std::string(what));
        }
    }
    return items;
}

bool Sigma_Variances(const float* ty, float* tv, int n) {
    // The whole column is looked at before the loop overwrites it. One sigma other than zero means
    // that sigmas were given, and all are squared; with none, the variances come from the counts.
    const bool sigmas = std::any_of(tv, tv + n, [](float s) { return s != 0.0f; });
    for (int i = 0; i < n; ++i) tv[i] = sigmas ? tv[i] * tv[i] : Count_Variance(ty[i]);
    return sigmas;
}

// The mean of variance over count, taken where both are positive: counts 100 and 50 with variances
// of 100 each give (1 + 2) / 2 = 1.5. Without such a point the result is 1, which avoids dividing
// by zero.
float Variance_Ratio(const float* ty, const float* tv, int n) {
    double s = 0.0;
    int m = 0;
    for (int i = 0; i < n; ++i)
        if (ty[i] > 0.0f && tv[i] > 0.0f) {
            s += static_cast<double>(tv[i]) / ty[i];
            ++m;
        }
    return m == 0 ? 1.0f : static_cast<float>(s / m);
}

bool Counter_Variances(float* ty, float* tv, int* iw, int n, float scale, bool below_one) {
    bool signal = false;
    for (int i = 0; i < n; ++i) {
        if (ty[i] > 0.0f) signal = true;
        // The counter divides the variance in the next line, so a zero is raised to 1; below_one
        // extends this to negative counters. The change stays in the caller's array.
        if (iw[i] == 0 || (below_one && iw[i] < 1)) iw[i] = 1;
        tv[i] = Count_Variance(ty[i]) * scale / static_cast<float>(iw[i]);
    }
    // False means points without any count above zero; an empty pattern is not reported as lacking
    // signal.
    return signal || n == 0;
}

void Library_Pattern_Refusal(Engine_State& st, int before, std::string_view stop) {
    namespace dp = TSML_Diffraction_Patterns;
    if (!dp::Err_Pattern.Err_Flag) return;
    st.Pat.Data_Line_Count = before + dp::Err_Pattern_Place.line;
    // The text is copied before the reset below, since the message is still needed after the
    // library's error state is gone.
    const std::string why = Tessera::trim_both(dp::Err_Pattern.Err_Text.view());
    dp::Reset_Pattern_Error();
    if (!stop.empty()) Data_File_Stop(st, why, stop);
    Data_File_Error(st, why);
}

void Copy_Counted_Points(Engine_State& st, int k, const TSML_Diffraction_Patterns::Diffraction_Pattern& pat,
                         const std::vector<int>& counters) {
    // The length comes from NPTS, which the caller must have set, and pat and counters must hold
    // at least that many values.
    const int n = st.Pat.NPTS(k);
    std::copy_n(pat.y.begin(), n, &st.Dyn.Y(1, k));
    std::copy_n(pat.sigma.begin(), n, &st.Dyn.VAR(1, k));
    int* iw = &st.Dyn.IWW(1, k);
    // Counters below 1 are raised to 1, so that they can be used as divisors.
    for (int i = 0; i < n; ++i) iw[i] = std::max(counters[static_cast<std::size_t>(i)], 1);
    Check_Some_Signal(st, k);
}

void Copy_Pattern_Range(Engine_State& st, int k, const TSML_Diffraction_Patterns::Diffraction_Pattern& pat) {
    auto& p = st.Pat;
    // Just the range is taken over; counts, variances and abscissae are left for the caller to
    // fill.
    p.NPTS(k) = pat.npts;
    p.THMIN(k) = pat.xmin;
    p.STEP(k) = pat.step;
    p.THMAX(k) = pat.xmax;
}

} // namespace refine
