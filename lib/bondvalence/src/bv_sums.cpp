// Calc_BVS: per-atom bond-valence analysis over the coordination table, written in fixed columns to the
// caller's listing and to the summary report file, and the four global instability indices.
#include "bondvalence/bv_sums.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "atoms/coordination.hpp"
#include "bondvalence/bv_parameters.hpp"
#include "bondvalence/bv_tables.hpp"
#include "bv_listing.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/number_scanning.hpp"
#include "math/first_order.hpp"
#include "math/value_sigma.hpp"
#include "math/suite_version.hpp"

namespace TSML_Bond_Valence {

namespace {

using Bv_Detail::Emit;

// Nearest integer of a non-negative value, half up; kept within what the I fields can show as stars.
long long nearest(float x) {
    // Zero stands for NaN and the infinities: clamp would let a NaN through, and llround of it has
    // no defined value.
    if (!std::isfinite(x)) return 0;
    // Clamping in double comes before the rounding because llround is only defined for results
    // that fit a long long.
    const double v = std::clamp(static_cast<double>(x), -1.0e15, 1.0e15);
    return std::llround(v);
}

// A value and its su in the columns' value(su) field.
std::string vs(float value, float su, int width, int decimals, int su_width) {
    // A non-finite su is passed as 0, so a failed propagation affects only the bracket and the
    // value itself still prints.
    return TSML_Text_Tools::Value_Sigma(value, std::isfinite(su) ? su : 0.0f,
                                        TSML_Text_Tools::Su_Layout::field(width, decimals, su_width));
}

const char* const Rule = "    -------------------------------------------------------------------";

} // namespace

// The detailed listing goes to out while the atoms are worked through, but the report is collected
// in rep and reaches its file only at the end. The return value is therefore the outcome of that
// one write; atoms without neighbours give a warning in the listing, not a failure.
bool Calc_BVS(Bond_Valence_State& st, const TSML_Geometry::Coordination_Type& ct, const Bv_Conf_Type& a,
              std::ostream& out, std::optional<int> N_User_Pairs, std::span<const std::string> User_Pairs,
              std::optional<std::string_view> File_Code, std::string* Summary) {
    st.Err.reset();

    Emit(out, "(/,A)", {"  ------------------------------------------------"});
    Emit(out, "(A)", {"  {--- BOND-VALENCE AND POLYHEDRA DISTORTIONS ---}"});
    Emit(out, "(A,/)", {"  ------------------------------------------------"});
    Emit(out, "(A,/,A,/)",
         {" Bond-Valence parameters (d0,B0) for Zachariasen formula:  s= exp{(d0-d)/B0}",
          N_User_Pairs ? "   (read from external conditions)" : "   (data read from internal table)"});
    // Runs before the pair listing and the atom loop because both read the pair parameters from
    // st.
    if (N_User_Pairs && !User_Pairs.empty()) Set_User_Bv_Pairs(st, a, *N_User_Pairs, User_Pairs);

    Bv_Detail::Emit_Pair_Lines(out, st, a);

    // Summary report, written whole at the end.
    const std::string name = File_Code ? Tessera::trim(*File_Code) + "_sum.bvs" : std::string("summary.bvs");
    std::ostringstream rep;
    Emit(rep, "(A)", {"  Subroutine Calc_BVS (Version " TESSERA_SUITE_VERSION ")"});
    if (File_Code)
        Emit(rep, "(A)", {"  Title: Summary of Bond-Valence calculations for file: " + Tessera::trim(*File_Code) + ".tsl"});
    else
        Emit(rep, "(A)", {"  Title: Summary of Bond-Valence calculations "});
    Emit(rep, "(A)", {"   Atom      Coord  D_aver Sigm   Distort(x10-4)    Valence    BVSum(Sigma)"});

    // Tol is in percent and counts only above 0.1; anything smaller, zero and negative included,
    // gives the default 0.2. Tol = 15 gives t = 0.15, while Tol = 0 gives t = 0.2.
    const float t = a.Tol / 100.0f > 0.001f ? a.Tol / 100.0f : 0.2f;
    const int na = Bv_Detail::Atom_Count(a);
    float sum1 = 0.0f, sum2 = 0.0f, sum3 = 0.0f, sum4 = 0.0f;

    for (int i = 0; i < na; ++i) {
        const Atom_Type& at = a.Atom[i];
        const int p = Bv_Detail::Atom_Species(a, at);
        // A charge of zero counts as positive here and for the neighbours, so a neutral atom can
        // bond only to negative ones.
        const float sign_i = at.Charge < 0.0f ? -1.0f : 1.0f;
        // The occupancy's su is shown in units of the third decimal, matching F6.3: 0.012 prints
        // as 12 in the brackets.
        Emit(out, "(/,/,A,/,A,A4,A,F6.3,A,I3,A,/,A,/)",
             {Rule, " => Bond-valence and coordination of atom: ", at.Label.str(), " occupancy: ", at.Var[0], "(",
              nearest(1000.0f * at.Var[1]), ")", Rule});
        int n = 0, p_last = -1;
        float neff = 0.0f, dist = 0.0f, dist2 = 0.0f, sdist2 = 0.0f, v = 0.0f, s2 = 0.0f;
        // An atom whose species is not found gets no slots, which keeps p = -1 from ever indexing
        // Radius and sends the atom to the warning branch below.
        const int nslots = p < 0 ? 0 : Bv_Detail::Neighbour_Slots(ct, i);
        // With the distances' covariance (the bonds of one site move together) the sums' su come from it;
        // the bonds taken, with the change of their valence per angstrom.
        const std::vector<TSML_Geometry::Gathered_Gradient>* cov = nullptr;
        // The covariance is used only if this atom's gradient row has exactly one entry per
        // neighbour, since slot k indexes that row directly. Otherwise cov stays null and the
        // separate distance su are used.
        if (ct.Neighbour_Dist_Covariance && static_cast<std::size_t>(i) < ct.Neighbour_Dist_Gradient.size() &&
            ct.Neighbour_Dist_Gradient[i].size() == std::size_t(ct.Neighbour_Count[i]))
            cov = &ct.Neighbour_Dist_Gradient[i];
        // The sum's terms for the one propagation: each bond's distance (numbered by its slot k) and each
        // neighbour's occupancy (numbered -1 - j: the images of one atom share it).
        Tessera::Linear_Terms terms, distances;
        for (int k = 0; k < nslots; ++k) {
            // The table numbers atoms from 1, so an entry of 0 becomes -1 and is skipped like one
            // beyond the atom list.
            const int j = ct.Neighbour_Atom[i][k] - 1;
            if (j < 0 || j >= na) continue;
            const Atom_Type& aj = a.Atom[j];
            const int pj = Bv_Detail::Atom_Species(a, aj);
            if (pj < 0) continue;
            const float sign_j = aj.Charge < 0.0f ? -1.0f : 1.0f;
            if (sign_j == sign_i) continue;
            const float d = ct.Neighbour_Dist[i][k];
            // The cut-off is the sum of the two radii stretched by t: radii 0.6 and 1.4 with t =
            // 0.2 accept distances up to 2.4.
            if (d > (a.Radius[p] + a.Radius[pj]) * (1.0f + t)) continue;
            // The su table may be absent or shorter than the distance table; such a bond is kept
            // and treated as exact.
            const bool has_sigma = static_cast<std::size_t>(i) < ct.Neighbour_Dist_Sigma.size() &&
                                   static_cast<std::size_t>(k) < ct.Neighbour_Dist_Sigma[i].size();
            const float sd = has_sigma ? ct.Neighbour_Dist_Sigma[i][k] : 0.0f;
            ++n;
            // n counts bonds while neff adds occupancies, so six half-occupied neighbours give n =
            // 6 and neff = 3. Distance averages divide by n, the single bond valence by neff.
            neff += aj.Var[0];
            dist += d;
            dist2 += d * d;
            sdist2 += sd * sd;
            const float b0 = st.Pair_B0.value_or_zero(p, pj);
            float s = 0.0f, ss = 0.0f;
            // Without a positive B0 the bond still counts in the coordination and the distance
            // averages but adds no valence; the test also protects the divisions by b0.
            if (b0 > 0.0f) {
                // With D0 = 2.0, B0 = 0.37 and d = 2.37 the exponent is -1, so a full neighbour
                // gives s = 0.368 and a half-occupied one 0.184.
                s = aj.Var[0] * std::exp((st.Pair_D0.value_or_zero(p, pj) - d) / b0);
                // A refined occupancy of the neighbour weighs the bond and its su.
                const float so = aj.Var[0] > 0.0f ? aj.Var[1] / aj.Var[0] : 0.0f;
                // The relative su of s joins sd/b0 from the exponent and so from the occupancy in
                // quadrature: sd = 0.0037 with b0 = 0.37 and an exact occupancy gives 1 % of s.
                ss = s * std::sqrt((sd / b0) * (sd / b0) + so * so);
                // The true derivative by distance is -s/b0. The sign can be dropped because it is
                // the same for every bond and the covariance between a distance and an occupancy
                // is taken as zero.
                terms.add(k, double(s) / b0);
                // The number -1 - j is always negative and cannot collide with a slot. Two images
                // of atom j = 3 both carry -4, so their contributions to the su add up linearly,
                // not in quadrature.
                if (aj.Var[0] > 0.0f) terms.add(-1 - j, double(s) / aj.Var[0]);
            }
            v += s;
            s2 += s * s;
            distances.add(k, 1.0);
            // Only the last accepted neighbour's species is kept, and the predicted distance uses
            // its parameters; that value has meaning only when all neighbours are of one species.
            p_last = pj;
            Emit(out, "(A,A4,A,A4,A,A,A,A)",
                 {" (", at.Label.str(), ")-(", aj.Label.str(), ") :", vs(d, sd, 8, 4, 4), "  ",
                  vs(s, ss, 6, 3, 3)});
        }
        // Leaving here keeps the divisions by fn valid, and the atom adds nothing to the four sums
        // and gets no line in the report.
        if (n == 0) {
            out << "  => Warning!! atom: " << at.Label.str() << " is non-coordinated\n";
            out << "     Increase the tolerance factor for ionic radii\n";
            continue;
        }
        const float fn = static_cast<float>(n);
        const float q = at.Charge;
        const float aq = std::fabs(q);
        const float dav = dist / fn;
        // Independent bonds: six distances with su 0.006 give sqrt(6) * 0.006 / 6 = 0.0024. It is
        // replaced below when the covariance is available.
        float sdav = std::sqrt(sdist2) / fn;
        // Mean square over squared mean, less one. Bonds of 1.9 and 2.1 give 4.01 / 4 - 1 =
        // 0.0025, printed as 25 in units of 1E-04.
        const float distort = dav > 0.0f ? (dist2 / fn) / (dav * dav) - 1.0f : 0.0f;
        // The distances' covariance when given (the bonds of one site move together), else their su alone;
        // the occupancies' own su.
        const auto covariance = [&](int kp, int kq) -> double {
            // A negative number is an occupancy term, and -1 - kp recovers its atom index.
            // Different occupancies, or an occupancy and a distance, are taken as uncorrelated.
            if (kp < 0 || kq < 0) {
                if (kp != kq) return 0.0;
                const float so = a.Atom[std::size_t(-1 - kp)].Var[1];
                return double(so) * so;
            }
            if (cov) return ct.Neighbour_Dist_Covariance((*cov)[std::size_t(kp)], (*cov)[std::size_t(kq)]);
            // Without the covariance only the diagonal is non-zero, and a bond that has no su
            // entry contributes nothing.
            if (kp != kq || std::size_t(i) >= ct.Neighbour_Dist_Sigma.size() ||
                std::size_t(kp) >= ct.Neighbour_Dist_Sigma[i].size())
                return 0.0;
            const double sd = ct.Neighbour_Dist_Sigma[i][std::size_t(kp)];
            return sd * sd;
        };
        const float sv = float(Tessera::First_Order_Sigma(terms, covariance));
        // The distances carry the coefficient 1, so this is the su of their sum, and dividing by
        // fn makes it that of the mean.
        if (cov) sdav = float(Tessera::First_Order_Sigma(distances, covariance)) / fn;
        float sb = 0.0f, pred = 0.0f;
        // neff is zero when every accepted neighbour has zero occupancy; sb and pred then stay 0.
        if (neff > 0.0f) {
            sb = aq / neff;
            // Inverts the valence formula to d = D0 - B0 * ln(S). Charge 4 over neff = 6 gives S =
            // 0.667, so with B0 = 0.37 the distance is D0 + 0.15. A neutral atom has S = 0 and no
            // logarithm.
            if (sb > 0.0f)
                pred = st.Pair_D0.value_or_zero(p, p_last) - st.Pair_B0.value_or_zero(p, p_last) * std::log(sb);
        }
        // Signed, and measured against the charge's magnitude: a charge of -2 with a sum of 1.9
        // gives r1 = -0.1 and pdev = 5 %.
        const float r1 = v - aq;
        const float pdev = q != 0.0f ? 100.0f * std::fabs(r1 / q) : 0.0f;
        // The absolute value keeps the root real when equal bonds make the difference slightly
        // negative by rounding.
        const float r2 = std::sqrt(std::fabs(s2 / fn - (v / fn) * (v / fn)));
        // Multiplicity times occupancy weighs the three normalized indices; sum1 for the old index
        // stays unweighted.
        const float w = static_cast<float>(at.Mult) * at.Var[0];
        sum1 += r1 * r1;
        sum2 += std::fabs(r1) * w;
        sum3 += pdev * w;
        sum4 += r1 * r1 * w;

        Emit(out, "(/,A,I5,A,F5.2,A,A4)",
             {" Coordination number: ", n, "      Eff.Coor. number: ", neff, "  for atom: ", at.Label.str()});
        Emit(out, "(A,A,A,F8.3,A)",
             {" Average distance  :", vs(dav, sdav, 8, 4, 4), "  Distortion:  ", 10000.0f * distort,
              " xE-04"});
        Emit(out, "(A,F8.4,A,F6.3)", {" Predicted distance:", pred, "        Single bond-valence S=", sb});
        Emit(out, "(A,F8.3,/,A,A)",
             {"                                      Valence: ", q,
              "                                         Sums: ", vs(v, sv, 8, 3, 3)});
        Emit(out, "(A,2F8.3,/,A)",
             {" Deviation from the Valence Sum Rule (r1,%dev):", r1, pdev, " {r1=Sumj(sij)-Vi, %dev=100abs(r1)/Vi} "});
        Emit(out, "(A,F8.3,/,A)", {" Deviation from the Equal Valence Rule    (r2):", r2, " {r2=<sij-<sij>>rms}"});
        Emit(rep, "(4X,A4,4X,F6.2,A,F14.3,F12.3,A)",
             {at.Label.str(), neff, vs(dav, sdav, 8, 4, 4), 10000.0f * distort, q, vs(v, sv, 12, 3, 3)});
    }

    const float gii_old = a.N_Atoms > 0 ? 100.0f * std::sqrt(sum1 / static_cast<float>(a.N_Atoms)) : 0.0f;
    // A total of zero atoms in the cell yields zero for the normalized indices instead of a
    // division by zero.
    const bool cell = a.Tot_Atoms != 0.0f;
    const float gii_a = cell ? 100.0f * sum2 / a.Tot_Atoms : 0.0f;
    // pdev is already a percentage, so this index takes no further factor of 100.
    const float gii_b = cell ? sum3 / a.Tot_Atoms : 0.0f;
    const float gii_c = cell ? 100.0f * std::sqrt(std::fabs(sum4 / a.Tot_Atoms)) : 0.0f;

    Emit(out, "(/,6(A,/))",
         {" => Lines concerning predicted average distances and single",
          "    bond-valence values, as well as the deviations from the",
          "    Equal Valence Rule,  apply only to those central atoms",
          "    having N coordination-atoms of the same chemical species. ",
          "    (The term 'single bond-valence' refers to the valence value",
          "    of a single bond for a regular polyhedron, so S=Valence/N)"});
    Emit(out, "(/,4(A,/))",
         {" => The Old Global Instability Index (GII) is calculated with the atoms of the asymetric unit (Num_Atoms).",
          "    The normalized GII(a,b,c) below are calculated using the sum over asymmetric unit but multiplying ",
          "    differences by the multiplicity of the site. N_Atoms_UCell is the total number of atoms in the ",
          "    conventional unit cell. In all cases the result of the different expressions is multiplied by 100.0"});
    // One lambda serves both streams, so listing and report carry identical index lines.
    auto indices = [&](std::ostream& o) {
        Emit(o, "(A,F7.2,A)", {" =>  Old Global Instability Index (  GII=SQRT{SUM{|BVS-abs(q)|^2}/Num_Atoms} ) =", gii_old, " /100"});
        Emit(o, "(A,F7.2,A)", {" =>  Normalized   GII(a)=       SUM {|BVS-abs(q)|  *mult}       /N_Atoms_UCell =", gii_a, " /100"});
        Emit(o, "(A,F7.2,A)", {" =>  Normalized   GII(b)=       SUM {|BVS-abs(q)|  *mult/abs(q)}/N_Atoms_UCell =", gii_b, " %"});
        Emit(o, "(A,F7.2,A)", {" =>  Normalized   GII(c)= SQRT{ SUM {|BVS-abs(q)|^2*mult}       /N_Atoms_UCell}=", gii_c, " /100"});
    };
    indices(out);
    indices(rep);
    // Filled before the file is written, so the caller has the report text even if the write
    // fails.
    if (Summary) *Summary = rep.str();
    return Bv_Detail::Write_Output_File(st, name, rep.view());
}

// Works on the shared Coord_Table, which must hold the coordination of the same atoms in the same
// order as a.
bool Calc_BVS(Bond_Valence_State& st, const Bv_Conf_Type& a, std::ostream& out, std::optional<int> N_User_Pairs,
              std::span<const std::string> User_Pairs, std::optional<std::string_view> File_Code, std::string* Summary) {
    return Calc_BVS(st, TSML_Geometry::Coord_Table, a, out, N_User_Pairs, User_Pairs, File_Code, Summary);
}

// Also takes the shared Bv_State, so pair parameters and any error are found there afterwards.
bool Calc_BVS(const Bv_Conf_Type& a, std::ostream& out, std::optional<int> N_User_Pairs,
              std::span<const std::string> User_Pairs, std::optional<std::string_view> File_Code, std::string* Summary) {
    return Calc_BVS(Bv_State, TSML_Geometry::Coord_Table, a, out, N_User_Pairs, User_Pairs, File_Code, Summary);
}

} // namespace TSML_Bond_Valence
