// Run-wide tables of Laue data: the unique reflections of every phase that contributes to a Laue
// pattern (built once at set-up, one table per Laue slot), the correction lists of the observations
// calculated last, and the per-pattern switch telling that a pattern's intensity files were read.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace refine {

// Unique reflections of one Laue phase, index t - 1, ascending in sin(theta)/lambda.
struct Laue_Unique_Table {
    std::vector<std::array<int, 3>> HKL_U;
    std::vector<float> STL_U;
    std::vector<std::int32_t> IVK_U; // always 0: only fundamental reflections are generated
    std::vector<char> OBS_U;         // some observation was assigned to the reflection
    std::vector<float> F2_U;         // written by the cycle
    std::vector<float> Mag_U;        // magnetic part of F2_U
    std::vector<float> A_U, B_U, Phase_U; // real and imaginary parts of F, its phase (radians)
};

struct Laue_Tables {
    int NLaue = 0;
    std::vector<int> Slot;   // by phase (index phase): its Laue slot, 0 when not a Laue phase
    std::vector<int> NREF_U; // by phase
    std::vector<Laue_Unique_Table> Unique; // by slot - 1
    // Correction lists of one entry per calculated observation (index v - 1) and their count.
    std::vector<float> LAMB_C, FLUX_C, ABS_C, EFF_C, EXT_C;
    std::vector<std::array<int, 3>> HKL_C;
    int NCALC = 0;
    std::vector<char> Files_Read; // by pattern
    // Magnetic part of F2 of each observation of the last calculation (index: reflection slot).
    std::vector<float> Mag_Obs;
    // Derivative store of the unique reflections of one phase (NREF_U x Npar), kept between calls.
    std::vector<float> Deriv_Store;

    int nref(int ph) const { return ph >= 0 && std::size_t(ph) < NREF_U.size() ? NREF_U[std::size_t(ph)] : 0; }
    int slot(int ph) const { return ph >= 0 && std::size_t(ph) < Slot.size() ? Slot[std::size_t(ph)] : 0; }
    bool files_read(int n) const { return n >= 0 && std::size_t(n) < Files_Read.size() && Files_Read[std::size_t(n)]; }
    void set_files_read(int n, bool v) {
        if (Files_Read.size() <= std::size_t(n)) Files_Read.resize(std::size_t(n) + 1, 0);
        Files_Read[std::size_t(n)] = v ? 1 : 0;
    }
    // Lists sized for m observations, set to their initial values.
    void size_lists(int m) {
        const std::size_t s = std::size_t(std::max(m, 0));
        if (LAMB_C.size() >= s && !LAMB_C.empty()) return;
        LAMB_C.assign(s, 0.0f);
        for (auto* v : {&FLUX_C, &ABS_C, &EFF_C, &EXT_C}) v->assign(s, 1.0f);
        HKL_C.assign(s, {0, 0, 0});
    }
};

} // namespace refine
