// Set_Soft_Bv_Table and its user lines: the oxide path copies soft ion rows, the derived path computes
// Rmin and the Morse depth from R0, b, the coordination number and the two ions' charge, period, block
// and softness.
#include "bondvalence/soft_bv_parameters.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "bondvalence/bv_parameters.hpp"
#include "bondvalence/bv_tables.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_read.hpp"
#include "math/number_scanning.hpp"

namespace TSML_Bond_Valence {

namespace {

// Keeps the seven tables in step for one pair. Indices count from 0, and the cut-off comes before
// the Morse depth d0 in the argument list; all are floats, so a swap would compile unnoticed.
void set_all(Bond_Valence_State& st, int i, int j, float nc, float r0, float rcut, float d0, float rmin, float alpha,
             int ref) {
    st.Pair_Nc.set_pair(i, j, nc);
    st.Pair_R0.set_pair(i, j, r0);
    st.Pair_Rcut.set_pair(i, j, rcut);
    st.Pair_Morse_D0.set_pair(i, j, d0);
    st.Pair_Rmin.set_pair(i, j, rmin);
    st.Pair_Alpha.set_pair(i, j, alpha);
    st.Pair_Ref.set_pair(i, j, ref);
}

} // namespace

bool Set_User_Soft_Bv_Pairs(Bond_Valence_State& st, const Bv_Conf_Type& a, int N_User_Pairs,
                            std::span<const std::string> User_Pairs) {
    // Cation, anion, Nc, R0, cut-off, D0, Rmin and alpha.
    static constexpr Bv_Detail::User_Line_Layout layout{
        9, 12, 8, "Cation-Anion {Nc,R0,D0,Rmin,alpha} parameters must be provided", true};
    const std::array<float, 6> defaults{};
    return Bv_Detail::Read_User_Pairs(st.Err, a, N_User_Pairs, User_Pairs, layout, defaults,
                                      [&](int c, int an, std::span<const float> v) {
                                          // This function can be called before any table is
                                          // allocated, or after one for fewer species; the check
                                          // stops a write outside the tables.
                                          if (!st.Pair_Nc.in_range(c, an)) {
                                              st.Err.set("The pair tables are not set up for this configuration");
                                              return false;
                                          }
                                          // The values arrive in the order Nc, R0, cut-off, D0,
                                          // Rmin, alpha. Reference 0 equals the fill value, so a
                                          // user pair points to no table source.
                                          set_all(st, c, an, v[0], v[1], v[2], v[3], v[4], v[5], 0);
                                          return true;
                                      });
}

bool Set_User_Soft_Bv_Pairs(const Bv_Conf_Type& a, int N_User_Pairs, std::span<const std::string> User_Pairs) {
    return Set_User_Soft_Bv_Pairs(Bv_State, a, N_User_Pairs, User_Pairs);
}

// Relies on the species order, cations at 0 to N_Cations - 1 and anions after them. The tables
// fill cation-anion pairs; like-sign pairs keep zeros unless a user line sets them.
void Set_Soft_Bv_Table(Bond_Valence_State& st, const Bv_Conf_Type& a, std::optional<int> N_User_Pairs,
                       std::span<const std::string> User_Pairs, bool Soft_Option) {
    using namespace TSML_Bv_Tables;
    // N_Species may be larger than the array really is, so the smaller count bounds all loops
    // below.
    const int ns = std::min(a.N_Species, static_cast<int>(a.Species.size()));
    if (a.N_Species <= 0 || ns <= 0) {
        st.Err.set(" The number of different species is zero, tables cannot be set");
        return;
    }
    // Has to come before any pair is stored, as it gives the tables their size and zero fill.
    for (auto* p : {&st.Pair_Nc, &st.Pair_R0, &st.Pair_Rcut, &st.Pair_Morse_D0, &st.Pair_Rmin, &st.Pair_Alpha})
        p->allocate(ns, 0.0f);
    st.Pair_Ref.allocate(ns, 0);
    const int nc = std::min(a.N_Cations, ns);

    // Decides what a cation absent from the tables means. Without a user count it is an error;
    // with one, even 0, the user lines are read and the run goes on. All lines are applied at that
    // moment, so a later cation that is in the table overwrites user values for its pairs.
    auto missing = [&](const std::string& key) {
        if (!N_User_Pairs) {
            st.Err.set(" Cation not found on the internal list: " + key);
            return false;
        }
        return Set_User_Soft_Bv_Pairs(st, a, *N_User_Pairs, User_Pairs);
    };

    if (!Soft_Option) {
        // The thread's loaded copies are loaded and freed as before; the values come from the built tables.
        Load_Soft_Ion_Table();
        const auto& soft_ions = Soft_Ion_Table_Rows();
        for (int i = 0; i < nc; ++i) {
            const int row = Find_Soft_Ion(soft_ions, a.Species[i]);
            if (row < 0) {
                if (!missing(a.Species[i])) return;
                continue;
            }
            const auto& r = soft_ions[static_cast<std::size_t>(row)];
            for (int j = nc; j < ns; ++j) {
                // The comparison is exact: symbols are four characters wide, so the trailing blank
                // belongs to "O-2 ". The soft ion rows are used for oxide alone, and another anion
                // ends the run with an error.
                if (a.Species[j] != "O-2 ") {
                    st.Err.set(" Anion not found on the internal list: " + a.Species[j]);
                    return;
                }
                set_all(st, i, j, r.Nc, r.R0, r.R_Cutoff, r.D0, r.Rmin, r.Alpha, r.Ref);
            }
        }
        Free_Soft_Ion_Table();
        return;
    }

    Load_Ion_Table();
    Load_Soft_Bv_Param_Table();
    const auto& ions = Ion_Table_Rows();
    const auto& soft_params = Soft_Bv_Param_Table_Rows();
    for (int i = 0; i < nc; ++i) {
        const int prow = Find_Soft_Bv_Param(soft_params, a.Species[i]);
        const int crow = Find_Ion_Exact(ions, a.Species[i]);
        // The derived values need R0, b and Nc from one table and charge, period, block and
        // softness from the other; lacking either row counts as a missing cation.
        if (prow < 0 || crow < 0) {
            if (!missing(a.Species[i])) return;
            continue;
        }
        const auto& par = soft_params[static_cast<std::size_t>(prow)];
        const auto& cat = ions[static_cast<std::size_t>(crow)];
        for (int j = nc; j < ns; ++j) {
            // k is the anion's column in the R0, B, Nc, R_Cutoff and Ref arrays of the cation's
            // row.
            const int k = Bv_Anion_Column(a.Species[j]);
            const int arow = Find_Ion_Exact(ions, a.Species[j]);
            if (k < 0 || arow < 0) {
                st.Err.set(" Anion not found on the internal list: " + a.Species[j]);
                return;
            }
            const auto& ani = ions[static_cast<std::size_t>(arow)];
            const float r0 = par.R0[k], b = par.B[k];
            float n = par.Nc[k];
            // An empty entry has R0 and b both zero; it is refused here, before the formulas would
            // turn it into a meaningless minimum.
            if (r0 + b < 1.0e-5f) {
                st.Err.set(" Bond-Valence parameters not found for pair: " + Tessera::trim(a.Species[i]) + "-" +
                           std::string(Bv_Anion(k)));
                return;
            }
            // A table entry without a coordination number is taken as 6, and that 6 is what gets
            // stored as Nc.
            if (n < 0.1f) n = 6.0f;
            const float vc = static_cast<float>(cat.Charge);
            const float nn = static_cast<float>(cat.Principal_N) * static_cast<float>(ani.Principal_N);
            // Guards the logarithm, the root and the divisions below. Written as !(x > 0) so that
            // a NaN is refused as well.
            if (!(vc > 0.0f) || !(nn > 0.0f) || !(b > 0.0f)) {
                st.Err.set(" Bond-Valence parameters not found for pair: " + Tessera::trim(a.Species[i]) + "-" +
                           std::string(Bv_Anion(k)));
                return;
            }
            // For R0 = 1.6, b = 0.4, a softness difference of 0.2, charge 2 and n = 6: 0.9642 x
            // 1.6 = 1.543, and -0.4 x ln(1/3) adds 0.439, so rmin is about 1.98. More neighbours
            // than charge lengthen the bond.
            const float rmin = (0.9185f + 0.2285f * std::fabs(cat.Softness - ani.Softness)) * r0 - b * std::log(vc / n);
            const float pq = static_cast<float>(std::abs(cat.Charge) * std::abs(ani.Charge));
            float d0 = 0.0f;
            // A zero rmin would divide by zero; the depth then stays 0.
            if (rmin != 0.0f) {
                // Blocks 0 and 1 use half the charge product, the others its square root. With b =
                // 0.4, nn = 4, rmin = 2 and a product of 6 the depth is 1.728 in the first case
                // and about 1.411 in the second; the two agree at a product of 4.
                if (cat.Block <= 1)
                    d0 = 14.4f * b * b * pq / (std::sqrt(nn) * 2.0f * rmin);
                else
                    d0 = 14.4f * b * b * std::sqrt(pq) / (std::sqrt(nn) * rmin);
            }
            // Alpha is the inverse of b, so b = 0.37 gives about 2.70; b > 0 was checked above.
            set_all(st, i, j, n, r0, par.R_Cutoff[k], d0, rmin, 1.0f / b, par.Ref[k]);
        }
    }
    Free_Soft_Bv_Param_Table();
    Free_Ion_Table();
}

void Set_Soft_Bv_Table(const Bv_Conf_Type& a, std::optional<int> N_User_Pairs, std::span<const std::string> User_Pairs,
                       bool Soft_Option) {
    Set_Soft_Bv_Table(Bv_State, a, N_User_Pairs, User_Pairs, Soft_Option);
}

} // namespace TSML_Bond_Valence
