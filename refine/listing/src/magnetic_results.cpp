// The magnetic section of the per-cycle listing (see the header).
#include "refine/listing/magnetic_results.hpp"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "math/units.hpp"
#include "math/value_sigma.hpp"
#include "refine/codes/item_covariance.hpp"
#include "refine/cycle/shift_repairs.hpp"
#include "refine/listing/listing_lines.hpp"
#include "refine/host/run_files.hpp"
#include "refine/sfac/sfac_magnetic.hpp"
#include "refine/sfac/sfac_modes.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// Writes the magnetic section of a cycle: domain populations, column headings, one block per
// magnetic atom, moment restraints and, for some phases, the magnetisation of the cell. Atom
// blocks follow one of five layouts, or come from mode amplitudes, in which case the atom loop is
// skipped. Layouts that yield components along the axes also collect them as rows, and the
// magnetisation is worked out from these, so it has to come last. Standard deviations are
// propagated to first order, either through linear terms with a covariance function or directly
// from the atoms' codes and RJAC.
constexpr double Deg = 0.017453292519943295;

using V3 = std::array<double, 3>;

// The cell of the phase as the listing uses it: lengths and the two matrices of its record, the axis
// cosines of the first pattern that takes part and sees the phase (the record's own angles else).
struct Listing_Cell {
    // Components along the unit axes are divided by L and multiplied by C to become Cartesian; O
    // and then L take a Cartesian vector back. module_of and Spherical_To_Axes rely on this
    // pairing.
    V3 L{};
    std::array<V3, 3> C{}, O{};
    V3 cosines{};
};

Listing_Cell listing_cell(const Engine_State& st, const Shift_Record& R, int ph) {
    Listing_Cell c;
    const auto& m = R.metrics_before(st, ph);
    for (int i = 0; i < 3; ++i) {
        c.L[std::size_t(i)] = m.Lengths[std::size_t(i)];
        for (int k = 0; k < 3; ++k) {
            c.C[std::size_t(i)][std::size_t(k)] = m.Cr_Orth_cel[std::size_t(i)][std::size_t(k)];
            c.O[std::size_t(i)][std::size_t(k)] = m.Orth_Cr_cel[std::size_t(i)][std::size_t(k)];
        }
    }
    c.cosines = Phase_Axis_Cosines(st, R, ph);
    // A first length of zero is taken as a cell that is not set. Unit lengths then stand in, since
    // the modulus calculations divide by them.
    if (c.L[0] == 0.0) c.L = {1.0, 1.0, 1.0};
    return c;
}

// Covariance of two slots of one atom, from the entry of RJAC for their codes, scaled by both
// multipliers: multipliers 1 and 0.5 with an entry of 0.04 give 0.02. A slot whose code is zero,
// negative or beyond the matrix contributes nothing, so it counts as exactly known.
double covariance(const Engine_State& st, int u, int s, int t) {
    const int ks = st.At.Atom_Code(u, s), kt = st.At.Atom_Code(u, t);
    if (ks <= 0 || kt <= 0 || ks > st.Dyn.RJAC.extent(1) || kt > st.Dyn.RJAC.extent(2)) return 0.0;
    return double(st.At.Atom_Mult(u, s)) * st.At.Atom_Mult(u, t) * st.Dyn.RJAC(ks, kt);
}

// The listing of one atom's slots 6..last after their shift step.
struct Slot_Moves {
    // Sixteen entries let slot numbers up to 15 be used directly as indices.
    std::array<float, 16> shift{}, sigma{};
};

enum class Layout { User, Helix, Basis, Spherical, Components };

// The order of the tests decides: a phase with Jbt 5 or -5 is listed as User even if Hel is 2, and
// mag_flag matters just when none of the three special layouts applies.
Layout atom_layout(const Engine_State& st, int ph, int mag_flag) {
    const auto& P = st.Ph;
    if (std::abs(P.Jbt(ph)) == 5) return Layout::User;
    if (P.Hel(ph) == 2) return Layout::Helix;
    if (std::abs(P.Jbt(ph)) == 1 && P.Isy(ph) == -2) return Layout::Basis;
    return mag_flag == 1 ? Layout::Spherical : Layout::Components;
}

void headers(const Engine_State& st, const Cycle_Listing& L, int ph, int mag_flag) {
    const auto& P = st.Ph;
    // out and sum carry the flag tests, so the heading blocks below can call both without a
    // condition.
    const auto out = [&](const char* f, std::initializer_list<Tessera::Format_Value> v) {
        if (L.Out_Listing) Put_Lines(Run_Unit::Listing, f, v);
    };
    const auto sum = [&](const char* f, std::initializer_list<Tessera::Format_Value> v) {
        if (L.Full_Listing) Put_Lines(Run_Unit::Summary, f, v);
    };
    if (std::abs(P.Jbt(ph)) == 5) {
        out("(/,5(a,/))", {" =>   User-defined Magnetic Parameters :",
                           " Atom          P6       dP6       sp6        P7       dP7       sp7        P8       dP8       sp8",
                           "               P9       dP9       sp9       P10      dP10      sP10       P11      dP11      sP11",
                           "              P12      dP12      sP12       P13      dP13      sP13       P14      dP14      sP14",
                           "              P15      dP15      sP15"});
        sum("(/,a,/,/,4(a,/))", {" ==>  User-defined Magnetic Parameters",
                                 " Name       P6       P7        P8        P9       P10       P11",
                                 "           sP6      sP7       sP8       sP9      sP10      sP11",
                                 "           P12      P13       P14       P15                    ",
                                 "          sP12     sP13      sP14      sP15     "});
    } else if (mag_flag != 0 && P.Hel(ph) == 2) {
        out("(/,/,a,/,a,/,a)", {" => Magnetic moment parameters, shifts, and standard deviations",
                                "  Atom     Mr       dMr       sMr        Mi       dMi       sMi       Chi      dChi      sChi",
                                "          Phi      dPhi      sPhi      Theta     dThet    sTheta      Phas    dPhas     sPhas"});
        sum("(/,/,a,/,a,/,a)", {" => Magnetic moment parameters and standard deviations",
                                "   Atom       Mr        Mi       Chi       Phi     Theta      Phas",
                                "             sMr       sMi      sChi      sPhi    sTheta     sPhas"});
    } else if (mag_flag != 0) {
        out("(/,/,a,/,/,a)", {" => Magnetic moment parameters, shifts, and standard deviations",
                              " Atom         Mom     dMo     sMo      Ph      dPh     sPh     Tet      dTe     sTe   MPhas dMPhas sMPhas "});
        sum("(/,a,/,/,a,/,a,/)", {" ==> MAGNETIC MOMENT PARAMETERS:",
                                  "  Name        Mom     sMo     Phi     sPhi     Tet     sTet     MPhas   sMPhas",
                                  "          Mx      sMx      My      sMy      Mz      sMz"});
    } else if (P.Isy(ph) == -2) {
        out("(/,5(a,/))", {" =>   Coefficients of basis vectors, shifts, and standard deviations:",
                           " Atom        C1       dC1       sC1       C2       dC2       sC2        C3       dC3       sC3",
                           "             C4       dC4       sC4       C5       dC5       sC5        C6       dC6       sC6",
                           "             C7       dC7       sC7       C8       dC8       sC8        C9       dC9       sC9",
                           "          MPhas     dMPhas   sMPhas"});
        if (L.Full_Listing) {
            Put_Lines(Run_Unit::Summary, "(/,/,a,/)", {" ==>  COEFFICIENTS OF BASIS VECTORS: "});
            Put_Line(Run_Unit::Summary, "  =>  Real(0)-Imaginary(1) indicators of basis functions coefficients");
            std::vector<Tessera::Format_Value> v;
            for (int i = 1; i <= P.N_Bas(ph); ++i) {
                v.emplace_back("  C");
                v.emplace_back(i);
                v.emplace_back(":");
                v.emplace_back(P.Ci_Imag(i, ph));
                v.emplace_back("  ");
            }
            // Five items were pushed per coefficient, which is one pass of the repeated group. The
            // index has a single digit, and nine coefficients fill a record. With no coefficients
            // the call is skipped.
            if (!v.empty()) Put_Lines(Run_Unit::Summary, "(6x,9(a,i1,a,i1,a))", v);
            Put_Line(Run_Unit::Summary, " ");
        }
    } else {
        out("(2(/,/,a))", {" => Magnetic moment parameters, shifts, and standard deviations",
                           " Atom        Mx     dMx    sMx     My     dMy    sMy     Mz     dMz    sMz      M         sM   MPhas dMPhas sMPhas"});
        sum("(/,a,/,/,a,/)", {" ==> MAGNETIC MOMENT PARAMETERS:",
                              "  Name     Mx   sMx    My    sMy    Mz    sMz       M    sM     MPhas   sMPhas"});
    }
}

// The populations of the phase's magnetic domains with their shifts.
void domains(const Engine_State& st, const Cycle_Listing& L, int ph) {
    const int idx = st.Ph.MAGDOM_INDEX(ph);
    // The index counts from 1; zero, or one past the stored sets, means that there are no
    // populations to list.
    if (idx < 1 || idx > int(st.Rec.Magdom_Set.size())) return;
    const Magdom_Set_Type& s = st.Rec.Magdom_Set[std::size_t(idx - 1)];
    // Capping the count keeps d inside mv, which has Max_Domains entries.
    const int N = std::min(s.N_Dom, Max_Domains);
    if (N < 1) return;
    std::array<std::array<Item_Shift, 2>, Max_Domains> mv{};
    for (int d = 0; d < N; ++d)
        for (int p = 0; p < 2; ++p) mv[std::size_t(d)][std::size_t(p)] = L.Shifts.of(s.Dom[std::size_t(d)].Dom_Pop[std::size_t(p)]);
    if (L.Out_Listing) {
        Put_Lines(Run_Unit::Listing, "(/,/,a,/)", {" ==>  MAGNETIC DOMAIN POPULATIONS (value, shift, sigma): "});
        for (int d = 0; d < N; ++d) {
            const auto& dom = s.Dom[std::size_t(d)];
            // The decimals follow the su of this population alone, so neighbouring lines may have
            // different column widths. On .sum both populations of a domain share one fixed
            // format.
            Put_Su_Lines(Run_Unit::Listing, "(a,i2,a,3f12.5)", mv[std::size_t(d)][0].sigma, {"      Domain #", d + 1, " Pop:", dom.Dom_Pop[0],
                                                             mv[std::size_t(d)][0].shift, mv[std::size_t(d)][0].sigma});
            if (s.Chiral)
                Put_Su_Lines(Run_Unit::Listing, "(a,i2,a,3f12.5)", mv[std::size_t(d)][1].sigma, {" Chir-Domain #", d + 1, " Pop:", dom.Dom_Pop[1],
                                                                 mv[std::size_t(d)][1].shift, mv[std::size_t(d)][1].sigma});
        }
        Put_Line(Run_Unit::Listing, " ");
    }
    if (L.Full_Listing) {
        Put_Lines(Run_Unit::Summary, "(/,/,a,/)", {" ==>  MAGNETIC DOMAIN POPULATIONS (value, sigma): "});
        for (int d = 0; d < N; ++d) {
            const auto& dom = s.Dom[std::size_t(d)];
            if (s.Chiral)
                Put_Lines(Run_Unit::Summary, "(a,i2,a,2f12.5,a,i2,a,2f12.5)",
                          {"      Domain #", d + 1, " Pop:", dom.Dom_Pop[0], mv[std::size_t(d)][0].sigma, " Chir-Domain #", d + 1,
                           " Pop:", dom.Dom_Pop[1], mv[std::size_t(d)][1].sigma});
            else
                Put_Lines(Run_Unit::Summary, "(a,i2,a,2f12.5)",
                          {"      Domain #", d + 1, " Pop:", dom.Dom_Pop[0], mv[std::size_t(d)][0].sigma});
        }
        Put_Line(Run_Unit::Summary, " ");
    }
}

// The moves of atom u's slots 6..last.
Slot_Moves slot_moves(const Engine_State& st, const Cycle_Listing& L, int u, int last) {
    Slot_Moves mv;
    for (int j = Moment::Rx; j <= last; ++j) {
        if (st.At.Atom_Code(u, j) == 0) continue;
        const Item_Shift r = L.Shifts.atom(u, j);
        mv.shift[std::size_t(j)] = r.shift;
        mv.sigma[std::size_t(j)] = r.sigma;
    }
    return mv;
}

// A value(su) field of the .sum through the one rule.
std::string vsf(double v, double s, int width, int decimals, int su_width) {
    return TSML_Text_Tools::Value_Sigma(float(v), float(s), TSML_Text_Tools::Su_Layout::field(width, decimals, su_width));
}

// Value Fw.d and su "(Fsw.d)": the column's decimals, those of the rule where the su would show 0.
std::string value_su_columns(double v, double s, int width, int decimals, int su_width) {
    return TSML_Text_Tools::Value_Sigma(float(v), float(s),
                                        TSML_Text_Tools::Su_Layout::columns_in_parentheses(width, decimals, su_width));
}

// Moments of a symmetry-mode phase built from its amplitudes: one line per magnetic atom, with the
// modulus and its first-order standard deviation.
void mode_moments(const Engine_State& st, const Cycle_Listing& L, int nat, int ph, int offset, std::vector<Moment_Row>& rows) {
    const Listing_Cell c = listing_cell(st, L.Shifts, ph);
    // The moments are listed from the amplitudes as they stood before this cycle's shifts, as they
    // were when the amplitudes moved with their own listing after this section.
    const auto before = [&](const float& amplitude) { return L.Shifts.before(amplitude); };
    for (int j = 1; j <= nat; ++j) {
        const int u = offset + j;
        const int nt = st.At.N_t(u);
        if (nt != 1 && nt != 3) continue;
        const Mode_Moment_Type mm = Mode_Moment(st, ph, u, before, L.Shifts.metrics_before(st, ph));
        Moment_Row r;
        r.m = mm.m;
        r.terms = mm.terms;
        for (int i = 0; i < 3; ++i)
            r.sigma[std::size_t(i)] = Tessera::First_Order_Sigma(r.terms[std::size_t(i)], Parameter_Covariances(st));
        // The occupancy has no column here; it travels with the row as its weight in
        // Cell_Magnetisation.
        r.occ = st.At.Atom_Par(u, Atom::Occ);
        const Magnetic_Modulus mod = Mode_Moment_Modulus(c.C, c.L, r, Parameter_Covariances(st));
        const std::string label(st.At.Atom_Label(u).view());
        const char* f = "(1x,a,2x,3(2f8.4,1x),2(f8.4,1x))";
        // A named initializer_list keeps its array alive as long as the name, so one list can
        // serve both writes.
        const std::initializer_list<Tessera::Format_Value> v{label, r.m[0], r.sigma[0], r.m[1], r.sigma[1],
                                                             r.m[2], r.sigma[2], mod.M, mod.sigma};
        if (L.Out_Listing) Put_Lines(Run_Unit::Listing, f, v);
        if (L.Full_Listing) Put_Lines(Run_Unit::Summary, f, v);
        rows.push_back(r);
    }
}

// The magnetisation of the cell: the rows turned by every magnetic operator of the phase's group,
// weighed by occupancy and averaged over the operators.
void magnetisation(const Engine_State& st, const Shift_Record& moves, int ph, const std::vector<Moment_Row>& rows) {
    const Listing_Cell c = listing_cell(st, moves, ph);
    const auto& g = st.Ph.Msg_Phase(ph);
    std::vector<std::array<V3, 3>> R;
    // An operator counts just when it has an entry in both lists.
    const std::size_t n = std::min(g.ops.size(), g.mag_ops.size());
    for (std::size_t s = 0; s < n; ++s) {
        std::array<V3, 3> M{};
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) M[std::size_t(i)][std::size_t(k)] = g.mag_ops[s].moment_rot[std::size_t(i)][std::size_t(k)];
        R.push_back(M);
    }
    // With no operators the identity stands in, so the rows are summed as they are.
    // Cell_Magnetisation would return an empty result for an empty list.
    if (R.empty()) R.push_back({V3{1, 0, 0}, V3{0, 1, 0}, V3{0, 0, 1}});
    const Magnetisation_Type mg = Cell_Magnetisation(c.C, c.L, R, rows, Parameter_Covariances(st));
    for (const int unit : {Run_Unit::Listing, Run_Unit::Summary}) {
        Put_Lines(unit, "(/,a)", {"                                            Ma  (sMa)        Mb  (sMb)        Mc  (sMc)"});
        // Value and su in columns F8.3 and F6.3, with the decimals of the rule where the su would show 0.
        const auto pair = [](double v, double s) { return value_su_columns(v, s, 8, 3, 6); };
        Put_Line(unit, " => Vector Magnetization per unit cell:" + pair(mg.M[0], mg.sigma[0]) + " " + pair(mg.M[1], mg.sigma[1]) +
                           " " + pair(mg.M[2], mg.sigma[2]));
        Put_Line(unit, " => Module of Magnetization per unit cell:" + pair(mg.module, mg.module_sigma));
    }
}

} // namespace

namespace {

// The rows' terms with the covariance; a row without terms gets its own numbers below the parameters'
// (-1, -2, ...), its components independent with the su given.
struct Row_Terms {
    std::vector<std::array<Tessera::Linear_Terms, 3>> terms;
    // Variances of the made-up parameters: number -1 is at index 0, -2 at index 1, and so on.
    std::vector<double> own_variance;
    // The function holds a pointer to this object and reads own_variance through it. A copied
    // Row_Terms would carry a function that still points to the first object, so the object has to
    // be built where it is used, as both callers do, and must outlive every use of the function.
    std::function<double(int, int)> covariance;

    Row_Terms(const std::vector<Moment_Row>& rows, const std::function<double(int, int)>& parameters) {
        for (const Moment_Row& row : rows) {
            std::array<Tessera::Linear_Terms, 3> t = row.terms;
            // All three components must lack terms. If even one has them the row is left as it is,
            // its sigma is ignored, and a component without terms counts as exact.
            if (t[0].empty() && t[1].empty() && t[2].empty())
                for (int k = 0; k < 3; ++k) {
                    // The variance is pushed before the number is taken, so that the size gives
                    // the new number. The first such row gets -1, -2 and -3, the next one -4, -5
                    // and -6.
                    own_variance.push_back(row.sigma[std::size_t(k)] * row.sigma[std::size_t(k)]);
                    t[std::size_t(k)].add(-int(own_variance.size()), 1.0);
                }
            terms.push_back(t);
        }
        covariance = [this, parameters](int k, int l) {
            // A made-up parameter varies with itself alone: (-2, -2) gives own_variance[1], while
            // (-2, -1) and (-2, 7) give 0. Pairs of real parameters go to the given function, or
            // count as 0 if there is none.
            if (k < 0 || l < 0) return k == l ? own_variance[std::size_t(-k - 1)] : 0.0;
            return parameters ? parameters(k, l) : 0.0;
        };
    }
};

// |C (v / L)| and its terms from those of v.
double module_of(const std::array<V3, 3>& C, const V3& L, const V3& v, const std::array<Tessera::Linear_Terms, 3>& tv,
                 Tessera::Linear_Terms& t) {
    V3 y{};
    // Dividing by the axis length first turns a component along a unit axis into one along the
    // cell axis, which is what C expects.
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) y[std::size_t(i)] += C[std::size_t(i)][std::size_t(k)] * v[std::size_t(k)] / L[std::size_t(k)];
    const double M = std::sqrt(y[0] * y[0] + y[1] * y[1] + y[2] * y[2]);
    t = {};
    // The derivatives divide by M, so a zero moment returns with no terms.
    if (M <= 0.0) return M;
    for (int k = 0; k < 3; ++k) {
        double d = 0.0; // dM/dv_k = (y . column k of C) / (M L_k)
        for (int i = 0; i < 3; ++i) d += y[std::size_t(i)] * C[std::size_t(i)][std::size_t(k)];
        // If C is diagonal with the lengths L, v = (3, 0, 4) gives M = 5 and derivatives 0.6, 0
        // and 0.8. Independent su of 0.1 on each component then give 0.1 for M.
        t.add(tv[std::size_t(k)], d / (M * L[std::size_t(k)]));
    }
    return M;
}

} // namespace

// The su is taken with the covariance of rt and not with the argument, because a row without terms
// is numbered below zero and those numbers have a meaning just inside rt.
Magnetic_Modulus Mode_Moment_Modulus(const std::array<V3, 3>& C, const V3& L, const Moment_Row& row,
                                     const std::function<double(int, int)>& covariance) {
    const Row_Terms rt({row}, covariance);
    Magnetic_Modulus r;
    Tessera::Linear_Terms t;
    r.M = module_of(C, L, row.m, rt.terms[0], t);
    r.sigma = Tessera::First_Order_Sigma(t, rt.covariance);
    return r;
}

// Values and linear terms are summed side by side with the same factors. Atoms that share a
// parameter therefore add or cancel in the su just as they do in the moment, which adding finished
// variances would miss.
Magnetisation_Type Cell_Magnetisation(const std::array<V3, 3>& C, const V3& L, const std::vector<std::array<V3, 3>>& R,
                                      const std::vector<Moment_Row>& rows, const std::function<double(int, int)>& covariance) {
    Magnetisation_Type r;
    if (R.empty()) return r;
    const Row_Terms rt(rows, covariance);
    const double n = double(R.size());
    std::array<Tessera::Linear_Terms, 3> tS;
    V3 S{};
    for (std::size_t q = 0; q < rows.size(); ++q) {
        const Moment_Row& row = rows[q];
        for (const auto& M : R)
            for (int i = 0; i < 3; ++i)
                for (int k = 0; k < 3; ++k) {
                    // The weight is the occupancy times the matrix element over the number of
                    // operators. With occupancy 0.5, moment (0, 0, 4) and two operators whose last
                    // diagonal elements are 1 and -1, the contributions are 0.25 * 4 and -0.25 *
                    // 4, so the third component vanishes.
                    const double f = row.occ * M[std::size_t(i)][std::size_t(k)] / n;
                    S[std::size_t(i)] += f * row.m[std::size_t(k)];
                    tS[std::size_t(i)].add(rt.terms[q][std::size_t(k)], f);
                }
    }
    for (int i = 0; i < 3; ++i) {
        r.M[std::size_t(i)] = S[std::size_t(i)];
        r.sigma[std::size_t(i)] = Tessera::First_Order_Sigma(tS[std::size_t(i)], rt.covariance);
    }
    // The module by the atoms' rule: the components are Bohr magnetons along the unit axes, so each is
    // divided by its axis's length before the product with C (dividing after it is right only where C is
    // diagonal or hexagonal, and gave two parallel moments of a monoclinic cell less than twice one).
    Tessera::Linear_Terms t;
    r.module = module_of(C, L, S, tS, t);
    if (r.module > 0.0) r.module_sigma = Tessera::First_Order_Sigma(t, rt.covariance);
    return r;
}

// Modulus of three components that start at slot first, 6 for the real part and 9 for the
// imaginary one. The value comes from the cell matrix, the su from the axis cosines cs, so both
// must describe the same cell.
Moment_Modulus Moment_Modulus_Of(const Engine_State& st, int ph, int u, int first, const V3& R, const V3& cs,
                                 const Shift_Record& moves) {
    const Listing_Cell c = listing_cell(st, moves, ph);
    Moment_Modulus r;
    V3 X{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) X[std::size_t(i)] += c.C[std::size_t(i)][std::size_t(k)] * R[std::size_t(k)] / c.L[std::size_t(k)];
    r.M = std::sqrt(X[0] * X[0] + X[1] * X[1] + X[2] * X[2]);
    const double ca = cs[0], cb = cs[1], cg = cs[2];
    // g is the metric of the unit axes times R, with cs in the order alpha, beta, gamma. Since M
    // squared is R . g, the derivative of M by component s is g[s] / M; the division by M waits
    // until the su is formed.
    const V3 g{R[0] + cg * R[1] + cb * R[2], R[1] + cg * R[0] + ca * R[2], R[2] + ca * R[1] + cb * R[0]};
    double var = 0.0;
    for (int s = 0; s < 3; ++s)
        for (int t = 0; t < 3; ++t) var += g[std::size_t(s)] * g[std::size_t(t)] * covariance(st, u, first + s, first + t);
    // A covariance matrix that is not positive can make the sum negative. The size is still used
    // so that a number can be listed, and the flag lets the caller write a message.
    if (var < 0.0) {
        r.negative_variance = true;
        var = -var;
    }
    r.sigma = r.M > 0.0 ? std::sqrt(var) / r.M : 0.0;
    return r;
}

// Turns modulus, phi and theta, held in three slots from first with the angles in degrees, into
// components along the cell axes. The su follow from the derivatives by the three parameters and
// their full covariance.
Spherical_Components Spherical_To_Axes(const Engine_State& st, int ph, int u, int first, const Shift_Record& moves) {
    const Listing_Cell c = listing_cell(st, moves, ph);
    const auto& a = st.At.Atom_Par;
    const double m = a(u, first), ph_ = Deg * a(u, first + 1), th = Deg * a(u, first + 2);
    const V3 uvec{std::sin(th) * std::cos(ph_), std::sin(th) * std::sin(ph_), std::cos(th)};
    const V3 dphi{-std::sin(th) * std::sin(ph_), std::sin(th) * std::cos(ph_), 0.0};
    const V3 dth{std::cos(th) * std::cos(ph_), std::cos(th) * std::sin(ph_), -std::sin(th)};
    const auto axes = [&](const V3& v) {
        V3 r{};
        for (int i = 0; i < 3; ++i) {
            for (int k = 0; k < 3; ++k) r[std::size_t(i)] += c.O[std::size_t(i)][std::size_t(k)] * v[std::size_t(k)];
            // This undoes the division by the length that the modulus calculations make, so the
            // result is along unit axes and in the units of the moment.
            r[std::size_t(i)] *= c.L[std::size_t(i)];
        }
        return r;
    };
    Spherical_Components s;
    const V3 x1 = axes(uvec), xp = axes(dphi), xt = axes(dth);
    for (int i = 0; i < 3; ++i) {
        s.x[std::size_t(i)] = m * x1[std::size_t(i)];
        // The covariances of the angles are per degree, hence the factor Deg in both angle
        // derivatives. For m = 4, theta = 90 and phi = 0 in a right-angled cell with x along a, an
        // su of 1 degree in phi alone gives about 4 * 0.01745 = 0.07 on the second component.
        const V3 d{x1[std::size_t(i)], Deg * m * xp[std::size_t(i)], Deg * m * xt[std::size_t(i)]};
        double var = 0.0;
        for (int p = 0; p < 3; ++p)
            for (int q = 0; q < 3; ++q) var += d[std::size_t(p)] * d[std::size_t(q)] * covariance(st, u, first + p, first + q);
        // The absolute value keeps the root real if the sum comes out below zero.
        s.sigma[std::size_t(i)] = std::sqrt(std::fabs(var));
    }
    return s;
}

// Returns 1 if the moments are given as modulus and angles. Jbt of zero or more gives 0, and
// negative values other than -6 give 1. For -6 the atoms decide: a single MagPh above 1 is enough
// for the whole phase, so a largest value of exactly 1 still gives 0.
int Magnetic_Flag(const Engine_State& st, int ph, int offset) {
    const int jbt = st.Ph.Jbt(ph);
    if (jbt >= 0) return 0;
    if (jbt != -6) return 1;
    for (int j = 1; j <= st.Ph.Nat(ph); ++j)
        if (st.At.Atom_Par(offset + j, Moment::MagPh) > 1.0f) return 1;
    return 0;
}

// Phases with Jbt 10 or 15, of either sign, accept just the atom types 1 and 3. Elsewhere any type
// but 0 and 2 passes, so an atom of type 4 is listed in one kind of phase and skipped in the
// other.
bool Carries_Moment(const Engine_State& st, int ph, int u) {
    const int nt = st.At.N_t(u);
    const int jbt = std::abs(st.Ph.Jbt(ph));
    if (jbt == 10 || jbt == 15) return nt == 1 || nt == 3;
    return nt != 0 && nt != 2;
}

// The phase counts from 1, and its place in the list is checked before the entry is read, so the
// order of these conditions has to stay.
bool Moments_From_Modes(const Engine_State& st, int ph, int mag_flag) {
    return st.Ph.Jbt(ph) == -6 && mag_flag == 0 && std::size_t(ph) <= st.Rec.Mag_Vector_Modes.size() &&
           !st.Rec.Mag_Vector_Modes[std::size_t(ph - 1)].empty();
}

void Write_Magnetic_Cycle_Results(const Engine_State& st, Cycle_Listing& L, int nat, int ph, int offset, int mag_flag) {
    domains(st, L, ph);
    const auto& P = st.Ph;
    // Ten slots, 6 to 15, belong to the User and Basis layouts; the others stop at 12. This must
    // agree with atom_layout, or slots 13 to 15 would be listed with zero shifts and su.
    const int last = (std::abs(P.Jbt(ph)) == 5 || P.Isy(ph) == -2) ? 15 : 12;
    headers(st, L, ph, mag_flag);
    const Listing_Cell cell = listing_cell(st, L.Shifts, ph);
    // The extra records need the .sum flag, JCIL of at least 1 and an open unit, so the blocks
    // below test rpa alone.
    const bool rpa = L.Full_Listing && st.Ctl.JCIL >= 1 && Tessera::unit_connected(Run_Unit::Rpa);
    const auto& X = st.At.Atom_Par;
    // Filled by mode_moments or by the Spherical and Components cases. The other three layouts add
    // nothing to it.
    std::vector<Moment_Row> rows;
    const bool mode_path = Moments_From_Modes(st, ph, mag_flag);
    if (mode_path) mode_moments(st, L, nat, ph, offset, rows);
    // On the mode path the bound is 0, because mode_moments has already listed the atoms and added
    // their rows.
    for (int j = 1; j <= (mode_path ? 0 : nat); ++j) {
        const int u = offset + j;
        if (!Carries_Moment(st, ph, u)) continue;
        Slot_Moves mv = slot_moves(st, L, u, last);
        const std::string label(st.At.Atom_Label(u).view());
        const auto x = [&](int s) { return X(u, s); };
        const auto d = [&](int s) { return mv.shift[std::size_t(s)]; };
        const auto sg = [&](int s) { return mv.sigma[std::size_t(s)]; };
        const Layout lay = atom_layout(st, ph, mag_flag);
        // Imaginary components are listed just in Atom_Mode 2, and then unless the atom's
        // propagation vector has a K_Equiv of 1. An atom with Vek 0 always shows them.
        const bool imag = P.Atom_Mode(ph) == 2 && [&] {
            const int v = st.At.Vek(u);
            if (v == 0) return true;
            // A negative Vek refers to the opposite vector, whose place depends on how the list is
            // arranged. With Nvk = 8 and Vek = -3 it is 3 + 4 = 7 when Nvk_Minus starts with Y,
            // and 3 + 1 = 4 otherwise.
            const int vv = v > 0 ? v : (P.Nvk_Minus(ph).view().starts_with("Y") ? std::abs(v) + P.Nvk(ph) / 2 : std::abs(v) + 1);
            // The upper bound is tested first so that K_Equiv is not read past its end; a vector
            // beyond it counts as having imaginary components.
            return vv > P.K_Equiv.upper(2) || P.K_Equiv(ph, vv) != 1;
        }();
        std::vector<Tessera::Format_Value> v;
        switch (lay) {
        case Layout::User:
            if (L.Out_Listing) {
                v = {label};
                // Ten slots of three numbers make 30 values, which the format spreads over three
                // lines of nine and one of three.
                for (int s = 6; s <= 15; ++s) v.insert(v.end(), {x(s), d(s), sg(s)});
                Put_Lines(Run_Unit::Listing, "(1x,a,9f10.6,/,9x,9f10.6,/,9x,9f10.6,/,9x,9f10.6)", v);
            }
            if (L.Full_Listing) {
                v = {label};
                // Values and su alternate in blocks, not in pairs, because each su line stands
                // under its line of values.
                for (int s = 6; s <= 11; ++s) v.emplace_back(x(s));
                for (int s = 6; s <= 11; ++s) v.emplace_back(sg(s));
                for (int s = 12; s <= 15; ++s) v.emplace_back(x(s));
                for (int s = 12; s <= 15; ++s) v.emplace_back(sg(s));
                Put_Lines(Run_Unit::Summary, "(1x,a,6(1x,f9.4),/,9x,6(1x,f9.4),/,9x,4(1x,f9.4),/,9x,4(1x,f9.4))", v);
            }
            break;
        case Layout::Helix:
            if (L.Out_Listing) {
                v = {label};
                // Slot 11 has no column in this layout, and slot 12 holds the phase, which closes
                // the list.
                for (int s : {6, 7, 8, 9, 10, 12}) v.insert(v.end(), {x(s), d(s), sg(s)});
                Put_Lines(Run_Unit::Listing, "(1x,a,9f10.6,/,9x,9f10.6,/,9x,9f10.6,/,9x,9f10.6)", v);
            }
            if (L.Full_Listing) {
                v = {label};
                for (int s : {6, 7, 8, 9, 10, 12}) v.emplace_back(x(s));
                for (int s : {6, 7, 8, 9, 10, 12}) v.emplace_back(sg(s));
                Put_Lines(Run_Unit::Summary, "(1x,a,6(1x,f9.4),/,9x,6(1x,f9.4))", v);
            }
            break;
        case Layout::Basis:
            if (L.Out_Listing) {
                v = {label};
                // The phase sits in slot 12, between coefficients 6 and 7, so the order is not
                // that of the slots: 13 to 15 come before 12 to match the headings.
                for (int s : {6, 7, 8, 9, 10, 11, 13, 14, 15, 12}) v.insert(v.end(), {x(s), d(s), sg(s)});
                Put_Lines(Run_Unit::Listing, "(3x,a,9f10.6,/,9x,9f10.6,/,9x,9f10.6,/,9x,9f10.6)", v);
            }
            if (L.Full_Listing) {
                // Three coefficients a line, then the phase: each value(su) field F9.4(I4) by the one rule.
                std::string line = "   " + label;
                int n = 0;
                for (int s : {6, 7, 8, 9, 10, 11, 13, 14, 15}) {
                    // The line is written out when a fourth or seventh coefficient is due, so the
                    // last three are still pending after the loop and are written there.
                    if (n == 3 || n == 6) {
                        Put_Line(Run_Unit::Summary, line);
                        line = std::string(9, ' ');
                    }
                    line += " C" + std::to_string(++n) + "=" + vsf(x(s), sg(s), 9, 4, 4);
                }
                Put_Line(Run_Unit::Summary, line);
                Put_Line(Run_Unit::Summary, std::string(10, ' ') + "Phase/2pi=" + vsf(x(12), sg(12), 9, 4, 4));
            }
            break;
        case Layout::Spherical: {
            if (L.Out_Listing)
                Put_Lines(Run_Unit::Listing, "(1x,a,2x,3(3f8.3,1x),3f7.4)",
                          {label, x(6), d(6), sg(6), x(7), d(7), sg(7), x(8), d(8), sg(8), x(12), d(12), sg(12)});
            const Spherical_Components sc = Spherical_To_Axes(st, ph, u, 6, L.Shifts);
            if (L.Full_Listing) {
                {
                    std::string line = " " + label + " ";
                    for (int k = 6; k <= 8; ++k) line += value_su_columns(x(k), sg(k), 8, 3, 6) + " ";
                    Put_Line(Run_Unit::Summary, line + "  " + vsf(x(12), sg(12), 7, 4, 4));
                }
                if (rpa) {
                    Put_Lines(Run_Unit::Rpa, "(a,a,4f10.5)", {"SPHR ", label, x(6), x(7), x(8), x(12)});
                    Put_Lines(Run_Unit::Rpa, "(a,4f10.5)", {"SIGM     ", sg(6), sg(7), sg(8), sg(12)});
                }
                {
                    std::string line = "      ";
                    for (int k = 0; k < 3; ++k) line += value_su_columns(sc.x[std::size_t(k)], sc.sigma[std::size_t(k)], 8, 3, 6) + " ";
                    Put_Line(Run_Unit::Summary, line);
                }
                // This row has no linear terms, so the cell sum treats its three components as
                // independent with the su just worked out.
                rows.push_back({sc.x, sc.sigma, x(5)});
            }
            if (imag) {
                if (L.Out_Listing)
                    Put_Lines(Run_Unit::Listing, "(9x,3(3f8.3,1x),a)",
                              {x(9), d(9), sg(9), x(10), d(10), sg(10), x(11), d(11), sg(11), "-> Imaginary components"});
                if (L.Full_Listing) {
                    std::string line(8, ' ');
                    for (int k = 9; k <= 11; ++k) line += value_su_columns(x(k), sg(k), 8, 3, 6) + " ";
                    Put_Line(Run_Unit::Summary, line + "-> Imag. components");
                    if (rpa) {
                        Put_Lines(Run_Unit::Rpa, "(a,a,3f10.5)", {"SPHI ", label, x(9), x(10), x(11)});
                        Put_Lines(Run_Unit::Rpa, "(a,3f10.5)", {"SIGM     ", sg(9), sg(10), sg(11)});
                    }
                    // Slots 9 to 11 are read as a second modulus, phi and theta. These components
                    // are listed but not added to rows, so the magnetisation uses the real part
                    // alone.
                    const Spherical_Components si = Spherical_To_Axes(st, ph, u, 9, L.Shifts);
                    std::string imag_line(6, ' ');
                    for (int k = 0; k < 3; ++k)
                        imag_line += value_su_columns(si.x[std::size_t(k)], si.sigma[std::size_t(k)], 8, 3, 6) + " ";
                    Put_Line(Run_Unit::Summary, imag_line + "-> Imag. components");
                    Put_Line(Run_Unit::Summary, "");
                }
            }
            break;
        }
        case Layout::Components: {
            const Moment_Modulus mm = Moment_Modulus_Of(st, ph, u, 6, {x(6), x(7), x(8)}, cell.cosines, L.Shifts);
            // The su is still listed in this case, from the absolute value of the variance.
            if (mm.negative_variance) Write_Message_Line(st.Msg, " Something is going wrong in magnetic moment!");
            const double sM = std::fabs(mm.sigma);
            if (L.Full_Listing) {
                // Components, modulus and phase through the one value(su) rule, each in its columns.
                std::string line = " " + label + " ";
                for (int k = 6; k <= 8; ++k) line += vsf(x(k), sg(k), 7, 3, 3) + " ";
                line += "  " + vsf(mm.M, sM, 7, 4, 4) + "   " + vsf(x(12), sg(12), 7, 4, 4) + "   ";
                Put_Line(Run_Unit::Summary, line);
                if (rpa) {
                    Put_Lines(Run_Unit::Rpa, "(a,a,5f10.5)", {"MOMR ", label, x(6), x(7), x(8), mm.M, x(12)});
                    Put_Lines(Run_Unit::Rpa, "(a,5f10.5)", {"SIGM     ", sg(6), sg(7), sg(8), sM, sg(12)});
                }
            }
            if (L.Out_Listing)
                Put_Lines(Run_Unit::Listing, "(1x,a,2x,3(3f7.3,1x),2(f8.4,1x),3f7.4)",
                          {label, x(6), d(6), sg(6), x(7), d(7), sg(7), x(8), d(8), sg(8), mm.M, sM, x(12), d(12), sg(12)});
            // In contrast to the Spherical case the terms go along, so correlations between these
            // components and with other atoms reach the su of the magnetisation.
            rows.push_back({{x(6), x(7), x(8)}, {sg(6), sg(7), sg(8)}, x(5),
                            {Atom_Item_Terms(st, u, 6), Atom_Item_Terms(st, u, 7), Atom_Item_Terms(st, u, 8)}});
            if (imag) {
                Moment_Modulus mi;
                const V3 I{x(9), x(10), x(11)};
                // A vanishing imaginary part keeps the default mi and needs no calculation.
                if (std::sqrt(I[0] * I[0] + I[1] * I[1] + I[2] * I[2]) >= 1.0e-12) mi = Moment_Modulus_Of(st, ph, u, 9, I, cell.cosines, L.Shifts);
                if (L.Full_Listing) {
                    std::string line(6, ' ');
                    for (int k = 9; k <= 11; ++k) line += vsf(x(k), sg(k), 7, 3, 3) + " ";
                    Put_Line(Run_Unit::Summary, line + "  " + vsf(mi.M, mi.sigma, 7, 4, 4) + "-> Imag. components");
                    if (rpa) {
                        Put_Lines(Run_Unit::Rpa, "(a,a,4f10.5)", {"MOMI ", label, x(9), x(10), x(11), mi.M});
                        Put_Lines(Run_Unit::Rpa, "(a,4f10.5)", {"SIGM     ", sg(9), sg(10), sg(11), mi.sigma});
                    }
                }
                if (L.Out_Listing)
                    Put_Lines(Run_Unit::Listing, "(9x,3(3f7.3,1x),2(f8.4,1x),3f7.4,a)",
                              {x(9), d(9), sg(9), x(10), d(10), sg(10), x(11), d(11), sg(11), mi.M, mi.sigma, x(12), d(12),
                               sg(12), "-> Imaginary components"});
            }
            break;
        }
        }
    }

    // Moment restraints of the phase.
    if (P.Mom(ph) != 0) {
        const int n = P.Mom_Applied(ph);
        const double w = P.Mom_SumW(ph), rms = P.Mom_Rms(ph);
        // w is the weighted sum divided by n, as the printed line shows, so the product with n
        // restores the sum. With a Chi2 of 2, w = 0.5 and n = 4, SM is 4; if S2 is 400 the listed
        // ratio is 0.01.
        const double SM = st.Rec.Chi2_Global * w * n;
        const double S2 = st.Rec.WSS_Total;
        for (const int unit : {Run_Unit::Listing, Run_Unit::Summary}) {
            // The same two records serve both units, each under its own flag.
            if ((unit == Run_Unit::Listing && !L.Out_Listing) || (unit == Run_Unit::Summary && !L.Full_Listing)) continue;
            // The ratio is listed as 0 if S2 is 0, which avoids the division.
            Put_Lines(unit, "(/,a,/,a,i2,a,g12.3,4x,a,f12.5,/,a,g12.3,/,a,g12.3)",
                      {" => Restraints(mag):", "         Sum{W(Mobs-Mcal)**2}/", n, " =", w, " SM/S2 =", S2 != 0.0 ? SM / S2 : 0.0,
                       "    SM=Chi2*Sum{W(Mobs-Mcal)**2} =", SM, "    S2=     Sum{w(yobs-ycal)**2} =", S2});
            Put_Lines(unit, "(a,i2,a,f10.4)", {"   Rms=Sqrt{Sum[Mobs-Mcal]**2/", n, "}=", rms});
        }
    }
    // This call stays after the atom loop, since it sums the rows collected there. It depends on
    // the .sum flag and is limited to phases with Jbt 10 or -10 and Isy 2, or with Jbt -6.
    if (L.Full_Listing && ((std::abs(P.Jbt(ph)) == 10 && P.Isy(ph) == 2) || P.Jbt(ph) == -6)) magnetisation(st, L.Shifts, ph, rows);
}

} // namespace refine
