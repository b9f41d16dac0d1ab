// The calculated-profile file. Every field goes through the Fortran formatter with the layouts the
// plotting program reads; intensities are scaled by a power of ten so that they fit F8.
#include "refine/output/prf_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

#include "math/fortran_format.hpp"
#include "math/profile_lines.hpp"
#include "math/units.hpp"
#include "refine/cycle/peak_position.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/host/run_files.hpp"
#include "refine/output/result_file_support.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {
namespace {

constexpr char Tab[] = "\t";

using Values = std::vector<Tessera::Format_Value>;

std::string one_record(std::string_view format, const Values& v) {
    auto r = Tessera::write_format(format, std::span<const Tessera::Format_Value>(v.data(), v.size()));
    return r.records.empty() ? std::string() : std::move(r.records.front());
}

} // namespace

namespace {

bool finite(float v) { return std::isfinite(v); }

} // namespace

namespace {

// The lines of the file, each handed to put as it is made (put may take it over); false, with the reason
// in *problem, when a value is not finite or a reflection names no phase: then before any line.
template <class Put>
bool prf_lines(Engine_State& st, int n, int reflection_count, int vector_total, float bkg_min, float y_max,
               std::string* problem, Put&& put) {
    auto& P = st.Pat;
    const auto& D = st.Dyn;
    const int npts = P.NPTS(n);
    const int nph = st.Ctl.NPHASE;
    const int nph_slots = std::min(16, st.PP.Phase_Nref.extent(1));

    // Layout: -3 cannot put more reflections than points on point lines; it falls back to +3.
    int R = 0;
    for (int ph = 1; ph <= nph_slots; ++ph) R += st.PP.Phase_Nref(ph, n);
    if (P.Prf(n) != 3 && P.Prf(n) != -3) return true;
    const int nref = std::clamp(reflection_count, 0, D.IREFS.extent(1));

    // Nothing that is not finite may reach the file (a NaN scale would also never end the decade loop).
    auto bad = [&](const std::string& what) {
        if (problem) *problem = "the value of the " + what + " is not finite";
        return false;
    };
    if (!finite(y_max)) return bad("largest intensity");
    if (!finite(bkg_min)) return bad("smallest background");
    std::vector<float> background(static_cast<std::size_t>(std::max(npts, 0)) + 1);
    for (int i = 1; i <= npts; ++i) {
        if (!finite(D.TXV(i, n))) return bad("abscissa of point " + std::to_string(i));
        if (!finite(D.Y(i, n))) return bad("Yobs at point " + std::to_string(i));
        if (!finite(D.YC(i, n))) return bad("Ycal at point " + std::to_string(i));
        background[std::size_t(i)] = Background_Point(st, i, n);
        if (!finite(background[std::size_t(i)])) return bad("background at point " + std::to_string(i));
    }
    for (int r = 1; r <= nref; ++r) {
        const int ph = Unpack_Reflection_Code(D.IREFS(r, n)).phase;
        if (ph < 1 || ph > st.PP.Prof_Par.extent(1)) {
            if (problem) *problem = "reflection " + std::to_string(r) + " names no phase of the run";
            return false;
        }
        if (!finite(Peak_Position(st, n, ph, r))) return bad("position of reflection " + std::to_string(r));
    }

    if (R > npts && P.Prf(n) == -3) P.Prf(n) = 3;
    const bool combined = P.Prf(n) == -3;

    // The values as they are, with the decimals that resolve a hundredth of the smallest sigma (at least
    // those an eight-column field of the largest value holds); a value wider than its field widens it
    // (the fields are separated by tabs).
    const float s = 1.0f;
    const float M = y_max;
    const int N = Tessera::Profile_Decimals(
        M, npts > 0 ? Tessera::Smallest_Variance(std::span<const float>(&D.VAR(1, n), std::size_t(npts))) : 0.0f);
    const int T = Tessera::Profile_Tick_Step(M);

    // Title line.
    const auto& cell = st.Ph.Phase_Metrics(1);
    std::string cell_text = "  CELL: ";
    for (int k = 0; k < 3; ++k) cell_text += Tessera::fmt_F(cell.Lengths[k], 10, 5);
    for (int k = 0; k < 3; ++k) cell_text += Tessera::fmt_F(cell.Angles[k], 10, 4);
    cell_text += "   SPGR: " + st.Ph.Phase_SpG(1).text + "   TEMP:  " + Tessera::fmt_F(P.TSAMP(1), 8, 2);
    put(Title_Without_Comm(st) + "  " + Rtrim_Text(cell_text));

    // Numbers line.
    const bool cw = P.Uni(n) == 0;
    put(one_record("(i3,i7,5f12.5,i5)", {nph, npts, P.Lambda1_2(1, n), P.Lambda1_2(2, n),
                                         cw ? P.Glb_Par(Glb::Zero, n) : Pattern_Zero(P, n),
                                         cw ? P.Glb_Par(Glb::SyCos, n) : P.Dtt1_Eff(n),
                                         cw ? P.Glb_Par(Glb::SySin, n) : P.Dtt2_Eff(n), cw ? 0 : P.Uni(n)}));

    // Reflection counts, vector counts and the number of excluded regions.
    const std::string iw = combined ? "i5" : "i6";
    const auto count_line = [&](int from, int to, bool with_nex) {
        Values v;
        for (int ph = from; ph <= to; ++ph) v.emplace_back(st.PP.Phase_Nref(ph, n));
        for (int ph = from; ph <= to; ++ph) v.emplace_back(st.Ph.Nvk(ph));
        if (with_nex) v.emplace_back(P.Nex(n));
        std::string line;
        for (const auto& x : v) line += one_record("(" + iw + ")", {x});
        put(std::move(line));
    };
    if (nph <= 0)
        count_line(1, 0, true);
    else if (nph <= 8)
        count_line(1, nph, true);
    else {
        count_line(1, 8, false);
        count_line(9, nph, true);
    }

    if (vector_total != 0)
        for (int ph = 1; ph <= nph; ++ph)
            for (int v = 1; v <= st.Ph.Nvk(ph); ++v)
                put(one_record("(3f10.5)", {st.Ph.Prop_Vec(ph, v, 1), st.Ph.Prop_Vec(ph, v, 2),
                                                      st.Ph.Prop_Vec(ph, v, 3)}));
    for (int j = 1; j <= P.Nex(n); ++j) put(one_record("(2f14.5)", {P.LowT(j, n), P.HighT(j, n)}));

    // Column header.
    const char* label = P.Uni(n) == 0 ? " 2Theta" : P.Uni(n) == 1 ? " T.O.F." : P.Uni(n) == 2 ? " Energy" : nullptr;
    if (label) {
        std::string h = std::string(label) + Tab + "Yobs" + Tab + "Ycal" + Tab + "Yobs-Ycal" + Tab + "Backg" + Tab;
        if (combined) h += std::string("Bragg") + Tab;
        h += std::string("Posr") + Tab + "(hkl)" + Tab + "K";
        put(std::move(h));
    }

    // Point values: "(f12.4,4(a,f8.N))" written field by field, the records of the walk without it.
    // One buffer for the lines of the points and reflections.
    std::string line;
    line.reserve(96); // a combined record has room too
    const auto point_line = [&](int i) {
        const float x = D.TXV(i, n);
        float dif = (D.Y(i, n) - D.YC(i, n)) * s;
        for (int j = 1; j <= P.Nex(n); ++j)
            if (P.LowT(j, n) <= x && x <= P.HighT(j, n)) dif = 0.0f;
        dif -= M / 4.0f;
        const float bg = background[std::size_t(i)] * s - s * bkg_min / 4.0f;
        line.clear();
        Tessera::Append_Profile_Point(line, x, {D.Y(i, n) * s, D.YC(i, n) * s, dif, bg}, N);
    };
    // Reflection values: "(f12.4,9a,i8,a,3i3,a,2i3)", in a combined line without the four blank fields.
    const auto reflection_fields = [&](int r) {
        const auto c = Unpack_Reflection_Code(D.IREFS(r, n));
        Tessera::Append_Profile_Reflection(line, Peak_Position(st, n, c.phase, r), !combined, -(c.phase - 1) * T,
                                           {c.h, c.k, c.l}, D.IHKL(r, n), c.w);
    };

    if (!combined) {
        for (int i = 1; i <= npts; ++i) {
            point_line(i);
            put(line);
        }
        for (int r = 1; r <= nref; ++r) {
            line.clear();
            reflection_fields(r);
            put(line);
        }
    } else {
        const int m = std::min(npts, nref);
        for (int i = 1; i <= m; ++i) {
            point_line(i);
            line += Tab;
            reflection_fields(i);
            put(line);
        }
        for (int i = m + 1; i <= npts; ++i) {
            point_line(i);
            put(line);
        }
    }
    return true;
}

} // namespace

std::vector<std::string> Prf_File_Lines(Engine_State& st, int n, int reflection_count, int vector_total,
                                        float bkg_min, float y_max, std::string* problem) {
    std::vector<std::string> out;
    if (!prf_lines(st, n, reflection_count, vector_total, bkg_min, y_max, problem,
                   [&out](const std::string& l) { out.push_back(l); }))
        out.clear();
    return out;
}


void Write_Prf_File(Engine_State& st, int n, int reflection_count, int vector_total, float bkg_min, float y_max) {
    // The lines go to the unit as they are made, a block at a time; a problem is found before the first.
    std::string problem, block;
    constexpr std::size_t Block_Size = 1 << 16;
    block.reserve(Block_Size + 256);
    const bool ok = prf_lines(st, n, reflection_count, vector_total, bkg_min, y_max, &problem, [&block](const std::string& l) {
        block += l;
        block += '\n';
        if (block.size() >= Block_Size) {
            Tessera::write_records(Run_Unit::Profile, block);
            block.clear();
        }
    });
    Tessera::write_records(Run_Unit::Profile, block);
    if (!ok) Write_Message_Line(st.Msg, " => Profile file of pattern " + std::to_string(n) + " not written: " + problem);
}

} // namespace refine
