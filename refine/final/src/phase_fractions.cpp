// Weight fractions of the phases of a pattern (scale times cell mass times volume over the Brindley
// factor, normalised over the pattern) and the block of Bragg R-factors and fractions that closes a
// pattern's reflection listing, on the .out, the .sum and the .rpa tag file.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "math/first_order.hpp"
#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/codes/item_covariance.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/host/run_files.hpp"
#include "refine/setup/cell_content.hpp"
#include "refine/state/slot_names.hpp"
#include "math/value_sigma.hpp"

namespace refine {

namespace {

bool Magnetic_Phase(const Engine_State& st, int ph) {
    const int j = std::abs(st.Ph.Jbt(ph));
    return j == 1 || j == 5;
}

// A relative variance var/x^2, 0 when x is 0 (the term then has no meaning).
double Relative_Variance(double var, double x) {
    return x != 0.0 ? var / (x * x) : 0.0;
}

void Put(int unit, std::string_view format, std::initializer_list<Tessera::Format_Value> values) {
    for (const auto& rec : Tessera::write_format(format, values).records) Tessera::write_record(unit, rec);
}

} // namespace

namespace {

// Relative covariance of the scales of phases i and j (i != j) in pattern p: the correlation of the
// refined parameters behind them times the scales' relative su (the signs of their codes give that of
// the multipliers, which the codes hold again by now); 0 when either scale is not refined.
double Scale_Relative_Covariance(const Engine_State& st, int i, int j, int p) {
    const auto& PP = st.PP;
    const auto& R = st.Dyn.RJAC;
    const int ki = PP.Prof_Code(i, Prof::Scale, p), kj = PP.Prof_Code(j, Prof::Scale, p);
    const int n = std::min({st.Ctl.MAXS, R.extent(1), R.extent(2)});
    if (ki <= 0 || kj <= 0 || ki > n || kj > n) return 0.0;
    const double d = double(R(ki, ki)) * R(kj, kj);
    const double Si = PP.Prof_Par(i, Prof::Scale, p), Sj = PP.Prof_Par(j, Prof::Scale, p);
    if (!(d > 0.0) || Si == 0.0 || Sj == 0.0) return 0.0;
    const double sign = (PP.Prof_Mult(i, Prof::Scale, p) < 0.0f) == (PP.Prof_Mult(j, Prof::Scale, p) < 0.0f) ? 1.0 : -1.0;
    const double c = sign * R(ki, kj) / std::sqrt(d) * std::sqrt(std::fabs(PP.Cell_Volume(3, i, p) * PP.Cell_Volume(3, j, p))) /
                     (Si * Sj);
    return std::isfinite(c) ? c : 0.0;
}

// The refined occupations behind the ATZ of phase ph, as terms of ln(ATZ) (empty when the ATZ is the
// one given, or no occupation is refined).
Tessera::Linear_Terms ATZ_Terms(const Engine_State& st, int ph) {
    Tessera::Linear_Terms t;
    if (!ATZ_From_Cell_Content(st.Ph.Jbt(ph))) return t;
    const std::vector<double> d = ATZ_Occupancy_Log_Derivatives(st, ph);
    const int a0 = Atom_Offset(st.Ph, ph);
    for (std::size_t j = 0; j < d.size(); ++j) t.add(Atom_Item_Terms(st, a0 + int(j) + 1, Atom::Occ), d[j]);
    return t;
}

} // namespace

void Phase_Weight_Fractions(Engine_State& st, int p) {
    auto& PP = st.PP;
    auto& R = st.Rec;
    const int nph = st.Ctl.NPHASE;
    std::vector<double> w(std::size_t(nph + 1), 0.0), r(std::size_t(nph + 1), 0.0);
    // ln(w) moves with the scale's parameter and, through the ATZ, with the refined occupations: their
    // covariance with each other and across the phases enters besides the scales' and volumes' own.
    std::vector<Tessera::Linear_Terms> scale_terms(std::size_t(nph + 1)), atz_terms(std::size_t(nph + 1));
    double W = 0.0;
    for (int ph = 1; ph <= nph; ++ph) {
        if (st.Ph.Phase_Excluded(ph) != L_False || Magnetic_Phase(st, ph)) continue;
        if (PP.Brind(ph, p) < 1.0e-4f) PP.Brind(ph, p) = 1.0f;
        const int jbt = std::abs(st.Ph.Jbt(ph));
        const bool weighed = st.Ph.Jbt(ph) == 0 || jbt == 3 || jbt == 4 || jbt == 6 || jbt == 10;
        if (PP.Contrib(ph, p) != 1 || !weighed) continue;
        const double S = PP.Prof_Par(ph, Prof::Scale, p), V = PP.Cell_Volume(1, ph, p);
        const double wi = S * V * double(st.Ph.ATZ(ph)) / double(PP.Brind(ph, p));
        const double ri =
            Relative_Variance(PP.Cell_Volume(3, ph, p), S) + Relative_Variance(PP.Cell_Volume(2, ph, p), V);
        if (!std::isfinite(wi) || !std::isfinite(ri)) continue;
        w[std::size_t(ph)] = wi;
        r[std::size_t(ph)] = ri;
        if (S != 0.0) scale_terms[std::size_t(ph)].add(Item_Terms(st, Prof_Item(st, ph, Prof::Scale, p)), 1.0 / S);
        atz_terms[std::size_t(ph)] = ATZ_Terms(st, ph);
        W += wi;
    }
    if (W < 1.0e-11) W = 1.0;
    // F_p = w_p / sum(w): dF_p / d ln w_j = F_p (delta_pj - F_j), propagated with the relative covariances
    // of the w (the scales' from the covariance matrix, the volumes' variances, the occupations' of the
    // ATZ with the scales and each other).
    const auto cov = Parameter_Covariances(st);
    auto occupancy_covariance = [&](int i, int j) {
        const auto &Ai = atz_terms[std::size_t(i)], &Aj = atz_terms[std::size_t(j)];
        if (Ai.empty() && Aj.empty()) return 0.0;
        return Tessera::First_Order_Covariance(Ai, Aj, cov) +
               Tessera::First_Order_Covariance(Ai, scale_terms[std::size_t(j)], cov) +
               Tessera::First_Order_Covariance(scale_terms[std::size_t(i)], Aj, cov);
    };
    std::vector<double> F(std::size_t(nph + 1), 0.0);
    for (int ph = 1; ph <= nph; ++ph) F[std::size_t(ph)] = w[std::size_t(ph)] / W;
    for (int ph = 1; ph <= nph; ++ph) {
        const double Fp = F[std::size_t(ph)];
        double var = 0.0;
        if (Fp != 0.0)
            for (int i = 1; i <= nph; ++i) {
                if (w[std::size_t(i)] == 0.0) continue;
                const double Ji = Fp * ((i == ph ? 1.0 : 0.0) - F[std::size_t(i)]);
                for (int j = 1; j <= nph; ++j) {
                    if (w[std::size_t(j)] == 0.0) continue;
                    const double Jj = Fp * ((j == ph ? 1.0 : 0.0) - F[std::size_t(j)]);
                    const double c = (i == j ? r[std::size_t(i)] : Scale_Relative_Covariance(st, i, j, p)) +
                                     occupancy_covariance(i, j);
                    var += Ji * Jj * c;
                }
            }
        R.Weight_Fraction(ph) = float(100.0 * Fp);
        R.Weight_Fraction_Sigma(ph) = float(100.0 * std::sqrt(std::max(var, 0.0)));
    }
}

void Write_R_Factor_Block(Engine_State& st, int p) {
    const auto& PP = st.PP;
    const std::string rule = "     " + std::string(53, '-');
    for (int u : {Run_Unit::Listing, Run_Unit::Summary}) {
        Put(u, "(/,A)", {rule});
        Put(u, "(A,I3)", {"     BRAGG R-Factors and weight fractions for Pattern #", p});
        Put(u, "(A)", {rule});
    }
    const bool rpa = st.Ctl.JCIL > 0;
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph) {
        if (std::abs(PP.Irf(ph, p)) == 4) continue;
        const std::string name = st.Ph.Phase_Name(ph).trimmed();
        const float rb = PP.Final_RBragg(ph, p), rf = PP.Final_Rf(ph, p);
        const float V = PP.Cell_Volume(1, ph, p);
        const float sV = std::sqrt(std::fabs(PP.Cell_Volume(2, ph, p)));
        const bool mag = Magnetic_Phase(st, ph);
        const float F = mag ? 0.0f : st.Rec.Weight_Fraction(ph);
        // The volume and the fraction in their columns with the decimals their su need (a refined
        // volume to 3e-4 A^3 is not shown as fixed), wider where a value would not fit.
        const float sF = st.Rec.Weight_Fraction_Sigma(ph);
        using TSML_Text_Tools::Su_Layout;
        const std::string vol = TSML_Text_Tools::Value_Sigma(V, sV, Su_Layout::columns_in_parentheses(9, 3, 6));
        const std::string fract = TSML_Text_Tools::Value_Sigma(F, sF, Su_Layout::columns_in_parentheses(7, 2, 5));
        constexpr std::string_view line_format = "(/,\" => Phase:\",I3,5X,A,/,\" => Bragg R-factor: \",G10.3,\"   "
                                                 "Vol:\",A,\"  Fract(%): \",A,/,\" => Rf-factor=\",G10.3,\"         "
                                                 "ATZ:\",F16.3,\"   Brindley: \",F7.4)";
        for (int u : {Run_Unit::Listing, Run_Unit::Summary}) {
            if (mag)
                Put(u, "(/,\" => Phase:\",I3,5X,A,/,\" => Magnetic R-factor: \",G10.3)", {ph, name, rb});
            else
                Put(u, line_format, {ph, name, rb, vol, fract, rf, st.Ph.ATZ(ph), PP.Brind(ph, p)});
        }
        // The phase number in as many digits as it has (a one-digit field would print "*" from 10 on).
        if (rpa)
            Put(Run_Unit::Rpa, ph < 10 ? "(\"BRAG\",I1,2F9.3,4F12.3)" : "(\"BRAG\",I2,2F9.3,4F12.3)",
                {ph, rb, rf, V, F, st.Ph.ATZ(ph), PP.Brind(ph, p)});
    }
}

} // namespace refine
