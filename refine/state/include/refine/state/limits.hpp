// The limits of a run: the four dynamic ones read from the dimensions file for every run, and the fixed
// ones of the build profile (the refinement program, or the smaller build that the control-file editor
// and the CIF converter carry).
#pragma once

#include <cstdint>

namespace refine {

// The report figure of the fixed arrays: the starting point of Memory_Count at every allocation.
inline constexpr std::int64_t Static_Array_Bytes = 98302148;

enum class Build_Profile { Refinement, Editor };

struct Refinement_Dims {
    // Dynamic limits (standard values; the dimensions file may change them per run).
    int MaxPOINT = 70000;
    int MaxREFLX = 20000;
    int MaxPARAM = 500;
    int MaxOVERL = 2024;

    // Fixed limits.
    int NPATT = 80;
    int NATS = 830;
    int MPAR = 1800;
    int IEXCL = 30;
    int IBACP = 277;
    int NPHT = 16;
    int NMAGM = 8;
    int NBASIS = 12;
    int NIREPS = 9;
    int N_EQ = 384;
    int NGL = 300;
    int N_LINC = 30;
    int NAT_P = 64;
    int NCONST = 500;
    int N_SPE = 30;
    int N_FORM = 60;
    int NPR = 150;
    int INPR = 25;
    int NPRC = 150;
    int NSOL = 10;

    Build_Profile Profile = Build_Profile::Refinement;

    static Refinement_Dims For_Profile(Build_Profile p) {
        Refinement_Dims d;
        d.Profile = p;
        if (p == Build_Profile::Editor) {
            d.NPATT = 7;
            d.N_SPE = 16;
        }
        return d;
    }
    bool operator==(const Refinement_Dims&) const = default;
};

} // namespace refine
