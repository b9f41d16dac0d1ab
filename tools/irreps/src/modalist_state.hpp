// The state of one Modalist job: options, group, operators and representations of the analysis, sites,
// the per-site tables and the three output streams. One object per job, passed by reference, so that a
// process can run several jobs one after the other (the tests do).
#pragma once

#include <array>
#include <complex>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "reflections/kvector_group.hpp"
#include "symmetry/spacegroup.hpp"

namespace modalist {

using TSML_Symmetry::Rot3;
using TSML_Symmetry::Vec3f;

// Limits of crystallography: operators of a point part, atoms of one site, dimension of a representation.
inline constexpr int Max_Ops = 48;
inline constexpr int Max_Site_Atoms = 48;
inline constexpr int Max_Irreps = 24;
inline constexpr int Max_Dim = 48;

// A stop of the run: the message is already written; status is the process exit status.
struct Run_Stop : std::runtime_error {
    int status;
    explicit Run_Stop(int s, const std::string& why = "stop") : std::runtime_error(why), status(s) {}
};

// One representation matrix per operator: modulus and phase (turns) of the d x d elements, row major.
struct Irrep_Matrices {
    int dim = 0;
    std::vector<std::vector<float>> modulus; // [operator][a * dim + b]
    std::vector<std::vector<float>> phase;
};

struct Site_Atom {
    std::string label; // site label, "_" and the number
    Vec3f pos{};
    std::string ops;   // "(" operator ")" [+ " + " translation]
    std::string xyz;   // the operator with that translation, blanks removed
};

struct Site {
    std::vector<Site_Atom> atoms;
};

// An ATOM line (one position, its orbit derived) or a SUBL group (its atoms listed), as read: the sites
// are built once the whole input is known, so that they do not depend on where the line stands.
struct Atom_Input {
    std::size_t line = 0; // 0-based index of the ATOM or SUBL line
    bool listed = false;  // a SUBL group
    std::string label;
    std::vector<Vec3f> pos;
};

struct Modalist_State {
    // Job.
    std::string Job_Code, Input_File_Name, Report_File_Name;
    std::vector<std::string> lines; // the input, each line left-adjusted and cut at 2530 characters

    // Options and progress flags.
    bool Long_Output = true, Polar_Vectors = true, Cell_Folding = false;
    bool Spgr_Given = false, Generators_Known = false, Kvec_Given = false, Basir_Given = false;
    bool Atoms_Given = false, Too_Many_Sites = false;
    bool Reps_From_Input = false, Full_Group_Input = false, Elg_Input = false;

    // Symmetry.
    std::string Job_Title, Spgr_Symbol, Generator_List;
    TSML_Symmetry::SpaceGroup_Type Space_Group;
    char Lattice_Letter = 'P';
    Vec3f K_Vector{};
    std::string Bz_Label;
    TSML_Kvectors::Group_K_Type Group_K;
    bool K_Minus_K_Equiv = false;

    // Operators and representations of the analysis.
    int Num_Ops = 0;
    std::vector<Rot3> Op_Rot;
    std::vector<Vec3f> Op_Trans;
    std::vector<std::string> Op_Label, Op_Xyz, Op_Int_Symbol, Op_Seitz;
    std::vector<float> Op_Phase;
    std::vector<int> Op_Det;
    int Num_Irreps = 0;
    std::vector<Irrep_Matrices> Irreps;
    std::vector<bool> Irrep_Phase_Lines; // a read block gave a phase line after each matrix line
    std::vector<std::vector<float>> Irrep_Char_Re, Irrep_Char_Im; // [irrep][operator]
    std::vector<float> Phase_Constant;
    std::vector<std::string> Phase_Symbol;

    // Sites.
    std::vector<Atom_Input> Atom_Inputs;
    std::vector<Site> Sites;
    std::vector<std::string> Split_Messages;
    int Skipped_Sites = 0;

    // Tables of the site in hand (site analysis and decomposition).
    std::vector<std::vector<int>> Perm_Atom;          // [operator][atom], 1-based atom numbers
    std::vector<std::vector<Vec3f>> Returning_Vec;
    std::vector<std::vector<float>> Phase_K;
    std::vector<Rot3> Vec_Rep;
    std::vector<float> Char_V, Char_P_Re, Char_P_Im;
    bool Site_Broken = false;
    std::vector<int> N_Nu, N_Nu_Perm;

    // Basis functions of the representation in hand.
    std::vector<std::vector<std::complex<float>>> Basis_Set; // [function][3n entries]
    std::vector<bool> Basis_Imag;
    std::vector<float> Real_Constants;
    bool First_Basis_Call = true;

    // Streams: screen, report (.mdl) and block file (.cv).
    std::ostream* screen = nullptr;
    std::ostream* report = nullptr;
    std::ostream* cv = nullptr;

    void resize_ops(int n);
};

} // namespace modalist
