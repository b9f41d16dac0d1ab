// Rigid groups of a phase of kind 4: the group records built from the atom list (standard, satellite,
// three-point, molecule and TLS groups), the per-atom work arrays, the set-up that regenerates the
// group atoms from the refined group parameters (with its listings) and its quiet twin, the TLS
// analysis, and the label and mass services of the groups. The state belongs to one run: it lives in
// the engine state and goes with Reset_Refinement_State.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "refine/state/engine_state.hpp"

namespace refine {

using Vec3r = std::array<double, 3>;
using Mat3r = std::array<std::array<double, 3>, 3>;

// The derivative of an atom's Cartesian position (and of its position relative to its TLS reference
// point) by one group parameter: column col of atom par_atom.
struct Rigid_Jacobian_Entry {
    int par_atom = 0;
    int col = 0;
    Vec3r dpos{};
    Vec3r dr{};
};

struct Rigid_Group {
    std::string Group_Symbol = "  ";
    int Group_Option = 1;
    int IPG = 0;
    int Main_Group = 0, Ref_Atom_1 = 0, Ref_Atom_2 = 0;
    Vec3r Ref_Pos_1{}, Ref_Pos_2{};
    double theta = 0, phi = 0, chi = 0;
    Vec3r Group_Origin{};
    Mat3r Group_Frame{}, Chi_Rotation{}, Orientation_Matrix{}, dC_dtheta{}, dC_dphi{}, dC_dchi{};
    Mat3r Three_Point_Frame{};
    int TLS_Flag = 0;
    int TLS_Slot = 0; // profile slot before the group's 21 TLS values
    std::array<double, 6> T{}, L{};
    std::array<double, 9> S{};
    double Group_Mass = 0;
    Vec3r Centre_Of_Mass{};
    int First_Atom = 0; // global number of the group's first atom
    int Phase = 0;
};

// The molecule record of the refinement (degrees, Z-matrix or Cartesian or fractional coordinates).
struct Molecule_Record {
    std::string Name;
    int Natoms = 0;
    bool In_Crystal = false, Connect_Known = false;
    char Coor_Type = ' ';
    std::string Therm_Type = "   ";
    std::array<float, 3> Centre{}, Orient{};
    std::array<float, 6> T_Tensor{}, L_Tensor{};
    std::array<std::array<float, 3>, 3> S_Tensor{}, Orient_Matrix{};
    std::vector<std::string> Atom_Label, Atom_Species;
    std::vector<std::array<float, 3>> Atom_Coor;
    std::vector<float> Atom_Biso, Atom_Occ;
    std::vector<std::array<int, 3>> Atom_Conn;
};

struct Rigid_Group_State {
    std::vector<Rigid_Group> Groups;           // group g at index g - 1, over all phases
    std::vector<std::string> Atom_Symbol;      // by global atom number (index 0 unused)
    std::vector<int> Atom_Group_Flag, Atom_Group;
    std::vector<Vec3r> Atom_Cartesian, Atom_Internal;
    std::vector<std::vector<Rigid_Jacobian_Entry>> Atom_Jacobian;
    std::array<int, 17> Phase_Groups{}, Phase_Molecules{};
    std::vector<std::array<int, 2>> Molecule_List; // first atom, atom count
    std::vector<Molecule_Record> Molecules;
    bool Banner_Written = false, Ort_Closed = false, Ort_Open = false;
    int Ort_Unit = 0;
    int Done_Cycle = -2147483647;
    std::array<int, 17> Done{};
    // Molecule module error state.
    bool Mol_Error = false;
    std::string Mol_Error_Message;
};

// The run's rigid-group state, made on first use.
Rigid_Group_State& Rigid_State(Engine_State& st);

// Label services: the symbol before the first digit (2 characters) and the number that follows.
void Split_Label(std::string_view label, std::string& symbol, int& number);
// The mass of an element by its 2-character symbol (upper-cased in place); error 1 when absent.
void Element_Mass(std::string& symbol, float& mass, int& error);
struct Element_Mass_Entry {
    const char* symbol;
    float mass;
};
extern const std::array<Element_Mass_Entry, 98> Element_Mass_Table;

// Group set-up of phase ph (pattern n for the TLS values), atoms first+1 .. first+nat; stops the run
// on the conditions it checks. The quiet twin writes nothing and leaves out three-point and TLS groups.
void Setup_Rigid_Groups(Engine_State& st, int n, int ph, int nat, int first);
void Check_Rigid_Groups(Engine_State& st, int ph, int nat, int first);
// The fractional positions at which the groups of phase ph place atoms first+1 .. first+nat (index 0
// for first+1): free atoms, three-point groups and molecules as their columns hold them. The run's
// state is left as it was; the checks of the set-up stop the run as they would there.
std::vector<std::array<float, 3>> Rigid_Atom_Positions(Engine_State& st, int ph, int nat, int first);

// TLS analysis of a group: principal axes of 100 T and of L in degrees^2, to the listing and, in the
// last cycle, to the summary.
void Diagonalize_TLS_T(std::string_view symbol, const std::array<double, 6>& T, const std::array<double, 6>& L,
                       int group, int listing_unit, int summary_unit, int cycle, int cycles);

// The anisotropic factor beta (exp(-h' beta h)) that its group's TLS gives atom u of phase ph at its
// place, as the structure factor takes it, with its derivatives by the group's 21 TLS values (slots
// first_slot + t: T, L, S; S22 follows S11 and S33); false for an atom of no TLS group.
bool TLS_Atom_Beta(const Engine_State& st, int ph, int u, std::array<double, 6>& beta,
                   std::array<std::array<double, 6>, 21>& dbeta, int& first_slot);

// d(k, c) = dX_c / dp_k for p = (t1, t2, t3, r, t5, t6), X = r Rz(t2) Ry(t1) Rz(t3 + t6) Ry(t5) e_z.
void Rotated_Position_Derivs(double t1, double t2, double t3, double r, double t5, double t6,
                             std::array<std::array<double, 3>, 6>& d);
// Derivatives of the Debye-Waller exponent by T (6), L (6) and S (9, trace kept by S22), with
// s = A h and w = r x s; A is the phase's reciprocal-to-Cartesian matrix.
void TLS_Exponent_Derivs(const std::array<double, 3>& h, const Mat3r& A, const Vec3r& r, std::array<double, 21>& d);

// Structure factor of one reflection of a rigid-group phase, with and without derivatives.
void Sfac_Rigid_Groups_Deriv(Engine_State& st, int n, int ir, int ph, int nsym, int nat, int first, int cen,
                             const std::array<float, 3>& h, float s2, float& result, float* deriv);
void Sfac_Rigid_Groups(Engine_State& st, int n, int ir, int ph, int nsym, int nat, int first, int cen,
                       const std::array<float, 3>& h, float s2, float& result);

// Molecules.
void Init_Molecule_Record(Molecule_Record& mol, int n);
void Allocate_Molecule_Atoms(Molecule_Record& mol, int n);
std::array<float, 3> Zmatrix_Atom_Position(float d, float a, float t, const std::array<float, 3>& p1,
                                           const std::array<float, 3>& p2, const std::array<float, 3>& p3);
void Zmatrix_Atom_Values(const std::array<float, 3>& x, const std::array<float, 3>& p1, const std::array<float, 3>& p2,
                         const std::array<float, 3>& p3, float& d, float& a, float& t);
void Zmatrix_to_Cartesian(Molecule_Record& mol);
void Cartesian_to_Fractional(Molecule_Record& mol, const TSML_Crystal_Metrics::Cell_Type& cell);
void Connectivity(Rigid_Group_State& rs, Molecule_Record& mol, float dmin = 0.6f, float dmax = 3.0f);
void Cartesian_to_Zmatrix(Rigid_Group_State& rs, Molecule_Record& mol, const TSML_Crystal_Metrics::Cell_Type& cell,
                          float dmin = 0.6f, float dmax = 3.0f);
void Update_Molecules(Engine_State& st, int ph);
// The listing of a molecule; unit 6 is the screen (the message lines).
void Write_Molecule(Engine_State& st, const Molecule_Record& mol, int unit = 6);

} // namespace refine
