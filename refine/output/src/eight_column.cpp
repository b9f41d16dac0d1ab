// The eight-column profile file; every field through the Fortran formatter.
#include "refine/output/eight_column.hpp"

#include <algorithm>

#include "math/fortran_format.hpp"
#include "pattern_text.hpp"
#include "refine/output/result_writers.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using Tessera::fmt_F;
using Tessera::fmt_I;

void append(std::vector<std::string>& out, std::vector<std::string> lines) {
    for (auto& l : lines) out.push_back(std::move(l));
}

} // namespace

// The width stays at 7 and one decimal is given up for each power of ten, so that large values
// still fit: 99.5 is written as 99.5000, 1234.5 as 1234.50 and 123456 as 123456. with its point.
// One choice, made from the pattern's maximum, serves both profiles.
void Eight_Column_Field(float y_max, int& width, int& decimals) {
    const double y = y_max;
    width = 7;
    decimals = y < 100.0 ? 4 : y < 1000.0 ? 3 : y < 10000.0 ? 2 : y < 100000.0 ? 1 : 0;
}

// Gathers what the writer needs for the title and the two profiles. The title's cell, group and
// temperature come from phase 1 and the first temperature entry, whichever pattern p is asked for.
Eight_Column_Content Pattern_8col_Content(const Engine_State& st, int p, int vector_total, int reflection_count,
                                          float zero, float y_max) {
    Eight_Column_Content c;
    const auto& cell = st.Ph.Phase_Metrics(1);
    std::string cell_text = "  CELL: ";
    for (int k = 0; k < 3; ++k) cell_text += fmt_F(cell.Lengths[std::size_t(k)], 10, 5);
    for (int k = 0; k < 3; ++k) cell_text += fmt_F(cell.Angles[std::size_t(k)], 10, 4);
    cell_text += "   SPGR: " + st.Ph.Phase_SpG(1).text + "   TEMP:  " + fmt_F(st.Pat.TSAMP(1), 8, 2);
    c.title_line = Title_Without_Comm(st) + "  " + Rtrim_Text(cell_text);
    c.cw_corrections = st.Pat.Uni(p) == 0;
    // A negative point count becomes 0, which gives empty profiles instead of a huge resize.
    const int n = std::max(0, st.Pat.NPTS(p));
    c.obs.resize(std::size_t(n));
    c.calc.resize(std::size_t(n));
    for (int i = 1; i <= n; ++i) {
        c.obs[std::size_t(i - 1)] = st.Dyn.Y(i, p);
        c.calc[std::size_t(i - 1)] = st.Dyn.YC(i, p);
    }
    Eight_Column_Field(y_max, c.width, c.decimals);
    c.reflection_count = reflection_count;
    c.vector_total = vector_total;
    c.zero = zero;
    return c;
}

// Builds the file in memory in its fixed order. Lines carry no keywords and are told apart by
// position, so a record added, dropped or moved here shifts the meaning of those after it.
std::vector<std::string> Eight_Column_Lines(const Engine_State& st, int p, const Eight_Column_Content& c) {
    const auto& P = st.Pat;
    const auto& D = st.Dyn;
    const int nph = st.Ctl.NPHASE;
    // Limits the reflections to the rows the table holds; M then bounds the codes, positions and
    // indices alike, which keeps the three lists the same length.
    const int M = std::clamp(c.reflection_count, 0, D.IREFS.extent(1));
    std::vector<std::string> out;
    out.push_back(c.title_line);
    out.push_back("3111   1.0000" + fmt_F(c.zero, 9, 4));
    // The upper limit goes before the lower one, followed by the step.
    out.push_back(fmt_F(P.THMAX(p), 8, 3) + fmt_F(P.THMIN(p), 8, 3) + fmt_F(P.STEP(p), 8, 5) + fmt_I(8, 8) +
                  fmt_I(P.Uni(p), 8));
    std::string l4 = fmt_I(nph, 3) + fmt_I(P.NPTS(p), 7) + fmt_F(P.Lambda1_2(1, p), 10, 5) +
                     fmt_F(P.Lambda1_2(2, p), 10, 5);
    // The same three places hold the zero and two angular corrections for Uni 0, and the effective
    // zero, Dtt1 and Dtt2 for other kinds of pattern.
    if (c.cw_corrections)
        l4 += fmt_F(P.Glb_Par(Glb::Zero, p), 10, 5) + fmt_F(P.Glb_Par(Glb::SyCos, p), 10, 5) +
              fmt_F(P.Glb_Par(Glb::SySin, p), 10, 5);
    else
        l4 += fmt_F(Pattern_Zero(P, p), 10, 5) + fmt_F(P.Dtt1_Eff(p), 10, 5) +
              fmt_F(P.Dtt2_Eff(p), 10, 5);
    out.push_back(l4);

    // Reflection and vector counts, eight phases to a line.
    const auto counts = [&](int from, int to) {
        std::string s;
        for (int ph = from; ph <= to; ++ph) s += fmt_I(st.PP.Phase_Nref(ph, p), 5);
        // Each line carries the reflection counts of its phases and then their vector counts. With
        // 10 phases the first line has 16 numbers and the second 4.
        for (int ph = from; ph <= to; ++ph) s += fmt_I(st.Ph.Nvk(ph), 5);
        out.push_back(s);
    };
    if (nph <= 8) {
        counts(1, nph);
    } else {
        counts(1, 8);
        counts(9, nph);
    }

    const auto profile = [&](const std::vector<float>& v) {
        std::vector<std::string> f;
        f.reserve(v.size());
        for (float y : v) f.push_back(Tessera::fmt_F(y, c.width, c.decimals));
        append(out, pattern_text::rows(f, 8, " "));
    };
    profile(c.obs);
    profile(c.calc);

    std::vector<std::string> f;
    for (int j = 1; j <= M; ++j) f.push_back(fmt_I(D.IREFS(j, p), 10));
    append(out, pattern_text::rows(f, 8));
    f.clear();
    for (int j = 1; j <= M; ++j) f.push_back(Tessera::fmt_F(D.REFS(j, Refs::Position, p), 8, 3));
    append(out, pattern_text::rows(f, 10));

    // Bounds the loop over the limits by the table; the line below writes the stored count itself.
    const int nex = std::clamp(int(P.Nex(p)), 0, P.LowT.extent(1));
    out.push_back(fmt_I(P.Nex(p), 8));
    for (int k = 1; k <= nex; ++k) out.push_back(fmt_F(P.LowT(k, p), 8, 2) + fmt_F(P.HighT(k, p), 8, 2));

    // Vectors and packed indices are left out when no phase has a propagation vector. A phase with
    // a zero or negative count adds no vector lines.
    if (c.vector_total != 0) {
        for (int ph = 1; ph <= nph; ++ph)
            for (int k = 1; k <= std::min<int>(st.Ph.Nvk(ph), st.Ph.Prop_Vec.extent(2)); ++k)
                out.push_back(fmt_F(st.Ph.Prop_Vec(ph, k, 1), 10, 5) + fmt_F(st.Ph.Prop_Vec(ph, k, 2), 10, 5) +
                              fmt_F(st.Ph.Prop_Vec(ph, k, 3), 10, 5));
        f.clear();
        for (int j = 1; j <= M; ++j) f.push_back(fmt_I(D.IHKL(j, p), 3));
        append(out, pattern_text::rows(f, 24));
    }
    return out;
}

std::vector<std::string> Pattern_8col_Lines(const Engine_State& st, int p, int vector_total, int reflection_count,
                                            float zero, float y_max) {
    return Eight_Column_Lines(st, p, Pattern_8col_Content(st, p, vector_total, reflection_count, zero, y_max));
}

// Negative counts are taken as 0. Added as they stand, counts of 2 and -2 would cancel, and the
// vector block would disappear although the first phase has vectors.
int Vector_Total(const Engine_State& st) {
    int v = 0;
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph) v += std::max(0, int(st.Ph.Nvk(ph)));
    return v;
}

void Write_Pattern_8col(Engine_State& st, int p) {
    pattern_text::write_unit(Run_Unit::Profile,
                             Pattern_8col_Lines(st, p, Vector_Total(st), st.Pat.Pattern_Nref_All(p),
                                                st.Pat.Glb_Par(Glb::Zero, p), st.Pat.Ymax_Calc(p)));
}

} // namespace refine
