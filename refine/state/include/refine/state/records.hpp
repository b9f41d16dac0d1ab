// Records and other run-wide structures: magnetic-domain sets, symmetry-mode vectors and counts, the
// shared basis-function store, harmonic objects and orbital frames, the content list, the run flags the
// phase reader sets, the moment table, and the run items of the closing blocks and of the search.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "refine/state/engine_array.hpp"
#include "refine/state/integrated_work.hpp"
#include "refine/state/laue_tables.hpp"
#include "refine/state/limits.hpp"
#include "refine/state/registry.hpp"

namespace refine {

// Capacity of the domain sets of the old storage; the list grows past it.
inline constexpr int Magdom_Old_Capacity = 3;
inline constexpr int Max_Domains = 24;
inline constexpr int Max_Orbital_Frames = 32;
inline constexpr int Max_Content = 30;

// The weighted sum of squared residuals of a set of fitted observations, their number and the sum of
// their sets' relative weights (W_PAT).
struct Fit_Sum {
    double wss = 0.0;
    long long observations = 0;
    double weights = 0.0;
};

struct Magdom_Domain {
    std::array<std::array<std::int32_t, 3>, 3> Dom_Rot{};
    std::array<float, 3> Dom_Trans{};
    std::array<float, 2> Dom_Pop{};
    std::array<float, 2> Dom_Code{}; // codeword while the file is read or written, multiplier in a run
    std::array<float, 2> Dom_Num{};  // parameter numbers held as reals
    friend bool operator==(const Magdom_Domain&, const Magdom_Domain&) = default;
};

// One magnetic-domain set of the MAGDOM/MAGDOMT commands of a phase (addressed by MAGDOM_INDEX).
struct Magdom_Set_Type {
    int N_Dom = 0;
    bool Chiral = false;
    bool Twin = false;
    bool Crys_Op = false;
    std::array<Magdom_Domain, Max_Domains> Dom{};
    friend bool operator==(const Magdom_Set_Type&, const Magdom_Set_Type&) = default;
};

// One vector of one symmetry mode (the columns of its control-file line).
struct Mode_Vector_Type {
    int Nm = 0;
    Tessera::FixedText<6> Atm;
    Tessera::FixedText<12> Irrep;
    float Coeff = 0.0f;
    std::array<float, 3> V{};
    friend bool operator==(const Mode_Vector_Type& a, const Mode_Vector_Type& b) {
        return a.Nm == b.Nm && a.Atm == b.Atm && a.Irrep == b.Irrep && a.Coeff == b.Coeff && a.V == b.V;
    }
};

// Harmonic object of a SASH atom.
struct Sash_Object_Type {
    Tessera::FixedText<4> Kind; // "ylmp" or "klj"
    int N_Terms = 0;
    std::array<std::array<std::int32_t, 3>, 12> Terms{};
    std::array<std::array<float, 3>, 3> Rot{};
    friend bool operator==(const Sash_Object_Type& a, const Sash_Object_Type& b) {
        return a.Kind == b.Kind && a.N_Terms == b.N_Terms && a.Terms == b.Terms && a.Rot == b.Rot;
    }
};

// Local frame and radial model of an orbital-model atom (MULT, DIPO, QUAD, HXAP, DISP).
struct Orbital_Frame_Type {
    int Atoms_Given = 0; // -1 when the frame is given by atom labels
    Tessera::FixedText<80> Axes_Text;
    std::array<std::int32_t, 6> Exponents{};
    float Angle = 0.0f;
    std::array<float, 3> Axis{};
    std::array<std::array<float, 3>, 3> Rot{};
    friend bool operator==(const Orbital_Frame_Type& a, const Orbital_Frame_Type& b) {
        return a.Atoms_Given == b.Atoms_Given && a.Axes_Text == b.Axes_Text && a.Exponents == b.Exponents &&
               a.Angle == b.Angle && a.Axis == b.Axis && a.Rot == b.Rot;
    }
};

// A global linear restraint among refined parameters.
struct Linear_Restraint_Type {
    Tessera::FixedText<8> LR_NAME;
    int LR_NCOEF = 0;
    float LR_VALUE = 0.0f;
    float LR_SIGMA = 0.0f;
    float LR_CALC = 0.0f;
    std::array<float, 10> LR_COEF{};
    std::array<std::int32_t, 10> LR_PAR{};
    friend bool operator==(const Linear_Restraint_Type& a, const Linear_Restraint_Type& b) {
        return a.LR_NAME == b.LR_NAME && a.LR_NCOEF == b.LR_NCOEF && a.LR_VALUE == b.LR_VALUE &&
               a.LR_SIGMA == b.LR_SIGMA && a.LR_CALC == b.LR_CALC && a.LR_COEF == b.LR_COEF && a.LR_PAR == b.LR_PAR;
    }
};

// One point of the profile-intensity file kept for the annealing.
struct Spr_Point_Type {
    float yobs = 0.0f, ycal = 0.0f, backg = 0.0f, sigma2 = 0.0f, x = 0.0f;
    int nref = 0, pos_first = 0, pos_last = 0;
    std::vector<float> contrib;
    friend bool operator==(const Spr_Point_Type&, const Spr_Point_Type&) = default;
};

// The two-integer seed of the run's random draws (final analysis, simulated pattern); the default is the
// generator's own default seed, so a run repeats unless a seed is set. A first element 0 means the clock.
struct Random_Seed_Pair {
    std::array<std::int32_t, 2> Value{625341585, 1332534557};
    friend bool operator==(const Random_Seed_Pair&, const Random_Seed_Pair&) = default;
};

struct Run_Records {
    // Magnetic-domain sets, one per phase with MAGDOM lines, in phase order (index MAGDOM_INDEX - 1).
    std::vector<Magdom_Set_Type> Magdom_Set;

    // Symmetry modes: vectors of each phase (index phase - 1, grown as phases are read), counts,
    // amplitudes and flags.
    std::vector<std::vector<Mode_Vector_Type>> Vector_Modes, Mag_Vector_Modes;
    Array<std::int32_t, 1> N_vector_modes, N_mag_vector_modes, N_amplitudes, N_mag_amplitudes;
    Array<float, 1> Max_Amplitude, Max_Mag_Amplitude;
    Array<Logical4, 1> Max_Amplitude_Given, Max_Mag_Amplitude_Given, Mag_Modes_Refined;
    Array<std::int32_t, 2> Mode_Flags; // (amplitude, phase); grows with the amplitude count
    bool Modes_Read = false;

    // Basis functions of every irreducible representation of the run: (component, function, irrep, operator).
    Array<float, 4> Basis_Real, Basis_Imag;
    int N_IREPS_TOTAL = 0;

    // Special reflections (4, M, phase, pattern), sized when the first count comes.
    Array<float, 4> SPREF_HKL;

    // Harmonic objects and orbital frames in reading order; the atom's Spc holds the number.
    std::vector<Sash_Object_Type> Sash_Object;
    int NSASH = 0;
    std::array<Orbital_Frame_Type, Max_Orbital_Frames> Orbital_Frame{};
    int NORB_FRAME = 0;

    // Unit-cell content of the CONTENT command (the last phase that gives one wins).
    int N_CONTENT = 0;
    std::array<Tessera::FixedText<2>, Max_Content> CONTENT_SYMBOL{};
    std::array<std::int32_t, Max_Content> CONTENT_COUNT{};
    std::array<Tessera::FixedText<2>, Max_Content> CONTENT_ELEMENT{};

    // Run flags the phase reader sets.
    bool RESTRAINTS_FLAG = false;
    bool INT_CALC_FLAG = false;
    bool DOMAINS_FLAG = false;

    // Moments of the magnetic atoms of each phase along a, b, c, with their sigmas: (3, 48, phase).
    Array<float, 3> Mag_Moment_Cryst, Mag_Moment_Sigma;

    // Cell limits as read (12, phase) and the calculation class of each phase.
    Array<float, 2> Cell_Limit_Store;
    Array<std::int32_t, 1> Phase_Calc_Class;

    // Closing blocks: linear restraints, Monte Carlo and search counts, the .spr point list.
    std::vector<Linear_Restraint_Type> Linear_Restraint;
    int NCyclM = 0;
    int Nsolu = 0;
    int Num_Ref = 0;
    int SPR_COUNT = 0;
    std::vector<Spr_Point_Type> SPR_POINT;
    float SPR_SUM_YOBS = 0.0f;
    float SPR_MEAN_SIGMA2 = 0.0f;

    // Cycle and sequential-mode items.
    float Chi2_Global = 0.0f;
    // Reduced chi-square of every fitted observation of every pattern over (all of them less the refined
    // parameters), the pattern weights rescaled to a mean of 1, and that mean weight (0 before a cycle
    // has set it: taken as 1): the factors of the covariance, hence of every su.
    float Chi2_Fit = 0.0f;
    float Fit_Mean_Weight = 0.0f;
    // Profile matching, per pattern (index pattern - 1): the response of the apportioned profile to the
    // background. The partition sets each intensity from the counts above the background, so a change
    // of the background moves the peaks too; Response(point, b) (point - 1 major, Codes.size() columns)
    // is that first-order change of the calculated peaks at the point per unit of parameter Codes[b].
    // Empty: no apportioned peak.
    struct Partition_Background {
        std::vector<int> Codes;
        std::vector<float> Response;
        // The background's derivatives by Codes at the points the response read (point - 1 major),
        // kept across the cycles when they depend on the point alone; Basis_Made by point.
        std::vector<float> Basis;
        std::vector<char> Basis_Made;
        std::vector<int> Basis_Codes;
    };
    std::vector<Partition_Background> Partition_Held;
    // Unit weights (Iwg 2): sum over the fitted points of W_PAT^2 r^2 d d^T, parameter k, j (1-based) at
    // (k - 1) * Meat_Size + j - 1, upper triangle; with N the normal matrix the covariance is
    // N^-1 Meat N^-1, the weights carrying no variances. Empty: not formed.
    std::vector<double> Unit_Weight_Meat;
    int Meat_Size = 0;
    Array<float, 1> Prev_Shift; // by parameter number
    Array<float, 2> Rexp_Conv;  // (pattern, set)
    // What a series keeps of each run beside its calculated pattern: the profile, reflection,
    // microstructure and distance files, copied under the data file's name with the run's results.
    bool Seq_Save_Calc = false, Seq_Save_Prf = false, Seq_Save_Hkl = false, Seq_Save_Mic = false,
         Seq_Save_Dis = false;
    std::int32_t Data_File_Named = 0;
    // The data-file line of a one-pattern control file whose run reads the command line's file in its
    // place: the rewrite writes the line back as it was (blank: the name the run used).
    Tessera::FixedText<512> Control_File_Data_Line;
    Tessera::FixedText<512> Temperature_File;
    bool Temperature_File_Flag = false;

    // Cycle results: the first cycle's chi2, the weighted sum of squares of the cycle, the condition
    // number of the last inversion and the linear restraints' weighted sum of squared deviations.
    float Chi2_Initial = 0.0f;
    float WSS_Total = 0.0f;
    // Whether the cycles of the last run ended at convergence rather than at the cycle limit.
    bool Cycles_Converged = false;
    float Cond_Number = 0.0f;
    float Sum_Linear_Restraints = 0.0f;

    // Final output: anomalous-difference patterns present, and the reference pattern.
    bool Anom_Present = false;
    int Anom_Ref = 0;

    // Numerical profile of code 8, read by the set-up of every run that uses it: points, profiles, the
    // integers of the header line, and per point its abscissa and one pair of values per profile
    // (NumProf_Y(profile, point) and NumProf_Y2 likewise).
    bool NumProf_Read = false;
    int NumProf_Points = 0, NumProf_Count = 0;
    std::vector<std::int32_t> NumProf_Index;
    std::vector<float> NumProf_X;
    Array<float, 2> NumProf_Y, NumProf_Y2;
    // Settings of the Monte Carlo and annealing searches beside the counts NCyclM, Nsolu, Num_Ref: the
    // annealing schedule, the start, the swaps, the automatic scale, the step rule and the coefficients
    // allowed to switch between real and imaginary.
    float T_ini = 0.0f, Anneal = 0.0f, Accept = 0.0f;
    int NumTemps = 0, NumThCyc = 0, InitConf = 0, Nscalef = 0, NAlgor = 0, ISwap = 0;
    // Final output: weight fraction (percent) of each phase in the current pattern and its sigma.
    Array<float, 1> Weight_Fraction, Weight_Fraction_Sigma;
    Random_Seed_Pair Random_Seed;
    // Annealing items of the closing block beside those above: the sign of Accept as given, the seed of
    // the annealing draws (eight copies of the value read), the real/imaginary switch coefficients.
    bool ACCEPT_NEG = false;
    std::array<std::int32_t, 8> Seed_Random{};
    int N_REIM_SWITCH = 0;
    std::array<std::int32_t, 12> REIM_SWITCH{};
    // Costs of the configurations a global search keeps (SOLUC columns), best first.
    std::array<float, 10> Best_Costs{};
    // Step and boundary condition of each limit entry as read (index entry - 1): the least-squares
    // cycles reuse DVX and JPOUT, so the written limit lines take the user's values from here.
    std::vector<float> Limit_Step;
    std::vector<std::int32_t> Limit_Bound;
    // Integrated data: run-wide items of the readers, the cycle and the agreement walks.
    Integrated_Work Int_Work;
    // Laue data: the unique-reflection tables, the correction lists and the files-read switches.
    Laue_Tables Laue;

    // Size the fixed arrays from the limits of the build profile.
    void size_fixed(const Refinement_Dims& d);
    // Enrol every store in the registry.
    void enrol(Registry& r);
};

} // namespace refine
