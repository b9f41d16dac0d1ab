// X, Y, sigma files and variable counting time files.
#include "refine/data/xysigma.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "math/checked.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/measured_variances.hpp"
#include "pattern/pattern_record.hpp"
#include "pattern/xysigma_files.hpp"
#include "refine/data/data_file.hpp"
#include "refine/data/format_support.hpp"

namespace refine {

namespace {

// A header record that must be there.
void header_record(Engine_State& st, std::string& rec, const char* what) {
    if (!Read_Data_Record(st, rec)) Data_File_Error(st, std::string("End of file reading ") + what);
}

} // namespace

// The library reads the points with their own abscissae, under limits passed in through the
// reading record. Its messages, temperature and errors are handled first; the arrays are filled
// only once the count has passed the check.
void Read_XYSigma_Data(Engine_State& st, int k) {
    namespace dp = TSML_Diffraction_Patterns;
    auto& p = st.Pat;
    auto& d = st.Dyn;
    p.Const_Step(k) = 0;
    const int before = p.Data_Line_Count;
    int lines = 0;
    // Besides the text, this returns in lines how many lines were handed over, used below to put
    // the line count at the end of the file.
    std::istringstream in(Rest_Of_Data_File(st, &lines));
    dp::Diffraction_Pattern pat;
    dp::XYSigma_Reading reading;
    reading.first_line = before;
    reading.file_name = Data_File_Name();
    reading.x_low = p.Irf_Tof_Low(k); // the time-of-flight window of the control file
    reading.x_high = p.Irf_Tof_High(k);
    reading.two_theta = Two_Theta_Pattern(st, k);
    reading.ycalc = false;
    reading.max_points = st.Dims.MaxPOINT;
    dp::Read_Pattern_XYSigma(in, pat, false, nullptr, &reading);
    // Written ahead of the error check, so the library's remarks appear even for a refused file;
    // those marked as notes go to the message output too.
    for (const auto& line : reading.listing) {
        Write_Listing(line.text);
        if (line.note) Write_Message_Line(st.Msg, line.text);
    }
    if (reading.tsamp_given) p.TSAMP(k) = pat.t_sample;
    // This form of the temperature also fixes bank and run number at 1 and, with JCIL set, writes
    // the DATT record; tsamp_given above stores the temperature alone.
    if (reading.temp_given) {
        p.TSAMP(k) = pat.t_sample;
        p.Bank_No = 1;
        p.Run_Number(k) = 1;
        if (st.Ctl.JCIL >= 1)
            Write_Rpa("DATT " + Tessera::fmt_I(1, 8) + Tessera::fmt_I(1, 4) + Tessera::fmt_F(pat.t_sample, 12, 2));
    }
    Data_File_Tabs_Are_Blanks();
    if (dp::Err_Pattern.Err_Flag) {
        p.Data_Line_Count = before + dp::Err_Pattern_Place.line;
        const std::string why = Tessera::trim_both(dp::Err_Pattern.Err_Text.view());
        const bool scan = reading.scan_error;
        dp::Reset_Pattern_Error();
        // A failed conversion of a data line gets the general line error; other failures are
        // reported in the library's own words.
        if (scan) Data_Line_Error(st);
        Data_File_Error(st, why);
    }
    // The number of points asked for is checked before the number obtained, while the line count
    // still belongs to the reading.
    if (reading.wanted > 0) Check_Point_Count(st, reading.wanted);
    const int n = pat.npts;
    p.Data_Line_Count = before + lines;
    Check_Point_Count(st, n);
    p.Const_Step(k) = reading.inter_code == 0 ? 0 : 1;
    float* tx = &d.TXV(1, k);
    float* ty = &d.Y(1, k);
    float* tv = &d.VAR(1, k);
    for (int i = 0; i < n; ++i) {
        const auto u = static_cast<std::size_t>(i);
        tx[i] = pat.x[u];
        ty[i] = pat.y[u];
        tv[i] = pat.sigma[u];
    }
    Copy_Pattern_Range(st, k, pat);
    // Plain counts need no scaling; otherwise the factor comes from the values and variances just
    // copied.
    p.Cnorm(k) = reading.counts ? 1.0f : Variance_Ratio(ty, tv, n);
}

// Each point has its own counting time. The whole scan is read into local vectors first, because
// the counts are scaled to the mean time, which is known only after the last line.
void Read_Variable_Time_Data(Engine_State& st, int k) {
    auto& p = st.Pat;
    auto& d = st.Dyn;
    Write_Listing(" -> Heading of input data:");
    Write_Listing("");
    std::string rec;
    header_record(st, rec, "the title");
    if (bool given = false; !TSML_Diffraction_Patterns::Heading_Tsamp(rec, 1, p.TSAMP(k), given))
        Library_Pattern_Refusal(st, p.Data_Line_Count - 1, ""); // the title is the line just read
    Write_Listing("   -> " + Tessera::trim(rec));
    for (int i = 2; i <= 4; ++i) {
        header_record(st, rec, "the comment lines");
        Write_Listing("   -> " + Tessera::trim(rec));
    }

    // The range, in free format over as many lines as it takes.
    std::vector<std::string> range;
    float thmin = 0.0f, step = 0.0f, thmax = 0.0f;
    for (;;) {
        header_record(st, rec, "the range");
        range.push_back(rec);
        // All lines gathered so far are read again as one list. A positive status is a bad value
        // and stops the run; a negative one means the list ran out, so another line is added. At
        // the end of the file header_record ends the loop.
        const auto r = Tessera::read_list(std::span<const std::string>(range), {&thmin, &step, &thmax});
        if (r.ok()) break;
        if (r.iostat > 0) Data_File_Error(st, "Unreadable range");
    }
    if (!(step != 0.0f)) Data_File_Error(st, "Zero step");
    // One point for the closed range and a half to round: 10 to 20 by 0.1 gives 101.5, cut to 101.
    // A step whose sign opposes the range gives fewer than two and is refused below.
    const int npts = Tessera::trunc32((thmax - thmin) / step + 1.5f);
    p.THMIN(k) = thmin;
    p.STEP(k) = step;
    p.THMAX(k) = thmax;
    Write_Listing("   -> THMIN,STEP,THMAX, NPTS: " + Tessera::fmt_F(thmin, 10, 4) + Tessera::fmt_F(step, 10, 4) +
                  Tessera::fmt_F(thmax, 10, 4) + Tessera::fmt_I(npts, 8));
    if (npts < 2) Data_File_Error(st, "Fewer than two points in the range");
    Check_Point_Count(st, npts);
    p.NPTS(k) = npts;

    // Five pairs of counting time (6 columns) and count (10 columns) a line.
    std::vector<float> time(static_cast<std::size_t>(npts)), count(static_cast<std::size_t>(npts));
    std::vector<Tessera::Read_Target> targets;
    for (int i = 0; i < npts; i += 5) {
        header_record(st, rec, "the counts");
        // The last line may hold fewer pairs: 12 points are read as 5, 5 and 2.
        const int m = std::min(5, npts - i);
        targets.clear();
        for (int j = 0; j < m; ++j) {
            targets.emplace_back(&time[static_cast<std::size_t>(i + j)]);
            targets.emplace_back(&count[static_cast<std::size_t>(i + j)]);
        }
        if (!Tessera::read_format(rec, "(5(f6.0,f10.0))", targets).ok()) Data_File_Error(st, "Unreadable counts");
        // Text past the 80 columns of the pairs: a field that grew and moved the columns after it.
        if (rec.find_first_not_of(" \r", 80) != std::string::npos) Data_File_Error(st, "Text beyond column 80");
        // A field beyond single precision reads as its largest value: no count or time is near it.
        for (int j = i; j < i + m; ++j) {
            const float c = count[static_cast<std::size_t>(j)], t = time[static_cast<std::size_t>(j)];
            Check_Finite_Point(st, c, t);
            if (!(std::fabs(c) < 1.0e15f && std::fabs(t) < 1.0e15f)) Data_File_Error(st, "Count or time of 1E15 or more");
        }
    }
    // A range short of the data leaves lines over.
    Check_No_Data_After(st, "counts");
    float sum = 0.0f;
    for (int i = 0; i < npts; ++i) {
        // The limit keeps mean / time below from dividing by zero, and the negated form rejects a
        // NaN as well.
        if (!(time[static_cast<std::size_t>(i)] >= 1.0e-6f)) {
            Write_Listing(" => Counting time below 1.0E-6 at point " + std::to_string(i + 1) + " of data file " +
                          Data_File_Name());
            Stop_Warning_Message(st.Msg, " Zero time in *.DAT ", 1);
        }
        // Computed from the index and not by adding steps, so rounding does not build up along the
        // scan.
        d.TXV(i + 1, k) = thmin + static_cast<float>(i) * step;
        sum += time[static_cast<std::size_t>(i)];
    }
    const float mean = sum / static_cast<float>(npts);
    for (int i = 0; i < npts; ++i) {
        const auto u = static_cast<std::size_t>(i);
        // N counts in t scaled to the mean time T: y = N T/t, of variance N (T/t)^2 = y T/t.
        const float f = mean / time[u];
        // With times 10 and 30 the mean is 20. A count of 100 in time 10 has f = 2, so y = 200,
        // and a count variance of 100 becomes 400.
        d.Y(i + 1, k) = f * count[u];
        d.VAR(i + 1, k) = f * f * Count_Variance(count[u]);
        d.BK(i + 1, k) = 0.0f;
    }
    Write_Listing(" => Variable time data collection, Normalizing Time: " + Tessera::fmt_F(mean, 10, 4));
}

} // namespace refine
