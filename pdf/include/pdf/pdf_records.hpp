// The PDF program's run state: its patterns and phases with their cells, groups and atom lists, the input
// held in memory with the block starts, the code parser's store and the non-atomic list, the fit
// conditions and the module items the refinement keeps. One record per run, passed by reference.
#pragma once

#include <array>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "atoms/atom_records.hpp"
#include "cell/crystal_cell.hpp"
#include "codes/code_store.hpp"
#include "codes/nonatomic_list.hpp"
#include "lsq/fit_records.hpp"
#include "math/fixed_text.hpp"
#include "structfiles/file_lines.hpp"
#include "symmetry/spacegroup_record.hpp"

namespace pdf {

inline constexpr int Max_Patterns = 10;
inline constexpr int Max_Phases = 20;
inline constexpr int Max_Instruction_Lines = 50;

struct PDF_Pattern {
    int Points = 0;
    std::vector<float> R; // ascending, constant step
    float Rmin = 0.0f, Rmax = 0.0f, Step = 0.0f;
    std::vector<float> Gobs, Gcal, Sigma;
    float Scale = 1.0f, Scale_Sigma = 0.0f;
    float Qdamp = 0.0f, Qdamp_Sigma = 0.0f;
    float Qbroad = 0.0f, Qbroad_Sigma = 0.0f;
    float Qmax = 0.0f;
    bool Qmax_Termination = false; // set by the reader for a QMAX above 3.0
    float Pattern_Weight = 1.0f;   // the weights of all patterns sum to 1
    float Sum_Abs_Gobs = 0.0f;
    bool Active = true; // false with PATT_NOACTIVE
};

// Weight of the ordered pair (parent of a supercell atom k, asymmetric atom i), both 1-based.
struct Pair_Weight_Table {
    int Atom_Count = 0;
    std::vector<float> Weights;
    std::vector<int> Index; // Atom_Count x Atom_Count, entry (k, i) at (k-1)*Atom_Count + i-1, 1-based into Weights
    float weight(int k, int i) const {
        const int e = Index[static_cast<std::size_t>((k - 1) * Atom_Count + (i - 1))];
        return Weights[static_cast<std::size_t>(e - 1)];
    }
};

struct PDF_Phase {
    std::string Name;
    float Fraction = 1.0f, Fraction_Sigma = 0.0f;
    float Density = 0.0f; // number density, atoms per cubic angstrom
    float Delta1 = 0.0f, Delta1_Sigma = 0.0f, Delta2 = 0.0f, Delta2_Sigma = 0.0f;
    float Rcut = 0.0f, Sratio = 1.0f;
    float Size = 0.0f, Size_Sigma = 0.0f;
    int Size_Order = 5;
    float Sharpf = 0.0f, Sharpf_Sigma = 0.0f;
    Tessera::FixedText<10> Sharpf_Model{"Factor"};
    int Sharpening_Type = 2; // 1 Restr_Dist, 2 Intra_Dist, 3 All_Dist, 4 any other word
    bool Sharpf_Given = false;
    TSML_Crystal_Metrics::Cell_Type Cell;
    TSML_Symmetry::SpaceGroup_Type Group;
    TSML_Atoms::Atom_List_Type Atoms;     // asymmetric unit
    TSML_Atoms::Atom_List_Type Supercell; // positions fractional in Cell
    std::vector<int> Supercell_Op_Index;  // per supercell atom, the generating operator (1 = identity)
    std::array<float, 3> Cell_Angle_Cos{}, Cell_Angle_Sin{};
    std::vector<char> Intra_Pair_Flags;       // (supercell atom j, asymmetric atom i) at (j-1)*n_asym + i-1
    std::vector<Pair_Weight_Table> Weights;   // one per pattern
    bool Has_Restraints = false;
    TSML_Structure_Files::File_Lines_Type Restraint_Lines;
    int Dist_Count = 0, Angle_Count = 0, Torsion_Count = 0; // in use (the main program may zero them)
    int Dist_Read = 0, Angle_Read = 0;                       // as the set-up counted them
};

// Rebuilds phase k's (1-based) supercell list and Supercell_Op_Index from its asymmetric unit. The
// derivatives assume what the documented builder does: copy j of parent k at R x_k + t plus a lattice
// translation, with k's occupancy and Biso and the displacement tensor carried by R.
using Supercell_Builder = std::function<void(struct PDF_Run&, int)>;

struct PDF_Run {
    std::vector<PDF_Pattern> Patterns;
    std::vector<PDF_Phase> Phases;
    float Rmin_All = 0.0f, Rmax_All = 0.0f;
    TSML_Structure_Files::File_Lines_Type Input_Lines;
    std::vector<int> Pattern_Block_Start; // Patterns.size() + 1 entries, 1-based line numbers
    std::vector<int> Phase_Block_Start;   // Phases.size() + 1 entries
    TSML_Code_Parser::Code_Parser_State Codes;
    TSML_Code_Parser::NonAtomic_Param_List Params;
    std::vector<char> Param_Free_Flags;
    std::vector<std::vector<std::array<char, 11>>> Atom_Free_Flags; // occ, Biso, x, y, z, U11..U23
    TSML_Optimization_LSQ::Fit_Conditions_Type Conditions;
    std::vector<std::string> Gvary_Lines, Vary_Lines;
    long long Gaussian_Count = 0;
    float Best_Chi2 = 1.0e35f;
    std::vector<std::array<float, 3>> Translations; // of the phase last calculated
    int Translation_Count = 0;
    Supercell_Builder Build_Supercell_Atoms;
    std::ostream* Screen = &std::cout;
    std::ostream* Listing = nullptr;
    std::istream* Console = &std::cin;
};

// Number of Jacobian columns (refinable parameters assigned by the code parser).
inline int Refined_Count(const PDF_Run& run) { return run.Codes.Refinable_Count; }

} // namespace pdf
