// The distribution of stored derivatives over a point, against central differences of the point's
// contribution Omega A (one reflection, P = 1, intensity factor and scale 1): a small reflection step
// forms the widths and eta from U, V, W, X, Y, GauSiz and the shape items as the pattern calculations
// do, stores P times their derivatives, and the distributed DERIV must equal d(Omega A)/dp.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "refine/cycle/derivative_distribution.hpp"
#include "refine/cycle/tch_widths.hpp"
#include "refine/state/array_allocation.hpp"

namespace {

using namespace refine;

std::unique_ptr<Engine_State> small_state(int maxs) {
    Refinement_Dims d;
    d.MaxPOINT = 10;
    d.MaxREFLX = 4;
    d.MaxPARAM = 40;
    d.MaxOVERL = 4;
    d.NPATT = 1;
    d.NATS = 2;
    d.MPAR = 120;
    d.NPHT = 1;
    d.N_EQ = 4;
    d.NGL = 20;
    d.NCONST = 4;
    auto st = Make_Engine_State(d);
    st->Ctl.Num_Patterns = 1;
    Allocate_Refinement_Arrays(*st);
    st->Ctl.MAXS = maxs;
    return st;
}

constexpr int Refl = 2, Slot = 3;
constexpr float Tth = 40.0f, Point = 40.04f;

// Items by profile slot (0 for the pattern's Zero), with their values; parameter j is item j - 1.
struct Item {
    const char* name;
    int slot;
    double value, step;
};

struct Model {
    bool tch;               // profile 7 from TCH widths, else profile 12 with H^2 and eta directly
    float S_L = 0, D_L = 0; // asymmetry of the axial-divergence shape
    std::vector<Item> items;

    double get(const std::vector<double>& p, int slot) const {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].slot == slot) return p[i];
        return 0.0;
    }

    // The point's contribution Omega A; fills the state's reflection arrays, ps and the stored
    // derivatives DERSTO(Slot, j) = P dq/dp_j when st is given.
    double value(const std::vector<double>& p, Engine_State* st, Peak_Profile_State* out, float* Fa_out,
                 float* Fb_out, float* A_out) const {
        const float th = 0.5f * Tth * 0.017453292f;
        const float t = std::tan(th), c0 = std::cos(th);
        const float U = float(get(p, 3)), V = float(get(p, 4)), W = float(get(p, 5)), X = float(get(p, 15)),
                    Y = float(get(p, 16)), GS = float(get(p, 34)), Sh = float(get(p, 17)),
                    LS = float(get(p, 33)), Zero = float(get(p, 0)), Asy1 = float(get(p, 14));
        const float HG2 = U * t * t + V * t + W + GS / (c0 * c0);
        float H, eta, HG = 0, HL = 0;
        if (tch) {
            HG = std::sqrt(HG2);
            HL = X * t + Y / c0;
            TCH_Fwhm_Eta(HG, HL, H, eta);
        } else {
            H = std::sqrt(HG2);
            eta = LS * H + X * Tth + Sh;
        }
        Peak_Profile_State ps;
        ps.Phase_Now = 1;
        ps.Asym_On = true;
        ps.Fwhm = H;
        ps.Shape_Now = eta;
        ps.Peak_S_L = S_L;
        ps.Peak_D_L = D_L;
        ps.Point_Pos = Point;
        ps.Peak_Pos = Tth + Zero;
        ps.Delta = Point - ps.Peak_Pos;
        const float z = ps.Delta / H;
        float Fa, Fb;
        Exp_Gauss_Terms(z, Fa, Fb);
        const float A = 1.0f - Asy1 * Fa / t;
        Profile_Work w;
        Message_Interface msg;
        const float om = Profile_Value(w, ps, 1, tch ? 7 : 12, z * z, ps.Peak_Pos, msg);
        if (st) {
            st->Dyn.HALFG(Refl, 1) = HG;
            st->Dyn.HALFL(Refl, 1) = HL;
            st->Dyn.REFS(Refl, 1, 1) = H;
            st->Dyn.REFS(Refl, 2, 1) = Tth;
            st->Dyn.TANN(Slot) = t;
            st->Dyn.HSS(Slot) = 0.0f;
            for (size_t i = 0; i < items.size(); ++i) {
                float d = 1.0f; // Zero, W, S_L, D_L, Shape1
                switch (items[i].slot) {
                case 3: d = t * t; break;
                case 4: d = t; break;
                case 34: d = 1.0f / (c0 * c0); break;
                case 15: d = tch ? 1.0f : Tth; break;
                case 16: d = 1.0f / c0; break;
                case 33: d = H; break;
                case 14: d = -1.0f / t; break;
                }
                st->Dyn.DERSTO(Slot, int(i) + 1) = d;
                st->Ctl.MAXS = int(items.size());
                if (items[i].slot == 0)
                    st->Pat.Glb_Code(1, 1) = int(i) + 1;
                else
                    st->PP.Prof_Code(1, items[i].slot, 1) = int(i) + 1;
                if (items[i].slot > 0) st->PP.Prof_Par(1, items[i].slot, 1) = float(p[i]);
            }
            *out = ps;
            *Fa_out = Fa;
            *Fb_out = Fb;
            *A_out = A;
        }
        return double(om) * A;
    }

    void check(double tol) const {
        auto st = small_state(int(items.size()));
        std::vector<double> p;
        for (const Item& it : items) p.push_back(it.value);
        Peak_Profile_State ps;
        float Fa, Fb, A;
        const double O = value(p, st.get(), &ps, &Fa, &Fb, &A);
        const float om = float(O / A);
        for (int j = 1; j <= st->Ctl.MAXS; ++j) st->Dyn.DERIV(j) = 0.0f;
        const float w = om * A; // intensity factor and scale 1
        if (tch)
            Distribute_Derivatives_TCH(*st, ps, 1, Refl, Slot, 0, w, om, Fa, Fb, A, 0);
        else
            Distribute_Derivatives_PV(*st, ps, 1, Slot, 0, w, om, Fa, Fb, 1.0f - A, A);
        for (size_t i = 0; i < items.size(); ++i) {
            std::vector<double> a = p, b = p;
            a[i] += items[i].step;
            b[i] -= items[i].step;
            const double fd = (value(a, nullptr, nullptr, nullptr, nullptr, nullptr) -
                               value(b, nullptr, nullptr, nullptr, nullptr, nullptr)) /
                              (2 * items[i].step);
            SCOPED_TRACE(std::string(tch ? "TCH " : "PV ") + items[i].name);
            EXPECT_NEAR(st->Dyn.DERIV(int(i) + 1), fd, tol * (std::fabs(fd) + O));
        }
    }
};

TEST(DerivativeDistribution, TchWidthsAgreeWithDifferences) {
    Model m{true, 0.0f, 0.0f,
            {{"U", 3, 0.02, 1e-3}, {"V", 4, -0.01, 1e-3}, {"W", 5, 0.01, 5e-4}, {"X", 15, 0.05, 2e-3},
             {"Y", 16, 0.02, 1e-3}, {"GauSiz", 34, 0.002, 2e-4}, {"Zero", 0, 0.01, 2e-3},
             {"Asy1", 14, 0.0, 2e-3}}};
    m.check(2e-3);
}

TEST(DerivativeDistribution, TchWithAxialAsymmetry) {
    Model m{true, 0.02f, 0.01f,
            {{"U", 3, 0.02, 1e-3}, {"W", 5, 0.01, 5e-4}, {"X", 15, 0.05, 2e-3}, {"Y", 16, 0.02, 1e-3},
             {"Zero", 0, 0.01, 2e-3}}};
    m.check(2e-2);
}

TEST(DerivativeDistribution, PvWidthsAndShapeAgreeWithDifferences) {
    Model m{false, 0.0f, 0.0f,
            {{"U", 3, 0.02, 1e-3}, {"V", 4, -0.01, 1e-3}, {"W", 5, 0.01, 5e-4}, {"GauSiz", 34, 0.002, 2e-4},
             {"Shape1", 17, 0.3, 1e-2}, {"X", 15, 0.002, 1e-4}, {"LorStr", 33, 0.5, 2e-2},
             {"Zero", 0, 0.01, 2e-3}, {"Asy1", 14, 0.0, 2e-3}}};
    m.check(2e-3);
}

} // namespace
