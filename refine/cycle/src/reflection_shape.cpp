#include "refine/cycle/reflection_shape.hpp"
#include "refine/state/slot_names.hpp"

#include <cmath>
#include <sstream>

namespace refine {

namespace {

constexpr float Rad = 57.29578f;

enum Slot : int { Slot_X = 15, Slot_Y = 16, Shape1 = 17, LorStr = 33, S_L = 41, D_L = 42, Etar0 = 49, Xr = 50 };

} // namespace

bool Prepare_Reflection_Shape(const Engine_State& st, int ph, int n, int k, float tt, float H,
                              Peak_Profile_State& ps, Profile_Work& w, float& m) {
    const auto& D = st.Dyn;
    auto pp = [&](int slot) { return st.PP.Prof_Par(ph, slot, n); };
    const int npr = st.PP.Npr(ph, n);
    const float th = tt / (2.0f * Rad);
    const float shape1 = pp(Shape1), px = pp(Slot_X), py = pp(Slot_Y);
    ps.Phase_Now = ph;
    ps.Fwhm = H;
    switch (npr) {
    case 4: {
        const float tn = std::tan(th);
        ps.Shape_Now = shape1;
        ps.Sat_Weight_Low = px;
        ps.Sat_Weight_High = pp(D_L) * tn + py;
        ps.Sat_Offset = pp(S_L) * tn * Rad;
        break;
    }
    case 5:
    case 11:
    case 12:
        ps.Shape_Now = pp(LorStr) * H + px * tt + shape1;
        if (npr == 11) {
            ps.Shape_Right_Now = pp(Xr) * tt + pp(Etar0);
            ps.Fwhm_Right = D.HALFL(k, n);
        }
        break;
    case 6: {
        m = shape1 + 100.0f * px / tt + 10000.0f * py / (tt * tt);
        if (!(m >= 0.6f) || !std::isfinite(m)) return false;
        ps.Shape_Now = m;
        std::ostringstream none;
        w.Pearson(ph, n) = Pearson_VII_Coeffs(m, none, st.Msg);
        break;
    }
    case 9:
    case 10:
    case 13:
        ps.Tof_Alpha = D.REFS(k, Refs::Tof_Alpha, n);
        ps.Tof_Beta = D.REFS(k, Refs::Tof_Beta, n);
        ps.Tof_Fwhm = H;
        ps.Tof_Eta = D.GAM(k, n);
        ps.Tof_D = D.REFS(k, Refs::Sin2_Or_D, n);
        break;
    default:
        break;
    }
    if (npr == 7 || npr == 12) {
        if (npr == 7) ps.Shape_Now = D.GAM(k, n);
        ps.Peak_S_L = D.SL_I(k, n) + pp(S_L);
        ps.Peak_D_L = D.DL_I(k, n) + pp(D_L);
        ps.Asym_Option = 0;
        if (ps.Peak_D_L < 1.0e-5f) {
            ps.Peak_D_L = 0.0f;
            ps.Asym_Option = -1;
        }
    }
    return true;
}

// Each point is stored and then kept or written over, without a branch: the points at a window's edges
// would be mispredicted.
std::size_t Window_Points(const int* kr, const float* x, int first, int last, int maxr, float X, float H,
                          float right, float lim, int* at, float* xs) {
    std::size_t n = 0;
    for (int i = first; i <= last; ++i) {
        const int k = kr[i - 1];
        const float xi = x[i - 1];
        const float delta = xi - X;
        const float wd = delta > 0.0f ? right : H;
        const float q = delta * delta / (wd * wd);
        at[n] = i;
        xs[n] = xi;
        n += static_cast<std::size_t>(k != 0 && k != maxr && wd > 0.0f && !(q > lim));
    }
    return n;
}

} // namespace refine
