// The structure-factor module's state: the tables of the list path and of the single-reflection path,
// which set-up built them for what, and the module's error state. Callers own one record and pass it to
// every call; nothing here is process-wide except the error state of the thread.
// Error state: Err_SFac is cleared on entry to every set-up and entry of the module.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "atoms/atom_records.hpp"
#include "math/error_state.hpp"
#include "reflections/hkl_records.hpp"
#include "symmetry/spacegroup_record.hpp"

namespace TSML_SFac_Tables {

using TSML_Atoms::Atom_List_Type;
using TSML_Atoms::Atom_Type;
using TSML_Hkl_Tools::Hkl3;
using TSML_Hkl_Tools::Hkl_Sf_List_Type;
using TSML_Symmetry::SpaceGroup_Type;

inline thread_local Tessera::Error_State Err_SFac;
inline void Reset_SFac_Error() { Err_SFac.reset(); }

// The message of every call that finds its tables built for other lists, atoms or radiation.
inline constexpr std::string_view Not_Set_Up_Text = "Structure-factor tables not set up for this list";

// What a set-up was built for, so that no entry ever reads a table made for other lists.
struct Setup_Record {
    bool Ready = false;
    int N_Atoms = 0;
    int N_Refl = 0;
    int N_Ops = 0;
    std::string Radiation;   // upper-cased code: "XRA", "ELE", "NUC" or "NEU"
    bool Has_Lambda = false;
    float Lambda = 0.0f;
    std::uint64_t Signature = 0; // of the reflections, the group and the atoms' species
};

// Atom index fastest in every (atoms, reflections) table: element (j, i), 1-based, sits at
// (i - 1) * N_Atoms + (j - 1).
struct SF_Tables {
    // List path.
    int N_Atoms = 0;
    int N_Refl = 0;
    int N_Ops = 0;
    std::vector<float> AF0;   // (atoms, reflections): form factor times the inversion factor
    std::vector<float> AFP;   // (atoms): f' (X-rays) or scattering length times the inversion factor (neutrons)
    std::vector<float> AFPP;  // (atoms): f'' times the inversion factor (X-rays)
    std::vector<Hkl3> HR;     // (operators, reflections): h R
    std::vector<float> HTR;   // (operators, reflections): h t
    std::vector<float> OTF;   // (atoms, reflections): occupancy times exp(-B s^2)
    std::vector<float> Ajh;   // (atoms, reflections): cosine sums over the operators
    std::vector<float> Bjh;   // (atoms, reflections): sine sums
    // (reflections): sum over the lattice points of cos(2 pi h.L), the number of points or 0.
    std::vector<float> Centring;
    // Partial sums of the kernel over blocks of Block_Atoms atoms, (blocks, reflections), real and
    // imaginary; an update re-forms only the blocks of the atoms it changed.
    static constexpr int Block_Atoms = 8;
    int N_Blocks = 0;
    std::vector<float> Part_A;
    std::vector<float> Part_B;
    std::string Part_Kernel;  // "XRA" or "NUC": which kernel the partial sums belong to; empty when stale
    bool Sums_Ready = false;  // OTF, Ajh and Bjh hold the values of the last full calculation
    std::vector<float> Work;      // scratch of the kernels, kept to spare an allocation per call
    std::vector<int> Work_Index;

    // Single-reflection path.
    int N_Species = 0;
    std::vector<int> Species_Of_Atom; // (atoms), 1..N_Species
    std::vector<float> Coef_A;        // (4, species)
    std::vector<float> Coef_B;        // (4, species)
    std::vector<float> Coef_C;        // (species)
    std::vector<float> Species_Z;     // (species)
    int Single_N_Atoms = 0;
    std::vector<float> Single_AFP;    // (atoms) of the single-reflection set-up
    std::vector<float> Single_AFPP;

    bool Tables_Ready = false; // some set-up completed (kept for callers that test it)
    int List_Setup_Count = 0;  // list set-ups run on this record
    Setup_Record List_Setup;
    Setup_Record Single_Setup;

    std::size_t at(int j, int i) const {
        return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(N_Atoms) + static_cast<std::size_t>(j - 1);
    }
    std::size_t op_at(int k, int i) const {
        return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(N_Ops) + static_cast<std::size_t>(k - 1);
    }
    // Bytes held by the tables.
    std::size_t Memory_Bytes() const;
};

// The optional arguments of a set-up: radiation code (upper-cased, first three characters), wavelength
// in angstrom, listing stream.
struct Setup_Options {
    std::string_view Mode = "XRA";
    std::optional<float> Lambda;
    std::ostream* Out = nullptr;
    Setup_Options(std::string_view mode = "XRA", std::optional<float> lambda = std::nullopt, std::ostream* out = nullptr)
        : Mode(mode), Lambda(lambda), Out(out) {}
};

// Allocates and fills the list-path tables for these reflections, atoms and group.
void Init_SF_Tables(SF_Tables& T, const Hkl_Sf_List_Type& Reflex, const Atom_List_Type& Atm,
                    const SpaceGroup_Type& Grp, const Setup_Options& Opt = {});
// Init_SF_Tables, then OTF from the atoms' occupancies and isotropic B.
void Init_SF_Tables_Thermal(SF_Tables& T, const Hkl_Sf_List_Type& Reflex, const Atom_List_Type& Atm,
                            const SpaceGroup_Type& Grp, const Setup_Options& Opt = {});
// The filling step of Init_SF_Tables: symmetry tables, form factors by radiation, inversion factor.
void Fill_SF_Tables(SF_Tables& T, const Hkl_Sf_List_Type& Reflex, const Atom_List_Type& Atm,
                    const SpaceGroup_Type& Grp, const Setup_Options& Opt = {});
// Prepares the per-atom and per-species data of the single-reflection path ("XRA", "ELE", "NUC").
void Init_Form_Factor_Tables(SF_Tables& T, const Atom_List_Type& Atm, const Setup_Options& Opt = {});

// The signature of what the list tables depend on: reflections (indices, sin(theta)/lambda), group
// operators and lattice, the atoms' scattering keys for the radiation.
std::uint64_t List_Signature(const Hkl_Sf_List_Type& Reflex, const Atom_List_Type& Atm, const SpaceGroup_Type& Grp);
std::uint64_t Atom_Signature(const Atom_List_Type& Atm);

// Inversion factor of a group: 2 with the centre at the origin (code 2), else 1.
inline float Inversion_Factor(const SpaceGroup_Type& Grp) { return Grp.Centric_Code == 2 ? 2.0f : 1.0f; }
// Sum over the group's lattice points of cos(2 pi h.L): the number of points for an allowed reflection,
// 0 for one the centring forbids (1 for a primitive group).
float Centring_Factor(const std::array<float, 3>& h, const SpaceGroup_Type& Grp);

// The reduced operator count limited to the operators the group holds.
int Reduced_Ops(const SpaceGroup_Type& Grp);

} // namespace TSML_SFac_Tables
