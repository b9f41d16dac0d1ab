// The .calc file of a pattern: every field through the Fortran formatter, in the two layouts the
// plotting program reads (a step header with rows of counts, or XYDATA pairs).
#include "refine/output/sequential_calc_file.hpp"

#include <algorithm>
#include <fstream>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/vector_matrix.hpp"
#include "refine/state/messages.hpp"

namespace refine {

namespace {

// Turns a calculated pattern into the lines of a .calc file and queues the text in the engine
// state under the data file's name. Calc_Pattern_Lines chooses the layout from Const_Step: a
// header with start, step and end plus rows of up to eight intensities, or one position and
// intensity per line. Queue_Sequential_Calc_File joins the lines and writes nothing to disk
// itself.
struct Field {
    int w, d;
};

// One format serves the whole pattern, so y_max should be no smaller than the values written, or
// they may outgrow the field. For 250 the result is {7, 3}, which prints 250.000.
Field intensity_field(float y_max) {
    const double y = y_max;
    if (y < 100.0) return {7, 4};
    if (y < 1000.0) return {7, 3};
    if (y < 10000.0) return {7, 2};
    if (y < 100000.0) return {7, 1};
    return {9, 0};
}

} // namespace

std::vector<std::string> Calc_Pattern_Lines(const Engine_State& st, int p, float y_max) {
    const auto& P = st.Pat;
    const auto& D = st.Dyn;
    const std::string data = P.Dat_File(p).trimmed();
    const std::string title = st.Ctl.TITLE.trimmed();
    const int npts = P.NPTS(p);
    std::vector<std::string> out;
    if (P.Const_Step(p) == 1) {
        out.push_back("! Calculated Pattern for " + data);
        out.push_back("! TITLE: " + title);
        out.push_back(Tessera::fmt_F(P.Plot_Th1(p), 15, 6) + Tessera::fmt_F(P.STEP(p), 15, 6) +
                      Tessera::fmt_F(P.Plot_Th2(p), 15, 6) + "   TSAMP " + Tessera::fmt_F(P.TSAMP(p), 10, 3));
        const float step = P.STEP(p);
        int v = 1, n = 0;
        if (step != 0.0f) {
            // Point numbers start at 1, and the extra 0.05 keeps float rounding from losing a
            // point when the cast truncates. THMIN 10, step 0.05 and a plot range of 12 to 13 give
            // v = 41, n = 21 and last = 61.
            v = static_cast<int>((P.Plot_Th1(p) - P.THMIN(p)) / step + 1.05f);
            n = static_cast<int>(1.05f + (P.Plot_Th2(p) - P.THMIN(p)) / step) - v + 1;
        }
        // Only points of the pattern: a plot range wider than the data never reads past it.
        int last = v + n - 1;
        // last is worked out before v is raised to 1, because n counts from the v that has not
        // been raised.
        v = std::max(v, 1);
        last = std::min(last, npts);
        const Field f = intensity_field(y_max);
        std::string line;
        int in_line = 0;
        for (int i = v; i <= last; ++i) {
            if (in_line > 0) line += ' ';
            line += Tessera::fmt_F(D.YC(i, p), f.w, f.d);
            if (++in_line == 8) {
                out.push_back(line);
                line.clear();
                in_line = 0;
            }
        }
        // The final row may be short: 21 points give rows of 8, 8 and 5.
        if (in_line > 0) out.push_back(line);
        return out;
    }
    out.push_back("XYDATA");
    out.push_back("! Calculated pattern for data  file: " + data);
    out.push_back("! Calculated pattern using PCR file: " + Job_Code(P).trimmed());
    out.push_back("! Step size is not constant");
    out.push_back("! TITLE: " + title);
    out.push_back("TEMP  " + Tessera::fmt_F(P.TSAMP(p), 10, 3));
    // Without points there is no first element whose address the span could take.
    if (npts < 1) return out;
    const std::span<const float> x(&D.TXV(1, p), static_cast<std::size_t>(npts));
    const int i1 = TSML_Maths::Bracket_Index(x, npts, P.Plot_Th1(p));
    const int i2 = TSML_Maths::Bracket_Index(x, npts, P.Plot_Th2(p));
    for (int i = std::max(i1, 1); i <= std::min(i2, npts); ++i)
        out.push_back(Tessera::fmt_F(D.TXV(i, p), 14, 4) + Tessera::fmt_F(D.YC(i, p), 14, 4));
    return out;
}

void Queue_Sequential_Calc_File(Engine_State& st, int p, float y_max) {
    std::string text;
    for (const std::string& l : Calc_Pattern_Lines(st, p, y_max)) text += l + '\n';
    st.Run.Series_Calc_Files.emplace_back(st.Pat.Dat_File(p).trimmed() + ".calc", std::move(text));
}

} // namespace refine
