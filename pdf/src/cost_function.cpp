// PDF_Cost_Function, the restraint rows and the refinement run.
#include "pdf/cost_function.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "atoms/geometry_points.hpp"
#include "lsq/lm_fits.hpp"
#include "math/covariance_scale.hpp"
#include "math/fortran_format.hpp"
#include "math/trigonometry.hpp"
#include "pdf/apply_state.hpp"
#include "pdf/model_pdf.hpp"
#include "symmetry/site_codes.hpp"

namespace pdf {

namespace {

using Vec3 = std::array<float, 3>;

float standard(float sigma) { return sigma > 0.0f ? sigma : 1.0f; } // a zero sigma would give no defined row

// With no active pattern the callers skip the model calculation, while restraint rows can still be
// evaluated.
bool any_active(const PDF_Run& run) {
    for (const auto& p : run.Patterns)
        if (p.Active) return true;
    return false;
}

// The operator and translation of a restraint's symmetry code, applied to x.
Vec3 placed(const TSML_Symmetry::SpaceGroup_Type& group, const Tessera::FixedText<8>& code, const Vec3& x,
            TSML_Symmetry::Rot3& R) {
    // Identity and zero translation are the starting values. An operator number outside the
    // group's list leaves x unrotated with R as identity, and the translation read from the code
    // is still added.
    int n = 1;
    TSML_Symmetry::Vec3f t{};
    TSML_Symmetry::Read_Symmetry_Code(code.str(), n, t);
    R = TSML_Symmetry::Identity_Rotation;
    Vec3 y = x;
    if (n >= 1 && n <= static_cast<int>(group.Ops.size())) {
        const auto& op = group.Ops[static_cast<std::size_t>(n - 1)];
        R = op.Rotation;
        y = TSML_Symmetry::Transform_Point(op, x);
    }
    return {y[0] + t[0], y[1] + t[1], y[2] + t[2]};
}

// Turns a shift vector with the rotation part alone; a translation moves both ends of a difference
// and drops out of it.
Vec3 rotate(const TSML_Symmetry::Rot3& R, const Vec3& v) {
    Vec3 r{};
    for (int a = 0; a < 3; ++a) r[a] = static_cast<float>(R[a][0]) * v[0] + static_cast<float>(R[a][1]) * v[1] + static_cast<float>(R[a][2]) * v[2];
    return r;
}

// The 1-based index is checked against both N_Atoms and the stored length, since the list may hold
// more elements than are in use.
const TSML_Atoms::Atom_Type* atom_at(const TSML_Atoms::Atom_List_Type& atoms, int i) {
    return i >= 1 && i <= std::min<int>(atoms.N_Atoms, static_cast<int>(atoms.Atoms.size())) ? &atoms.Atoms[static_cast<std::size_t>(i - 1)] : nullptr;
}

// Restraint derivatives are accumulated with -=, so their rows must start from 0. Rows beyond the
// matrix are skipped.
void clear_rows(Tessera::MatrixView<float> fjac, int first_row, int count) {
    for (int r = first_row; r < first_row + count && r < fjac.rows; ++r)
        for (int c = 0; c < fjac.cols; ++c) fjac(r, c) = 0.0f;
}

// u and q are fractional vectors, and the metric tensor G turns their products into real lengths.
// Rounding can make a square slightly negative, hence the clamp at 0 before the root; a vector
// shorter than 1.0e-5 has no usable direction and gives angle 0.
float angle_of(const Vec3& u, const Vec3& q, const TSML_Crystal_Metrics::Mat3& G) {
    using TSML_Crystal_Metrics::Metric_Product;
    const float lu = float(std::sqrt(std::max(0.0, Metric_Product(u, u, G))));
    const float lq = float(std::sqrt(std::max(0.0, Metric_Product(q, q, G))));
    if (lu < 1.0e-5f || lq < 1.0e-5f) return 0.0f;
    return TSML_Maths::Acos_Deg(float(Metric_Product(u, q, G)) / (lu * lq));
}

// Called for an accepted state only. The restraint flags and counts over the phases choose the
// layout: no restraint sums, both sums, or the one kind that is in use.
void report(PDF_Run& run, int iteration, float rf, float chi2, float D, float A) {
    bool flagged = false;
    int nd = 0, na = 0;
    for (const auto& ph : run.Phases) {
        flagged = flagged || ph.Has_Restraints;
        nd += ph.Dist_Count;
        na += ph.Angle_Count;
    }
    std::vector<std::ostream*> outs{run.Screen};
    if (run.Listing) outs.push_back(run.Listing);
    const auto line = [&](std::string_view format, std::initializer_list<Tessera::Format_Value> v) {
        const auto r = Tessera::write_format(format, v);
        return r.records.empty() ? std::string() : r.records[0];
    };
    const char* rf_text = "  R-F(Sum(|Gobs-Gcal|)/Sum|Gobs|):";
    if (!flagged) {
        *run.Screen << line("(a,i3,a,a,f8.3,a,g11.4)", {"    Iteration: ", iteration, rf_text, " ", rf, "  Chi2=", chi2}) << '\n';
        if (run.Listing)
            *run.Listing << line("(a,i3,a,a,f8.3,a,g11.4)", {" => Iteration: ", iteration, rf_text, " ", rf, "  Chi2=", chi2}) << '\n';
    } else if (nd > 0 && na > 0) {
        const char* f = "(a,i3,a,f8.3,a,g11.4,a,g11.4,a,g11.4)";
        *run.Screen << line(f, {"    Iteration:", iteration, rf_text, rf, "  Chi2=", chi2, "  Rest_dist:", D, "  Rest_ang:", A}) << '\n';
        if (run.Listing)
            *run.Listing << line(f, {"    Iteration: ", iteration, rf_text, rf, "  Chi2=", chi2, "  Rest_dist:", D, "  Rest_ang:", A})
                         << '\n';
    } else if (nd > 0 || na > 0) {
        const std::string l = line("(a,i3,a,f8.3,a,g11.4,a,g11.4)", {"    Iteration: ", iteration, rf_text, rf, "  Chi2=", chi2,
                                                                     nd > 0 ? "  Rest_dist:" : "  Rest_ang:", nd > 0 ? D : A});
        for (auto* o : outs) *o << l << '\n';
    }
}

// Visits each phase's restraint rows in the residual layout: (phase, kind, first list position, row, count, in use).
template <class F> int restraint_rows(const PDF_Run& run, int row, F&& visit) {
    // Both positions are 0-based offsets into the global restraint lists and run on from phase to
    // phase, which is why callers pass pos + 1 as the first restraint.
    int dpos = 0, apos = 0;
    for (std::size_t k = 0; k < run.Phases.size(); ++k) {
        const auto& ph = run.Phases[k];
        if (!ph.Has_Restraints) continue;
        if (ph.Dist_Read > 0) visit(static_cast<int>(k), 0, dpos, row, ph.Dist_Read, ph.Dist_Count > 0);
        // Positions and rows advance by the counts read, not those in use, so switching restraints
        // off does not move later rows. With 100 points, a phase of 3 distances and 2 angles takes
        // rows 100-102 and 103-104, and the distances of the next phase start at row 105 and list
        // position 3.
        dpos += ph.Dist_Read;
        row += ph.Dist_Read;
        if (ph.Angle_Read > 0) visit(static_cast<int>(k), 1, apos, row, ph.Angle_Read, ph.Angle_Count > 0);
        apos += ph.Angle_Read;
        row += ph.Angle_Read;
    }
    return row;
}

} // namespace

// Runs the same walk as the cost function with an empty visitor, so the length of the vector and
// the placing of its rows cannot drift apart. The torsion rows come last.
int PDF_Residual_Count(const PDF_Run& run) {
    const int rows = restraint_rows(run, PDF_Point_Count(run), [](int, int, int, int, int, bool) {});
    return rows + static_cast<int>(run.Codes.Restraints.Torsions.size());
}

namespace {

// The walk both restraint kinds share: rows first_row.., residual mode (body returns the residual, or
// nothing for a restraint whose atoms are missing) or Jacobian mode (body fills its row).
template <class List, class Body>
void restraint_terms(List& list, int first, int last, int first_row, std::span<float> fvec, float* cost,
                     const std::optional<Tessera::MatrixView<float>>& fjac, Body&& body) {
    // A non-empty fvec selects residual mode, even if a Jacobian is passed as well.
    const bool residual = !fvec.empty();
    if (!residual && !fjac) return;
    if (!residual) clear_rows(*fjac, first_row, last - first + 1);
    float sum = 0.0f;
    for (int t = first; t <= last; ++t) {
        // The row follows from the place in the list, so a skipped restraint leaves a gap instead
        // of pulling later ones up.
        const int row = first_row + (t - first);
        if (t < 1 || t > static_cast<int>(list.size())) continue;
        // Jacobian mode must check the row before body writes to it; in residual mode the check
        // stands at the store below, and a restraint without a row still counts in the sum.
        if (!residual && (row < 0 || row >= fjac->rows)) continue;
        const std::optional<float> res = body(list[static_cast<std::size_t>(t - 1)], row, residual);
        // The bodies return nothing in Jacobian mode, having filled their row themselves, so the
        // sum concerns residual mode alone.
        if (!res) continue;
        if (row >= 0 && row < static_cast<int>(fvec.size())) fvec[static_cast<std::size_t>(row)] = *res;
        sum += *res * *res;
    }
    // The sum replaces what cost held; the caller adds up the phases.
    if (residual && cost) *cost = sum;
}

} // namespace

// Atom i stays where it is and atom j is moved by the symmetry code. Jacobian mode divides by the
// Dcalc stored by the latest residual evaluation, so one must have come first.
void Distance_Restraint_Terms(PDF_Run& run, int first, int last, int first_row, const TSML_Crystal_Metrics::Cell_Type& cell,
                              const TSML_Atoms::Atom_List_Type& atoms, const TSML_Symmetry::SpaceGroup_Type& group,
                              std::span<float> fvec, float* cost, std::optional<Tessera::MatrixView<float>> fjac) {
    restraint_terms(run.Codes.Restraints.Distances, first, last, first_row, fvec, cost, fjac,
                    [&](TSML_Code_Parser::Distance_Restraint& rs, int row, bool residual) -> std::optional<float> {
        const auto* ai = atom_at(atoms, rs.Atoms[0]);
        const auto* aj = atom_at(atoms, rs.Atoms[1]);
        if (!ai || !aj) return std::nullopt;
        TSML_Symmetry::Rot3 R;
        const Vec3 xj = placed(group, rs.Sym_Code, aj->X, R);
        const float s = standard(rs.Sigma);
        if (residual) {
            rs.Dcalc = TSML_Geometry::Cell_Distance(ai->X, xj, cell);
            // Observed minus calculated: 2.00 against 2.05 with a sigma of 0.02 gives -2.5.
            return (rs.Dobs - rs.Dcalc) / s;
        }
        // At distance 0 the derivative has no direction and the division below would fail, so the
        // row stays 0.
        if (rs.Dcalc <= 0.0f) return std::nullopt;
        const Vec3 d{xj[0] - ai->X[0], xj[1] - ai->X[1], xj[2] - ai->X[2]};
        for (int c = 0; c < 3; ++c) {
            // A shift v of the vector d changes the distance by v.G.d / Dcalc. The minus sign
            // comes from the residual being observed minus calculated, and accumulating lets
            // parameters that share a code sum in one column.
            auto add = [&](int code, const Vec3& v) {
                if (code < 1 || code > fjac->cols) return;
                (*fjac)(row, code - 1) -= float(TSML_Crystal_Metrics::Metric_Product(v, d, cell.GD)) / rs.Dcalc / s;
            };
            Vec3 e{};
            e[c] = 1.0f;
            // Moving atom i changes d the opposite way, hence the negated shift. On an orthogonal
            // axis with a = 10, d = 0.2 along it and sigma 0.02, a multiplier of 1 gives +500 for
            // atom i and -500 for an unrotated atom j.
            if (ai->X_Code[c] != 0) add(ai->X_Code[c], {-ai->X_Mult[c] * e[0], -ai->X_Mult[c] * e[1], -ai->X_Mult[c] * e[2]});
            // The parameter shifts the atom of the asymmetric unit, so its effect on the symmetry
            // copy has to be rotated by R.
            if (aj->X_Code[c] != 0) add(aj->X_Code[c], rotate(R, {aj->X_Mult[c] * e[0], aj->X_Mult[c] * e[1], aj->X_Mult[c] * e[2]}));
        }
        return std::nullopt;
    });
}

// The second atom is the apex; the first is taken in place, the other two after their symmetry
// codes. Unlike the distances, the derivatives here are forward differences.
void Angle_Restraint_Terms(PDF_Run& run, int first, int last, int first_row, const TSML_Crystal_Metrics::Cell_Type& cell,
                           const TSML_Atoms::Atom_List_Type& atoms, const TSML_Symmetry::SpaceGroup_Type& group,
                           std::span<float> fvec, float* cost, std::optional<Tessera::MatrixView<float>> fjac) {
    restraint_terms(run.Codes.Restraints.Angles, first, last, first_row, fvec, cost, fjac,
                    [&](TSML_Code_Parser::Angle_Restraint& rs, int row, bool residual) -> std::optional<float> {
        const auto* ai = atom_at(atoms, rs.Atoms[0]);
        const auto* aj = atom_at(atoms, rs.Atoms[1]);
        const auto* ak = atom_at(atoms, rs.Atoms[2]);
        if (!ai || !aj || !ak) return std::nullopt;
        TSML_Symmetry::Rot3 Rj, Rk;
        const Vec3 xj = placed(group, rs.Sym_Codes[0], aj->X, Rj);
        const Vec3 xk = placed(group, rs.Sym_Codes[1], ak->X, Rk);
        const Vec3 u{ai->X[0] - xj[0], ai->X[1] - xj[1], ai->X[2] - xj[2]};
        const Vec3 q{xk[0] - xj[0], xk[1] - xj[1], xk[2] - xj[2]};
        const float s = standard(rs.Sigma);
        if (residual) {
            // The stored angle is also the base value for the differences of Jacobian mode, so a
            // residual evaluation has to precede it.
            rs.Ang_calc = angle_of(u, q, cell.GD);
            return (rs.Ang_obs - rs.Ang_calc) / s;
        }
        for (int c = 0; c < 3; ++c) {
            // The step is 0.01 in the unit of the cell lengths, expressed as a fraction of the
            // axis: for a length of 5 h is 0.002.
            const float h = 0.01f / cell.Lengths[c];
            auto add = [&](int code, float theta) {
                if (code < 1 || code > fjac->cols) return;
                (*fjac)(row, code - 1) -= ((theta - rs.Ang_calc) / h) / s;
            };
            // The multiplier scales the displacement but not the divisor h, so the quotient is the
            // derivative with respect to the parameter: a multiplier of 0.5 moves the atom by h/2
            // and yields half the slope.
            auto step = [&](float mult) { Vec3 e{}; e[c] = mult * h; return e; };
            if (ai->X_Code[c] != 0) {
                const Vec3 dl = step(ai->X_Mult[c]);
                add(ai->X_Code[c], TSML_Geometry::Vector_Angle(Vec3{u[0] + dl[0], u[1] + dl[1], u[2] + dl[2]}, q, cell.GD));
            }
            // The apex is the origin of both vectors, so its shift is subtracted from u and from
            // q.
            if (aj->X_Code[c] != 0) {
                const Vec3 dl = rotate(Rj, step(aj->X_Mult[c]));
                add(aj->X_Code[c], TSML_Geometry::Vector_Angle(Vec3{u[0] - dl[0], u[1] - dl[1], u[2] - dl[2]},
                                                               Vec3{q[0] - dl[0], q[1] - dl[1], q[2] - dl[2]}, cell.GD));
            }
            // The third atom affects q alone, with its shift turned by its own operator.
            if (ak->X_Code[c] != 0) {
                const Vec3 dl = rotate(Rk, step(ak->X_Mult[c]));
                add(ak->X_Code[c], TSML_Geometry::Vector_Angle(u, Vec3{q[0] + dl[0], q[1] + dl[1], q[2] + dl[2]}, cell.GD));
            }
        }
        return std::nullopt;
    });
}

// Residual mode moves the whole model to the trial x and keeps it there only if the reduced Chi2
// falls below Best_Chi2; otherwise it puts the former state back. Jacobian mode works on whichever
// state was left in the model.
void PDF_Cost_Function(PDF_Run& run, int m, int n, std::span<const float> x, std::span<float> fvec,
                       Tessera::MatrixView<float> fjac, int& iflag) {
    (void)m;
    auto& values = run.Codes.Refinable_Values;
    auto& shifts = run.Codes.Refinable_Shifts;
    // Limits n to the shortest of the arrays involved, so that the loops below stay inside each of
    // them.
    n = std::min<int>({n, static_cast<int>(x.size()), static_cast<int>(values.size()), static_cast<int>(shifts.size())});
    const int npoints = PDF_Point_Count(run);
    if (iflag == 1) {
        // x may be a view of Refinable_Values itself, as set up in Run_PDF_Refinement, so the
        // trial is copied before values is written. The second copy is what a rejected trial is
        // restored from.
        const std::vector<float> trial(x.begin(), x.begin() + n);
        const std::vector<float> kept(values.begin(), values.begin() + n);
        for (int c = 0; c < n; ++c) {
            // The shift needs the old value, so it is formed before the value is overwritten.
            shifts[c] = trial[c] - values[c];
            values[c] = trial[c];
        }
        Apply_PDF_State(run);
        const bool active = any_active(run);
        if (active) Calc_Model_PDF(run);
        // Rows that nothing writes below keep this 0: inactive patterns, restraints switched off
        // and torsions.
        std::fill(fvec.begin(), fvec.end(), 0.0f);
        double S = 0.0;
        float rf = 0.0f;
        int row = 0, N = 0;
        for (const auto& pat : run.Patterns) {
            if (pat.Active) {
                float sp = 0.0f;
                for (int k = 0; k < pat.Points; ++k) {
                    const float diff = pat.Gobs[k] - pat.Gcal[k];
                    // With weight 0.5, Gobs 2.0, Gcal 1.6 and sigma 0.1 the residual is 2 and adds
                    // 4 to S. The sum sp for the R factor takes the plain difference of 0.4
                    // instead.
                    const float res = pat.Pattern_Weight * diff / standard(pat.Sigma[k]);
                    if (row + k < static_cast<int>(fvec.size())) fvec[static_cast<std::size_t>(row + k)] = res;
                    S += static_cast<double>(res) * res;
                    sp += std::fabs(diff);
                }
                N += pat.Points;
                // A pattern without observed intensity is left out of the R factor, which divides
                // by that sum.
                if (pat.Sum_Abs_Gobs > 0.0f) rf += pat.Pattern_Weight * float(Tessera::Profile_R(sp, pat.Sum_Abs_Gobs));
            }
            // The row moves past inactive patterns too, whereas N counts the points of active ones
            // only.
            row += pat.Points;
        }
        float D = 0.0f, A = 0.0f;
        int restraints = 0;
        restraint_rows(run, npoints, [&](int k, int kind, int pos, int first_row, int count, bool in_use) {
            if (!in_use) return;
            auto& ph = run.Phases[static_cast<std::size_t>(k)];
            float cost = 0.0f;
            if (kind == 0) Distance_Restraint_Terms(run, pos + 1, pos + count, first_row, ph.Cell, ph.Atoms, ph.Group, fvec, &cost, std::nullopt);
            else Angle_Restraint_Terms(run, pos + 1, pos + count, first_row, ph.Cell, ph.Atoms, ph.Group, fvec, &cost, std::nullopt);
            (kind == 0 ? D : A) += cost;
            // The restraint sums enter the same total as the points, besides being kept apart in D
            // and A for the printed line.
            S += cost;
        });
        // Counts the restraints in use rather than those read, since a row held at 0 is no
        // observation.
        for (const auto& ph : run.Phases) restraints += ph.Dist_Count + ph.Angle_Count;
        // The restraints are observations of the fit: each is a row of the residual vector.
        const float chi2 = static_cast<float>(Tessera::Fit_Reduced_Chi2(S, N + restraints, n));
        // Only a strictly lower Chi2 is accepted; an equal value or a NaN takes the other branch.
        // Best_Chi2 starts at 1.0e35, so the first ordinary evaluation passes. function_calls thus
        // counts improvements and serves as the printed iteration number.
        if (chi2 < run.Best_Chi2) {
            run.Conditions.function_calls += 1;
            report(run, run.Conditions.function_calls, rf, chi2, D, A);
            run.Best_Chi2 = chi2;
        } else {
            // Values go back and shifts become 0 before the state is applied again, in mode "v".
            // fvec still returns the residuals of the rejected trial, and Gcal also remains that
            // of the trial.
            std::copy(kept.begin(), kept.end(), values.begin());
            std::fill(shifts.begin(), shifts.end(), 0.0f);
            Apply_PDF_State(run, "v");
        }
        return;
    }
    if (iflag != 2) return;
    // Calc_Model_PDF adds into the matrix, so old derivatives have to be cleared first.
    for (int c = 0; c < fjac.cols; ++c)
        for (int r = 0; r < fjac.rows; ++r) fjac(r, c) = 0.0f;
    if (any_active(run) && fjac.rows >= npoints) Calc_Model_PDF(run, fjac);
    int row = 0;
    for (const auto& pat : run.Patterns) {
        for (int k = 0; k < pat.Points && row + k < fjac.rows; ++k) {
            // The matrix holds derivatives of Gcal, and the residual contains -Gcal times weight
            // over sigma: weight 0.5 and sigma 0.1 give a factor of -5. Inactive patterns get
            // factor 0, matching their zero residuals.
            const float factor = pat.Active ? -pat.Pattern_Weight / standard(pat.Sigma[k]) : 0.0f;
            for (int c = 0; c < fjac.cols; ++c) fjac(row + k, c) *= factor;
        }
        row += pat.Points;
    }
    restraint_rows(run, npoints, [&](int k, int kind, int pos, int first_row, int count, bool in_use) {
        if (!in_use) return;
        auto& ph = run.Phases[static_cast<std::size_t>(k)];
        // The empty fvec selects Jacobian mode. These rows already include sign and sigma, and the
        // scaling loop above did not reach them.
        if (kind == 0) Distance_Restraint_Terms(run, pos + 1, pos + count, first_row, ph.Cell, ph.Atoms, ph.Group, {}, nullptr, fjac);
        else Angle_Restraint_Terms(run, pos + 1, pos + count, first_row, ph.Cell, ph.Atoms, ph.Group, {}, nullptr, fjac);
    });
    run.Conditions.jacobian_calls += 1;
}

float Run_PDF_Refinement(PDF_Run& run, bool refine, std::string& message) {
    message.clear();
    if (!refine) {
        *run.Screen << " => NO parameter to refine!, putting refinement=.false.\n";
        if (run.Listing)
            *run.Listing << " => NO parameter to refine!, Just a calculation will be performed to compare with experiment ...\n";
        run.Conditions.free_count = 0;
        // The model is still needed for the comparison with experiment, even with nothing to
        // refine.
        if (any_active(run)) Calc_Model_PDF(run);
        return 0.0f;
    }
    // The row count is fixed before the fit starts, so patterns and restraint counts must be
    // complete by now.
    const int m = PDF_Residual_Count(run);
    const int n = run.Conditions.free_count;
    auto model = [&run](int mm, int nn, std::span<const float> x, std::span<float> fvec, Tessera::MatrixView<float> fjac,
                        int& iflag) { PDF_Cost_Function(run, mm, nn, x, fvec, fjac, iflag); };
    float chi2 = 0.0f;
    // The view makes the driver work directly on the parser's values. Its length is held between 0
    // and the stored size, so an unsuitable free_count cannot reach outside the vector.
    std::span<float> x(run.Codes.Refinable_Values.data(), static_cast<std::size_t>(std::max(0, std::min<int>(n, static_cast<int>(run.Codes.Refinable_Values.size())))));
    TSML_Optimization_LSQ::LM_Der_Tikhonov(model, m, run.Conditions, x, run.Codes.Refinable_Sigmas, chi2, false, message);
    // The driver has filled the sigmas by now, so this pass carries them into the model with the
    // final values. The model is then recalculated because the last evaluation may have been a
    // rejected trial.
    Apply_PDF_State(run, "v");
    if (any_active(run)) Calc_Model_PDF(run);
    return chi2;
}

} // namespace pdf
