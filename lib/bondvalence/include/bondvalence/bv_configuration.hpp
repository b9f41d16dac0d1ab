// The configuration every bond-valence calculation works on (a private copy of the atoms with their
// ionic species and radii), the module's error state and species-pair arrays, and the small helpers:
// bond valence of a distance and the ion-table radius.
// Error state: Reset_Bond_Valence_Error clears Err_Bond_Valence; Set_Bv_Species only sets it.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "atoms/atom_records.hpp"
#include "atoms/coordination.hpp"
#include "math/error_state.hpp"

namespace TSML_Bond_Valence {

using TSML_Atoms::Atom_Type;

// Species are 4-character symbols ("FE+3", "O-2 "), cations first, each group in byte order. Every
// atom gets its 1-based species number in Ind[0], its site occupation in Var[0] and that value's
// standard deviation in Var[1].
struct Bv_Conf_Type {
    int N_Atoms = 0;
    int N_Species = 0;
    int N_Anions = 0;
    int N_Cations = 0;
    float Tol = 20.0f;      // bond tolerance in percent
    float Tot_Atoms = 0.0f; // atoms in the cell: sum of Var[0] x Mult
    std::vector<std::string> Species;
    std::vector<float> Radius;
    std::vector<Atom_Type> Atom;
    bool Atom_Allocated = false;
};

// Radii in angstroms of the 14 anions of TSML_Bv_Tables::Bv_Anions.
inline constexpr std::array<float, 14> Bv_Anion_Radii = {1.40f, 1.19f, 1.67f, 1.95f, 2.16f, 1.84f, 1.98f,
                                                         2.21f, 1.71f, 2.12f, 2.22f, 2.08f, 1.35f, 1.80f};

// A species-pair array, both indices 0-based from 0 to N - 1; symmetric where the set-ups fill it.
template <class T> struct Pair_Array {
    int N = 0;
    bool Allocated = false;
    std::vector<T> V;
    void allocate(int n, T fill) {
        N = n > 0 ? n : 0;
        V.assign(static_cast<std::size_t>(N) * static_cast<std::size_t>(N), fill);
        Allocated = true;
    }
    void release() {
        N = 0;
        V.clear();
        Allocated = false;
    }
    bool in_range(int i, int j) const { return i >= 0 && j >= 0 && i < N && j < N; }
    T& operator()(int i, int j) { return V[static_cast<std::size_t>(i) * N + j]; }
    T operator()(int i, int j) const { return V[static_cast<std::size_t>(i) * N + j]; }
    // The value, or zero when the pair lies outside the array (tables set up for another configuration).
    T value_or_zero(int i, int j) const { return in_range(i, j) ? (*this)(i, j) : T{}; }
    // Both orders at once.
    void set_pair(int i, int j, T v) {
        (*this)(i, j) = v;
        (*this)(j, i) = v;
    }
};

// The module's working state: one error state for every operation, and the pair arrays of the
// configuration set up last (Pair_Ref is shared by the two set-ups; whichever ran last owns it). Every
// operation that reads or writes it has a form taking the state first; the forms without it use the
// calling thread's Bv_State, whose Err is the module's error state Err_Bond_Valence.
struct Bond_Valence_State {
    Tessera::Error_State Err;
    Pair_Array<float> Pair_D0, Pair_B0;
    Pair_Array<int> Pair_Ref;
    Pair_Array<float> Pair_Nc, Pair_R0, Pair_Rcut, Pair_Morse_D0, Pair_Rmin, Pair_Alpha;
    void reset() { *this = Bond_Valence_State{}; }
};
inline thread_local Bond_Valence_State Bv_State;
inline thread_local Tessera::Error_State& Err_Bond_Valence = Bv_State.Err;

void Reset_Bond_Valence_Error();

// N_Atoms = n, counts 0, Tol 20, Tot_Atoms 0, atoms 1..n at the defaults of Init_Atom. An atom array that
// exists is kept (and grown when it holds fewer than n atoms).
void Allocate_Bv_Conf(int n, Bv_Conf_Type& a);
// Releases the atoms and sets the four counts to 0; Tol, Tot_Atoms, Species and Radius are kept.
void Free_Bv_Conf(Bv_Conf_Type& a);

// Called by the two maps after each plane of grid points along c (planes done, planes in all), so that a
// caller may show how far a long map has come.
using Map_Progress = std::function<void(int planes_done, int planes)>;

struct Bv_Species_Options {
    std::optional<int> Gen_Multiplicity; // multiplicity of the general position
    std::optional<float> Tolerance;      // bond tolerance in percent
    bool Radius_Option = false;          // covalent radii (or, with Table_Option, ion-table radii)
    bool Table_Option = false;
};

// Builds the species of the configuration from its atoms' chemical symbols and formal charges, their
// radii, each atom's species number and site occupation. A failure is reported in Err_Bond_Valence;
// the species, radii and species numbers then keep their former values.
void Set_Bv_Species(Bv_Conf_Type& a, const Bv_Species_Options& options = {});
void Set_Bv_Species(Bond_Valence_State& state, Bv_Conf_Type& a, const Bv_Species_Options& options = {});

// S = exp((D0 - D)/B0), Sigma_S = S Sigma_D / B0; a B0 of zero or less means no parameters: 0 and 0.
void Bv_Of_Distance(float d0, float b0, float d, float sigma_d, float& s, float& sigma_s);

// Radius of the first ion-table row whose key equals the symbol (blank-padded, case-sensitive); 1.0 when
// none does or its value is below 0.01. Loads the thread's copy of the ion table when it is absent.
void Get_Ion_Radius(std::string_view symbol, float& r);

namespace Bv_Detail {
// Element text and charge of a 4-character species symbol ("FE+3" -> "FE", 3).
std::string Species_Element(std::string_view species);
int Species_Charge(std::string_view species);
// Valid 0-based species index of an atom, or -1.
int Atom_Species(const Bv_Conf_Type& a, const Atom_Type& atom);
// Atoms the configuration holds: N_Atoms, limited to the atom array.
int Atom_Count(const Bv_Conf_Type& a);
// Neighbour slots of atom i (0-based) in the table that hold both an atom number and a distance; a
// table filled for fewer atoms, or with short rows, gives fewer. The form without a table reads the
// thread's TSML_Geometry::Coord_Table.
int Neighbour_Slots(const TSML_Geometry::Coordination_Type& table, int i);
int Neighbour_Slots(int i);
// x^18 by repeated squaring: the like-sign contact term.
inline float Pow18(float x) {
    const float x2 = x * x;
    const float x4 = x2 * x2;
    const float x8 = x4 * x4;
    const float x16 = x8 * x8;
    return x16 * x2;
}
} // namespace Bv_Detail

} // namespace TSML_Bond_Valence
