// The runs the model and Jacobian tests share, and the column-by-column comparison of the analytic
// Jacobian with central differences of Calc_Model_PDF through Apply_PDF_State.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <string>
#include <vector>

#include "codes/code_store.hpp"
#include "pdf/apply_state.hpp"
#include "pdf_fixture.hpp"

namespace pdf_test {

// A fresh store with room for every parameter; the non-atomic list as the set-up builds it.
inline void Start_Codes(pdf::PDF_Run& run) {
    int atoms = 0;
    for (const auto& ph : run.Phases) atoms += ph.Atoms.N_Atoms;
    const int n = 3 * static_cast<int>(run.Patterns.size()) + 11 * static_cast<int>(run.Phases.size()) + 11 * atoms;
    TSML_Code_Parser::Alloc_Refinable_Vectors(run.Codes, n);
}

// Entry index of the non-atomic list takes a new code (or code, when given).
inline int Refine_Entry(pdf::PDF_Run& run, int index, int code = 0, float mult = 1.0f) {
    auto& e = run.Params.Params[static_cast<std::size_t>(index - 1)];
    if (code == 0) code = TSML_Code_Parser::Register_Refinable_Parameter(run.Codes, e.Value / mult, e.Name.str(), {}, 0);
    e.Code = code;
    e.Multiplier = mult;
    return code;
}

enum Atom_Field { F_X = 0, F_Y, F_Z, F_Occ, F_Biso, F_U11, F_U22, F_U33, F_U12, F_U13, F_U23 };

inline int Refine_Atom(pdf::PDF_Run& run, int phase, int atom, Atom_Field f, int code = 0, float mult = 1.0f) {
    auto& a = run.Phases[static_cast<std::size_t>(phase - 1)].Atoms.Atoms[static_cast<std::size_t>(atom - 1)];
    float* value;
    int* slot;
    float* m;
    if (f <= F_Z) { value = &a.X[f]; slot = &a.X_Code[f]; m = &a.X_Mult[f]; }
    else if (f == F_Occ) { value = &a.Occ; slot = &a.Occ_Code; m = &a.Occ_Mult; }
    else if (f == F_Biso) { value = &a.Biso; slot = &a.Biso_Code; m = &a.Biso_Mult; }
    else { value = &a.U[f - F_U11]; slot = &a.U_Code[f - F_U11]; m = &a.U_Mult[f - F_U11]; }
    if (code == 0) code = TSML_Code_Parser::Register_Refinable_Parameter(run.Codes, *value / mult, a.Label.trimmed(), {}, 0);
    *slot = code;
    *m = mult;
    return code;
}

inline std::vector<float> All_G(const pdf::PDF_Run& run) {
    std::vector<float> g;
    for (const auto& p : run.Patterns) g.insert(g.end(), p.Gcal.begin(), p.Gcal.end());
    return g;
}

// Every column of the analytic Jacobian against central differences (step h of each parameter);
// the largest difference stays within tol of the column's largest value.
inline void Expect_Jacobian_Matches(pdf::PDF_Run& run, const std::vector<float>& steps, float tol = 1.0e-3f,
                                    const std::string& what = {}) {
    const int n = run.Codes.Refinable_Count;
    ASSERT_EQ(static_cast<int>(steps.size()), n) << what;
    pdf::Apply_PDF_State(run, "v");
    pdf::Calc_Model_PDF(run); // the occupancy multipliers become site fractions before the steps
    pdf::Apply_PDF_State(run, "v");
    const int rows = pdf::PDF_Point_Count(run);
    std::vector<float> J(static_cast<std::size_t>(rows) * static_cast<std::size_t>(n), 0.0f);
    pdf::Calc_Model_PDF(run, Tessera::col_major(J.data(), rows, n));
    // A peak's window edge (2.15 FWHM) that moves across a grid point within a step shows as a one-point
    // spike of the differences: a second, smaller step is taken when the first does not agree.
    auto differences = [&](int c, float h) {
        auto& v = run.Codes.Refinable_Values[static_cast<std::size_t>(c)];
        const float v0 = v;
        v = v0 + h;
        pdf::Apply_PDF_State(run, "v");
        pdf::Calc_Model_PDF(run);
        const auto gp = All_G(run);
        v = v0 - h;
        pdf::Apply_PDF_State(run, "v");
        pdf::Calc_Model_PDF(run);
        const auto gm = All_G(run);
        v = v0;
        pdf::Apply_PDF_State(run, "v");
        std::vector<float> fd(gp.size());
        for (std::size_t r = 0; r < gp.size(); ++r) fd[r] = (gp[r] - gm[r]) / ((v0 + h) - (v0 - h));
        return fd;
    };
    for (int c = 0; c < n; ++c) {
        const float* col = J.data() + static_cast<std::size_t>(c) * rows;
        float jmax = 0.0f;
        for (int r = 0; r < rows; ++r) jmax = std::max(jmax, std::fabs(col[r]));
        float dmax = 0.0f;
        int worst = 0;
        for (float h : {steps[static_cast<std::size_t>(c)], 0.37f * steps[static_cast<std::size_t>(c)]}) {
            const auto fd = differences(c, h);
            // PDF_DUMP=c prints column c beside its differences, row by row, to look at a failure.
            if (std::getenv("PDF_DUMP") && std::atoi(std::getenv("PDF_DUMP")) == c + 1)
                for (int r = 0; r < rows; ++r) std::printf("%d %g %g\n", r, col[r], fd[r]);
            dmax = 0.0f;
            for (int r = 0; r < rows; ++r)
                if (std::fabs(col[r] - fd[r]) > dmax) {
                    dmax = std::fabs(col[r] - fd[r]);
                    worst = r;
                }
            if (dmax <= tol * jmax) break;
        }
        EXPECT_GT(jmax, 0.0f) << what << ": column " << c + 1 << " " << run.Codes.Refinable_Names[c].trimmed() << " is empty";
        EXPECT_LE(dmax, tol * jmax) << what << ": column " << c + 1 << " " << run.Codes.Refinable_Names[c].trimmed()
                                    << " worst row " << worst << " analytic " << col[worst];
    }
}

} // namespace pdf_test
