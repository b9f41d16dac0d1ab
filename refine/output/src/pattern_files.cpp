// The .bac and .sim files and the raw-count re-read of data format -11, as the final output calls them.
#include "refine/output/pattern_files.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/regular_file.hpp"
#include "math/units.hpp"
#include "pattern_text.hpp"
#include "refine/output/result_writers.hpp"
#include "refine/output/prf_file.hpp"
#include "refine/host/host_services.hpp"
#include "refine/cycle/peak_position.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using Tessera::fmt_F;
using pattern_text::wide_I;

// Halves away from zero; a value that is not finite counts 0, one beyond the integers is held at their end.
long long nint(float v) { return std::isfinite(v) ? std::llround(std::clamp(v, -9.0e18f, 9.0e18f)) : 0; }

// F fields of the two-column lines: a value too wide takes a wider field (the reader is free-format).
std::string wide_F(double v, int w, int d) {
    std::string s = fmt_F(v, w, d);
    // The formatter marks overflow with asterisks. Width 0 yields the bare number, so the added
    // blank keeps it apart from the field before it.
    if (s.find('*') != std::string::npos) s = " " + fmt_F(v, 0, d);
    return s;
}

// A background, difference or sigma as the run holds it: seven significant digits on any scale (a count
// of 0.17 is no 0), read back by the free-format readers.
std::string value_G(float v) { return " " + Tessera::fmt_ES(std::isfinite(v) ? v : 0.0f, 14, 6); }

} // namespace

// ppl selects the content: 2 the background, 3 the difference, 4 the difference plus background
// with sigmas; another value returns no lines. For 2 and 3 a constant step allows a header with
// start, step and end followed by bare values, while a varying step needs the position on each
// line. Positions are written with the pattern zero subtracted.
std::vector<std::string> Background_File_Lines(const Engine_State& st, int p, int ppl) {
    const auto& P = st.Pat;
    const auto& D = st.Dyn;
    const int n = P.NPTS(p);
    const float x0 = Pattern_Zero(P, p);
    const std::string data = P.Dat_File(p).text, code = Job_Code(P).text;
    std::vector<std::string> out;
    const bool constant = P.Const_Step(p) == 1;
    auto head = [&](const char* what, const std::string& name) {
        // The zero shifts both ends of the range but not the step.
        out.push_back(fmt_F(P.THMIN(p) - x0, 16, 6) + fmt_F(P.STEP(p), 16, 6) + fmt_F(P.THMAX(p) - x0, 16, 6) +
                      what + name);
    };
    auto counts = [&](auto value) {
        std::vector<std::string> f;
        f.reserve(std::size_t(std::max(n, 0)));
        for (int i = 1; i <= n; ++i) f.push_back(value_G(value(i)));
        // Eight values to a line. With no points, rows still returns one empty line, so the header
        // is followed by a blank record.
        for (auto& l : pattern_text::rows(f, 8)) out.push_back(std::move(l));
    };
    auto pairs = [&](auto value) {
        for (int i = 1; i <= n; ++i) out.push_back(wide_F(D.TXV(i, p) - x0, 14, 4) + value_G(value(i)));
    };
    const auto bg = [&](int i) { return Background_Point(st, i, p); };
    // The background is subtracted separately, so YC is taken here as the calculated profile
    // without it. With Y = 120, background 20 and YC = 95 this gives 5, while case 4 writes Y - YC
    // = 25, which still contains the background.
    const auto dif = [&](int i) { return D.Y(i, p) - Background_Point(st, i, p) - D.YC(i, p); };
    switch (ppl) {
    case 2:
        if (constant) {
            head("  Background of: ", data);
            counts(bg);
        } else {
            out.push_back("!  Background of: " + data);
            pairs(bg);
        }
        break;
    case 3:
        if (constant) {
            head("  Difference of: ", code);
            counts(dif);
        } else {
            out.push_back("!  Difference pattern for : " + code);
            pairs(dif);
        }
        break;
    case 4:
        out.push_back("XYDATA");
        out.push_back("Zero-corrected difference pattern + background of:" + code);
        out.push_back("INTER   1.0  1.0  0" + fmt_F(P.STEP(p), 14, 6));
        out.push_back("TEMP  " + fmt_F(P.TSAMP(p), 12, 4));
        out.push_back("2Theta/TOF/E(KeV)     Intensity         Sigma");
        out.push_back("---------------------------------------------");
        for (int i = 1; i <= n; ++i)
            out.push_back(wide_F(D.TXV(i, p) - x0, 17, 4) + value_G(D.Y(i, p) - D.YC(i, p)) +
                          value_G(std::sqrt(std::max(0.0f, D.VAR(i, p)))));
        break;
    default:
        break;
    }
    return out;
}

// Replaces each Y, taken as the expected count, by a Poisson draw around it. Seeding from the
// stored value first makes a run repeatable for the same seed and pattern. The means are
// overwritten, so a second call would draw noise on top of noise.
void Draw_Simulated_Counts(Engine_State& st, int p) {
    Set_Random_Seed(st.Rec.Random_Seed.Value);
    for (int i = 1; i <= st.Pat.NPTS(p); ++i) {
        st.Dyn.Y(i, p) = static_cast<float>(pattern_text::poisson_count(st.Dyn.Y(i, p)));
    }
}

// Expects the counts already drawn. The range is written as it stands, without the zero correction
// of the background file.
std::vector<std::string> Simulated_Pattern_Lines(const Engine_State& st, int p) {
    const auto& P = st.Pat;
    std::vector<std::string> out;
    out.push_back(fmt_F(P.THMIN(p), 16, 6) + fmt_F(P.STEP(p), 16, 6) + fmt_F(P.THMAX(p), 16, 6) + "  " +
                  Title_Without_Comm(st));
    std::vector<std::string> f;
    // Fields of 10, eight to a line, fill 80 columns; a larger number widens its own field and
    // stays separated by a blank.
    for (int i = 1; i <= P.NPTS(p); ++i) f.push_back(wide_I(nint(st.Dyn.Y(i, p)), 10));
    for (auto& l : pattern_text::rows(f, 8)) out.push_back(std::move(l));
    return out;
}

// Puts the raw pairs of the data file back into VAR and Y and then rescales YC to match. Returns
// the number of points read, which can be less than the pattern holds; points beyond it keep their
// old values.
int Reread_Raw_Counts(Engine_State& st, int p, const std::vector<std::string>& records, const std::string& name) {
    auto& D = st.Dyn;
    const int npts = st.Pat.NPTS(p);
    float start = 0, step = 0, end = 0;
    // The fifth record must give the three range numbers, and a zero step is refused because it
    // divides below.
    if (records.size() < 5 || !Tessera::read_list(records[4], {&start, &step, &end}).ok() || !(step != 0.0f)) {
        Write_Message_Line(st.Msg, " => Raw counts not re-read: no start, step and end in " + name);
        return 0;
    }
    // The added 1.5 is one for the end point and a half so that truncation rounds to the nearest
    // count: 10 to 20 by 0.05 gives 201.5, hence 201, even if the float quotient falls just short
    // of 200.
    const double span = (double(end) - start) / step + 1.5;
    // A non-finite or negative span counts as no points, and the cap keeps the conversion within
    // int.
    const int m = std::isfinite(span) && span >= 0 ? int(std::min(span, 2.0e9)) : 0;
    if (m != npts) {
        Write_Message_Line(st.Msg, " => Data file of pattern " + std::to_string(p) + " holds " + std::to_string(m) +
                                       " points, the pattern " + std::to_string(npts) + ": the first " +
                                       std::to_string(std::min(m, npts)) + " are re-read");
        Write_Message_Line(st.Msg, " => Data file: " + name);
    }
    const int want = std::min(m, npts);
    static const Tessera::Read_Format_Plan pair_plan("(5(F6.0,F10.0))");
    int got = 0;
    for (std::size_t r = 5; r < records.size() && got < want; ++r) {
        std::array<float, 10> v{};
        // The last record may be only partly used: for 12 points the records supply 5, 5 and 2
        // pairs. The target list has just 2k entries, so no more numbers are asked for.
        const int k = std::min(5, want - got);
        std::vector<Tessera::Read_Target> t;
        for (int j = 0; j < 2 * k; ++j) t.push_back(&v[std::size_t(j)]);
        // A record that cannot be read ends the loop, and the points read before it are kept.
        if (!Tessera::read_format(records[r], pair_plan, t).ok()) break;
        for (int j = 0; j < k; ++j) {
            ++got;
            // The first number of a pair is the normalisation and goes into VAR, replacing the
            // variance held there; the second is the count.
            D.VAR(got, p) = v[std::size_t(2 * j)];
            D.Y(got, p) = v[std::size_t(2 * j + 1)];
        }
    }
    double sum = 0;
    for (int i = 1; i <= got; ++i) sum += D.VAR(i, p);
    const float w = got > 0 ? float(sum / got) : 0.0f;
    // Written as a negation so that a NaN mean is caught too. Y and VAR have already been replaced
    // at this point; only YC stays as it was.
    if (!(w > 0.0f)) {
        Write_Message_Line(st.Msg, " => Raw counts of " + name + ": mean normalisation not positive, Ycalc not rescaled");
        return got;
    }
    // Brings the calculated curve to the scale of the raw counts: with a mean of 4, a point of
    // normalisation 2 turns YC = 100 into 50.
    for (int i = 1; i <= got; ++i) D.YC(i, p) = D.YC(i, p) * D.VAR(i, p) / w;
    return got;
}

void Write_Background_Difference_File(Engine_State& st, int p, int ppl) {
    pattern_text::write_unit(Run_Unit::Background, Background_File_Lines(st, p, ppl));
}

// The draw must come first, because the lines are made from the Y it leaves behind.
void Write_Simulated_Pattern(Engine_State& st, int p) {
    Draw_Simulated_Counts(st, p);
    pattern_text::write_unit(Run_Unit::Sim, Simulated_Pattern_Lines(st, p));
}

// If the file cannot be read, a message is written and the pattern stays unchanged.
void Reread_Pattern_Data(Engine_State& st, int p) {
    const std::string name = Rtrim_Text(st.Pat.Dat_File(p).text) + ".dat";
    std::string text, why;
    if (!Tessera::read_input_file(name, text, why)) {
        Write_Message_Line(st.Msg, " => Raw counts not re-read: cannot open " + name);
        return;
    }
    Reread_Raw_Counts(st, p, Tessera::text_lines(std::move(text)), name);
}

} // namespace refine
