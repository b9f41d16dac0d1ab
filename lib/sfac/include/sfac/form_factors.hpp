// Scattering strengths by radiation from the library's tables: X-ray four-Gaussian form factors with
// the anomalous terms of the nearest tube line, electron factors by the Mott-Bethe relation, neutron
// coherent scattering lengths; and the species record built from an atom list.
// Error state: the Set_ routines clear Err_SFac on entry (Set_Scattering_Species reports through ok).
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>

#include "sfac/scatterer_kinds.hpp"
#include "sfac/sfac_tables.hpp"
#include "tables/xray_form_table.hpp"

namespace TSML_SFac_Tables {

// The Mott-Bethe constant m e^2 / (8 pi^2 eps0 h^2) in angstrom.
inline constexpr float Mott_Bethe = 0.023934f;

// f0(s) = sum a_m exp(-b_m s^2) + c from an X-ray table row, s^2 given.
float Xray_F0_S2(const TSML_Element_Tables::Xray_Form_Type& row, float s2);
// fe = 0.023934 (Z - f0) / s^2; below s^2 = 1e-10 the neutral-atom limit 0.023934 sum a_m b_m.
float Electron_Factor(int Z, const std::array<float, 4>& a, const std::array<float, 4>& b, float c, float s2);

// Index 1..5 (Cr, Fe, Cu, Mo, Ag) of the K-alpha1 line nearest to lambda; ties keep the earlier line.
int Tube_Line_Index(float lambda);

// List path: AF0 (unscaled), AFP and AFPP of the atoms for X-rays, with the X-ray listing on out.
void Set_Xray_Factors(SF_Tables& T, const Hkl_Sf_List_Type& Reflex, const Atom_List_Type& Atm,
                      std::optional<float> Lambda = std::nullopt, std::ostream* Out = nullptr);
// List path, electrons: AF0 (unscaled).
void Set_Electron_Factors(SF_Tables& T, const Hkl_Sf_List_Type& Reflex, const Atom_List_Type& Atm,
                          std::ostream* Out = nullptr);
// Neutrons: the real parts of the atoms' scattering lengths into afp and their imaginary parts into
// afpp (AFP and AFPP of the list path or of the single path).
void Set_Fermi_Lengths(std::vector<float>& afp, std::vector<float>& afpp, const Atom_List_Type& Atm,
                       std::ostream* Out = nullptr);
// Single-reflection path, X-rays and electrons: species tables, and f', f'' with a wavelength.
void Set_Species_Coefficients(SF_Tables& T, const Atom_List_Type& Atm, std::optional<float> Lambda = std::nullopt,
                              bool Electron = false, std::ostream* Out = nullptr);
// The species record of an atom list from the built-in tables, merged with the additional factors;
// each atom's chemical symbol and Z are rewritten from the table and Ind[0] gets its species number.
void Set_Scattering_Species(Atom_List_Type& Atm, Scattering_Species_Type& Species, bool& Ok, std::string& Message,
                            std::optional<float> Lambda = std::nullopt, std::ostream* Out = nullptr,
                            const Scattering_Species_Type* Additional = nullptr);

} // namespace TSML_SFac_Tables
