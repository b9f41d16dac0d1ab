// Range-line step scans (codes 0, 1, 4, 8), the heading format with monitors (5) and multidetector step
// scans (6), read by the pattern library's free-format, old RK1, NLS, HRPT, RM2 and RK1 readers, and
// triplets (7).
#include "refine/data/step_scan.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "pattern/facility_formats.hpp"
#include "pattern/free_format_files.hpp"
#include "pattern/instrument_files.hpp"
#include "pattern/pattern_record.hpp"
#include "refine/data/data_file.hpp"
#include "refine/data/format_support.hpp"

namespace refine {

namespace {

using Tessera::Read_Target;

// A library reading's range count checked at its range line (once it holds at least least points, the
// reader's own least), then the reader's refusal at its line.
void Checked_Reading(Engine_State& st, int before, const TSML_Diffraction_Patterns::Diffraction_Pattern& pat,
                     int range_line, int least) {
    if (pat.npts >= least) {
        st.Pat.Data_Line_Count = before + range_line;
        Check_Point_Count(st, pat.npts);
    }
    Library_Pattern_Refusal(st, before);
}

// A range that announces fewer points than the file holds (a step written short) is read as it says, each
// value then off its angle: the run says so, naming the first line left unread (at, 0 none; before the
// lines ahead of the reading).
void Say_Values_Not_Read(Engine_State& st, int n, int before, int at) {
    if (at <= 0) return;
    const std::string note = " => Data file " + Data_File_Name() + " holds values after the " + std::to_string(n) +
                             " points of its range (line " + std::to_string(before + at) + " on): they are not read";
    Write_Listing(note);
    Write_Message_Line(st.Msg, note);
}

} // namespace

// The rest of the file goes to the library as one stream. What it found is then taken over in a
// fixed order: temperature, announced count, library error, bank, and only then range and points,
// so nothing is copied into the arrays of pattern k from a reading that failed.
void Read_Free_Scan_Data(Engine_State& st, int k) {
    namespace dp = TSML_Diffraction_Patterns;
    auto& p = st.Pat;
    auto& d = st.Dyn;
    // Taken before the rest of the file is drawn off, as every line number the library returns is
    // relative to this point.
    const int before = p.Data_Line_Count;
    std::istringstream in(Rest_Of_Data_File(st));
    dp::Diffraction_Pattern pat;
    dp::Free_Reading reading;
    dp::Read_Pattern_Free(in, pat, &reading);
    Data_File_Tabs_Are_Blanks();
    if (reading.tsamp_given) p.TSAMP(k) = pat.t_sample;
    // The announced count is checked ahead of the library's error, so a range too large for the
    // arrays is reported at its own line and not through a later failure it may have caused.
    if (reading.announced > 0) {
        p.Data_Line_Count = before + reading.announced_line;
        Check_Point_Count(st, reading.announced);
    }
    if (dp::Err_Pattern.Err_Flag) {
        p.Data_Line_Count = before + dp::Err_Pattern_Place.line;
        // The text is copied out before Reset_Pattern_Error, because it is a view of the library's
        // shared error record. The reset keeps this error from being seen by the next reading.
        const std::string why = Tessera::trim_both(dp::Err_Pattern.Err_Text.view());
        dp::Reset_Pattern_Error();
        // A heading that ran out of lines gets the end-of-file message in place of the library's
        // text.
        if (reading.header_ended) Stop_Warning_Message(st.Msg, " End of file *.DAT ", 1);
        Data_File_Error(st, why);
    }
    // Bank_No is one value for the whole run, not one per pattern; without a bank line the earlier
    // value stays.
    if (reading.bank_line) p.Bank_No = reading.bank;
    const int n = pat.npts;
    Say_Values_Not_Read(st, n, before, reading.values_after_line);
    Copy_Pattern_Range(st, k, pat);
    std::copy_n(pat.y.begin(), n, &d.Y(1, k));
    // The library's sigma array goes into VAR without squaring, so it has to hold variances
    // already. Points 1 to n of pattern k lie in one run from &d.Y(1, k), which is what the plain
    // copies rely on.
    std::copy_n(pat.sigma.begin(), n, &d.VAR(1, k));
    // Set_Step_Abscissae gets only st and k, so the range must already have been stored by
    // Copy_Pattern_Range.
    Set_Step_Abscissae(st, k);
    Write_Datt_Line(st, k);
}

// Differs from the free-format reader in that each point comes with a counter number:
// Copy_Counted_Points takes the counters along with the pattern, where the other readers copy
// counts and variances straight across.
void Read_Counter_Scan_Data(Engine_State& st, int k) {
    namespace dp = TSML_Diffraction_Patterns;
    auto& p = st.Pat;
    const int before = p.Data_Line_Count;
    std::istringstream in(Rest_Of_Data_File(st));
    Data_File_Tabs_Are_Blanks(); // the range in free format
    dp::Diffraction_Pattern pat;
    dp::Old_Rk1_Reading r;
    dp::Read_Pattern_Old_RK1_Reading(in, pat, r);
    Checked_Reading(st, before, pat, r.range_line, 2);
    // Moved to the last line read only after the check, which had set the count to the range line
    // for its own messages.
    p.Data_Line_Count = before + r.last_line;
    Say_Values_Not_Read(st, pat.npts, before, r.values_after_line);
    Copy_Pattern_Range(st, k, pat);
    Copy_Counted_Points(st, k, pat, r.counters);
    Set_Step_Abscissae(st, k);
    Write_Datt_Line(st, k);
}

// The values and their variances both come from the file, so the scale between them is not assumed
// but worked out from the filled arrays by Variance_Ratio.
void Read_Sigma_Block_Data(Engine_State& st, int k) {
    namespace dp = TSML_Diffraction_Patterns;
    auto& p = st.Pat;
    auto& d = st.Dyn;
    const int before = p.Data_Line_Count;
    std::istringstream in(Rest_Of_Data_File(st));
    dp::Diffraction_Pattern pat;
    dp::Nls_Reading r;
    dp::Read_Pattern_Nls_Reading(in, pat, r);
    Checked_Reading(st, before, pat, r.range_line, 2);
    p.Data_Line_Count = before + r.last_line;
    const int n = pat.npts;
    Copy_Pattern_Range(st, k, pat);
    float* ty = &d.Y(1, k);
    float* tv = &d.VAR(1, k);
    // Counts as read, below zero too (a subtracted background); a sigma of 0 is filled at the set-up.
    std::copy_n(pat.y.begin(), n, ty);
    std::copy_n(pat.sigma.begin(), n, tv);
    Set_Step_Abscissae(st, k);
    // Needs both arrays complete: ty and tv point at the columns of pattern k filled just above.
    p.Cnorm(k) = Variance_Ratio(ty, tv, n);
    Write_Datt_Line(st, k);
}

// The heading is listed before the reading is checked, so the listing shows which data were being
// read even when the run then stops.
void Read_Titled_Scan_Data(Engine_State& st, int k) {
    namespace dp = TSML_Diffraction_Patterns;
    auto& p = st.Pat;
    auto& d = st.Dyn;
    Write_Listing(" -> Heading of input data:");
    Write_Listing("");
    const int before = p.Data_Line_Count;
    std::istringstream in(Rest_Of_Data_File(st));
    Data_File_Tabs_Are_Blanks(); // the range in free format
    dp::Diffraction_Pattern pat;
    dp::Hrpt_Reading r;
    dp::Read_Pattern_Hrpt_Reading(in, pat, r);
    if (r.tsamp_given) p.TSAMP(k) = pat.t_sample;
    // Both heading lines are indexed below, so they are listed only when the library got the two
    // of them.
    if (r.heading.size() == 2) {
        Write_Listing("   -> " + Tessera::trim(r.heading[0]));
        Write_Listing("   -> " + Tessera::trim(r.heading[1]));
        Write_Listing("");
    }
    // The least here is 20 points, not 2: a range of 15 skips the count check and goes straight to
    // the library's refusal.
    Checked_Reading(st, before, pat, r.range_line, 20);
    const int n = pat.npts;
    Copy_Pattern_Range(st, k, pat);
    // Only a partial set of deviations is worth a note: with_sigma 90 of 100 points reports 10
    // without one, while 0 or 100 reports nothing.
    if (r.with_sigma > 0 && r.with_sigma < n) {
        const std::string note = " => " + std::to_string(n - r.with_sigma) + " of the " + std::to_string(n) +
                                 " points of data file " + Data_File_Name() +
                                 " have no standard deviation: their variance is their count";
        Write_Listing(note);
        Write_Message_Line(st.Msg, note);
    }
    std::copy_n(pat.y.begin(), n, &d.Y(1, k));
    std::copy_n(pat.sigma.begin(), n, &d.VAR(1, k));
    // This format carries no counter numbers, so each point is given 1.
    std::fill_n(&d.IWW(1, k), n, 1);
    Set_Step_Abscissae(st, k);
    p.Cnorm(k) = Variance_Ratio(&d.Y(1, k), &d.VAR(1, k), n);
    Write_Datt_Line(st, k);
}

// The variances are the library's in all cases; the deviation flag and the two monitors decide
// only the value of Cnorm and the sentence written to the listing.
void Read_Monitor_Scan_Data(Engine_State& st, int k) {
    namespace dp = TSML_Diffraction_Patterns;
    auto& p = st.Pat;
    auto& d = st.Dyn;
    Write_Listing(" -> Heading of input data:");
    Write_Listing("");
    const int before = p.Data_Line_Count;
    std::istringstream in(Rest_Of_Data_File(st));
    Data_File_Tabs_Are_Blanks(); // free format
    dp::Diffraction_Pattern pat;
    dp::Rm2_Reading r;
    dp::Read_Pattern_RM2_Reading(in, pat, r);
    for (const std::string& h : r.heading) Write_Listing("   -> " + Tessera::trim(h));
    // A line number of 0 means the library never reached that line, so its values are neither
    // stored nor listed. The same holds for the range line below.
    if (r.point_line > 0) {
        p.TSAMP(k) = pat.t_sample;
        Write_Listing("   -> NPTS: " + Tessera::fmt_I(r.announced, 5) + " Temperature (Sample & Regul): " +
                      Tessera::fmt_F(pat.t_sample, 8, 2) + Tessera::fmt_F(pat.t_setting, 8, 2));
    }
    if (r.range_line > 0)
        Write_Listing("   -> THMIN,STEP,THMAX,MONITs: " + Tessera::fmt_F(pat.xmin, 12, 5) +
                      Tessera::fmt_F(pat.step, 12, 5) + Tessera::fmt_F(pat.xmax, 12, 5) +
                      Tessera::fmt_F(r.monitors[0], 12, 1) + Tessera::fmt_F(r.monitors[1], 12, 1));
    Checked_Reading(st, before, pat, r.range_line, 2);
    const int n = pat.npts;
    Copy_Pattern_Range(st, k, pat);
    float* ty = &d.Y(1, k);
    float* tv = &d.VAR(1, k);
    std::copy_n(pat.y.begin(), n, ty);
    std::copy_n(pat.sigma.begin(), n, tv);
    // Written as a negated comparison so that a NaN maximum stops the run too. The maximum is
    // dereferenced, so this has to follow the check of the reading.
    if (!(*std::max_element(ty, ty + n) > 0.0f)) No_Signal_Stop(st);
    if (r.isig != 0) {
        Write_Listing("   -> Standard deviations of Yi read from file ");
        // Deviations from the file take precedence over the monitors, even when both monitors are
        // given.
        p.Cnorm(k) = Variance_Ratio(ty, tv, n);
    } else if (r.monitors[0] > 1.0f && r.monitors[1] > 1.0f) {
        // Monitors of 200000 and 100000 give 2. Requiring both above 1 also keeps the division
        // away from zero; otherwise the factor is 1.
        p.Cnorm(k) = r.monitors[0] / r.monitors[1];
        Write_Listing("   -> Standard deviations of Yi assumed SQRT(Yi*Cnorm/Monitor) ");
    } else {
        p.Cnorm(k) = 1.0f;
        Write_Listing("   -> Standard deviations of Yi assumed SQRT(Yi) ");
    }
    Write_Listing("");
    Set_Step_Abscissae(st, k);
    Write_Datt_Line(st, k);
}

// Reads record by record without the library, decoding each line straight into the arrays of
// pattern k. The abscissae come from the file, so no step is used to build them.
void Read_Triplet_Data(Engine_State& st, int k) {
    auto& p = st.Pat;
    auto& d = st.Dyn;
    std::string rec;
    Need_Data_Record(st, rec, "the first line");
    int npts = 0;
    float tsamp = 0.0f;
    std::string title(72, ' ');
    // The count stands in columns 1-5, the temperature in 7-11 and the title in 13-84.
    if (!Tessera::read_format(rec, "(i5,1x,f5.0,1x,a72)", {&npts, &tsamp, &title}).ok())
        Data_File_Error(st, "Unreadable first line");
    p.TSAMP(k) = tsamp;
    Check_Point_Count(st, npts);
    float* tx = &d.TXV(1, k);
    float* ty = &d.Y(1, k);
    float* tv = &d.VAR(1, k);
    // Static, so the format is parsed once and reused for each line of each call.
    static const Tessera::Read_Format_Plan plan("(5(f7.2,1x,f8.1,1x,f5.1))");
    // The triplets the first line announces, five a line (22 columns each); a short line only last.
    // A line that cannot be read, a blank one or a file that ends first stops the run naming it: the
    // points read would be fitted as if they were the scan.
    if (npts < 2) Data_File_Error(st, "Fewer than two triplets announced");
    int n = 0;
    std::vector<Read_Target> t;
    while (n < npts) {
        if (!Read_Data_Record(st, rec))
            Data_File_Error(st, "End of file after " + std::to_string(n) + " of " + std::to_string(npts) + " triplets");
        const std::size_t len = Tessera::trim_view(rec).size();
        // Rounding up counts a triplet whose last field is cut short: 40 characters give (40 + 21)
        // / 22 = 2. The npts - n limit handles the last line, so 13 triplets are taken as 5, 5 and
        // 3.
        const int m = std::min({5, npts - n, static_cast<int>((len + 21) / 22)});
        if (m == 0) Data_File_Error(st, "Blank line among the triplets");
        if (m < 5 && n + m < npts) Data_File_Error(st, "Line of " + std::to_string(m) + " triplets before the last");
        // The targets point into the arrays at the current offset, so they are rebuilt for each
        // line.
        t.clear();
        for (int i = n; i < n + m; ++i) {
            t.emplace_back(tx + i);
            t.emplace_back(ty + i);
            t.emplace_back(tv + i);
        }
        if (!Tessera::read_format(rec, plan, t).ok()) Data_File_Error(st, "Unreadable triplets");
        for (int i = n; i < n + m; ++i) {
            Check_Finite_Point(st, ty[i], tv[i]);
            // The comparison with i - 1 also spans the join between two lines; only the first
            // point of the scan has no predecessor.
            if (i > 0) Check_Abscissa_Order(st, tx[i - 1], tx[i]);
        }
        n += m;
    }
    Check_No_Data_After(st, "triplets");
    p.NPTS(k) = n;
    p.Const_Step(k) = 0;
    // Only the first interval, since the spacing may vary; Const_Step 0 records that. The index 1
    // is valid because fewer than two triplets were refused above.
    p.STEP(k) = tx[1] - tx[0];
    p.THMIN(k) = tx[0];
    p.THMAX(k) = tx[n - 1];
    // The third value is the count's standard deviation: its square is the variance (0: filled at the set-up).
    Sigma_Variances(ty, tv, n);
    // Must follow the squaring, or the ratio would be taken with deviations in place of variances.
    p.Cnorm(k) = Variance_Ratio(ty, tv, n);
    Write_Datt_Line(st, k);
}

// The heading vector grows by one for each line the library managed to read, so its size tells
// which values can be listed. A file that breaks off after two lines still shows its title and
// step before the refusal.
void Read_Multidetector_Data(Engine_State& st, int k) {
    namespace dp = TSML_Diffraction_Patterns;
    auto& p = st.Pat;
    Write_Listing(" -> Heading of input data:");
    Write_Listing("");
    const int before = p.Data_Line_Count;
    std::istringstream in(Rest_Of_Data_File(st));
    dp::Diffraction_Pattern pat;
    dp::Rk1_Reading r;
    dp::Read_Pattern_RK1_Reading(in, pat, r);
    const std::size_t head = r.heading.size();
    if (head >= 1) {
        p.TSAMP(k) = pat.t_sample;
        Write_Listing("   ->   Title: " + Tessera::trim(r.heading[0]));
        Write_Listing("");
    }
    if (head >= 2) Write_Listing("   ->    Step: " + Tessera::fmt_F(pat.step, 6, 3));
    if (head >= 3) Write_Listing("   ->   Thmin: " + Tessera::fmt_F(pat.xmin, 8, 3));
    const float m1 = r.monitors[0], m2 = r.monitors[1];
    // A second monitor below 1 counts as absent: the factor becomes 1 and the first monitor is
    // listed twice. With 50000 and 25000 the factor is 2.
    p.Cnorm(k) = m2 < 1.0f ? 1.0f : m1 / m2;
    if (head >= 4) Write_Listing("   -> Monitors: " + Tessera::fmt_F(m1, 8, 0) + Tessera::fmt_F(m2 < 1.0f ? m1 : m2, 8, 0));
    // This format passes its last line read as the place of the point count, where the other
    // readers pass the range line.
    Checked_Reading(st, before, pat, r.last_line, 2);
    p.Data_Line_Count = before + r.last_line;
    Copy_Pattern_Range(st, k, pat);
    Copy_Counted_Points(st, k, pat, r.counters);
    Set_Step_Abscissae(st, k);
    Write_Datt_Line(st, k);
}

} // namespace refine
