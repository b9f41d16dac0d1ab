// The two cost functions: one pass over the coordination table, one exponential per bond and one
// eighteenth power per like-sign contact; no allocation and no output.
#include "bondvalence/bv_costs.hpp"

#include <algorithm>
#include <cmath>

#include "atoms/coordination.hpp"

namespace TSML_Bond_Valence {

namespace {

// Selects what like-sign neighbours add to like_sum: the eighteenth-power term alone on radii
// scaled by 0.8, or the charge product over distance plus that term on the full radii.
enum class Like { Repulsion, Coulomb };

// Compares the valence sum of each atom with its charge and adds up the weighted deviations.
// Species numbers, radii and pair tables must be set, and ct must number its atoms as conf does.
// In conf only Var[2] is written.
void cost_pass(const Bond_Valence_State& st, const TSML_Geometry::Coordination_Type& ct, Bv_Conf_Type& conf, Like mode,
               bool skip_marked, float& abs_sum, float& sq_sum, float& like_sum) {
    abs_sum = sq_sum = like_sum = 0.0f;
    // Tol is a percentage; 0.1 or less falls back to 20 percent. With radii 0.8 and 1.4 and Tol =
    // 20, bonds count up to 2.2 * 1.2 = 2.64.
    float t = conf.Tol / 100.0f;
    if (t <= 0.001f) t = 0.2f;
    const float limit = 1.0f + t;
    const int na = Bv_Detail::Atom_Count(conf);
    for (int i = 0; i < na; ++i) {
        Atom_Type& at = conf.Atom[i];
        // A marked atom is skipped only as a centre and keeps its old Var[2]; it still counts as a
        // neighbour of others.
        if (skip_marked && at.Var[4] > 0.01f) continue;
        const int si = Bv_Detail::Atom_Species(conf, at);
        if (si < 0) continue;
        const float sign_i = at.Charge < 0.0f ? -1.0f : 1.0f;
        const float ri = conf.Radius[si];
        float bonded = 0.0f, bvs = 0.0f;
        const int nslots = Bv_Detail::Neighbour_Slots(ct, i);
        for (int k = 0; k < nslots; ++k) {
            // Neighbour numbers are one-based, so an empty entry of 0 becomes -1 and is passed
            // over.
            const int j = ct.Neighbour_Atom[i][k] - 1;
            if (j < 0 || j >= na) continue;
            const Atom_Type& aj = conf.Atom[j];
            const int sj = Bv_Detail::Atom_Species(conf, aj);
            if (sj < 0) continue;
            const float d = ct.Neighbour_Dist[i][k];
            const float rj = conf.Radius[sj];
            const float sign_j = aj.Charge < 0.0f ? -1.0f : 1.0f;
            if (sign_j == sign_i) {
                if (!(d > 0.0f)) continue; // coincident ions give no finite term
                if (mode == Like::Repulsion) {
                    // With both radii 1.4 the term is 1 at d = 2.24 and only about 0.018 at d =
                    // 2.8.
                    like_sum += Bv_Detail::Pow18(0.8f * (ri + rj) / d);
                } else {
                    like_sum += at.Charge * aj.Charge / d;
                    like_sum += Bv_Detail::Pow18((ri + rj) / d);
                }
            } else if (d <= (ri + rj) * limit) {
                bonded += aj.Var[0];
                // The range tests must precede the access, and B0 is a divisor. A neighbour
                // without usable parameters still counts in bonded but adds no valence.
                const bool has = st.Pair_B0.in_range(si, sj) && st.Pair_D0.in_range(si, sj) && st.Pair_B0(si, sj) > 0.0f;
                if (has) bvs += aj.Var[0] * std::exp((st.Pair_D0(si, sj) - d) / st.Pair_B0(si, sj));
            }
        }
        at.Var[2] = bonded;
        // Negative when underbonded: six bonds of 0.45 around a +3 ion give 2.7 - 3 = -0.3. With
        // Mult 4 and occupation 1 this adds 1.2 to abs_sum and 0.36 to sq_sum.
        const float dev = bvs - std::fabs(at.Charge);
        const float w = static_cast<float>(at.Mult) * at.Var[0];
        abs_sum += w * std::fabs(dev);
        sq_sum += w * dev * dev;
    }
}

} // namespace

// Gives the mean absolute or, with rms, the root-mean-square deviation in hundredths of a valence
// unit: abs_sum 1.2 over 12 atoms is 10. Marked atoms are left out of the sums but remain in
// Tot_Atoms. A null repulsion pointer is allowed.
void Gii_Cost_Repulsion(const Bond_Valence_State& st, const TSML_Geometry::Coordination_Type& table, Bv_Conf_Type& conf,
                        float& cost, float* repulsion, bool rms) {
    float a = 0.0f, q = 0.0f, l = 0.0f;
    cost_pass(st, table, conf, Like::Repulsion, true, a, q, l);
    if (repulsion) *repulsion = l;
    if (conf.Tot_Atoms == 0.0f)
        cost = 0.0f;
    else
        cost = rms ? 100.0f * std::sqrt(q / conf.Tot_Atoms) : 100.0f * a / conf.Tot_Atoms;
}

// Unlike the repulsion cost, this one visits marked atoms too and offers no rms form. The energy
// is the plain like-sign sum, with no unit conversion.
void Gii_Cost_Coulomb(const Bond_Valence_State& st, const TSML_Geometry::Coordination_Type& table, Bv_Conf_Type& conf,
                      float& cost, float& energy) {
    float a = 0.0f, q = 0.0f, l = 0.0f;
    cost_pass(st, table, conf, Like::Coulomb, false, a, q, l);
    energy = l;
    cost = conf.Tot_Atoms == 0.0f ? 0.0f : 100.0f * a / conf.Tot_Atoms;
}

// Coord_Table must have been built for conf, as its neighbour numbers index conf.Atom.
void Gii_Cost_Repulsion(const Bond_Valence_State& st, Bv_Conf_Type& conf, float& cost, float* repulsion, bool rms) {
    Gii_Cost_Repulsion(st, TSML_Geometry::Coord_Table, conf, cost, repulsion, rms);
}

void Gii_Cost_Coulomb(const Bond_Valence_State& st, Bv_Conf_Type& conf, float& cost, float& energy) {
    Gii_Cost_Coulomb(st, TSML_Geometry::Coord_Table, conf, cost, energy);
}

void Gii_Cost_Repulsion(Bv_Conf_Type& conf, float& cost, float* repulsion, bool rms) {
    Gii_Cost_Repulsion(Bv_State, TSML_Geometry::Coord_Table, conf, cost, repulsion, rms);
}

void Gii_Cost_Coulomb(Bv_Conf_Type& conf, float& cost, float& energy) {
    Gii_Cost_Coulomb(Bv_State, TSML_Geometry::Coord_Table, conf, cost, energy);
}

} // namespace TSML_Bond_Valence
