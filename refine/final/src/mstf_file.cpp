// The magnetic structure-factor file (<code>_ph<n>.mstf: scattering vector, magnetic structure factor
// and interaction vector of every reflection of a phase, per conventional cell) and the phase's
// reflection list with merged equivalent lines and its RF2. The headings keep the spellings other
// programs parse. The selection lives in a vector of its own: IWW keeps what the pattern stored there.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "math/file_names.hpp"
#include "math/fortran_format.hpp"
#include "math/text_basics.hpp"
#include "math/units.hpp"
#include "refine/cycle/peak_position.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/output/result_file_support.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using V3 = std::array<double, 3>;

// The reciprocal metric tensor of the phase's cell in pattern p.
std::array<V3, 3> reciprocal_metric(const Engine_State& st, int ph, int p) {
    // Builds the direct metric tensor from the three lengths and the three angles in degrees
    // (slots 1 to 6 of the cell) and inverts it through its cofactors.
    const auto& c = st.PP.Phase_Cell;
    const double d = 0.017453292519943295;
    const double a = c(ph, 1, p), b = c(ph, 2, p), cc = c(ph, 3, p);
    const double ca = std::cos(d * c(ph, 4, p)), cb = std::cos(d * c(ph, 5, p)), cg = std::cos(d * c(ph, 6, p));
    const std::array<V3, 3> G{V3{a * a, a * b * cg, a * cc * cb}, V3{a * b * cg, b * b, b * cc * ca},
                              V3{a * cc * cb, b * cc * ca, cc * cc}};
    const double det = G[0][0] * (G[1][1] * G[2][2] - G[1][2] * G[2][1]) - G[0][1] * (G[1][0] * G[2][2] - G[1][2] * G[2][0]) +
                       G[0][2] * (G[1][0] * G[2][1] - G[1][1] * G[2][0]);
    std::array<V3, 3> R{};
    // A cell without volume, such as one with a zero length, gives an all-zero tensor instead of a
    // division by zero.
    if (std::abs(det) < 1e-30) return R;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Taking the indices cyclically puts the right sign into each cofactor, so no separate
            // alternating sign is needed. For i = 0, j = 1 the term is G[2][1] * G[0][2] - G[2][2]
            // * G[0][1], which is already the signed cofactor.
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            R[std::size_t(i)][std::size_t(j)] = (G[std::size_t(i1)][std::size_t(j1)] * G[std::size_t(i2)][std::size_t(j2)] -
                                                 G[std::size_t(i1)][std::size_t(j2)] * G[std::size_t(i2)][std::size_t(j1)]) / det;
        }
    return R;
}

// Clamped at both ends: a negative Nvk counts as no vectors, and a large one cannot run past
// Prop_Vec.
int vector_count(const Engine_State& st, int ph) { return std::clamp<int>(st.Ph.Nvk(ph), 0, st.Ph.Prop_Vec.extent(2)); }

// The indices plus propagation vector n (none when n is 0 or beyond the phase's list).
V3 scattering_vector(const Engine_State& st, int ph, const Reflection_Code_Fields& rc, int n) {
    V3 H{double(rc.h), double(rc.k), double(rc.l)};
    if (n >= 1 && n <= vector_count(st, ph))
        for (int k = 0; k < 3; ++k) H[std::size_t(k)] += st.Ph.Prop_Vec(ph, n, k + 1);
    return H;
}

// Reads column 1 of the reflection arrays and the cell of pattern 1 throughout, which is why the
// caller restricts it to that pattern. If the file cannot be opened, the message goes to the
// listing and the message channel and the run carries on.
void write_mstf(Engine_State& st, int nref, int ph) {
    const auto& D = st.Dyn;
    // I2 pads a one-digit phase with a blank, so blanks are removed from the whole name: phase 3
    // ends in "_ph3.mstf".
    const std::string name = Rtrim_Text(TSML_Text_Tools::Remove_Blanks(
        Rtrim_Text(Job_Code(st.Pat).text) + "_ph" + Tessera::format("(I2)", {ph}) + ".mstf"));
    int unit = -1;
    TSML_Text_Tools::Get_Free_Unit(unit);
    if (unit <= 0 || Tessera::open_unit(unit, name, Tessera::Unit_Action::Write) != 0) {
        const std::string text = " => Error opening the magnetic structure factor file: " + name;
        Put_Line(Run_Unit::Listing, text);
        Write_Message_Line(st.Msg, text);
        return;
    }
    Put_Line(unit, "   Magnetic structure factor and Magnetic Interaction vector from Corvalin  ");
    Put_Line(unit, "   They are calculated per a volume corresponding to the conventional crystallographic cell");
    Put_Line(unit, "");
    Put_Line(unit, std::string(50, ' ') +
                       "Real-Magnetic Structure Factor      Imag-Magnetic Structure Factor       Real-Magnetic "
                       "Interaction Vector    Imag-Magnetic Interaction Vector");
    Put_Line(unit, "   h   k   l   n      Qx       Qy       Qz        MRx         MRy         MRz         MIx         "
                   "MIy         MIz           MpRx        MpRy        MpRz        MpIx        MpIy        MpIz        "
                   "d-spacing");
    const auto GR = reciprocal_metric(st, ph, 1);
    const V3 L{st.PP.Phase_Cell(ph, 1, 1), st.PP.Phase_Cell(ph, 2, 1), st.PP.Phase_Cell(ph, 3, 1)};
    // The loop is bounded by the arrays as well as by nref, because both IREFS and Mhv are indexed
    // by reflection.
    const int last = std::min({nref, D.IREFS.extent(1), D.Mhv.extent(2)});
    for (int i = 1; i <= last; ++i) {
        const Reflection_Code_Fields rc = Unpack_Reflection_Code(D.IREFS(i, 1));
        if (rc.phase != ph) continue;
        // IHKL is consulted only when the phase has propagation vectors; otherwise n is 0 and H
        // stays equal to the plain indices.
        const int n = st.Ph.Nvk(ph) != 0 ? D.IHKL(i, 1) : 0;
        const V3 H = scattering_vector(st, ph, rc, n);
        const double d = D.REFS(i, Refs::Sin2_Or_D, 1);
        // e is the unit vector along H, expressed on the direct cell vectors: the reciprocal
        // metric converts the indices to that basis, and the factor d normalises the length, since
        // |H| = 1/d.
        V3 e{};
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) e[std::size_t(r)] += d * GR[std::size_t(r)][std::size_t(k)] * H[std::size_t(k)];
        std::array<std::complex<double>, 3> Mt{}, Mp{};
        std::complex<double> proj = 0.0;
        for (int r = 0; r < 3; ++r) {
            // Mhv is divided by the cell lengths to get components on the cell vectors themselves.
            // In that basis the product with d * H is the projection of the moment on e, with no
            // metric needed.
            Mt[std::size_t(r)] = std::complex<double>(D.Mhv(r + 1, i)) / L[std::size_t(r)];
            proj += Mt[std::size_t(r)] * d * H[std::size_t(r)];
        }
        // Removes the part along the scattering vector and scales back to the units of Mhv. In a
        // cubic cell of 5 with H = (1, 0, 0), d = 5 and e = (0.2, 0, 0), a moment (2, 0, 0) gives
        // 5 * (0.4 - 2 * 0.2) = 0, while (0, 3, 0) passes unchanged.
        for (int r = 0; r < 3; ++r) Mp[std::size_t(r)] = L[std::size_t(r)] * (Mt[std::size_t(r)] - proj * e[std::size_t(r)]);
        // The order must match the format: four integers, three components of Q, six of the
        // structure factor, six of the interaction vector and the d-spacing, twenty values in all.
        std::vector<Tessera::Format_Value> v{rc.h, rc.k, rc.l, n, float(H[0]), float(H[1]), float(H[2])};
        for (int r = 1; r <= 3; ++r) v.emplace_back(D.Mhv(r, i).real());
        for (int r = 1; r <= 3; ++r) v.emplace_back(D.Mhv(r, i).imag());
        for (int r = 0; r < 3; ++r) v.emplace_back(float(Mp[std::size_t(r)].real()));
        for (int r = 0; r < 3; ++r) v.emplace_back(float(Mp[std::size_t(r)].imag()));
        v.emplace_back(float(d));
        Put_Lines(unit, "(4i4,2x,3f9.4,6f12.5,2x,6f12.5,2x,f12.5)", v);
    }
    Tessera::close_unit(unit);
}

// One merged line of the reflection list: representative r, summed observed and calculated values.
struct Merged_Line {
    int r = 0;
    double obs = 0.0, calc = 0.0;
    int mult = 0;
};

// Selects the phase's reflections, orders them so that equivalent ones become neighbours, then
// sums each run of neighbours that agree in position and calculated value.
std::vector<Merged_Line> merged_lines(const Engine_State& st, int p, int nref, int ph) {
    const auto& D = st.Dyn;
    const int last = std::min(nref, D.IREFS.extent(1));
    std::vector<int> sel;
    // Dropping values below 0.001 also keeps fi + fj positive in the relative difference below.
    for (int i = 1; i <= last; ++i)
        if (Unpack_Reflection_Code(D.IREFS(i, p)).phase == ph && D.FF(i, p) >= 0.001f) sel.push_back(i);
    const auto pos = [&](int i) { return D.REFS(i, Refs::Position, p); };
    const auto ff = [&](int i) { return D.FF(i, p); };
    // Position groups, each ordered by decreasing calculated value (equal values keep their order).
    for (std::size_t g = 0; g < sel.size();) {
        // A group is measured from its first member, not from neighbour to neighbour: positions
        // 20.0000, 20.0008 and 20.0016 put the third one in a new group.
        std::size_t e = g + 1;
        while (e < sel.size() && std::abs(pos(sel[e]) - pos(sel[g])) <= 0.001f) ++e;
        std::stable_sort(sel.begin() + std::ptrdiff_t(g), sel.begin() + std::ptrdiff_t(e),
                         [&](int a, int b) { return ff(a) > ff(b); });
        g = e;
    }
    std::vector<Merged_Line> lines;
    double so = 0.0, sc = 0.0;
    int count = 1;
    for (std::size_t k = 0; k < sel.size(); ++k) {
        const int i = sel[k];
        so += D.BSFA(i, p);
        sc += ff(i);
        if (k + 1 < sel.size()) {
            const int j = sel[k + 1];
            const float fi = ff(i), fj = ff(j);
            // The second test is the difference in percent of the mean. Values 1000 and 1000.5
            // differ by 0.05 and merge; 1000 and 1002 differ by 0.2 and stay apart. Each
            // reflection is compared with its successor, so a run can be longer than two.
            if (pos(j) - pos(i) < 0.001f && 200.0f * std::abs(fi - fj) / (fi + fj) < 0.1f) {
                ++count;
                continue;
            }
        }
        // The last reflection of the run becomes the representative. Its multiplicity is
        // multiplied by the run length, so two merged lines of multiplicity 8 give 16, and the
        // observed and calculated values are sums, not means.
        lines.push_back({i, so, sc, count * D.MLT(i, p)});
        so = sc = 0.0;
        count = 1;
    }
    return lines;
}

bool excluded(const Engine_State& st, int p, int r) {
    const auto& P = st.Pat;
    // The zero shift is added first because the limits and the excluded regions are compared with
    // the shifted position. A position exactly on a limit or region edge counts as excluded.
    const float x = st.Dyn.REFS(r, Refs::Position, p) + Pattern_Zero(P, p);
    if (x >= P.THMAX(p) || x <= P.THMIN(p)) return true;
    const int nex = std::clamp<int>(P.Nex(p), 0, P.LowT.extent(1));
    for (int e = 1; e <= nex; ++e)
        if (x >= P.LowT(e, p) && x <= P.HighT(e, p)) return true;
    return false;
}

// Runs over the merged lines twice, because RF2 stands in the heading and must be known before the
// first reflection is printed. The exclusion flags from the first pass are kept to mark the lines
// in the second.
void write_phase_list(Engine_State& st, int p, int nref, int ph) {
    Open_Run_File_Or_Stop(st, 10, p, ph);
    const int u = Run_Unit::Phase_Hkl;
    const auto lines = merged_lines(st, p, nref, ph);
    std::vector<char> excl(lines.size());
    double num = 0.0, den = 0.0;
    for (std::size_t g = 0; g < lines.size(); ++g) {
        excl[g] = excluded(st, p, lines[g].r) ? 1 : 0;
        if (excl[g]) continue;
        num += std::abs(lines[g].obs - lines[g].calc);
        den += lines[g].obs;
    }
    // With every line excluded both sums are 0, and this makes RF2 print as 0 instead of dividing
    // by zero. Ordinarily, observed 100 and 50 against calculated 90 and 55 give 100 * 15 / 150 =
    // 10.
    if (den < 1.0e-20) den = 1.0;
    const float rf2 = float(100.0 * num / den);
    Put_Lines(u, "(a,i3,1x,a30)", {"! Phase No: ", ph, Text_Range(st.Ph.Phase_Name(ph).text, 0, 30)});
    Put_Lines(u, "(2i8,f8.2,a,f6.2)",
              {int(lines.size()), st.Pat.Run_Number(p), st.Pat.TSAMP(p), " RF2 = Sum{|F2obs-F2cal|}/Sum{F2obs} = ", rf2});
    const int nv = vector_count(st, ph);
    if (st.Ph.Nvk(ph) != 0) {
        Put_Lines(u, "(a,i3,/,a)", {" Number of propagation vectors:", st.Ph.Nvk(ph), "          Kx        Ky        Kz "});
        for (int v = 1; v <= nv; ++v)
            Put_Lines(u, "(i3,2x,3f10.5)", {v, st.Ph.Prop_Vec(ph, v, 1), st.Ph.Prop_Vec(ph, v, 2), st.Ph.Prop_Vec(ph, v, 3)});
        Put_Line(u, "   h   k   l   n  Mult      F2(obs)       F2(calc)      Qx     Qy      Qz     d-spacing");
    } else {
        Put_Line(u, "   h   k   k  Mult       F2(obs)      F2(calc)     d-spacing");
    }
    const std::string none(17, ' ');
    for (std::size_t g = 0; g < lines.size(); ++g) {
        const Merged_Line& m = lines[g];
        // Indices, d and n come from the representative reflection, while the two F2 columns hold
        // the sums over the merged run.
        const Reflection_Code_Fields rc = Unpack_Reflection_Code(st.Dyn.IREFS(m.r, p));
        const float d = st.Dyn.REFS(m.r, Refs::Sin2_Or_D, p);
        const std::string mark = excl[g] ? "Excluded from RF2" : none;
        if (st.Ph.Nvk(ph) == 0) {
            Put_Lines(u, "(3i4,i5,2f14.3,f12.5,3x,a)", {rc.h, rc.k, rc.l, m.mult, float(m.obs), float(m.calc), d, mark});
        } else {
            const int n = st.Dyn.IHKL(m.r, p);
            const V3 H = scattering_vector(st, ph, rc, n);
            Put_Lines(u, "(4i4,i5,2f14.3,2x,3f8.4,f12.5,3x,a)",
                      {rc.h, rc.k, rc.l, n, m.mult, float(m.obs), float(m.calc), float(H[0]), float(H[1]), float(H[2]), d,
                       mark});
        }
    }
    Tessera::close_unit(u);
}

} // namespace

// The reflection list is written on every call, whatever became of the magnetic file.
void Write_Mstf_File(Engine_State& st, int p, int nref, int ph) {
    if (st.Ph.SAVE_MAG_STRF(ph) != 0 && p == 1) write_mstf(st, nref, ph);
    write_phase_list(st, p, nref, ph);
}

} // namespace refine
