// The final pass over the reflections of a phase in a pattern: each reflection's observed intensity from
// the observed profile (the counts above the background shared out in proportion to the calculated
// peaks), its standard deviation, its line in the .out and on the reflection files, and the phase's
// Bragg R, Rf and chi-square sums.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "math/covariance_scale.hpp"
#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "math/vector_matrix.hpp"
#include "reflections/axial_divergence.hpp"
#include "refine/intensities/microstructure_models.hpp"
#include "refine/cycle/point_loop.hpp"
#include "refine/cycle/peak_position.hpp"
#include "refine/cycle/peak_profile.hpp"
#include "refine/cycle/reflection_shape.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/final/microstructure_files.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

float Background_Point(const Engine_State& st, int i, int n);

namespace {

constexpr float Rad = 57.29578f;
constexpr float Two_Ln2 = 1.3862944f;

void Put(int unit, std::string_view format, std::span<const Tessera::Format_Value> values) {
    for (const auto& rec : Tessera::write_format(format, values).records) Tessera::write_record(unit, rec);
}
void Put(int unit, std::string_view format, std::initializer_list<Tessera::Format_Value> values) {
    Put(unit, format, std::span<const Tessera::Format_Value>(values.begin(), values.size()));
}
void Put(int unit, const Tessera::fortran_edit::Parsed_Format& format, std::span<const Tessera::Format_Value> values) {
    for (const auto& rec : Tessera::write_format(format, values).records) Tessera::write_record(unit, rec);
}

// A peak's sums over its points (at: the points, 1-based; omega: the profile there), in a loop of their
// own so that the three sums stay in registers; the point arrays are indexed by point, var_col from 0.
struct Peak_Sums {
    double G = 0, U = 0, V = 0;
};
Peak_Sums peak_sums(const int* at, const float* omega, std::size_t n, const float* step, const float* net_calc,
                    const float* net_obs, const float* var_col, float ycut) {
    double G = 0.0, U = 0.0, V = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
        const int i = at[j];
        const double c = double(omega[j]) * step[i];
        if (!std::isfinite(c)) continue;
        G += c;
        const float e = net_calc[i];
        if (std::fabs(e) < ycut || e == 0.0f) {
            U += c;
        } else {
            U += c * net_obs[i] / e;
            V += (c / e) * (c / e) * var_col[i - 1];
        }
    }
    return {G, U, V};
}

// The listing layouts: family by profile function, then propagation vectors, magnetic, time of flight.
enum class Layout { A1, A2, A3, B1, B2, B3, C1, C1t, C3, C3t, C4, C4t };

Layout Choose_Layout(const Engine_State& st, int ph, int p) {
    const int npr = st.PP.Npr(ph, p);
    const bool ivk = st.Ph.Nvk(ph) != 0;
    const int jbt = st.Ph.Jbt(ph);
    const bool tof = st.Pat.Uni(p) == 1;
    if (npr == 7 || npr == 9 || npr == 10 || npr == 13) {
        if (ivk) return tof ? Layout::C3t : Layout::C3;
        if (std::abs(jbt) == 10 || jbt == -6) return tof ? Layout::C4t : Layout::C4;
        return tof ? Layout::C1t : Layout::C1;
    }
    if (npr == 11) return ivk ? Layout::B2 : std::abs(jbt) == 10 ? Layout::B3 : Layout::B1;
    return ivk ? Layout::A2 : std::abs(jbt) == 10 ? Layout::A3 : Layout::A1;
}

void Write_Header(Layout l) {
    const int u = Run_Unit::Listing;
    switch (l) {
    case Layout::A1:
        Put(u,
            "(/,\"   No.  Code     H   K   L  Mult      Hw      ETA/M    \",\"2theta/TOF     Icalc       "
            "Iobs      "
            "Sigma     StrFactor^2    d-hkl       CORR\",/)",
            {});
        break;
    case Layout::A2:
        Put(u,
            "(/,\"   No.  Code     H   K   L  IVK  Mult      Hw      ETA/M    \",\"2theta/TOF     Icalc      "
            " Iobs  "
            "    Sigma      H1     H2    H3      d-hkl     CORR\",/)",
            {});
        break;
    case Layout::A3:
        Put(u,
            "(/,\"   No.  Code     H   K   L  Mult      Hw      ETA/M    \",\"2theta/TOF     Icalc       "
            "Imag      "
            " Iobs      Sigma      d-hkl     CORR\",/)",
            {});
        break;
    case Layout::B1:
        Put(u,
            "(/,\"   No.  Code     H   K   L  Mult    Hw    2theta/TOF\",\"      Icalc       Iobs      Sigma "
            "   "
            "HwL     HwR     ETAL\",\"    ETAR       d-hkl     CORR\",/)",
            {});
        break;
    case Layout::B2:
        Put(u,
            "(/,\"   No.  Code     H   K   L  IVK  Mult    Hw    2theta/TOF\",\"      Icalc       Iobs      "
            "Sigma "
            "   HwL     HwR     ETAL\",\"     ETAR     H1      H2      H3      d-hkl     CORR\",/)",
            {});
        break;
    case Layout::B3:
        Put(u,
            "(/,\"   No.  Code     H   K   L  Mult    Hw    2theta/TOF\",\"      Icalc       Imag       Iobs "
            "    "
            " Sigma    HwL     HwR     \",\"ETAL     ETAR      d-hkl     CORR\",/)",
            {});
        break;
    case Layout::C1:
        Put(u, "(/,A,A,/)",
            {"   No.  Code     H   K   L  Mult     Hw         2theta",
             "      Icalc       Iobs      Sigma      HwG     HwL       ETA       d-hkl        CORR"});
        break;
    case Layout::C1t:
        Put(u, "(/,A,A,/)",
            {"   No.  Code     H   K   L  Mult     Hw     2theta/TOF",
             "      Icalc       Iobs      Sigma    HwG     HwL     ETA     d-hkl  TOF_alpha  TOF_beta     "
             "CORR"});
        break;
    case Layout::C3:
    case Layout::C3t:
        Put(u,
            "(/,\"   No.  Code     H   K   L  IVK  Mult    Hw    2theta/TOF\",\"      Icalc       Iobs      "
            "Sigma "
            "    HwG       HwL       ETA  \",\"     H1        H2        H3        d-hkl     CORR\",/)",
            {});
        break;
    case Layout::C4:
    case Layout::C4t:
        Put(u, "(/,A)",
            {"    Code=0 -> pure nuclear, Code=1 -> pure magnetic, Code=2 -> nuclear and magnetic "});
        Put(u,
            "(\"   No.  Code     H   K   L  Mult     Hw     2theta/TOF\",\"      Icalc       Imag       Iobs "
            "     "
            "Sigma     HwG       HwL     \",\" ETA        d-hkl    CORR\",/)",
            {});
        break;
    }
}

const char* Line_Format(Layout l) {
    switch (l) {
    case Layout::A1:
        return "(1X,I6,I4,3X,3I4,I6,2F10.6,F12.3,2F11.1,F11.3,F16.4,F10.6,F14.6)";
    case Layout::A2:
        return "(1X,I6,I4,3X,3I4,I5,I6,2F10.6,F12.3,2F11.1,F11.3,3F8.4,F10.6,F14.6)";
    case Layout::A3:
        return "(1X,I6,I4,3X,3I4,I6,2F10.6,F12.3,3F11.1,F11.3,F10.6,F14.6)";
    case Layout::B1:
        return "(1X,I6,I4,3X,3I4,I6,F8.3,F12.3,2F11.1,F11.3,4F8.3,F10.6,F14.6)";
    case Layout::B2:
        return "(1X,I6,I4,3X,3I4,I5,I6,F8.4,F12.3,2F11.1,F11.3,4F8.4,3F8.4,F10.6,F14.6)";
    case Layout::B3:
        return "(1X,I6,I4,3X,3I4,I6,F8.3,F12.3,3F11.1,F11.3,4F8.3,F10.6,F14.6)";
    case Layout::C1:
        return "(1X,I6,I4,3X,3I4,I6,F10.6,F12.3,2F11.1,F11.3,3F10.6,F10.6,F14.6)";
    case Layout::C1t:
        return "(1X,I6,I4,3X,3I4,I6,F10.3,F12.3,2F11.1,F11.3,3F8.3,4F10.6)";
    case Layout::C3:
        return "(1X,I6,I4,3X,3I4,I5,I6,F10.6,F12.3,2F11.1,F11.3,3F10.6,3F10.4,F10.6,F14.6)";
    case Layout::C3t:
        return "(1X,I6,I4,3X,3I4,I5,I6,F8.3,F12.3,2F11.1,F11.3,3F8.3,3F8.4,F10.6,F14.6)";
    case Layout::C4:
        return "(1X,I6,I4,3X,3I4,I6,F10.6,F12.3,3F11.1,F11.3,4F10.6,F14.6)";
    case Layout::C4t:
        return "(1X,I6,I4,3X,3I4,I6,F10.3,F12.3,3F11.1,F11.3,3F8.3,F10.6,F14.6)";
    }
    return "";
}

// The values of one reflection that the layouts pick from.
struct Refl_Values {
    int n = 0, code = 0, h = 0, k = 0, l = 0, ivk = 0, mult = 0;
    float hw = 0, eta_m = 0, pos = 0, icalc = 0, iobs = 0, sigma = 0, imag = 0, ff = 0, d = 0, corr = 0;
    float hwl = 0, hwr = 0, etal = 0, etar = 0, hwg = 0, hwlor = 0, eta = 0, alpha = 0, beta = 0;
    float h1 = 0, h2 = 0, h3 = 0;
};

// A reflection's line under its layout's format (parsed once per pass: format); v holds the values, its
// room kept from line to line.
void Write_Line(Layout l, const Tessera::fortran_edit::Parsed_Format& format, const Refl_Values& r,
                std::vector<Tessera::Format_Value>& v) {
    using V = Tessera::Format_Value;
    v.assign({r.n, r.code, r.h, r.k, r.l});
    const bool ivk = l == Layout::A2 || l == Layout::B2 || l == Layout::C3 || l == Layout::C3t;
    const bool mag = l == Layout::A3 || l == Layout::B3 || l == Layout::C4 || l == Layout::C4t;
    if (ivk) v.emplace_back(r.ivk);
    v.emplace_back(r.mult);
    switch (l) {
    case Layout::A1:
    case Layout::A2:
    case Layout::A3:
        v.insert(v.end(), {r.hw, r.eta_m, r.pos, r.icalc});
        break;
    default:
        v.insert(v.end(), {r.hw, r.pos, r.icalc});
        break;
    }
    if (mag) v.emplace_back(r.imag);
    v.insert(v.end(), {r.iobs, r.sigma});
    switch (l) {
    case Layout::A1:
        v.emplace_back(r.ff);
        break;
    case Layout::B1:
    case Layout::B2:
    case Layout::B3:
        v.insert(v.end(), {r.hwl, r.hwr, r.etal, r.etar});
        break;
    case Layout::C1:
    case Layout::C1t:
    case Layout::C3:
    case Layout::C3t:
    case Layout::C4:
    case Layout::C4t:
        v.insert(v.end(), {r.hwg, r.hwlor, r.eta});
        break;
    default:
        break;
    }
    if (ivk) v.insert(v.end(), {r.h1, r.h2, r.h3});
    v.emplace_back(r.d);
    if (l == Layout::C1t) v.insert(v.end(), {r.alpha, r.beta});
    v.emplace_back(r.corr);
    Put(Run_Unit::Listing, format, std::span<const V>(v));
}

// The pass of one phase in one pattern.
class Pass {
  public:
    Pass(Engine_State& st, int ph, int p) : st_(st), ph_(ph), p_(p) {}
    Final_Phase_Sums run();

    // A reflection of the phase inside the range and outside the excluded regions, with its corrected
    // position and its left and right extents.
    struct Placed {
        int k = 0;
        float T = 0, L = 0, R = 0;
    };
    // The sums over the points of one peak: G (calculated share), U (observed share), V (variance).
    struct Shares {
        bool ok = true;
        double G = 0, U = 0, V = 0;
        std::size_t points = 0; // measured points under the peak
    };

  private:
    float pp(int slot) const { return st_.PP.Prof_Par(ph_, slot, p_); }
    int npts() const { return std::min(st_.Pat.NPTS(p_), st_.Dyn.TXV.extent(1)); }
    int point_at(float x) const {
        const int n = npts();
        return TSML_Maths::Bracket_Index(std::span<const float>(&st_.Dyn.TXV(1, p_), std::size_t(n)), n, x);
    }
    // The abscissa step a point stands for; the last point takes the step before it.
    float step_at(int i) const {
        const auto& x = st_.Dyn.TXV;
        const int n = npts();
        if (i < n) return x(i + 1, p_) - x(i, p_);
        if (n > 1) return x(n, p_) - x(n - 1, p_);
        return st_.Pat.STEP(p_);
    }
    // What one thread keeps between peaks: the axial peak's nodes and the points of a peak.
    struct Scratch {
        TSML_Peak_Shapes::Axial_Peak peak;
        std::vector<int> at;
        std::vector<float> x, omega;
    };
    bool place(int k, Placed& r) const;
    bool walked_profile(int k, const Peak_Profile_State& ps, float T, float H, float bragg,
                        const std::array<float, 4>& asym, std::size_t n, Scratch& sc) const;
    Shares integrate(const Placed& r, Profile_Work& w, Scratch& sc) const;
    // Per point, once per pass: the step, the calculated and observed counts above the background.
    void point_tables();

    Engine_State& st_;
    int ph_, p_;
    std::vector<float> step_, net_calc_, net_obs_;
};

void Pass::point_tables() {
    const int n = npts();
    step_.assign(std::size_t(n + 1), 0.0f);
    net_calc_.assign(std::size_t(n + 1), 0.0f);
    net_obs_.assign(std::size_t(n + 1), 0.0f);
    for (int i = 1; i <= n; ++i) {
        const float b = Background_Point(st_, i, p_);
        step_[std::size_t(i)] = step_at(i);
        net_calc_[std::size_t(i)] = st_.Dyn.YC(i, p_) - b;
        net_obs_[std::size_t(i)] = st_.Dyn.Y(i, p_) - b;
    }
}

bool Pass::place(int k, Placed& r) const {
    const auto& D = st_.Dyn;
    const auto& P = st_.Pat;
    const int p = p_;
    const int npr = st_.PP.Npr(ph_, p);
    const int uni = P.Uni(p);
    const float wdt = P.Wdt(p);
    const float H = D.REFS(k, Refs::Fwhm, p);
    const float T = Peak_Position(st_, p, ph_, k);
    if (T > P.THMAX(p)) return false;
    float R = wdt * H, L = wdt * H;
    if (npr == 11) R = wdt * D.HALFL(k, p);
    if (uni == 1 && npr != 7) {
        const float alpha = D.REFS(k, Refs::Tof_Alpha, p), beta = D.REFS(k, Refs::Tof_Beta, p);
        const float tail_r = beta != 0.0f ? Two_Ln2 / beta : 0.0f;
        const float tail_l = npr == 13 ? tail_r : alpha != 0.0f ? Two_Ln2 / alpha : 0.0f;
        R = wdt * (H + tail_r);
        L = wdt * (H + tail_l);
    }
    const float margin = st_.Ctl.IDUM == 3 ? 1.0f : 0.0f;
    const int nex = std::min(P.Nex(p), P.LowT.extent(1));
    for (int e = 1; e <= nex; ++e)
        if (P.LowT(e, p) - margin * L <= T && T <= P.HighT(e, p) + margin * R) return false;
    r = {k, T, L, R};
    return true;
}

// The profile of reflection k over the window's n points from the last agreement walk, into sc.omega,
// when the walk made it from the very same peak and points (after the last shifts the two passes need
// the same profiles); false otherwise, and the pass makes it.
bool Pass::walked_profile(int k, const Peak_Profile_State& ps, float T, float H, float bragg,
                          const std::array<float, 4>& asym, std::size_t n, Scratch& sc) const {
    const auto same = [](float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); };
    const auto& kept = st_.Walk_Profiles.patterns;
    if (!ps.Asym_On || std::size_t(p_) >= kept.size()) return false;
    const auto& record = kept[std::size_t(p_)];
    if (k < 1 || std::size_t(k) >= record.peaks.size()) return false;
    const auto& e = record.peaks[std::size_t(k)];
    if (e.count != n || !same(e.pos, T) || !same(e.fwhm, H) || !same(e.s_l, ps.Peak_S_L) ||
        !same(e.d_l, ps.Peak_D_L) || !same(e.eta, ps.Shape_Now) || !same(e.bragg, bragg) ||
        e.hps != (ps.Asym_Option != 0))
        return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (!same(e.asym[i], asym[i])) return false;
    if (e.first + n > record.used) return false;
    if (std::memcmp(record.at.get() + e.first, sc.at.data(), n * sizeof(int)) != 0 ||
        std::memcmp(record.x.get() + e.first, sc.x.data(), n * sizeof(float)) != 0)
        return false;
    std::copy_n(record.omega.get() + e.first, n, sc.omega.data());
    return true;
}

Pass::Shares Pass::integrate(const Placed& r, Profile_Work& w, Scratch& sc) const {
    const auto& D = st_.Dyn;
    const auto& P = st_.Pat;
    const int p = p_, k = r.k;
    const int npr = st_.PP.Npr(ph_, p);
    const float wdt = P.Wdt(p), H = D.REFS(k, Refs::Fwhm, p), bragg = D.REFS(k, Refs::Position, p), T = r.T;
    const int maxr = st_.Dims.MaxREFLX;
    const float ycut = 1.0e-6f * P.Ymax(p);
    Shares s;
    Peak_Profile_State ps;
    ps.Asym_On = P.Uni(p) == 0 && bragg <= P.AsyLim(p);
    ps.Peak_Pos = T;
    float m = 0.0f;
    if (!Prepare_Reflection_Shape(st_, ph_, p, k, bragg, H, ps, w, m)) {
        s.ok = false;
        return s;
    }
    const float th = bragg / (2.0f * Rad);
    const float tan1 = std::tan(th), tan2 = std::tan(2.0f * th);
    const float a1 = pp(Prof::Asy1), a2 = pp(Prof::Asy2), a3 = pp(Prof::Asy3), a4 = pp(Prof::Asy4);
    const bool gauss_asym = ps.Asym_On && (a1 != 0.0f || a2 != 0.0f || a3 != 0.0f || a4 != 0.0f);
    const int i1 = std::max(1, point_at(T - r.L));
    const int i2 = std::min(npts(), point_at(T + r.R));
    // The points of the peak, then omega at all of them: the axial pseudo-Voigt of codes 7 and 12 from
    // the peak's nodes eight points at a time (the bits of the point-by-point profile).
    if (i1 > i2) return s;
    // The pattern's columns from point 1 (i1 >= 1, i2 <= the points held); the window's points into
    // buffers sized once for the window.
    const int* const kr_col = &D.KR(1, p);
    const float* const x_col = &D.TXV(1, p);
    const float* const var_col = &D.VAR(1, p);
    const std::size_t span = std::size_t(i2 - i1 + 1);
    if (sc.at.size() < span) {
        sc.at.resize(span);
        sc.x.resize(span);
        sc.omega.resize(span);
    }
    const std::size_t n = Window_Points(kr_col, x_col, i1, i2, maxr, T, H, npr == 11 ? ps.Fwhm_Right : H, wdt * wdt,
                                        sc.at.data(), sc.x.data());
    const bool axial = npr == 7 || npr == 12;
    const bool walked = axial && n > 0 && walked_profile(k, ps, T, H, bragg, {a1, a2, a3, a4}, n, sc);
    if (axial && n > 0 && !walked) {
        TSML_Peak_Shapes::Axial_Peak_Prepare(sc.peak, H, ps.Peak_S_L, ps.Peak_D_L, T, ps.Asym_On, ps.Asym_Option != 0);
        TSML_Peak_Shapes::Axial_Peak_Values(sc.peak, ps.Shape_Now, std::span<const float>(sc.x.data(), n),
                                            std::span<float>(sc.omega.data(), n));
    }
    if (!walked && (!axial || gauss_asym))
        for (std::size_t j = 0; j < n; ++j) {
            const float Dx = sc.x[j] - T;
            float omega = sc.omega[j];
            if (!axial) {
                const float wd = (npr == 11 && Dx > 0.0f) ? ps.Fwhm_Right : H;
                ps.Delta = Dx;
                ps.Point_Pos = sc.x[j];
                omega = Profile_Value(w, ps, p, npr, Dx * Dx / (wd * wd), T, st_.Msg);
            }
            if (gauss_asym) omega *= Gauss_Asymmetry_Correction(Dx / H, tan1, tan2, a1, a2, a3, a4);
            sc.omega[j] = omega;
        }
    s.points = n;
    const Peak_Sums sums = peak_sums(sc.at.data(), sc.omega.data(), n, step_.data(), net_calc_.data(), net_obs_.data(),
                                     var_col, ycut);
    s.G = sums.G;
    s.U = sums.U;
    s.V = sums.V;
    return s;
}

Final_Phase_Sums Pass::run() {
    auto& D = st_.Dyn;
    auto& PP = st_.PP;
    const auto& P = st_.Pat;
    const int p = p_, ph = ph_;
    const int npr = PP.Npr(ph, p);
    const bool calc = std::abs(P.Job(p)) >= 2 && P.Job(p) != 4;
    const int ioc = P.Ioc(p);
    const Layout layout = Choose_Layout(st_, ph, p);
    const auto line_format = Tessera::fortran_edit::parse_format(Line_Format(layout));
    const float scale = pp(Prof::Scale);
    // The magnetic part the cycle kept above the pattern's points (none when the points reach there).
    const bool mag10 = std::abs(st_.Ph.Jbt(ph)) == 10 || st_.Ph.Jbt(ph) == -6;
    const int mag_row0 = st_.Dims.MaxPOINT - st_.Dims.MaxREFLX;
    // The .mic line follows the reflection's line for the layouts with separate widths.
    const bool mic = P.Res(p) != 0 && (npr == 7 || npr == 9 || npr == 10 || npr == 13);

    PP.Shape_Eta(ph, p) = pp(Prof::Shape1);
    const float eta_m = PP.Shape_Eta(ph, p);

    int nref = 0;
    for (int q = 1; q <= st_.Ctl.NPHASE; ++q) nref += PP.Phase_Nref(q, p);
    nref = std::min(nref, D.IREFS.extent(1));
    std::vector<Placed> placed;
    for (int k = 1; k <= nref; ++k) {
        Placed r;
        if (Unpack_Reflection_Code(D.IREFS(k, p)).phase == ph && place(k, r)) placed.push_back(r);
    }

    // The shares of every peak, spread over the cores (each share is a sum over its own points only);
    // the sums of the phase are then formed in list order, so the result does not depend on the split.
    std::vector<Shares> shares(placed.size());
    if (!calc && !placed.empty()) {
        point_tables();
        const int nthreads =
            npr >= 0 && npr <= 13 ? std::max(1, std::min<int>(Cycle_Threads(), int(placed.size() / 64))) : 1;
        std::vector<std::exception_ptr> fail(static_cast<std::size_t>(nthreads));
        auto share = [&](int t) {
            try {
                Profile_Work w;
                w.size(st_.Dims.NPHT, st_.Dims.NPATT);
                w.Num_Profile.load(st_.Rec);
                Scratch sc;
                for (std::size_t j = std::size_t(t); j < placed.size(); j += std::size_t(nthreads))
                    shares[j] = integrate(placed[j], w, sc);
            } catch (...) {
                fail[std::size_t(t)] = std::current_exception();
            }
        };
        std::vector<std::thread> pool;
        for (int t = 1; t < nthreads; ++t) pool.emplace_back(share, t);
        share(0);
        for (auto& th : pool) th.join();
        for (const auto& f : fail)
            if (f) std::rethrow_exception(f);
    }

    // A profile-matching phase's file lists each reflection of the first wavelength the pass reaches:
    // its header declares that count.
    if (std::abs(st_.Ph.Jbt(ph)) == 2) {
        const int jvi = std::abs(st_.Ph.Jvi(ph));
        int rows = 0;
        if (jvi != 11 && jvi != 12)
            for (std::size_t j = 0; j < placed.size(); ++j)
                if (shares[j].ok && Unpack_Reflection_Code(D.IREFS(placed[j].k, p)).w == 1) ++rows;
        Write_Phase_Hkl_Header(st_, ph, p, rows);
    }
    // The reflection files the pattern or phase asks for.
    const bool files = P.Fou(p) != 0 || (P.Hkl(p) != 0 && P.Hkl(p) != 10) || std::abs(st_.Ph.Jbt(ph)) == 2;
    const bool mem_rows = std::abs(P.Fou(p)) == 6;
    const int jvi = std::abs(st_.Ph.Jvi(ph));
    const bool cluster = std::abs(st_.Ph.Jbt(ph)) == 2 && (jvi == 11 || jvi == 12);
    // The measured range: an observed intensity needs the peak's position on the pattern's points.
    const int np = npts();
    const float x_lo = np >= 1 ? std::min(D.TXV(1, p), D.TXV(np, p)) : 0.0f;
    const float x_hi = np >= 1 ? std::max(D.TXV(1, p), D.TXV(np, p)) : 0.0f;
    double SIo = 0, SdI = 0, SFo = 0, SdF = 0, ChiI = 0;
    Final_Phase_Sums out;
    // After the pass BSFA holds each reflection's observed squared structure factor for the phase's
    // reflection list (0 for a reflection the pass does not reach); the reflection files read the
    // imaginary part first. A phase whose reflections carry a fixed structure-factor part keeps it.
    const int irf = PP.Irf(ph, p);
    const bool observed_f2 = irf != 3 && irf != -4;
    std::vector<float> f2obs(std::size_t(nref) + 1, 0.0f);
    int listed = 0;
    bool header_done = false;
    std::vector<Tessera::Format_Value> line_values;
    for (std::size_t j = 0; j < placed.size(); ++j) {
        const int k = placed[j].k;
        if (!shares[j].ok) continue;
        const Reflection_Code_Fields rc = Unpack_Reflection_Code(D.IREFS(k, p));
        const float H = D.REFS(k, Refs::Fwhm, p), bragg = D.REFS(k, Refs::Position, p),
                    dsp = D.REFS(k, Refs::Sin2_Or_D, p);
        Refl_Values v;
        v.code = rc.w;
        v.h = rc.h;
        v.k = rc.k;
        v.l = rc.l;
        v.ivk = D.IHKL(k, p);
        const Micro_Vec3 x = Scattering_Vector(st_, ph, rc.h, rc.k, rc.l, v.ivk);
        v.h1 = x[0], v.h2 = x[1], v.h3 = x[2];

        // Intensities.
        const float jlpc = D.REFS(k, Refs::Intensity, p);
        const float A = std::fabs(scale * jlpc * D.FF(k, p) * D.CORR(k, p));
        const float fmag =
            mag10 && mag_row0 + k > P.NPTS(p) && mag_row0 + k >= 1 && mag_row0 + k <= D.BK.extent(1)
                ? D.BK(mag_row0 + k, p)
                : 0.0f;
        const float Amag = std::fabs(scale * jlpc * fmag * D.CORR(k, p));
        float icalc, iobs, sigma = 0.0f, imag;
        const float lsc = jlpc * scale;
        if (calc) {
            icalc = iobs = A;
            imag = Amag;
        } else {
            const double G = std::max(shares[j].G, 1.0e-8);
            const double U = shares[j].U <= 1.0e-8 ? 1.0e-8 : shares[j].U;
            icalc = float(A * G);
            iobs = float(A * U);
            // The first-order su of Iobs = A U over the counts of the peak's points: A sqrt(V). The misfit
            // Iobs - Icalc is no part of it.
            sigma = float(double(A) * std::sqrt(std::fabs(shares[j].V)));
            imag = float(Amag * G);
        }
        // No structure-factor modulus without the Lorentz-polarisation and scale factors.
        const float fcalc = lsc != 0.0f ? std::sqrt(std::fabs(icalc / lsc)) : 0.0f;
        const float fobs = lsc != 0.0f ? std::sqrt(std::fabs(iobs / lsc)) : 0.0f;
        if (calc) {
            SdI = SdF = 0.0;
            SIo = SFo = 1.0;
        } else if (std::isfinite(iobs) && std::isfinite(icalc) && std::isfinite(sigma)) {
            SIo += iobs;
            SdI += std::fabs(iobs - icalc);
            SFo += fobs;
            SdF += std::fabs(fobs - fcalc);
            if (sigma > 1.0e-6f) ChiI += (double(iobs) - icalc) / sigma * ((double(iobs) - icalc) / sigma);
        }
        ++out.Stored;
        const bool measured = calc || (shares[j].points > 0 && x_lo <= placed[j].T && placed[j].T <= x_hi);
        if (files) {
            Reflection_File_Values fv;
            fv.k = k;
            fv.kind = rc.w;
            fv.h = rc.h;
            fv.kk = rc.k;
            fv.l = rc.l;
            fv.ivk = v.ivk;
            fv.mult = D.MLT(k, p);
            fv.hr = v.h1, fv.kr = v.h2, fv.lr = v.h3;
            fv.pos = placed[j].T;
            fv.hw = H;
            fv.d = dsp;
            fv.iobs = iobs, fv.icalc = icalc, fv.sigma = sigma;
            fv.fobs = fobs, fv.fcalc = fcalc;
            fv.measured = measured;
            Write_Reflection_File_Lines(st_, ph, p, fv);
            if (mem_rows && rc.w == 1 && measured) out.Mem_Rows.push_back(Mem_Data_Line(st_, ph, p, fv));
        }
        if (cluster && rc.w == 1 && measured && std::isfinite(iobs) && std::isfinite(sigma)) {
            const float io = std::max(iobs, 1.0e-4f), so = std::max(sigma, 2.0e-4f);
            if (st_.Ph.Jvi(ph) == -11)
                out.Cluster.push_back({std::sqrt(io), 0.5f * so / std::sqrt(io), k});
            else
                out.Cluster.push_back({io, so, k});
        }
        // On the scale of FF, the calculated value the list puts beside it: FF Iobs / Icalc.
        if (icalc > 0.0f && std::isfinite(iobs)) f2obs[std::size_t(k)] = float(double(D.FF(k, p)) * iobs / icalc);

        if (ioc == 0) continue;
        if (rc.w == 2) {
            if (ioc < 2) continue;
        } else {
            ++listed;
        }
        if ((rc.w != 2 && (listed - 1) % 60 == 0) || !header_done) {
            Write_Header(layout);
            header_done = true;
        }
        v.n = listed;
        if (layout == Layout::C4 || layout == Layout::C4t) v.code = D.IHKL(k, p);
        v.mult = D.MLT(k, p);
        v.hw = H;
        v.eta_m = eta_m;
        v.pos = placed[j].T;
        v.icalc = icalc;
        v.iobs = iobs;
        v.sigma = sigma;
        v.imag = imag;
        v.ff = D.FF(k, p);
        v.d = dsp;
        v.corr = D.CORR(k, p);
        v.hwl = H;
        v.hwr = D.HALFL(k, p);
        v.etal = pp(Prof::LorStr) * H + pp(Prof::X) * bragg + pp(Prof::Shape1);
        v.etar = pp(Prof::Xr) * bragg + pp(Prof::Etar0);
        v.hwg = D.HALFG(k, p);
        v.hwlor = D.HALFL(k, p);
        v.eta = D.GAM(k, p);
        v.alpha = D.REFS(k, Refs::Tof_Alpha, p);
        v.beta = D.REFS(k, Refs::Tof_Beta, p);
        Write_Line(layout, line_format, v, line_values);
        if (layout == Layout::C1t || layout == Layout::C3t || layout == Layout::C4t)
            Write_Tof_Table_Row(st_, ph, p, k, placed[j].T);
        if (mic) Add_Size_Strain(out, st_, p, k, icalc, iobs);
    }
    if (observed_f2)
        for (int k = 1; k <= nref; ++k)
            if (Unpack_Reflection_Code(D.IREFS(k, p)).phase == ph) D.BSFA(k, p) = f2obs[std::size_t(k)];
    if (!(SIo > 0.0)) {
        Write_Message_Ints(st_.Msg, "Sum(Iobs)=0 for one of the phases: have you really reflections?", {});
        SIo = 1.0;
    }
    // Divided by the sums themselves: intensities in any unit give the same factors.
    out.R_Bragg = float(100.0 * SdI / SIo);
    out.R_f = float(Tessera::Profile_R(SdF, SFo));
    out.Sum_Iobs = float(SIo);
    out.Chi2_Int = float(ChiI);
    return out;
}

} // namespace

void Write_Phase_Banner(Engine_State& st, int ph, int p) {
    const std::string rule = " " + std::string(110, '-');
    Tessera::write_record(Run_Unit::Listing, "");
    Tessera::write_record(Run_Unit::Listing, rule);
    Put(Run_Unit::Listing, "(2(A,I3),A,A30)",
        {" Pattern#", p, " Phase No: ", ph, " Phase name: ", st.Ph.Phase_Name(ph).str()});
    Tessera::write_record(Run_Unit::Listing, rule);
}

std::optional<Final_Phase_Sums> Final_Reflection_Pass(Engine_State& st, int ph, int p) {
    return Pass(st, ph, p).run();
}

} // namespace refine
