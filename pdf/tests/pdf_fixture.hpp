// Models for the PDF core's tests: phases built in code, the supercell builder the later main program is
// to provide (every operator on every atom, copies at distinct positions folded into the cell, labels of
// the parent plus "_nnnn_sssss", displacement tensors carried by the rotations) and pair weights
// b_i b_k / <b>^2 from the library's neutron scattering lengths.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "cell/crystal_cell.hpp"
#include "math/fortran_format.hpp"
#include "pdf/model_pdf.hpp"
#include "pdf/pdf_records.hpp"
#include "symmetry/construction.hpp"
#include "tables/element_lookups.hpp"

namespace pdf_test {

// Builds complete runs in memory from short atom lists. Phase turns the specs into a phase with
// its group and cell, and Pattern lays out an r grid; once both are in the run, Finish derives
// what depends on them: the supercell through Build_By_Operators, then site multiplicities,
// density and pair weights. Phase numbers passed between these functions count from 1, while the
// vectors behind them count from 0. A test that wants its own density, labels or block starts must
// set them after Finish, which overwrites them.
struct Atom_Spec {
    const char* label;
    const char* element;
    std::array<float, 3> x;
    float biso;
    float occ = 1.0f;
    bool aniso = false;
    // Ordered 11, 22, 33, 12, 13, 23, as the pairs table in Build_By_Operators reads it. Phase
    // copies it whatever aniso says; the flag only chooses the type marks.
    std::array<float, 6> U{};
};

using Mat3f = std::array<std::array<float, 3>, 3>;

// Starts from an empty supercell, so it can be run again after the atoms have changed.
// Supercell.Atoms and Supercell_Op_Index grow together, and entry j of one belongs to entry j of
// the other.
inline void Build_By_Operators(pdf::PDF_Run& run, int k) {
    auto& ph = run.Phases[static_cast<std::size_t>(k - 1)];
    auto& super = ph.Supercell;
    super = {};
    ph.Supercell_Op_Index.clear();
    const auto& N = ph.Cell.Rec_Lengths;
    int serial = 0;
    for (int a = 0; a < ph.Atoms.N_Atoms; ++a) {
        const auto& at = ph.Atoms.Atoms[static_cast<std::size_t>(a)];
        std::vector<std::array<float, 3>> placed;
        for (int n = 1; n <= static_cast<int>(ph.Group.Ops.size()); ++n) {
            const auto& op = ph.Group.Ops[static_cast<std::size_t>(n - 1)];
            std::array<float, 3> y{};
            for (int q = 0; q < 3; ++q) {
                y[q] = op.Translation[q];
                for (int c = 0; c < 3; ++c) y[q] += static_cast<float>(op.Rotation[q][c]) * at.X[c];
                // Brings the coordinate into the cell: -0.13 becomes 0.87. A tiny negative value
                // can round to 1.0 here, which the wrapped distance below still takes as equal to
                // 0.
                y[q] -= std::floor(y[q]);
            }
            bool seen = false;
            for (const auto& p : placed) {
                float d = 0.0f;
                for (int q = 0; q < 3; ++q) {
                    float t = std::fabs(p[q] - y[q]);
                    // Measures across the cell border as well: 0.99995 and 0.00002 differ by
                    // 0.00007, not by almost 1. The largest of the three axes counts, so two
                    // positions are the same only if they agree on all of them.
                    d = std::max(d, std::min(t, 1.0f - t));
                }
                seen = seen || d < 1.0e-4f;
            }
            // On a special position several operators give the same site; the first one is kept
            // and its number recorded. A skipped copy uses up no serial number.
            if (seen) continue;
            placed.push_back(y);
            auto copy = at;
            // The serial runs on through all atoms while the operator number restarts. With two
            // atoms and four operators the first copy of O1 is O1_0001_00005.
            copy.Label = at.Label.trimmed() + "_" + Tessera::fmt_I(n, 4, 4) + "_" + Tessera::fmt_I(++serial, 5, 5);
            copy.X = y;
            // N U' N = R N U N R^T.
            Mat3f B{};
            const std::array<std::array<int, 2>, 6> pairs{{{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}}};
            for (int c = 0; c < 6; ++c) {
                const auto [r, s] = pairs[c];
                // Scaling by the reciprocal lengths puts U on the fractional axes, where the
                // integer rotation matrices act; the bare U_ij would mix axes of unequal length
                // wrongly. The last loop divides the same factors out again.
                B[r][s] = B[s][r] = N[r] * at.U[c] * N[s];
            }
            Mat3f RB{}, C{};
            for (int r = 0; r < 3; ++r)
                for (int s = 0; s < 3; ++s)
                    for (int q = 0; q < 3; ++q) RB[r][s] += static_cast<float>(op.Rotation[r][q]) * B[q][s];
            for (int r = 0; r < 3; ++r)
                for (int s = 0; s < 3; ++s)
                    for (int q = 0; q < 3; ++q) C[r][s] += RB[r][q] * static_cast<float>(op.Rotation[s][q]);
            for (int c = 0; c < 6; ++c) {
                const auto [r, s] = pairs[c];
                copy.U[c] = C[r][s] / (N[r] * N[s]);
            }
            super.Atoms.push_back(copy);
            ph.Supercell_Op_Index.push_back(n);
        }
    }
    super.N_Atoms = static_cast<int>(super.Atoms.size());
    super.allocated = true;
}

// b_i b_k / <b>^2 over the supercell, one table per pattern.
inline void Neutron_Weights(pdf::PDF_Run& run, int k) {
    auto& ph = run.Phases[static_cast<std::size_t>(k - 1)];
    const int n = ph.Atoms.N_Atoms;
    std::vector<float> b(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        b[i] = TSML_Element_Tables::Elem_Scattering_Length(ph.Atoms.Atoms[i].Chem_Symbol.trimmed());
    // The mean runs over the supercell, so an atom counts as often as it has copies, while b above
    // has one value per listed atom. If all the lengths were equal, every weight would be 1.
    float mean = 0.0f;
    for (const auto& s : ph.Supercell.Atoms)
        mean += TSML_Element_Tables::Elem_Scattering_Length(s.Chem_Symbol.trimmed());
    mean /= static_cast<float>(ph.Supercell.N_Atoms);
    pdf::Pair_Weight_Table t;
    t.Atom_Count = n;
    for (int a = 0; a < n; ++a)
        for (int c = 0; c < n; ++c) {
            t.Weights.push_back(b[a] * b[c] / (mean * mean));
            // Taken after the push, so the index counts from 1; two atoms give 1, 2, 3, 4 and no
            // two pairs share a weight.
            t.Index.push_back(static_cast<int>(t.Weights.size()));
        }
    ph.Weights.assign(run.Patterns.size(), t);
}

inline pdf::PDF_Pattern Pattern(float rmin, float rmax, float step) {
    pdf::PDF_Pattern p;
    // Rounds because the float quotient may fall just under a whole number: 1 to 10 in steps of
    // 0.02 gives 450 intervals and 451 points.
    p.Points = static_cast<int>(std::lround((rmax - rmin) / step)) + 1;
    p.Rmin = rmin;
    // The end is recomputed so that it is a grid point, even if the requested rmax was not one.
    p.Rmax = rmin + static_cast<float>(p.Points - 1) * step;
    p.Step = step;
    // Multiplying by k avoids the rounding error that repeated addition of the step would build
    // up.
    for (int k = 0; k < p.Points; ++k) p.R.push_back(rmin + static_cast<float>(k) * step);
    p.Gobs.assign(static_cast<std::size_t>(p.Points), 0.0f);
    p.Sigma.assign(static_cast<std::size_t>(p.Points), 1.0f);
    return p;
}

inline pdf::PDF_Phase Phase(const char* group, std::array<float, 3> lengths, std::array<float, 3> angles,
                            const std::vector<Atom_Spec>& atoms) {
    pdf::PDF_Phase ph;
    ph.Name = std::string("test phase ") + group;
    TSML_Symmetry::Set_SpaceGroup(group, ph.Group);
    TSML_Crystal_Metrics::Set_Cell(lengths, angles, ph.Cell);
    for (const auto& a : atoms) {
        TSML_Atoms::Atom_Type t;
        t.Label = a.label;
        t.Chem_Symbol = a.element;
        t.Sfac_Symbol = a.element;
        t.X = a.x;
        t.Biso = a.biso;
        t.Occ = a.occ;
        t.Th_Type = a.aniso ? "aniso" : "isotr";
        t.U_Type = a.aniso ? "u_ij" : "none";
        t.U = a.U;
        ph.Atoms.Atoms.push_back(t);
    }
    ph.Atoms.N_Atoms = static_cast<int>(atoms.size());
    ph.Atoms.allocated = true;
    return ph;
}

// Supercells, site multiplicities, densities, weights and the r range of a run whose patterns and
// phases are in place.
inline void Finish(pdf::PDF_Run& run) {
    run.Build_Supercell_Atoms = Build_By_Operators;
    // Reversed limits, so that the first pattern replaces both. Patterns over 1 to 9 and 1.5 to 7
    // give 1 to 9.
    run.Rmin_All = 1.0e30f;
    run.Rmax_All = -1.0e30f;
    for (const auto& p : run.Patterns) {
        run.Rmin_All = std::min(run.Rmin_All, p.Rmin);
        run.Rmax_All = std::max(run.Rmax_All, p.Rmax);
    }
    for (int k = 1; k <= static_cast<int>(run.Phases.size()); ++k) {
        auto& ph = run.Phases[static_cast<std::size_t>(k - 1)];
        // Comes first in the loop, since the multiplicities, the density and the weights below all
        // count supercell atoms.
        Build_By_Operators(run, k);
        for (auto& a : ph.Atoms.Atoms) {
            int copies = 0;
            for (const auto& s : ph.Supercell.Atoms)
                copies += s.Label.trimmed().substr(0, s.Label.trimmed().size() - 11) == a.Label.trimmed();
            // The suffix cut from each label is 11 characters, "_nnnn_sssss", so parent labels
            // must differ within a phase or their copies are counted together.
            a.Mult = copies;
        }
        // Atoms per unit volume, regardless of occupancy: 8 / 201.6 = 0.0397 for the reference
        // structure.
        ph.Density = static_cast<float>(ph.Supercell.N_Atoms) / ph.Cell.Volume;
        Neutron_Weights(run, k);
    }
    run.Pattern_Block_Start.assign(run.Patterns.size() + 1, 1);
    run.Phase_Block_Start.assign(run.Phases.size() + 1, 1);
}

// The numpy reference structure (tools/pdf_model_reference.py).
inline pdf::PDF_Run Reference_Run() {
    // The values here belong to the stored curves in gr_reference.txt; changing one of them calls
    // for new reference data.
    pdf::PDF_Run run;
    auto p = Pattern(1.0f, 10.0f, 0.02f);
    p.Scale = 0.9f;
    p.Qdamp = 0.04f;
    p.Qbroad = 0.02f;
    p.Qmax = 18.0f;
    p.Qmax_Termination = true;
    run.Patterns.push_back(p);
    auto ph = Phase("P 21 21 21", {5.1f, 5.9f, 6.7f}, {90, 90, 90},
                    {{"Zn1", "Zn", {0.11f, 0.23f, 0.37f}, 0.6f}, {"O1", "O", {0.31f, 0.07f, 0.64f}, 0.9f}});
    ph.Delta1 = 0.3f;
    ph.Delta2 = 1.2f;
    ph.Rcut = 2.0f;
    ph.Sratio = 0.7f;
    ph.Size = 6.0f;
    ph.Size_Order = 5;
    run.Phases.push_back(ph);
    Finish(run);
    return run;
}

} // namespace pdf_test
