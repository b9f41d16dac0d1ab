// Facility run files (codes 2, 3; code 3 read by the pattern library's RK2 reader, whose record fills the
// arrays) and multi-set counting files (code -4).
#include "refine/data/facility.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "pattern/instrument_files.hpp"
#include "refine/data/data_file.hpp"
#include "refine/data/format_support.hpp"

namespace refine {

namespace {

using Tessera::Read_Target;

// One record read under a layout, or the common exit.
void read_line(Engine_State& st, std::string_view fmt, std::span<const Read_Target> t, const char* what) {
    // A missing record and an unreadable one both go to Data_File_Error; what follows a call
    // relies on that not coming back, because the targets are used without another test.
    std::string rec;
    Need_Data_Record(st, rec, what);
    if (!Tessera::read_format(rec, fmt, t).ok()) Data_File_Error(st, "Unreadable " + std::string(what));
}
void read_line(Engine_State& st, std::string_view fmt, std::initializer_list<Read_Target> t, const char* what) {
    // The span points into the caller's braced list, which lives until the call has ended, so
    // nothing here may keep it for later.
    read_line(st, fmt, std::span<const Read_Target>(t.begin(), t.size()), what);
}

// Two integers in free format (the run-number line).
void read_two_integers(Engine_State& st, int& a, int& b) {
    float v[2];
    Read_Free_Values(st, 2, v, "run-number line");
    // Written as !(x < limit) so that NaN is refused as well; 12.5 fails the second test. What
    // passes is whole and within the range of int, which the casts below need.
    for (float x : v)
        if (!(std::fabs(x) < 2.0e9f) || x != std::trunc(x)) Data_File_Error(st, "Run number not an integer");
    a = static_cast<int>(v[0]);
    b = static_cast<int>(v[1]);
}

} // namespace

void Read_Run_File_Data(Engine_State& st, int k) {
    auto& p = st.Pat;
    auto& d = st.Dyn;
    // Forty count lines of ten values each; the layout has a fixed length, so no count is read
    // from the file.
    constexpr int n = 400;
    Write_Listing("  -> Parameters from *.dat file:");
    std::string date(80, ' '), title(80, ' '), t3(80, ' '), t4(80, ' ');
    read_line(st, "(a80)", {&date}, "date line");
    Write_Listing("");
    Write_Listing("=> Date of experiment: " + Padded(date, 80));
    read_line(st, "(a80)", {&title}, "title line");
    int io = 0, numor = 0;
    read_two_integers(st, io, numor);
    p.Run_Number(k) = numor;
    p.TSAMP(k) = static_cast<float>(numor);
    // Run number, TSAMP and bank must all be stored before Write_Datt_Line, which prints them from
    // the pattern and takes no values of its own.
    p.Bank_No = 1;
    Write_Datt_Line(st, k);
    Write_Summary(" -> Numor & Tsample: " + Tessera::fmt_I(numor, 6) + Tessera::fmt_F(p.TSAMP(k), 8, 2));
    read_line(st, "(a80)", {&t3}, "third text line");
    read_line(st, "(a80)", {&t4}, "fourth text line");
    Write_Listing(" => Numor: " + Tessera::fmt_I(numor, 7) + " Title of experiment: " + Padded(title, 132));
    Write_Listing(std::string(11, ' ') + Padded(t3, 132));
    Write_Listing(std::string(11, ' ') + Padded(t4, 132) + "IO: " + Tessera::fmt_I(io, 5));
    // Must come before the counts are read: they are stored through a bare pointer into the column
    // of pattern k, which has no bounds check.
    Check_Point_Count(st, n);
    float a = 0.0f;
    float* ty = &d.Y(1, k);
    std::vector<Read_Target> t;
    // Forty lines of a 7-column and ten 6-column fields; the first line's 7-column field is the start.
    for (int m = 0; m < 40; ++m) {
        t.clear();
        if (m == 0) {
            // Targets are filled in the order of the fields, so the start angle has to go in ahead
            // of the ten counts of the first line.
            t.emplace_back(&a);
            for (int i = 0; i < 10; ++i) t.emplace_back(ty + i);
        } else {
            for (int i = 0; i < 10; ++i) t.emplace_back(ty + 10 * m + i);
        }
        read_line(st, "(f7.3,10f6.0)", t, "counts");
    }
    // The two end counts are replaced by their neighbours before the copy into VAR below, so that
    // count and variance agree at the ends too.
    ty[0] = ty[1];
    ty[n - 1] = ty[n - 2];
    // The angle in the file is doubled: a = 5.0 gives a start of 10.0, and with 399 steps of 0.2,
    // which is 79.8, an end of 89.8.
    p.THMIN(k) = 2.0f * a;
    p.STEP(k) = 0.2f;
    p.NPTS(k) = n;
    p.THMAX(k) = p.THMIN(k) + 79.8f;
    // Each count serves as its own variance, as for plain counting statistics.
    std::copy_n(ty, n, &d.VAR(1, k));
    Set_Step_Abscissae(st, k);
}

void Read_Counter_Run_File_Data(Engine_State& st, int k) {
    namespace dp = TSML_Diffraction_Patterns;
    auto& p = st.Pat;
    Write_Listing("  -> Parameters from *.dat file:");
    // The library counts lines from the start of the text it is handed; adding this value turns
    // its fault line into a line of the whole file.
    const int before = p.Data_Line_Count;
    std::istringstream in(Rest_Of_Data_File(st));
    dp::Diffraction_Pattern pat;
    dp::Rk2_Reading r;
    dp::Read_Pattern_RK2_Reading(in, pat, r);
    // Flag, place and text are copied out before the reset, which keeps this fault from being
    // taken for one of the next pattern. The stop itself comes later, once the listing shows what
    // was read before the fault.
    const bool failed = dp::Err_Pattern.Err_Flag;
    const int fault_line = before + dp::Err_Pattern_Place.line;
    const std::string why = Tessera::trim_both(dp::Err_Pattern.Err_Text.view());
    dp::Reset_Pattern_Error();
    const std::size_t head = r.heading.size();
    const auto stop = [&] {
        p.Data_Line_Count = fault_line;
        Data_File_Error(st, why);
    };
    // The number of heading lines read tells how far the library got. Each such test stands ahead
    // of the values that need that line; this one protects heading[1] below.
    if (failed && head < 2) stop();
    Write_Listing("     Nset:" + Tessera::fmt_I(r.sets, 5));
    {
        const std::string& t = r.heading[1];
        // substr throws when its start lies past the end, so a short title line yields empty parts
        // here.
        const auto part = [&t](std::size_t at, std::size_t len) { return t.size() > at ? t.substr(at, len) : std::string(); };
        Write_Listing(Padded(part(1, 18), 18) + " " + Padded(part(19, 10), 10) + " " + Padded(part(29, std::string::npos), 72));
    }
    if (failed && head < 4) stop();
    Write_Listing(Tessera::fmt_I(r.first_run, 8) + Tessera::fmt_I(r.run, 8));
    p.Run_Number(k) = r.run;
    if (failed && head < 5) stop();
    std::string scan = Tessera::fmt_F(r.monitors[0], 13, 0) + Tessera::fmt_F(r.monitors[1], 9, 0) + " ";
    for (float x : r.scan) scan += Tessera::fmt_F(x, 8, 3) + " ";
    Write_Listing(scan);
    // A fault among the counts does not stop here if some points or counters were read: the count
    // line and the scan values are then still listed.
    if (failed && head < 6 && r.counters.empty() && pat.npts == 0) stop();
    const int npts = pat.npts;
    Write_Listing(Tessera::fmt_I(npts, 4) + " " + Tessera::trim(r.count_text));
    p.THMIN(k) = r.scan[0];
    p.STEP(k) = r.scan[6];
    p.TSAMP(k) = r.scan[9];
    Write_Listing(" -> Numor & Tsample: " + Tessera::fmt_I(r.run, 6) + Tessera::fmt_F(p.TSAMP(k), 8, 4));
    if (st.Ctl.JCIL >= 1) {
        std::string datt = "DATT " + Tessera::fmt_I(r.run, 8) + Tessera::fmt_I(1, 4) + Tessera::fmt_F(p.TSAMP(k), 12, 2);
        for (int i : {7, 8, 1, 2, 3, 4, 5}) datt += Tessera::fmt_F(r.scan[i], 8, 3);
        Write_Rpa(datt + Tessera::trim(r.count_text));
    }
    Write_Summary(" => Numor & Tsample: " + Tessera::fmt_I(r.run, 6) + Tessera::fmt_F(p.TSAMP(k), 8, 2));
    // Ten counts go on a line, rounded up: 95 points give (95 + 9) / 10 = 10 lines, and 100 points
    // also give 10.
    const int lines = npts > 0 ? (npts + 9) / 10 : 0;
    Write_Listing(" => Number of data lines: " + Tessera::fmt_I(lines, 5));
    Write_Listing("");
    p.Data_Line_Count = before + 5;
    // Stands before the stop for a failed read, so a point count that is too large is reported
    // ahead of a fault in the counts.
    Check_Point_Count(st, npts);
    if (failed) stop();
    // Copy_Counted_Points and Set_Step_Abscissae take their length from NPTS, so it is set before
    // both.
    p.NPTS(k) = npts;
    p.THMAX(k) = p.THMIN(k) + static_cast<float>(npts - 1) * p.STEP(k);
    Copy_Counted_Points(st, k, pat, r.counters);
    p.Data_Line_Count = before + 5 + lines + 1;
    p.Bank_No = r.bank;
    Set_Step_Abscissae(st, k);
}

void Read_Multi_Set_Data(Engine_State& st, int k) {
    auto& p = st.Pat;
    auto& d = st.Dyn;
    std::string code(5, ' '), title(56, ' ');
    read_line(st, "(a5,a56)", {&code, &title}, "first line");
    Write_Listing(Padded(title, 56));
    int nsets = 0;
    float h = 0.0f, unused = 0.0f;
    read_line(st, "(i8,f8.0,f10.0)", {&nsets, &h, &unused}, "set count line");
    const bool early = code == "OCT85" || code == "FEB86";
    if (!early && code != "AUG86") {
        Write_Listing("     When was this data taken. OCT85,FEB86 or AUG86 ?");
        Data_File_Error(st, "Unknown date code \"" + Tessera::trim(code) + "\"");
    }
    if (nsets < 1) Data_File_Error(st, "No sets");
    if (!(h != 0.0f)) Data_File_Error(st, "Zero monitor of the normalisation");
    // The date code chooses the columns: the two early codes skip 24 columns and read 7-column
    // fields, AUG86 skips 51 and reads 10-column fields.
    const char* layout = early ? "(24x,f7.0,1x,f7.0)" : "(51x,f10.0,1x,f10.0)";
    const Tessera::Read_Format_Plan plan(layout);
    float* tx = &d.TXV(1, k);
    float* ty = &d.Y(1, k);
    float* tv = &d.VAR(1, k);
    int n = 0;
    std::string rec;
    for (int set = 1; set <= nsets; ++set) {
        float sh[6] = {};
        read_line(st, "(6f8.0)", {&sh[0], &sh[1], &sh[2], &sh[3], &sh[4], &sh[5]}, "set header");
        const float s1 = sh[0], step = sh[1], s3 = sh[2], s4 = sh[3], s5 = sh[4], s6 = sh[5];
        // The 1.5 counts both ends and rounds to the nearest: 10 to 20 by 0.1 gives 101.5, cut to
        // 101 points. As a later set the same range adds 100.
        int g = Range_Point_Count(st, s1, step, s3, 1.5f);
        if (!(s4 != 0.0f)) Data_File_Error(st, "Zero count divisor in set " + std::to_string(set));
        p.STEP(k) = step;
        if (set == 1) p.THMIN(k) = s1;
        if (set == nsets) p.THMAX(k) = s3;
        // A later set starts at the end of the one before: its first point is that one's last.
        if (set >= 2) --g;
        // Zero is let through: a later set whose range is a single point adds nothing new.
        if (g < 0) Data_File_Error(st, "Set " + std::to_string(set) + " without points");
        // Summed as long long because a set's count can be as large as 2000000000, and an int sum
        // could overflow before the check sees it.
        Check_Point_Count(st, static_cast<long long>(n) + g);
        for (int j = 0; j < g; ++j) {
            float a = 0.0f, b = 0.0f;
            Need_Data_Record(st, rec, "the points of a set");
            if (!Tessera::read_format(rec, plan, {&a, &b}).ok()) Data_File_Error(st, "Unreadable point");
            const int q = n + j;
            tx[q] = p.THMIN(k) + p.STEP(k) * static_cast<float>(q);
            const float r = a / s4;
            // Dividing the rate by this factor corrects it for dead time; at zero or below the
            // corrected rate would be infinite or negative, hence the stop.
            const float c = 1.0f - Dead_Time * r;
            const float m = b - s5;
            if (!(m != 0.0f) || !(c > 0.0f))
                Data_File_Error(st, std::string(!(m != 0.0f) ? "Net monitor zero" : "Dead-time factor not positive") +
                                        " at point " + std::to_string(q + 1));
            // The divisor that turns raw counts into normalised ones; the variance, s4 * r being
            // the count a again, is divided by its square. With a = 1000, s4 = 10, m = h, c near 1
            // and s6 = 0, the intensity is 100 and the variance 1000 / 100 = 10.
            const float dd = c * (s4 * (m / h));
            tv[q] = s4 * r / (dd * dd);
            ty[q] = h * (r / c - s6) / m;
        }
        n += g;
    }
    p.NPTS(k) = n;
    // Checked on the total, so a single set may be shorter as long as all sets together give two
    // points.
    if (n < 2) Data_File_Error(st, "Fewer than two points in the sets");
    p.Cnorm(k) = Variance_Ratio(ty, tv, n);
    Write_Datt_Line(st, k);
}

} // namespace refine
