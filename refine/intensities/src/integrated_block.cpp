// Slots, scales and switches shared by the reader, the cycle, the simulation and the agreement walks
// of integrated data, so that they cannot disagree about where a reflection or its partner lies.
#include "refine/intensities/integrated_block.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>

#include "math/fortran_format.hpp"
#include "refine/intensities/microstructure_models.hpp"
#include "refine/state/phase_angle.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/state/slot_names.hpp"
#include "reflections/hkl_tests.hpp"
#include "reflections/magnetic_hkl.hpp"

namespace refine {

// Integrated blocks are stacked downwards from the end of the arrays, phase 1 highest. With
// MaxREFLX = 1000 and counts of 100 and 50, phase 2 has S = 100, top = 900 and bottom = 851. An
// empty phase gets bottom = top + 1, so a loop from bottom to top does nothing. G sums the
// Phase_Nref counts of all phases in the pattern.
Integrated_Block Integrated_Block_Of(const Engine_State& st, int n, int ph) {
    Integrated_Block b;
    for (int i = 1; i <= st.Ctl.NPHASE; ++i) {
        // A negative count is taken as zero; otherwise it would shift the blocks of the phases
        // that follow.
        const int c = std::max(0, st.PP.Nref_Total(i, n));
        if (i < ph) b.S += c;
        if (i == ph) b.count = c;
        b.Ntot += c;
        b.G += std::max(0, st.PP.Phase_Nref(i, n));
    }
    b.top = st.Dims.MaxREFLX - b.S;
    b.bottom = b.top - b.count + 1;
    return b;
}

// The sign of the code is ignored; zero takes the first slot, and a code past the table takes the
// last.
int Scale_Group_Slot(int code) {
    return Prof::Scale_Slots[std::size_t(std::clamp(std::abs(code), 1, int(Prof::Scale_Slots.size())) - 1)];
}

std::array<float, 25> Domain_Fractions(const Engine_State& st, int n, int ph) {
    std::array<float, 25> pop{};
    const int N = std::clamp(st.Ph.N_Domains(ph), 0, 24);
    float sum = 0.0f;
    for (int d = 1; d < N; ++d) {
        pop[std::size_t(d)] = st.PP.Prof_Par(ph, Scale_Group_Slot(d + 1), n);
        sum += pop[std::size_t(d)];
    }
    if (N >= 1) pop[std::size_t(N)] = 1.0f - sum;
    return pop;
}

// pop must come from Domain_Fractions for the same phase and pattern. With domains, the phase
// scale is shared out: scale 2 and fraction 0.3 give 0.6, while code 0 or a code past the last
// domain gives zero. Without domains, each code has a scale of its own.
float Reflection_Scale(const Engine_State& st, int n, int ph, int code, const std::array<float, 25>& pop) {
    const int c = std::min(std::abs(code), 24);
    if (st.Ph.N_Domains(ph) > 0) return st.PP.Prof_Par(ph, Prof::Scale, n) * pop[std::size_t(c)];
    return st.PP.Prof_Par(ph, Scale_Group_Slot(c), n);
}

// Takes the part g held in Fpp_Part out of A + iB and leaves R. The mean of |R + g|^2 and |R -
// g|^2 is |R|^2 + |g|^2, so share is the ratio of |R| to that root mean square: |R| = 4 and |g| =
// 3 give 0.8. Without a stored part, the values come back unchanged with share 1.
Friedel_Mean_Coefficient Friedel_Mean(const Engine_State& st, int r, int p) {
    const auto& D = st.Dyn;
    Friedel_Mean_Coefficient c{D.ASFA(r, p), D.BSFA(r, p), D.PHASEN(r, p), 1.0f};
    const auto& G = D.Fpp_Part;
    if (!G.allocated() || r < 1 || r > G.extent(1) || p < 1 || p > G.extent(2)) return c;
    const std::complex<double> g = G(r, p);
    if (g == 0.0) return c;
    const std::complex<double> R = std::complex<double>(c.A, c.B) - g;
    c.A = static_cast<float>(R.real());
    c.B = static_cast<float>(R.imag());
    c.phase = Phase_Angle(R.real(), R.imag());
    const double all = std::sqrt(std::norm(R) + std::norm(g));
    c.share = all > 0.0 ? static_cast<float>(std::abs(R) / all) : 1.0f;
    return c;
}

// The sign of fou is ignored, and a value outside 1 to 5 gives an empty string. The order of Fo
// and Fc changes between layouts, so a new one must not be copied blindly from its neighbour.
std::string Integrated_Fourier_Line(int fou, const std::array<int, 3>& h, float Fc, float phi, float Fo, float sF,
                                    float A, float B, float stl) {
    switch (std::abs(fou)) {
    case 1: return Tessera::format("(3I5,4F10.4)", {h[0], h[1], h[2], Fc, phi, Fo, sF});
    case 2: return Tessera::format("(3I4,2F8.2)", {h[0], h[1], h[2], Fo, sF});
    case 3: return Tessera::format("(3I4,3F10.4,F8.5)", {h[0], h[1], h[2], A, B, Fo, stl});
    case 4: return Tessera::format("(3I4,3F12.4)", {h[0], h[1], h[2], Fo, Fc, phi});
    case 5: return Tessera::format("(3I4,5F14.6)", {h[0], h[1], h[2], Fc, phi, Fo, sF, stl});
    default: return {};
    }
}

// A refined parameter counts as active even at zero, since its derivative is needed to move it
// from there.
bool Half_Wave_Active(const Engine_State& st, int n, int ph) {
    return st.PP.Prof_Code(ph, Prof::Half_Wave, n) != 0 || st.PP.Prof_Par(ph, Prof::Half_Wave, n) > 1.0e-4f;
}

// hkl receives the integer indices unpacked from IREFS; the returned vector is built from them
// together with the slot's IHKL.
std::array<float, 3> Slot_Vector(const Engine_State& st, int n, int ph, int j, std::array<int, 3>& hkl) {
    const auto f = Unpack_Reflection_Code(st.Dyn.IREFS(j, n));
    hkl = {f.h, f.k, f.l};
    return Scattering_Vector(st, ph, f.h, f.k, f.l, st.Dyn.IHKL(j, n));
}

// Bragg's law gives sin theta / lambda = 1/(2d), so its square is a quarter of 1/d^2: d = 2 gives
// 0.0625. The result is the square, not the root.
float Metric_Stl2(const Engine_State& st, int n, int ph, const std::array<float, 3>& x) {
    return 0.25f * Inverse_D2(Metric_Coefficients_Of(st, ph, n), x);
}

// The order of the tests matters: a reflection that meets both gets 1, not 0.
int Magnetic_Group_Word(const Engine_State& st, int ph, const std::array<int, 3>& hkl) {
    const auto& mg = st.Ph.Msg_Phase(ph);
    const TSML_Hkl_Tools::Hkl3 h{hkl[0], hkl[1], hkl[2]};
    if (TSML_Hkl_Tools::Refl_Is_Absent_Mag(h, mg)) return 1;
    return TSML_Hkl_Tools::Refl_Magnetic_Absent(h, mg) ? 0 : 2;
}

// Fills slot q for the reflection 2h from slot j of h, which must be complete beforehand. IREFS of
// q is not written here.
void Prepare_Partner_Slot(Engine_State& st, int n, int ph, int j, int q, const std::array<int, 3>& h2) {
    auto& D = st.Dyn;
    // For a magnetic-group phase IHKL says whether the nuclear and the magnetic parts count, and 2h
    // need not be like h ((0 0 1) magnetic only, (0 0 2) nuclear only).
    const bool word = st.Ph.SHUB_INPUT(ph) != 0 && st.Ph.Nvk(ph) == 0;
    D.IHKL(q, n) = word ? Magnetic_Group_Word(st, ph, h2) : D.IHKL(j, n);
    D.ICOD(q, n) = D.ICOD(j, n);
    D.IWW(q, n) = 0;
    for (int c = 1; c <= 6; ++c) D.REFS(q, c, n) = D.REFS(j, c, n);
    // Doubling the indices doubles sin theta / lambda. This line must follow the copy loop, so
    // that the loop cannot put the value of h back.
    D.REFS(q, Refs::Stl, n) = 2.0f * D.REFS(j, Refs::Stl, n);
}

bool Flipping_Phase(const Engine_State& st, int n, int ph) {
    return std::abs(st.Ph.Jbt(ph)) == 10 && st.PP.Itypdata(ph, n) == 2;
}

// Either the phase's own Irf of 4 or -4, or the job-wide ICRYG of 4, is enough; the latter makes
// every phase count as integrated.
bool Integrated_Phase(const Engine_State& st, int n, int ph) {
    return std::abs(st.PP.Irf(ph, n)) == 4 || st.Ctl.ICRYG == 4;
}

} // namespace refine
