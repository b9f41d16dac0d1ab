// Per-phase state: the arrays with a phase axis that the phase header, the symmetry lines, the profile
// block and the restraints fill, the per-phase switches of the command lines, and the library records
// of each phase (space group, cell, magnetic group) built once per run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cell/crystal_cell.hpp"
#include "math/fixed_text.hpp"
#include "refine/state/engine_array.hpp"
#include "refine/state/limits.hpp"
#include "refine/state/registry.hpp"
#include "symmetry/magnetic_group_record.hpp"
#include "symmetry/spacegroup_record.hpp"

namespace refine {

// Length of the stored symmetry lines per phase.
inline constexpr int Max_Symm_Text = 7680;
// Lines per phase the symmetry texts start with; the store grows by whole blocks as a phase needs more,
// so that a run fills and clears only what its groups use, not Max_Symm_Text blank lines a phase.
inline constexpr int Symm_Text_Block = 16;
// Lines of a COMMANDS block.
inline constexpr int Max_Phase_Commands = 20;

struct Phase_Store {
    using Text1 = Tessera::FixedText<1>;
    using Text3 = Tessera::FixedText<3>;
    using Text4 = Tessera::FixedText<4>;
    using Text6 = Tessera::FixedText<6>;
    using Text14 = Tessera::FixedText<14>;
    using Text20 = Tessera::FixedText<20>;
    using Text80 = Tessera::FixedText<80>;
    using Text132 = Tessera::FixedText<132>;
    using Text164 = Tessera::FixedText<164>;
    using Text256 = Tessera::FixedText<256>;
    using Text512 = Tessera::FixedText<512>;

    // Header items and counts (phase).
    Array<std::int32_t, 1> Nat, Dis, Ang, Mom, Jbt, Nsym, Cen, Laue, Sym_Mult_Sq, MagMat, N_Bas, DepMat, Isy,
        Atom_Mode, Str, Furth, Strain_Model, Size_Model, ModS, More, Jvi, Jdi, Hel, Sol, Ter, Phase_Npar,
        Mag_Sym_Follows, N_Symm_Text, N_Species, Nvk, Mom_Applied, Dis_Applied, Ang_Applied, N_Commands,
        Layer_Supercell, Index_Divisor, N_Domains, SpG_Kind, N_Shift_Cond, N_Size_Cond, Ext_Model, N_cations,
        N_anions;
    Array<float, 1> Sym_Mult, ATZ, Occ_Scale, User_Mag_Angle1, User_Mag_Angle2, Max_dst_Dist, Max_dst_Ang,
        BV_Tolerance, Dis_SumW, Dis_Rms, Ang_SumW, Ang_Rms, Mom_SumW, Mom_Rms;
    Array<Logical4, 1> K_Not_Equiv, Eff_Moment, UB_Given, Phase_Excluded;

    // Matrices and vectors of the phase.
    Array<float, 3> Cell_Transform;                          // (phase, 3, 3) by rows as read
    Array<float, 2> Cell_Origin;                             // (phase, 3)
    Array<float, 2> User_Mag_Vec1, User_Mag_Vec2, User_Mag_Vec3; // (phase, 3)
    Array<std::int32_t, 2> Sfac_Ready;                       // (phase, 2)
    Array<float, 2> UB_matrix, Phase_Orth_Cr, Phase_Orth_Cr_T, Phase_Cr_Orth; // (9, phase) by columns
    Array<float, 2> Strain_Axis, Size_Axis, Shift_Axis;      // (phase, 4)
    Array<std::int32_t, 3> Shift_Cond;                       // (5, 10, phase)
    Array<float, 3> Size_Cond;                               // (5, 10, phase)
    Array<std::int32_t, 3> Size_Cond_Aux;                    // (3, 10, phase)

    // Symmetry operators as stored for the structure factors.
    Array<std::int32_t, 2> K_Equiv;                          // (phase, 0..N_EQ)
    Array<std::int32_t, 2> Op_Rot;                           // (phase, operator): signed reference number
    Array<std::int32_t, 2> Time_Rev;                         // (phase, N_EQ + 1)
    Array<std::int32_t, 3> Mag_Rot, Dep_Rot;                 // (phase, set, operator)
    Array<float, 3> Op_Trans;                                // (phase, operator, 3)
    Array<float, 3> Mag_Phase, Dep_Phase;                    // (phase, set, operator)
    Array<std::int32_t, 2> Ci_Imag;                          // (coefficient, phase)

    // Propagation vectors.
    Array<float, 3> Prop_Vec;                                // (phase, vector, 3)
    Array<float, 3> Kvec_Par;                                // (phase, N_EQ + 1, 2)
    Array<float, 3> Prop_Vec_Mult;                           // (phase, vector, 3)
    Array<std::int32_t, 3> Prop_Vec_Code;                    // (phase, vector, 3)
    Array<std::int32_t, 2> PHASE_MAG_K;                      // (phase, vector)
    Array<std::int32_t, 2> PHASE_MODUL;                      // (phase, 0..N_EQ)

    // Distance and bond-valence items; soft restraints.
    Array<Text3, 1> BV_Calc;
    Array<Text4, 2> Cation_Names, Anion_Names;               // (name, phase)
    Array_On_Demand<Text6, 3> Dis_Labels;                    // (2, phase, restraint), made by the first restraint
    Array<std::int32_t, 2> Dis_Symop;                        // (phase, restraint)
    Array<float, 3> Dis_Trans;                               // (3, phase, restraint)
    Array<float, 2> Dis_Value, Dis_Sigma, Dis_Calc;          // (phase, restraint)
    Array<std::int32_t, 3> Dis_Atoms;                        // (2, phase, restraint)
    Array<std::int32_t, 3> Ang_Atoms;                        // (3, phase, restraint)
    Array_On_Demand<Text6, 3> Ang_Labels;                    // (3, phase, restraint), made by the first restraint
    Array<std::int32_t, 3> Ang_Symop;                        // (2, phase, restraint)
    Array<float, 3> Ang_Trans;                               // (6, phase, restraint)
    Array<float, 2> Ang_Value, Ang_Sigma, Ang_Calc;          // (phase, restraint)
    Array_On_Demand<Text6, 2> Mom_Labels;                    // (phase, restraint), made by the first restraint
    Array<float, 2> Mom_Value, Mom_Sigma;                    // (phase, restraint)

    // Texts of the phase.
    Array_On_Demand<Text132, 2> Phase_Commands;              // (line, phase), made by the first command
    Array<Text256, 2> Symm_Text;                             // (phase, line), grown by Put_Symm_Text
    Array<Text164, 1> Phase_Name;
    Array<Text20, 1> Phase_SpG;
    Array<Text1, 1> Nvk_Minus;
    Array_On_Demand<Text14, 2> Mode_Amp_Name;                // (phase, k), made by the first name given
    Array<Text80, 1> Cell_Info;
    Array<Text512, 2> HKL_FILE_NAME;                         // (phase, pattern), made by the first name given
    std::array<int, 2> Hkl_Dims{0, 0};                       // its shape then, from the limits

    // Library records of the phase.
    Array<TSML_Symmetry::SpaceGroup_Type, 1> Phase_SpaceGroup;
    Array<TSML_Crystal_Metrics::Cell_Type, 1> Phase_Metrics;
    Array<TSML_Mag_Structures::Magnetic_Space_Group_Type, 1> Msg_Phase;

    // Items outside the delete table that move with their phase all the same. The switches are
    // 4-byte truth values (the engine's logical), since an engine array holds no bool.
    Array<std::int32_t, 1> LAYER_AXIS, LAYER_ORDER, FURTH_LAST, LAUE_CLASS, MAGDOM_INDEX;
    Array<std::int32_t, 2> NN_GRID;                          // (3, phase)
    Array<Logical4, 1> Fixed_Phase, SHUB_INPUT, USER_OPS_FLAG, MAG_ONLY, MAG_MERGE, SAVE_MAG_STRF,
        CONTENT_FLAG;

    // Size the fixed arrays from the limits of the build profile.
    void size_fixed(const Refinement_Dims& d);
    // The symmetry lines of phase p (at most Max_Symm_Text) and their count, the store grown to hold them.
    void Put_Symm_Text(int p, const std::vector<std::string>& lines);
    // The symmetry texts back to their first block of blank lines (the reset of a run).
    void Reset_Symm_Text();
    // The intensity file a HKL_FILE command names for phase p and pattern n, blank when none; the store
    // (656 KB of blank texts at the limits) is made only when a name is given.
    std::string_view Hkl_File_Name(int p, int n) const;
    void Set_Hkl_File_Name(int p, int n, std::string_view name);
    // Enrol every store in the registry, with its phase axis.
    void enrol(Registry& r);
    // The propagation vectors of an atom written on Vek v in phase p, one rule for the structure
    // factors and every structure file: first the vector its moment is modulated by (k_|v|; 0 for Vek
    // 0, every vector), then the satellite partner the moment also scatters into. A list the reader
    // completed with the -k vectors holds a real moment modulated by k: Vek n and -n both take k_n and
    // its -k_n. In a list the user wrote out, +n is k_n alone and -n pairs it with the vector after it.
    std::array<int, 2> Atom_Vectors(int p, int v) const;
};

// What a written vector index may name: an atom's Vek (0 for every vector of the phase, n or -n as
// Atom_Vectors reads them), or the vector of a Fourier term (1 to the count, no other).
enum class Vector_Index { Atom_Vek, Fourier_Term };

// Whether the index names vectors a phase with `given` propagation vectors written has: |index| at most
// given; in a list written out (not completed by the -k vectors), -n pairs vector n with the one after
// it, which must be there. The one check of every reader and form that takes such an index.
bool Vector_Index_Names_Vectors(int index, int given, bool completed, Vector_Index kind);

// The global number of the atom before the first one of phase p: the atoms of phases 1 .. p - 1.
int Atom_Offset(const Phase_Store& Ph, int p);

} // namespace refine
