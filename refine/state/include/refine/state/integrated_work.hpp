// Run-wide items of integrated-intensity data that belong to no pattern slab: the polarisation switch
// of the flipping-ratio files, the extinction warning buffer, the largest normalised difference of each
// phase's last listing pass, the per-phase count of half-wavelength partners and the atom scattering table
// of the simulation (kept apart from the variances in VAR).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace refine {

struct Integrated_Work {
    int Read_Strf = 0;            // flipping-ratio lines carry the nuclear structure factor
    bool Merge_Friedel_Off = false;
    bool Ext_Warning_Pending = false;
    std::string Ext_Warning;      // the last extinction warning (120 characters)
    bool Bad_Refl_Started = false; // the first final call replaced the bad-reflection file
    bool Zero_Scale_Warned = false;
    // (phase, pattern) counts of the reflections with a half-wavelength partner, flattened by
    // phase + 17 * pattern; sized on first use.
    std::vector<std::int32_t> Partners;
    // (phase, pattern) largest |Dif/sig| of its last listing-mode pass, flattened as Partners: each
    // phase's list of badly fitted reflections is measured against its own.
    std::vector<float> Max_Dif_Sig;
    std::vector<float> Tof_Bank_Saved; // by pattern
    // Scattering factor and magnetic form factor of every (reflection, atom) pair of the phase being
    // simulated: row r holds columns 1 and 2 at 2 (r - 1) and 2 (r - 1) + 1.
    std::vector<float> Atom_Refl_Table;
    // Positions of the atoms of a symmetry-mode phase, built once per phase and run (index phase - 1;
    // empty: not built yet).
    std::vector<std::vector<std::array<float, 3>>> Mode_Pos_Cache;

    // The live plot of the window's runs (Ls2 4, Ipr >= 0): the observed reflections of the last
    // agreement walk of each (phase, pattern), as the profile file lists them.
    struct Live_Point {
        float s, obs, calc; // sin(theta)/lambda, observed and calculated (flipping ratio or intensity)
    };
    std::vector<std::vector<Live_Point>> Live_Points; // flattened as Partners

    std::vector<Live_Point>& live_points(int ph, int n) {
        const std::size_t i = std::size_t(ph) + 17u * std::size_t(n);
        if (Live_Points.size() <= i) Live_Points.resize(i + 1);
        return Live_Points[i];
    }
    const std::vector<Live_Point>* live_points_of(int ph, int n) const {
        const std::size_t i = std::size_t(ph) + 17u * std::size_t(n);
        return i < Live_Points.size() ? &Live_Points[i] : nullptr;
    }

    float& max_dif_sig(int ph, int n) {
        const std::size_t i = std::size_t(ph) + 17u * std::size_t(n);
        if (Max_Dif_Sig.size() <= i) Max_Dif_Sig.resize(i + 1, 0.0f);
        return Max_Dif_Sig[i];
    }

    std::int32_t& partners(int ph, int n) {
        const std::size_t i = std::size_t(ph) + 17u * std::size_t(n);
        if (Partners.size() <= i) Partners.resize(i + 1, 0);
        return Partners[i];
    }
};

} // namespace refine
