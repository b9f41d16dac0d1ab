// The magnetic atom record (crystallographic fields plus the Fourier coefficients of the moment for up
// to 12 propagation vectors, basis-function coefficients and a local susceptibility) and its list with
// the description of an applied field.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "atoms/atom_records.hpp"

namespace TSML_Atoms {

inline constexpr int Max_Mag_Sets = 12;

using Set_Vectors = std::array<Vec3, Max_Mag_Sets>;                  // [set][component]
using Set_Codes = std::array<std::array<int, 3>, Max_Mag_Sets>;      // [set][component]
using Set_Values = std::array<float, Max_Mag_Sets>;                  // [set]
using Basis_Values = std::array<std::array<float, 12>, Max_Mag_Sets>; // [set][coefficient]
using Basis_Codes = std::array<std::array<int, 12>, Max_Mag_Sets>;

// Differs from Atom_Type: label of 10 characters, multiplicity 1, blank information text.
struct Mag_Atom_Type {
    FixedText<10> Label;
    FixedText<2> Chem_Symbol;
    FixedText<4> Sfac_Symbol;
    FixedText<1> Wyckoff{"."};
    bool Active = true;
    int Z = 0;
    int Mult = 1;
    Vec3 X{};
    Vec3 X_Sigma{};
    Vec3 X_Mult{};
    std::array<int, 3> X_Code{};
    float Occ = 0.0f;
    float Occ_Sigma = 0.0f;
    float Occ_Mult = 0.0f;
    int Occ_Code = 0;
    float Biso = 0.0f;
    float Biso_Sigma = 0.0f;
    float Biso_Mult = 0.0f;
    int Biso_Code = 0;
    FixedText<4> U_Type{"none"};
    FixedText<5> Th_Type{"isotr"};
    Tensor6 U{};
    Tensor6 U_Sigma{};
    float U_Equiv = 0.0f;
    Tensor6 U_Mult{};
    std::array<int, 6> U_Code{};
    float Charge = 0.0f;
    float Moment = 0.0f;
    std::array<int, 5> Ind{};
    int N_Var = 0;
    std::array<float, 25> Var{};
    std::array<float, 25> Var_Mult{};
    std::array<int, 25> Var_Code{};
    FixedText<40> Info;
    int N_Vk = 0;
    std::array<int, Max_Mag_Sets> Mat_Index{};
    Set_Vectors SkR{};
    Set_Vectors SkR_Sigma{};
    Set_Vectors SkR_Spher{}; // modulus, polar angle, azimuth (degrees)
    Set_Vectors SkR_Spher_Sigma{};
    Set_Vectors SkR_Mult{};
    Set_Codes SkR_Code{};
    Set_Vectors SkI{};
    Set_Vectors SkI_Sigma{};
    Set_Vectors SkI_Spher{};
    Set_Vectors SkI_Spher_Sigma{};
    Set_Vectors SkI_Mult{};
    Set_Codes SkI_Code{};
    Set_Values Mag_Phase{}; // units of 2 pi
    Set_Values Mag_Phase_Sigma{};
    Set_Values Mag_Phase_Mult{};
    std::array<int, Max_Mag_Sets> Mag_Phase_Code{};
    Basis_Values Basis_Coef{};
    Basis_Values Basis_Coef_Sigma{};
    Basis_Values Basis_Coef_Mult{};
    Basis_Codes Basis_Coef_Code{};
    FixedText<5> Chi_Type{"none"}; // "none", "isotr" or "aniso"
    Tensor6 Chi{};
    std::array<float, 19> Chi_Aux{}; // carried, never read
};

// The magnetic readers keep the form-factor index in Ind(1) and the isotropic U in U_Equiv.
inline int& Mag_Form_Index(Mag_Atom_Type& a) { return a.Ind[0]; }
inline int Mag_Form_Index(const Mag_Atom_Type& a) { return a.Ind[0]; }
inline float& Uiso(Mag_Atom_Type& a) { return a.U_Equiv; }
inline float Uiso(const Mag_Atom_Type& a) { return a.U_Equiv; }

struct Mag_Atom_List_Type {
    int N_Atoms = 0;
    bool Field_Induced = false;
    float Field_Tesla = 0.0f;
    Vec3 Field_Dir{0.0f, 0.0f, 1.0f}; // crystal axes
    std::vector<Mag_Atom_Type> Atoms;
    bool allocated = false;
};

inline int Atom_Count(const Mag_Atom_List_Type& list) {
    return std::max(0, std::min(list.N_Atoms, static_cast<int>(list.Atoms.size())));
}

void Init_Mag_Atom(Mag_Atom_Type& atom);

// The field description is reset on every call; a given field (even 0 tesla) marks the structure as
// field-induced. An array that cannot be allocated leaves the list empty with N_Atoms 0.
void Allocate_Mag_Atom_List(int n, Mag_Atom_List_Type& list, std::optional<float> field = std::nullopt,
                            std::optional<Vec3> direction = std::nullopt);

// Releases the array; N_Atoms and the field description are left as they were.
void Deallocate_Mag_Atom_List(Mag_Atom_List_Type& list);

} // namespace TSML_Atoms
