// The species record (symbol, complex scattering length, anomalous terms, X-ray coefficients per
// species), the reader of the additional-factor lines "B_", "DELT_", "XCOEFF_", and the direct
// structure factor of one reflection from such a record.
// Error state: the reader reports through its ok and message; Calc_SF_Direct clears Err_SFac on entry.
#pragma once

#include <complex>
#include <string>
#include <array>
#include <vector>

#include "math/fixed_text.hpp"
#include "sfac/sfac_tables.hpp"
#include "structfiles/file_lines.hpp"
#include "tables/xray_form_table.hpp"

namespace TSML_SFac_Tables {

struct Scattering_Species_Type {
    int N_Species = 0;
    std::vector<Tessera::FixedText<6>> Symbol;
    std::vector<float> Br;   // 10^-12 cm
    std::vector<float> Bi;   // 10^-12 cm
    std::vector<float> Dfp;  // electrons
    std::vector<float> Dfpp; // electrons
    std::vector<TSML_Element_Tables::Xray_Form_Type> Xray_Coef;
};

// The most entries the reader accepts.
inline constexpr int Max_Additional_Factors = 20;

// N_Species limited to the entries every array of the record holds.
int Species_Count(const Scattering_Species_Type& Rec);

// Releases what Rec held; N_Species = n and max(n, 0) zeroed entries with blank symbols.
void Allocate_Scattering_Species(int N, Scattering_Species_Type& Rec);

// One entry per "B_", "DELT_" or "XCOEFF_" line (prefix case-blind, first 132 characters of a line).
void Read_Additional_Scattering_Factors(const TSML_Structure_Files::File_Lines_Type& Lines,
                                        Scattering_Species_Type& Rec, bool& Ok, std::string& Message);

// Neutron, X-ray and electron structure factors of reflection H (s2 = (sin(theta)/lambda)^2), the species
// of each atom taken from Ind[0]. An atom whose species number is outside the record sets Err_SFac
// with its message and leaves the three results unchanged.
void Calc_SF_Direct(const std::array<float, 3>& H, float S2, const Atom_List_Type& Atm, const SpaceGroup_Type& Grp,
                    const Scattering_Species_Type& Species, std::complex<float>& Fn, std::complex<float>& Fx,
                    std::complex<float>& Fe);

} // namespace TSML_SFac_Tables
